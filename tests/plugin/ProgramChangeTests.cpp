/*
 * Tests program changes in the processor. On the audio thread, processBlock reads a MIDI program
 * change, publishes a numbered report and leaves a request. Calling handleAsyncUpdate directly
 * stands in for the message thread: it serves the request, loads the slot and publishes a second
 * report. Host selection through setCurrentProgram goes through the same handleAsyncUpdate step
 * but publishes no report. Further tests cover program list names, factory slot loads and the
 * topology and direct-MIDI settings they keep, and a check that processing with MIDI, automation
 * and topology edits allocates nothing.
 */
#include "plugin/PluginProcessor.h"
#include "support/AllocationCounter.h"
#include "support/ProcessorHelpers.h"

#include <gtest/gtest.h>

using namespace TestHelpers;

namespace
{
// The MIDI buffer is taken by value, so the lambda, which captures by reference, reads a buffer
// owned by this call.
void processOnAudioThread (OstrelDelayAudioProcessor& p, juce::MidiBuffer midi, int samples = 64)
{
    onAudioThread (
        [&]
        {
            juce::AudioBuffer<float> buffer (2, samples);
            buffer.clear();
            p.processBlock (buffer, midi);
        });
}
} // namespace

TEST (ProgramChange, AudioThreadReportsAndRequests)
{
    // One row per combination of direct MIDI and channel filter, with the report and request the
    // audio thread should produce.
    struct Case
    {
        bool directMidi;
        int channelFilter, messageChannel, program;
        uint32_t code, reportedChannel, reportedProgram;
        bool requested;
    };
    // Filter 0 accepts any channel, and a filter equal to the message channel accepts it. Filter 3
    // refuses channel 5 with ignoredOrFailed but still reports the message's channel and program.
    // With direct MIDI off the report is switchedOff, with channel 0 and program 255, whatever the
    // filter.
    const Case cases[] = {
        {true, 0, 5, 12, ProgramChangeReport::receivedAndRequested, 5, 12, true},
        {true, 3, 5, 12, ProgramChangeReport::ignoredOrFailed, 5, 12, false},
        {true, 5, 5, 12, ProgramChangeReport::receivedAndRequested, 5, 12, true},
        {true, 16, 16, 127, ProgramChangeReport::receivedAndRequested, 16, 127, true},
        {false, 0, 5, 12, ProgramChangeReport::switchedOff, 0, 255, false},
        {false, 5, 5, 12, ProgramChangeReport::switchedOff, 0, 255, false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.directMidi ? "on" : "off") + " filter " +
                      juce::String (c.channelFilter));
        OstrelDelayAudioProcessor p;
        p.prepareToPlay (48000.0, 64);
        setParameter (p, "directMidiEnabled", c.directMidi ? 1.0f : 0.0f);
        p.setMidiPcChannel (c.channelFilter);
        // The sequence is read first so each step can be checked as adding exactly one report: the
        // audio thread's report is before + 1 and the applied report is before + 2.
        const auto before = p.getMidiPcReport().sequence;

        processOnAudioThread (p, programChange (c.messageChannel, c.program));
        const auto report = p.getMidiPcReport();
        EXPECT_EQ (report.sequence, before + 1);
        EXPECT_EQ (report.code, c.code);
        EXPECT_EQ (report.channel, c.reportedChannel);
        EXPECT_EQ (report.program, c.reportedProgram);

        p.handleAsyncUpdate();
        // Without a request the current program stays at its default of 0.
        EXPECT_EQ (p.getCurrentProgram(), c.requested ? c.program : 0);
        if (c.requested)
        {
            const auto applied = p.getMidiPcReport();
            EXPECT_EQ (applied.code, ProgramChangeReport::slotApplied);
            EXPECT_EQ (applied.program, (uint32_t)c.program);
            EXPECT_EQ (applied.channel, (uint32_t)c.messageChannel);
            // The applied report takes the number after the audio thread's report, so a reader
            // sees it as the newer one.
            EXPECT_EQ (applied.sequence, before + 2);
        }
        else
        {
            // A refused or switched-off change leaves no request, so handleAsyncUpdate publishes
            // nothing and the number stays at before + 1.
            EXPECT_EQ (p.getMidiPcReport().sequence, before + 1);
        }
    }
}

