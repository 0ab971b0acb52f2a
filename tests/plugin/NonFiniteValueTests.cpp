// NaN and infinity from every source: the host's parameter calls, a host state, an
// override file and an external preset file. The sound treats such a value as the
// parameter's last finite one, and nothing written afterwards holds one.

#include "editor/OverviewPresentation.h"
#include "editor/PluginEditor.h"
#include "presets/OstrelDelayUserPresets.h"
#include "support/ProcessorHelpers.h"
#include "support/TestHome.h"

#include <gtest/gtest.h>

#include <limits>

using namespace TestHelpers;

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 256;
constexpr int blocks = 12;
const float notANumber = std::numeric_limits<float>::quiet_NaN();
const float infinity = std::numeric_limits<float>::infinity();

struct Rendered
{
    std::vector<float> samples;
    bool finiteAndLimited = true;
};

// Processes `count` blocks of noise and keeps every output sample.
void renderInto (OstrelDelayAudioProcessor& p, int count, juce::uint32 seed, Rendered& out)
{
    juce::MidiBuffer midi;
    for (int b = 0; b < count; ++b)
    {
        auto buffer = noise (2, blockSize, seed + (juce::uint32)b);
        p.processBlock (buffer, midi);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
            {
                const float v = buffer.getSample (c, i);
                out.samples.push_back (v);
                out.finiteAndLimited = out.finiteAndLimited && std::isfinite (v) && std::abs (v) <= 2.5f;
            }
    }
}

juce::RangedAudioParameter& parameterAt (OstrelDelayAudioProcessor& p, int index)
{
    return *p.getParameterTree().getParameter (OstrelDelayParameters::allParameterIds()[index]);
}

bool holdsNonFiniteText (const juce::String& text)
{
    return text.containsIgnoreCase ("nan") || text.containsIgnoreCase ("inf");
}

bool stateIsFinite (const juce::ValueTree& state)
{
    for (const auto& child : state)
        for (int i = 0; i < child.getNumProperties(); ++i)
        {
            const auto name = child.getPropertyName (i);
            if (name.toString() != "id" && !std::isfinite ((double)child.getProperty (name)))
                return false;
        }
    return !holdsNonFiniteText (state.toXmlString());
}

// A slot 43 sound (all eight lines busy, direct signal panned) in two processors that are
// then fed the same input; `hit` gets the non-finite values.
struct Pair
{
    OstrelDelayAudioProcessor reference, hit;
    Pair()
    {
        for (auto* p : {&reference, &hit})
        {
            p->loadPresetSlot (43);
            p->prepareToPlay (rate, blockSize);
        }
    }
    void renderBoth (int count, juce::uint32 seed, Rendered& a, Rendered& b)
    {
        renderInto (reference, count, seed, a);
        renderInto (hit, count, seed, b);
    }
};
} // namespace

TEST (NonFiniteValues, NaNFromTheHostSoundsAsTheLastFiniteValueForEveryParameter)
{
    for (int index = 0; index < OstrelDelayParameters::numParameters; ++index)
    {
        SCOPED_TRACE (OstrelDelayParameters::allParameterIds()[index]);
        Pair pair;
        Rendered before, beforeHit;
        pair.renderBoth (2, 1, before, beforeHit);

        parameterAt (pair.hit, index).setValueNotifyingHost (notANumber);
        Rendered a, b;
        pair.renderBoth (blocks, 3, a, b);
        ASSERT_TRUE (b.finiteAndLimited);
        ASSERT_EQ (a.samples, b.samples) << "NaN must sound as the value before it";
        EXPECT_TRUE (stateIsFinite (pair.hit.createCompleteState (true)));
        EXPECT_EQ (pair.hit.createCompleteState (true).toXmlString(),
                   pair.reference.createCompleteState (true).toXmlString());

        // The first finite value counts exactly.
        const float finite = 0.3f;
        for (auto* p : {&pair.reference, &pair.hit})
            parameterAt (*p, index).setValueNotifyingHost (finite);
        Rendered c, d;
        pair.renderBoth (blocks, 5, c, d);
        ASSERT_EQ (c.samples, d.samples);
    }
}

