/*
 * Exercises the processor's complete state tree: createCompleteState builds a host form (argument
 * true) or a preset form, and restoreCompleteState or setStateInformation reads it back. The host
 * form carries the MIDI channel, the baseline signature and the directMidiEnabled parameter child,
 * while the preset form leaves all three out. On restore, slot and channel are clamped, a missing
 * TOPOLOGY child is filled from the slot's factory topology, and direct MIDI follows its own host
 * and preset rules. Rejected data must leave the processor as it was, and a byte round trip must
 * reproduce both the state and the rendered audio.
 */
#include "plugin/PluginProcessor.h"
#include "state/SoundSignature.h"
#include "presets/OstrelDelayPresets.h"
#include "support/ProcessorHelpers.h"

#include <gtest/gtest.h>

using namespace TestHelpers;

// Pins the exact outputs of an empty signature, one zero word and one float of 1.0, so any change
// in how values are folded into the signature shows up here first.
TEST (SoundSignature, CheckValues)
{
    EXPECT_EQ (SoundSignature{}.value(), 0x14650FB0739D0383ull);

    SoundSignature zero;
    zero.addWord (0);
    EXPECT_EQ (zero.value(), 3554543661169652019ull);

    SoundSignature one;
    one.addFloat (1.0f);
    EXPECT_EQ (one.value(), 0x2FA183A08531045Aull);
}

TEST (CompleteState, HostAndPresetFormsCarryTheirProperties)
{
    // Channel 7 differs from the default, so the host form has something to carry and the preset
    // form something to drop.
    OstrelDelayAudioProcessor p;
    p.setMidiPcChannel (7);
    const auto host = p.createCompleteState (true);
    const auto preset = p.createCompleteState (false);

    EXPECT_EQ (host.getType().toString(), "PARAMETERS");
    EXPECT_EQ ((int)host.getProperty ("midiPcChannel"), 7);
    EXPECT_TRUE (host.hasProperty ("presetBaselineSignature"));
    EXPECT_TRUE (host.getChildWithProperty ("id", "directMidiEnabled").isValid());

    // The preset form strips the host-only properties and the directMidiEnabled parameter child.
    EXPECT_FALSE (preset.hasProperty ("midiPcChannel"));
    EXPECT_FALSE (preset.hasProperty ("presetBaselineSignature"));
    EXPECT_FALSE (preset.getChildWithProperty ("id", "directMidiEnabled").isValid());

    for (const auto& tree : {host, preset})
    {
        // TOPOLOGY must be the last child, after every parameter child.
        const auto topology = tree.getChild (tree.getNumChildren() - 1);
        ASSERT_EQ (topology.getType().toString(), "TOPOLOGY");
        // 40 properties are eight groups of five fields, named by field plus a 1-based group
        // number: i = 7 gives fields[2] + "2", that is "groupEnd2".
        ASSERT_EQ (topology.getNumProperties(), 40);
        const char* fields[] = {"input", "groupStart", "groupEnd", "sync", "syncPhase"};
        for (int i = 0; i < 40; ++i)
            EXPECT_EQ (topology.getPropertyName (i).toString(), fields[i % 5] + juce::String (i / 5 + 1));
        // One child per parameter plus the topology child; the preset form has one child fewer
        // because directMidiEnabled is dropped.
        EXPECT_EQ (tree.getNumChildren(), 1 + (tree == host ? 107 : 106));

        // Parameter children follow the host's parameter order.
        auto ids = OstrelDelayParameters::allParameterIds();
        // Removing the one id keeps the relative order of all the others, so the index comparison
        // still holds.
        if (tree == preset)
            ids.removeString ("directMidiEnabled");
        for (int i = 0; i < ids.size(); ++i)
            EXPECT_EQ (tree.getChild (i).getProperty ("id").toString(), ids[i]) << i;
    }
}

