// What a host sees when it loads the built VST3 bundle: identity, parameters, buses,
// tail, MIDI capabilities and the program list.

#include "host/HostTestSupport.h"
#include "plugin/ParameterLayout.h"
#include "plugin/PluginProcessor.h"

#include <gtest/gtest.h>

namespace
{
constexpr int declaredParameterCount = 107;
constexpr int programCount = 128;
constexpr double tailSeconds = 2.1;
constexpr int maxNameLength = 128; // a VST3 String128

class HostedBundle : public testing::Test
{
  protected:
    void SetUp() override
    {
        loaded = HostTest::load();
        ASSERT_NE (loaded.instance, nullptr) << "could not load " << HostTest::bundle().getFullPathName();
    }

    juce::AudioPluginInstance& plugin() { return *loaded.instance; }

    HostTest::LoadedPlugin loaded;
};

// JUCE's VST3 wrapper derives each parameter's VST3 id from its textual id (a string
// hash with the top bit cleared); hosts store automation under these numbers.
juce::String vst3IdFor (const juce::String& parameterId)
{
    return juce::String ((juce::uint32)parameterId.hashCode() & 0x7fffffffu);
}

juce::AudioProcessor::BusesLayout layout (const juce::AudioChannelSet& input,
                                          const juce::AudioChannelSet& output)
{
    juce::AudioProcessor::BusesLayout result;
    result.inputBuses.add (input);
    result.outputBuses.add (output);
    return result;
}
} // namespace

TEST_F (HostedBundle, IdentityIsOstrelDelayByKelvarinVersion102AnEffect)
{
    const auto& d = loaded.description;
    EXPECT_EQ (d.pluginFormatName, "VST3");
    EXPECT_EQ (d.name, "Ostrel Delay");
    EXPECT_EQ (d.manufacturerName, "Kelvarin");
    EXPECT_EQ (d.version, "1.0.2");
    EXPECT_TRUE (d.category.contains ("Fx")) << d.category;
    EXPECT_FALSE (d.isInstrument);
    EXPECT_EQ (plugin().getName(), "Ostrel Delay");
}

TEST_F (HostedBundle, AcceptsMidiProducesNoneAndReportsTheTail)
{
    EXPECT_TRUE (plugin().acceptsMidi());
    EXPECT_FALSE (plugin().producesMidi());

    // A VST3 plug-in reports its tail in samples, so the host needs a running rate.
    for (const double rate : {44100.0, 48000.0, 96000.0})
    {
        HostTest::prepareStereo (plugin(), rate, 512);
        EXPECT_NEAR (plugin().getTailLengthSeconds(), tailSeconds, 1.0 / rate) << rate << " Hz";
    }
}

TEST_F (HostedBundle, ParametersArriveInDeclaredOrderWithNamesDefaultsAndUnits)
{
    const auto& hosted = plugin().getParameters();
    const auto ids = OstrelDelayParameters::allParameterIds();
    ASSERT_EQ (ids.size(), declaredParameterCount);

    // The VST3 wrapper appends two parameters of its own: a bypass switch (the
    // plug-in declares none) and the program selector.
    ASSERT_EQ (hosted.size(), declaredParameterCount + 2);
    EXPECT_EQ (plugin().getBypassParameter(), hosted[declaredParameterCount]);
    EXPECT_EQ (hosted[declaredParameterCount]->getName (maxNameLength), "Bypass");
    EXPECT_EQ (hosted[declaredParameterCount + 1]->getName (maxNameLength), "Program");
    EXPECT_EQ (hosted[declaredParameterCount + 1]->getNumSteps(), programCount);

    HostTest::DeclaredParameters declared;
    for (int i = 0; i < declaredParameterCount; ++i)
    {
        auto& expected = declared.byId (ids[i]);
        auto* actual = hosted[i];
        SCOPED_TRACE ("index " + juce::String (i) + ", " + ids[i]);

        auto* withId = dynamic_cast<juce::HostedAudioProcessorParameter*> (actual);
        ASSERT_NE (withId, nullptr);
        EXPECT_EQ (withId->getParameterID(), vst3IdFor (ids[i]));
        EXPECT_EQ (actual->getName (maxNameLength), expected.getName (maxNameLength));
        EXPECT_EQ (actual->getLabel(), expected.getLabel());
        EXPECT_NEAR (actual->getDefaultValue(), expected.getDefaultValue(), 1.0e-6);
        EXPECT_EQ (actual->getNumSteps(), expected.getNumSteps());
        EXPECT_TRUE (actual->isAutomatable());

        // Value texts come from the plug-in: the choice names and the formatted numbers.
        for (const float normalised : {0.0f, expected.getDefaultValue(), 1.0f})
            EXPECT_EQ (actual->getText (normalised, maxNameLength),
                       expected.getText (normalised, maxNameLength))
                << "at " << normalised;
    }
}