TEST (NonFiniteValues, AllParametersAtOnceAndInfinityKeepTheOutputFinite)
{
    for (const float value : {notANumber, infinity, -infinity})
    {
        SCOPED_TRACE (value);
        Pair pair;
        for (int index = 0; index < OstrelDelayParameters::numParameters; ++index)
            parameterAt (pair.hit, index).setValueNotifyingHost (value);
        Rendered a, b;
        pair.renderBoth (blocks * 4, 9, a, b);
        EXPECT_TRUE (b.finiteAndLimited);
        EXPECT_TRUE (stateIsFinite (pair.hit.createCompleteState (true)));
        EXPECT_TRUE (stateIsFinite (pair.hit.createCompleteState (false)));
        if (std::isnan (value))
        {
            EXPECT_EQ (a.samples, b.samples);
        }
    }
}

namespace
{
// The values a damaged file can hold, on the parameters whose NaN used to reach the output
// and on a switch, a choice and a skewed float.
const std::vector<std::pair<const char*, const char*>> damagedValues{
    {"mix", "nan"},          {"stereoWidth", "inf"}, {"effectLevel", "-inf"}, {"directLevel", "NaN"},
    {"directPan", "nan"},    {"line1Level", "nan"},  {"line2Pan", "inf"},     {"line3Feedback", "nan"},
    {"line4Enabled", "nan"}, {"line5Wave", "inf"},   {"line6Time", "nan"},    {"inputGain", "-inf"},
};

juce::ValueTree damaged (juce::ValueTree state)
{
    for (const auto& [id, text] : damagedValues)
        state.getChildWithProperty ("id", id).setProperty ("value", juce::String (text), nullptr);
    return state;
}

// A state as it comes back from a file: every value as text.
juce::ValueTree throughXml (const juce::ValueTree& state)
{
    return juce::ValueTree::fromXml (*juce::parseXML (state.toXmlString()));
}

void expectFiniteSoundAndState (OstrelDelayAudioProcessor& p, const std::map<juce::String, float>& before)
{
    for (const auto& [id, text] : damagedValues)
    {
        const float value = getParameter (p, id);
        EXPECT_TRUE (std::isfinite (value)) << id;
        EXPECT_EQ (value, before.at (id)) << id << ": a damaged value keeps the last finite one";
    }
    p.prepareToPlay (rate, blockSize);
    Rendered out;
    renderInto (p, blocks, 21, out);
    EXPECT_TRUE (out.finiteAndLimited);
    EXPECT_TRUE (stateIsFinite (p.createCompleteState (true)));
}

std::map<juce::String, float> valuesOf (OstrelDelayAudioProcessor& p)
{
    std::map<juce::String, float> values;
    for (const auto& [id, text] : damagedValues)
        values[id] = getParameter (p, id);
    return values;
}

// Counts how often a slider's value object reports a change while the message loop runs.
struct ValueChangeCounter : juce::Value::Listener
{
    explicit ValueChangeCounter (juce::Value v) : value (v) { value.addListener (this); }
    ~ValueChangeCounter() override { value.removeListener (this); }
    void valueChanged (juce::Value&) override { ++count; }
    juce::Value value;
    int count = 0;
};

// The editor is open during the load: afterwards its message loop must settle (a slider
// that holds NaN re-sends it to itself without end).
void expectEditorSettles (OstrelDelayAudioProcessorEditor& editor)
{
    auto& mix = editor.getGlobalControl (1).slider;
    ValueChangeCounter counter (mix.getValueObject());
    juce::MessageManager::getInstance()->runDispatchLoopUntil (300);
    EXPECT_LT (counter.count, 5) << "the Mix slider keeps updating itself";
    EXPECT_TRUE (std::isfinite (mix.getValue()));
}
} // namespace