TEST (CompleteState, SlotAndChannelAreClampedOnRestore)
{
    struct Case
    {
        juce::var slot, channel;
        int expectedSlot, expectedChannel;
    };
    // Slots clamp to 0..127 and channels to 0..16: 200 gives 127 and 99 gives 16, while negative,
    // absent (void) and non-numeric values all give 0.
    const Case cases[] = {
        {200, 99, 127, 16}, {-5, -3, 0, 0}, {{}, {}, 0, 0}, {12, 3, 12, 3}, {"abc", "x", 0, 0}};

    for (const auto& c : cases)
    {
        OstrelDelayAudioProcessor p;
        auto state = p.createCompleteState (true);
        // Both properties are removed first, so a void case tests a truly absent property rather
        // than the value createCompleteState wrote.
        state.removeProperty ("selectedPresetIndex", nullptr);
        state.removeProperty ("midiPcChannel", nullptr);
        if (!c.slot.isVoid())
            state.setProperty ("selectedPresetIndex", c.slot, nullptr);
        if (!c.channel.isVoid())
            state.setProperty ("midiPcChannel", c.channel, nullptr);

        // Out-of-range or malformed values do not make the restore fail; they are only clamped.
        ASSERT_TRUE (p.restoreCompleteState (state, true));
        EXPECT_EQ (p.getCurrentProgram(), c.expectedSlot);
        EXPECT_EQ (p.getMidiPcChannel(), c.expectedChannel);
    }
}

TEST (CompleteState, MissingTopologyTakesTheFactoryTopologyOfTheSlot)
{
    for (int slot : {12, 43, 79})
    {
        OstrelDelayAudioProcessor p;
        auto state = p.createCompleteState (true);
        // With TOPOLOGY removed, the restored topology must equal the factory entry at the
        // selected slot index.
        state.removeChild (state.getChildWithName ("TOPOLOGY"), nullptr);
        state.setProperty ("selectedPresetIndex", slot, nullptr);
        ASSERT_TRUE (p.restoreCompleteState (state, true));
        EXPECT_TRUE (p.getTopology() == OstrelDelayPresets::presetTopologies()[(size_t)slot]) << slot;
    }
}