TEST_F (HostedBundle, TakesMonoOrStereoInAndOutOnly)
{
    const auto mono = juce::AudioChannelSet::mono();
    const auto stereo = juce::AudioChannelSet::stereo();
    const auto surround = juce::AudioChannelSet::create5point1();

    struct Case
    {
        const char* name;
        juce::AudioProcessor::BusesLayout layout;
        bool accepted;
    };
    const Case cases[] = {
        {"mono in, mono out", layout (mono, mono), true},
        {"mono in, stereo out", layout (mono, stereo), true},
        {"stereo in, mono out", layout (stereo, mono), true},
        {"stereo in, stereo out", layout (stereo, stereo), true},
        {"stereo in, 5.1 out", layout (stereo, surround), false},
        {"mono in, 5.1 out", layout (mono, surround), false},
        {"5.1 in, stereo out", layout (surround, stereo), false},
    };

    plugin().releaseResources(); // layouts are negotiated while the plug-in is inactive
    for (const auto& c : cases)
        EXPECT_EQ (plugin().checkBusesLayoutSupported (c.layout), c.accepted) << c.name;

    // The host keeps the layout it had when it asks for one that is refused.
    ASSERT_TRUE (plugin().setBusesLayout (layout (mono, stereo)));
    EXPECT_FALSE (plugin().setBusesLayout (layout (stereo, surround)));
    EXPECT_EQ (plugin().getChannelLayoutOfBus (true, 0), mono);
    EXPECT_EQ (plugin().getChannelLayoutOfBus (false, 0), stereo);
}

// A VST3 host switches buses off with activateBus, which the protocol does not let a
// plug-in refuse, so the host is always told yes. The processor refuses a disabled
// input all the same; the wrapper then keeps it enabled and feeds it silence.
TEST_F (HostedBundle, ADisabledInputIsRefusedByTheProcessorAndHeardAsSilence)
{
    const auto stereo = juce::AudioChannelSet::stereo();
    const auto disabled = juce::AudioChannelSet::disabled();

    OstrelDelayAudioProcessor processor;
    EXPECT_FALSE (processor.checkBusesLayoutSupported (layout (disabled, stereo)));
    EXPECT_FALSE (processor.checkBusesLayoutSupported (layout (stereo, disabled)));
    EXPECT_FALSE (
        processor.checkBusesLayoutSupported (layout (stereo, juce::AudioChannelSet::create5point1())));
    EXPECT_TRUE (processor.checkBusesLayoutSupported (layout (stereo, stereo)));

    constexpr double rate = 48000.0;
    constexpr int block = 512;
    plugin().releaseResources();
    ASSERT_TRUE (plugin().setBusesLayout (layout (disabled, stereo)));
    plugin().prepareToPlay (rate, block);

    // The buffer holds noise where an enabled input would be read from.
    const auto output = HostTest::process (plugin(), HostTest::noise (2, (int)rate / 2, 11), block);
    EXPECT_LT (output.getMagnitude (0, output.getNumSamples()), 1.0e-6f);
}

TEST_F (HostedBundle, ListsOneHundredTwentyEightNumberedPrograms)
{
    ASSERT_EQ (plugin().getNumPrograms(), programCount);

    juce::StringArray names;
    for (int program = 0; program < programCount; ++program)
    {
        const auto name = plugin().getProgramName (program);
        const auto number = juce::String (program + 1).paddedLeft ('0', 3) + "  ";
        EXPECT_TRUE (name.startsWith (number)) << program << ": \"" << name << "\"";
        EXPECT_TRUE (name.substring (number.length()).trim().isNotEmpty()) << program;
        names.add (name);
    }

    struct Known
    {
        int program;
        const char* name;
    };
    for (const auto& known : {Known{0, "001  Chorus 1"}, Known{43, "044  Multi Tap Ping-Pong Delay"},
                              Known{81, "082  Blank"}, Known{90, "091  Init"}, Known{127, "128  Init"}})
        EXPECT_EQ (names[known.program], known.name);

    EXPECT_EQ (plugin().getCurrentProgram(), 0);
}