TEST (NonFiniteValues, DamagedHostStateOverrideAndPresetFileRestoreFiniteValues)
{
    enum class Source
    {
        hostState,
        overrideFile,
        externalFile
    };
    for (const auto source : {Source::hostState, Source::overrideFile, Source::externalFile})
    {
        SCOPED_TRACE ((int)source);
        const auto folder = TestHome::freshPresetFolder();
        OstrelDelayAudioProcessor p;
        ASSERT_TRUE (p.loadPresetSlot (9));
        OstrelDelayAudioProcessorEditor editor (p);
        const auto before = valuesOf (p);

        switch (source)
        {
        case Source::hostState:
        {
            juce::MemoryBlock data;
            if (auto xml = damaged (p.createCompleteState (true)).createXml())
                juce::AudioProcessor::copyXmlToBinary (*xml, data);
            p.setStateInformation (data.getData(), (int)data.getSize());
            break;
        }
        case Source::overrideFile:
        {
            auto tree = damaged (p.createCompleteState (false));
            tree.setProperty ("formatVersion", 1, nullptr).setProperty ("slot", 9, nullptr);
            tree.setProperty ("name", "Damaged", nullptr);
            ASSERT_TRUE (folder.createDirectory());
            ASSERT_TRUE (
                folder.getChildFile ("009 - Damaged.ostreldelaypreset").replaceWithText (tree.toXmlString()));
            ASSERT_TRUE (p.loadPresetSlot (9));
            p.checkPresetFolderForChanges(); // written from outside the plug-in
            EXPECT_EQ (p.getPresetSlotName (9), "Damaged");
            break;
        }
        case Source::externalFile:
            ASSERT_TRUE (p.applyExternalPreset (throughXml (damaged (p.createCompleteState (false))), "Ext"));
            break;
        }
        expectEditorSettles (editor);
        expectFiniteSoundAndState (p, before);
        folder.deleteRecursively();
    }
}

TEST (NonFiniteValues, EditorOpenWhileTheHostSendsNaNStaysResponsive)
{
    OstrelDelayAudioProcessor p;
    OstrelDelayAudioProcessorEditor editor (p);
    editor.selectLine (2);
    const auto mixBefore = editor.getGlobalControl (1).slider.getValue();
    for (const char* id : {"mix", "stereoWidth", "line3Level", "line3Time", "line3Pan"})
        p.getParameterTree().getParameter (id)->setValueNotifyingHost (notANumber);
    expectEditorSettles (editor);
    EXPECT_EQ (editor.getGlobalControl (1).slider.getValue(), mixBefore);
    // A value held at NaN is no change: the overview is not repainted on every tick.
    const auto source = OverviewParameterSource::fromTree (p.getParameterTree());
    EXPECT_EQ (captureOverviewState (source, p.getTopology(), 2),
               captureOverviewState (source, p.getTopology(), 2));
    // The overview and the controls still draw (the timer refreshes them from the values).
    editor.timerCallback();
    juce::Image image (juce::Image::RGB, editor.getWidth(), editor.getHeight(), true);
    juce::Graphics g (image);
    editor.paintEntireComponent (g, false);
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE (std::isfinite (editor.getLineControl (i).slider.getValue())) << i;

    // Opening the editor while the value is NaN settles too.
    OstrelDelayAudioProcessorEditor second (p);
    expectEditorSettles (second);

    setParameter (p, "mix", 62.0f);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (editor.getGlobalControl (1).slider.getValue(), 62.0);
}

TEST (NonFiniteValues, SavedPresetFilesNeverHoldNonFiniteValues)
{
    OstrelDelayAudioProcessor p;
    for (const char* id : {"mix", "line1Time", "line2Enabled"})
        p.getParameterTree().getParameter (id)->setValueNotifyingHost (notANumber);
    auto topology = p.getTopology();
    topology.lines[3].syncPhase = notANumber;
    p.setTopology (topology);
    const auto preset = p.createCompleteState (false);
    EXPECT_TRUE (stateIsFinite (preset));
    EXPECT_FALSE (holdsNonFiniteText (preset.toXmlString()));
    EXPECT_EQ ((double)preset.getChildWithName ("TOPOLOGY").getProperty ("syncPhase4"), 0.0);
}