TEST (CompleteState, LegacyAndPresetRulesForDirectMidi)
{
    struct Case
    {
        const char* what;
        bool fromHost;
        bool directMidiBefore;
        juce::var legacyMidiPcEnabled; // void: no legacy property
        int paramChildValue;           // -1: no directMidiEnabled child in the incoming state
        bool expected;
    };
    // For host states a directMidiEnabled PARAM child decides, and only without one does the
    // legacy midiPcEnabled flag decide; a preset restore never changes the value, so the result
    // equals directMidiBefore.
    const Case cases[] = {
        {"legacy host state turns direct MIDI on", true, false, true, -1, true},
        {"legacy host state turns direct MIDI off", true, true, false, -1, false},
        {"a PARAM child wins over the legacy flag", true, false, true, 0, false},
        {"host state without legacy flag keeps its child", true, false, {}, 1, true},
        {"a preset never switches direct MIDI on", false, false, {}, 1, false},
        {"a preset never switches direct MIDI off", false, true, {}, 0, true},
        {"a preset ignores a legacy flag", false, false, true, -1, false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        OstrelDelayAudioProcessor p;
        setParameter (p, "directMidiEnabled", c.directMidiBefore ? 1.0f : 0.0f);
        p.setMidiPcChannel (4);

        auto state = p.createCompleteState (true);
        // Drops the child createCompleteState wrote, so each case alone decides whether one is
        // present.
        state.removeChild (state.getChildWithProperty ("id", "directMidiEnabled"), nullptr);
        if (c.paramChildValue >= 0)
            state.appendChild (
                juce::ValueTree ("PARAM", {{"id", "directMidiEnabled"}, {"value", c.paramChildValue}}),
                nullptr);
        if (!c.legacyMidiPcEnabled.isVoid())
            state.setProperty ("midiPcEnabled", c.legacyMidiPcEnabled, nullptr);
        // Preset cases carry no channel property, just like a real preset form.
        if (!c.fromHost)
            state.removeProperty ("midiPcChannel", nullptr);

        ASSERT_TRUE (p.restoreCompleteState (state, c.fromHost));
        EXPECT_EQ (p.isDirectMidiEnabled(), c.expected);
        // Channel 4 survives in every case, including preset restores that carry no channel.
        EXPECT_EQ (p.getMidiPcChannel(), 4);
        // Legacy and bookkeeping properties never survive into the parameter state.
        const auto after = p.createCompleteState (true);
        EXPECT_FALSE (after.hasProperty ("midiPcEnabled"));
    }
}

TEST (CompleteState, ModifiedStatusTravelsWithTheHostState)
{
    OstrelDelayAudioProcessor source;
    setParameter (source, "line3Time", 333.0f);
    // Moving line3Time away from the loaded preset makes the sound differ from its baseline.
    ASSERT_TRUE (source.isSoundModified());

    juce::MemoryBlock data;
    source.getStateInformation (data);

    OstrelDelayAudioProcessor restored;
    restored.setStateInformation (data.getData(), (int)data.getSize());
    EXPECT_TRUE (restored.isSoundModified());
    // Both the signature and the parameter value must survive the byte round trip.
    EXPECT_EQ (restored.calculateCurrentSoundSignature(), source.calculateCurrentSoundSignature());
    EXPECT_FLOAT_EQ (getParameter (restored, "line3Time"), 333.0f);

    // Without a stored baseline the restored sound becomes the new reference.
    auto state = source.createCompleteState (true);
    state.removeProperty ("presetBaselineSignature", nullptr);
    OstrelDelayAudioProcessor noBaseline;
    ASSERT_TRUE (noBaseline.restoreCompleteState (state, true));
    // With no baseline stored, the restored signature itself becomes the baseline, so nothing
    // counts as modified.
    EXPECT_FALSE (noBaseline.isSoundModified());
}

TEST (CompleteState, RejectedHostDataLeavesTheProcessorUntouched)
{
    OstrelDelayAudioProcessor p;
    setParameter (p, "mix", 12.0f);
    p.setMidiPcChannel (9);
    // Snapshot of the full host state, compared as XML after each rejected input.
    const auto before = p.createCompleteState (true).toXmlString();

    // The root name is matched case-sensitively, so "parameters" is rejected even though it would
    // otherwise be read as "PARAMETERS".
    auto lowerCase = std::make_unique<juce::XmlElement> ("parameters");
    lowerCase->setAttribute ("selectedPresetIndex", 50);
    juce::MemoryBlock lowerCaseData;
    juce::AudioProcessor::copyXmlToBinary (*lowerCase, lowerCaseData);

    juce::XmlElement otherRoot ("SOMETHING");
    juce::MemoryBlock otherRootData;
    juce::AudioProcessor::copyXmlToBinary (otherRoot, otherRootData);

    juce::MemoryBlock good;
    p.getStateInformation (good);
    // The first half of valid state data, cut mid-stream.
    const juce::MemoryBlock truncated (good.getData(), good.getSize() / 2);

    // Seed 42 keeps the garbage block the same on every run.
    juce::Random random (42);
    juce::MemoryBlock garbage (4096);
    random.fillBitsRandomly (garbage.getData(), garbage.getSize());

    for (const juce::MemoryBlock* data : std::initializer_list<const juce::MemoryBlock*>{
             &lowerCaseData, &otherRootData, &truncated, &garbage})
    {
        p.setStateInformation (data->getData(), (int)data->getSize());
        EXPECT_EQ (p.createCompleteState (true).toXmlString(), before);
    }
    // A null pointer with zero size must be ignored, and restoreCompleteState reports false for a
    // wrong root type and for an invalid tree.
    p.setStateInformation (nullptr, 0);
    EXPECT_FALSE (p.restoreCompleteState (juce::ValueTree ("parameters"), true));
    EXPECT_FALSE (p.restoreCompleteState ({}, true));
    EXPECT_EQ (p.createCompleteState (true).toXmlString(), before);
}

TEST (CompleteState, TwoInstancesWithTheSameStateSoundTheSame)
{
    OstrelDelayAudioProcessor a, b;
    a.loadPresetSlot (79);
    setParameter (a, "line2ModDepth", 7.5f);
    auto topology = a.getTopology();
    // A topology edit as well as a parameter edit, so both parts of the state must travel to the
    // second instance.
    topology.lines[3].syncPhase = 3.25f;
    a.setTopology (topology);

    juce::MemoryBlock data;
    a.getStateInformation (data);
    b.setStateInformation (data.getData(), (int)data.getSize());

    for (auto* p : {&a, &b})
        p->prepareToPlay (48000.0, 256);

    const auto input = noise (2, 48000);
    const auto outA = render (a, input, 256);
    const auto outB = render (b, input, 256);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < input.getNumSamples(); ++i)
            ASSERT_EQ (outA.getSample (c, i), outB.getSample (c, i)) << c << ":" << i;

    EXPECT_EQ (a.calculateCurrentSoundSignature(), b.calculateCurrentSoundSignature());
    EXPECT_EQ (a.isSoundModified(), b.isSoundModified());

    juce::MemoryBlock again;
    b.getStateInformation (again);
    // The receiving instance saves back exactly the bytes it was given.
    EXPECT_TRUE (again == data);
}