TEST (ProgramChange, OnlyTheLastChangeOfABlockIsServed)
{
    OstrelDelayAudioProcessor p;
    p.prepareToPlay (48000.0, 64);
    setParameter (p, "directMidiEnabled", 1.0f);

    // Program 30, then a note, then program 44 at sample 10 share one block. Only the later
    // change, 44, is reported and loaded, and the earlier one leaves no trace.
    auto midi = programChange (2, 30, 0);
    midi.addEvent (juce::MidiMessage::noteOn (2, 60, 1.0f), 1);
    midi.addEvent (juce::MidiMessage::programChange (2, 44), 10);
    processOnAudioThread (p, midi);
    EXPECT_EQ (p.getMidiPcReport().program, 44u);

    p.handleAsyncUpdate();
    EXPECT_EQ (p.getCurrentProgram(), 44);
    EXPECT_EQ (p.getMidiPcReport().code, ProgramChangeReport::slotApplied);
    EXPECT_EQ (p.getMidiPcReport().program, 44u);
}

TEST (ProgramChange, AStaleMidiRequestIsServedWithoutAReport)
{
    OstrelDelayAudioProcessor p;
    p.prepareToPlay (48000.0, 64);
    setParameter (p, "directMidiEnabled", 1.0f);

    // A host request replacing a pending MIDI one: the slot loads, nobody is told via MIDI.
    processOnAudioThread (p, programChange (1, 20));
    const auto afterMidi = p.getMidiPcReport();
    // The host request replaces the pending MIDI request before handleAsyncUpdate runs, so program
    // 20 is never loaded. The report stays the audio thread's report for 20.
    p.setCurrentProgram (21);
    p.handleAsyncUpdate();
    EXPECT_EQ (p.getCurrentProgram(), 21);
    // Comparing packed values checks sequence, code, channel and program in one step.
    EXPECT_EQ (p.getMidiPcReport().pack(), afterMidi.pack());

    // With direct MIDI off a host load publishes nothing either.
    setParameter (p, "directMidiEnabled", 0.0f);
    const auto quiet = p.getMidiPcReport();
    p.setCurrentProgram (22);
    p.handleAsyncUpdate();
    EXPECT_EQ (p.getCurrentProgram(), 22);
    EXPECT_EQ (p.getMidiPcReport().pack(), quiet.pack());

    // Out-of-range host requests are ignored.
    p.setCurrentProgram (128);
    p.setCurrentProgram (-1);
    p.handleAsyncUpdate();
    EXPECT_EQ (p.getCurrentProgram(), 22);
}

TEST (ProgramChange, SelectingTheCurrentSlotReloadsOnlyAnEditedSound)
{
    OstrelDelayAudioProcessor p;
    ASSERT_TRUE (p.loadPresetSlot (5));
    const float factoryTime = getParameter (p, "line1Time");

    // Selecting the already loaded slot with nothing edited leaves the sound unmodified.
    p.setCurrentProgram (5);
    p.handleAsyncUpdate();
    EXPECT_FALSE (p.isSoundModified());

    setParameter (p, "line1Time", factoryTime + 100.0f);
    EXPECT_TRUE (p.isSoundModified());
    // After an edit, selecting the same slot reloads it, which restores the factory time of 100
    // less than the edited value and clears the modified flag.
    p.setCurrentProgram (5);
    p.handleAsyncUpdate();
    EXPECT_FLOAT_EQ (getParameter (p, "line1Time"), factoryTime);
    EXPECT_FALSE (p.isSoundModified());
}

TEST (ProgramChange, ProgramListNames)
{
    OstrelDelayAudioProcessor p;
    // Program names use a one-based three-digit number and two spaces, so slot 0 is "001  Chorus
    // 1" and slot 90 is "091  Init". Indices outside 0 to 127 give an empty name.
    EXPECT_EQ (p.getNumPrograms(), 128);
    EXPECT_EQ (p.getProgramName (0), "001  Chorus 1");
    EXPECT_TRUE (p.getProgramName (127).startsWith ("128  "));
    EXPECT_EQ (p.getProgramName (90), "091  Init");
    EXPECT_EQ (p.getProgramName (128), "");
    EXPECT_EQ (p.getProgramName (-1), "");
    EXPECT_EQ (p.getPresetSlotName (128), "");
}

