// What a validating host checks after every restore: each of the 107 parameters reads
// back exactly the value the restored state gives, whatever the host set before (values
// between a switch's states, between a choice's items or a float's steps included), and
// the state taken right afterwards is the restored one, byte for byte. Through the built
// VST3 and JUCE's VST3 hosting, after a host state restore, a program change and a user
// preset load.

#include "host/HostTestSupport.h"
#include "plugin/PluginProcessor.h"
#include "support/TestHome.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 128;
constexpr int numParameters = OstrelDelayParameters::numParameters;

std::vector<float> hostValues (juce::AudioPluginInstance& plugin)
{
    std::vector<float> values;
    for (int i = 0; i < numParameters; ++i)
        values.push_back (plugin.getParameters()[i]->getValue());
    return values;
}

juce::MemoryBlock hostState (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock data;
    plugin.getStateInformation (data);
    return data;
}

juce::String pluginStateText (juce::AudioPluginInstance& plugin)
{
    const auto xml = HostTest::pluginState (plugin);
    return xml != nullptr ? xml->toString() : juce::String();
}

void processBlocks (juce::AudioPluginInstance& plugin, int count)
{
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    for (int b = 0; b < count; ++b)
    {
        buffer.clear();
        plugin.processBlock (buffer, midi);
    }
}

void pump (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

// A value the host may set that is not the saved one but, for a switch, reads as the same
// state (the case the parameter tree overlooks); for the others alternately a value a hair
// off the saved one (same step) and any value at all.
float offGridValue (juce::AudioProcessorParameter& parameter, float saved, juce::Random& random, int index)
{
    if (parameter.isBoolean() || parameter.getNumSteps() == 2)
        return saved >= 0.5f ? 0.5f + 0.49f * random.nextFloat() : 0.49f * random.nextFloat();
    if (index % 2 == 0)
        return juce::jlimit (0.0f, 1.0f, saved + (saved < 0.5f ? 1.0e-5f : -1.0e-5f));
    return random.nextFloat();
}

// Sets host values and lets the plug-in take them, as a host's automation would.
void setHostValues (juce::AudioPluginInstance& plugin, const std::vector<std::pair<int, float>>& values)
{
    for (const auto& [index, value] : values)
        plugin.getParameters()[index]->setValue (value);
    processBlocks (plugin, 2);
    pump (20);
}

void expectValues (const std::vector<float>& actual, const std::vector<float>& expected,
                   const juce::String& what)
{
    ASSERT_EQ (actual.size(), expected.size());
    int wrong = 0;
    for (size_t i = 0; i < actual.size(); ++i)
        if (actual[i] != expected[i] && ++wrong <= 5)
            ADD_FAILURE() << what << ": " << OstrelDelayParameters::allParameterIds()[(int)i] << " reads "
                          << actual[i] << ", restored " << expected[i];
    EXPECT_EQ (wrong, 0) << what;
}

struct Hosted
{
    HostTest::LoadedPlugin loaded = HostTest::load (sampleRate, blockSize);
    juce::AudioPluginInstance& plugin() { return *loaded.instance; }
    Hosted()
    {
        if (loaded.instance != nullptr)
            HostTest::prepareStereo (*loaded.instance, sampleRate, blockSize);
    }
};

// A saved sound with switches in both states, choices off their first item and a
// topology, so every kind of value has something to be restored to.
void shapeSound (juce::AudioPluginInstance& plugin)
{
    const auto ids = OstrelDelayParameters::allParameterIds();
    const auto set = [&] (const char* id, float normalised)
    { plugin.getParameters()[ids.indexOf (id)]->setValue (normalised); };
    set ("line3Enabled", 0.0f);
    set ("line6Enabled", 1.0f);
    set ("directMidiEnabled", 1.0f);
    set ("line2Phase", 1.0f);
    set ("line4Wave", 2.0f / 3.0f);
    set ("mix", 0.615f);
    processBlocks (plugin, 2);
    pump (20);
}
} // namespace

TEST (HostRestore, EachParameterReadsBackItsSavedValueAfterAHostRestore)
{
    Hosted hosted;
    ASSERT_NE (hosted.loaded.instance, nullptr);
    auto& plugin = hosted.plugin();
    shapeSound (plugin);
    const auto saved = hostState (plugin);
    const auto savedValues = hostValues (plugin);
    const auto savedText = pluginStateText (plugin);

    juce::Random random (11);
    for (int i = 0; i < numParameters; ++i)
    {
        SCOPED_TRACE (OstrelDelayParameters::allParameterIds()[i]);
        auto& parameter = *plugin.getParameters()[i];
        setHostValues (plugin, {{i, offGridValue (parameter, savedValues[(size_t)i], random, i)}});
        plugin.setStateInformation (saved.getData(), (int)saved.getSize());
        expectValues (hostValues (plugin), savedValues, "after restore");
        ASSERT_EQ (pluginStateText (plugin), savedText);
        EXPECT_EQ (hostState (plugin), saved);
    }
}