TEST (ProgramChange, FactoryLoadsSetTopologyAndGlobals)
{
    OstrelDelayAudioProcessor p;
    EXPECT_EQ (p.getCurrentProgram(), 0);

    // Slot 43 groups all eight lines as 0 to 7 and pans the direct signal hard left at -100.
    ASSERT_TRUE (p.loadPresetSlot (43));
    for (const auto& line : p.getTopology().lines)
    {
        EXPECT_EQ (line.groupStart, 0);
        EXPECT_EQ (line.groupEnd, 7);
    }
    EXPECT_FLOAT_EQ (getParameter (p, "directPan"), -100.0f);

    ASSERT_TRUE (p.loadPresetSlot (42));
    EXPECT_EQ (p.getTopology().lines[5].groupStart, 5);
    EXPECT_EQ (p.getTopology().lines[6].groupStart, 5);
    EXPECT_EQ (p.getTopology().lines[6].groupEnd, 6);

    // A failed load returns false and leaves the current program at the last successful slot, 42.
    EXPECT_FALSE (p.loadPresetSlot (128));
    EXPECT_FALSE (p.loadPresetSlot (-1));
    EXPECT_EQ (p.getCurrentProgram(), 42);

    // Factory loads never touch direct MIDI or its channel.
    setParameter (p, "directMidiEnabled", 1.0f);
    p.setMidiPcChannel (11);
    ASSERT_TRUE (p.loadPresetSlot (3));
    EXPECT_TRUE (p.isDirectMidiEnabled());
    EXPECT_EQ (p.getMidiPcChannel(), 11);
    EXPECT_FALSE (p.isSoundModified());
}

// 200 blocks of 512 samples with noise, occasional program changes, parameter automation and
// topology edits, inside one counting scope. Any heap allocation in processBlock or setTopology
// makes the count non-zero.
TEST (AudioThread, ProcessingNeverAllocates)
{
    OstrelDelayAudioProcessor p;
    p.prepareToPlay (48000.0, 512);
    setParameter (p, "directMidiEnabled", 1.0f);
    p.loadPresetSlot (79);

    // The parameter pointers are looked up before the counting scope, because building the ID
    // strings allocates.
    std::array<juce::RangedAudioParameter*, 8> times{};
    for (int line = 0; line < 8; ++line)
        times[(size_t)line] = p.getParameterTree().getParameter ("line" + juce::String (line + 1) + "Time");

    size_t allocations = 0;
    onAudioThread (
        [&]
        {
            juce::AudioBuffer<float> buffer (2, 512);
            juce::MidiBuffer midi;
            // Reserve MIDI storage up front, as a host does, so only the plug-in is measured.
            midi.ensureSize (1024);
            juce::Random random (7);
            // Only allocations inside the scope are counted, so the buffer, MIDI storage and
            // random generator above are left out.
            AllocationCounter::Scope scope;
            for (int block = 0; block < 200; ++block)
            {
                for (int c = 0; c < buffer.getNumChannels(); ++c)
                    for (int i = 0; i < buffer.getNumSamples(); ++i)
                        buffer.setSample (c, i, random.nextFloat() - 0.5f);

                midi.clear();
                // A program change arrives every tenth block, at blocks 3, 13, 23 and so on. Its
                // position block % 512 stays inside the 512-sample buffer.
                if (block % 10 == 3)
                    midi.addEvent (juce::MidiMessage::programChange (1, block % 128), block % 512);

                // Automation and topology changes between blocks, as a host delivers them.
                times[(size_t)(block % 8)]->setValueNotifyingHost (random.nextFloat());
                auto topology = p.getTopology();
                // The input cycles through -1, 0 and 1, and every fifth block ungroups the line
                // with groupStart -1. Each block therefore hands setTopology a different table.
                topology.lines[(size_t)(block % 8)].input = (block % 3) - 1;
                topology.lines[(size_t)(block % 8)].groupStart = block % 5 == 0 ? -1 : 0;
                p.setTopology (topology);

                p.processBlock (buffer, midi);
            }
            allocations = scope.allocations();
        });
    EXPECT_EQ (allocations, 0u);
}