TEST (HostRestore, AllParametersChangedAtOnceReadBackExactlyForSeveralSeeds)
{
    Hosted hosted;
    ASSERT_NE (hosted.loaded.instance, nullptr);
    auto& plugin = hosted.plugin();
    shapeSound (plugin);
    const auto saved = hostState (plugin);
    const auto savedValues = hostValues (plugin);

    for (const int seed : {1, 2, 3, 4})
    {
        SCOPED_TRACE (seed);
        juce::Random random (seed);
        std::vector<std::pair<int, float>> values;
        for (int i = 0; i < numParameters; ++i)
            values.emplace_back (
                i, offGridValue (*plugin.getParameters()[i], savedValues[(size_t)i], random, i + seed));
        setHostValues (plugin, values);
        plugin.setStateInformation (saved.getData(), (int)saved.getSize());
        expectValues (hostValues (plugin), savedValues, "after restore");
        EXPECT_EQ (hostState (plugin), saved);
    }
}

TEST (HostRestore, RestoreFromABackgroundThreadWhileAudioRuns)
{
    Hosted hosted;
    ASSERT_NE (hosted.loaded.instance, nullptr);
    auto& plugin = hosted.plugin();
    shapeSound (plugin);
    const auto saved = hostState (plugin);
    const auto savedValues = hostValues (plugin);

    std::atomic<bool> running{true};
    std::atomic<int> blocks{0};
    std::thread audio (
        [&]
        {
            juce::AudioBuffer<float> buffer (2, blockSize);
            juce::MidiBuffer midi;
            while (running.load())
            {
                buffer.clear();
                plugin.processBlock (buffer, midi);
                ++blocks;
                std::this_thread::yield();
            }
        });

    for (const int seed : {5, 6})
    {
        SCOPED_TRACE (seed);
        juce::Random random (seed);
        for (int i = 0; i < numParameters; ++i)
            plugin.getParameters()[i]->setValue (
                offGridValue (*plugin.getParameters()[i], savedValues[(size_t)i], random, i + seed));
        // The automation reaches the plug-in through the next blocks.
        const int seen = blocks.load();
        ASSERT_TRUE (HostTest::pumpUntil ([&] { return blocks.load() > seen + 4; }));

        std::atomic<bool> restored{false};
        std::thread background (
            [&]
            {
                plugin.setStateInformation (saved.getData(), (int)saved.getSize());
                restored = true;
            });
        ASSERT_TRUE (HostTest::pumpUntil ([&] { return restored.load(); }));
        background.join();
        expectValues (hostValues (plugin), savedValues, "after restore");
        EXPECT_EQ (hostState (plugin), saved);
    }

    running = false;
    audio.join();
}

TEST (HostRestore, ProgramChangeAndUserPresetLoadPutEveryParameterOnTheirValues)
{
    // Slot 7 has a user preset with switches in both states; slot 5 is a factory preset.
    const auto folder = TestHome::freshPresetFolder();
    {
        OstrelDelayAudioProcessor source;
        ASSERT_TRUE (source.loadPresetSlot (7));
        for (const auto& [id, plain] : std::vector<std::pair<const char*, float>>{
                 {"line3Enabled", 0.0f}, {"line5Enabled", 1.0f}, {"line1Phase", 1.0f}, {"line2Wave", 3.0f}})
        {
            auto* parameter = source.getParameterTree().getParameter (id);
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
        }
        auto tree = source.createCompleteState (false);
        tree.setProperty ("formatVersion", 1, nullptr);
        tree.setProperty ("slot", 7, nullptr);
        tree.setProperty ("name", "Host Restore", nullptr);
        ASSERT_TRUE (folder.createDirectory());
        ASSERT_TRUE (folder.getChildFile ("007 - Host Restore.ostreldelaypreset")
                         .replaceWithText (tree.toXmlString()));
    }

    Hosted hosted;
    ASSERT_NE (hosted.loaded.instance, nullptr);
    auto& plugin = hosted.plugin();
    const auto select = [&] (int program)
    {
        plugin.setCurrentProgram (program);
        return HostTest::pumpUntil (
            [&]
            {
                const auto state = HostTest::pluginState (plugin);
                return state != nullptr && state->getIntAttribute ("selectedPresetIndex") == program;
            });
    };

    for (const int program : {5, 7})
    {
        SCOPED_TRACE (program);
        ASSERT_TRUE (select (program));
        pump (50);
        const auto expected = hostValues (plugin);
        const auto expectedState = pluginStateText (plugin);

        ASSERT_TRUE (select (0));
        juce::Random random (program);
        std::vector<std::pair<int, float>> values;
        for (int i = 0; i < numParameters; ++i)
            values.emplace_back (i,
                                 offGridValue (*plugin.getParameters()[i], expected[(size_t)i], random, i));
        setHostValues (plugin, values);

        ASSERT_TRUE (select (program));
        // The values arrive with the load; the assertion is on them, the wait only bounds it.
        HostTest::pumpUntil ([&] { return hostValues (plugin) == expected; }, 5000);
        expectValues (hostValues (plugin), expected, "after the program change");
        EXPECT_EQ (pluginStateText (plugin), expectedState);
    }
    folder.deleteRecursively();
}
