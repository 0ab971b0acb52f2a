// The program-change readout has two writers, the audio thread and the message thread,
// each numbering a report and then storing it. Whatever the interleaving, the slot must
// end on the newest report and a reader must never see the number go back.

#include "support/ProcessorHelpers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace TestHelpers;

TEST (ProgramChangeReportRace, NewestSequenceWinsWithTwoWritersRacing)
{
    // Two hundred thousand reports per writer make it likely that one thread takes its number
    // first but stores its report second. publishNewest must resolve exactly that case.
    constexpr uint32_t reportsPerWriter = 200000;
    // The whole report is packed into 64 bits, so one atomic load reads sequence, code, channel
    // and program together.
    std::atomic<uint64_t> slot{ProgramChangeReport{}.pack()};
    std::atomic<uint32_t> sequence{0};
    std::atomic<bool> writing{true};
    std::atomic<int> backwards{0};

    // Taking the number with ++sequence and storing the report are two separate steps. A report
    // with an older number can therefore arrive after a newer one and must not replace it.
    const auto writer = [&] (uint32_t code)
    {
        for (uint32_t i = 0; i < reportsPerWriter; ++i)
            ProgramChangeReport::publishNewest (slot, {++sequence, 1, i % 128, code});
    };

    std::thread reader (
        [&]
        {
            uint32_t last = 0;
            while (writing.load())
            {
                const auto seen = ProgramChangeReport::unpack (slot.load()).sequence;
                // isNewer(last, seen) is true when the previously read number is ahead of the one
                // read now, that is, when the readout went back.
                if (ProgramChangeReport::isNewer (last, seen))
                    ++backwards;
                last = seen;
            }
        });
    std::thread audio (writer, ProgramChangeReport::receivedAndRequested);
    std::thread message (writer, ProgramChangeReport::slotApplied);
    audio.join();
    message.join();
    writing = false;
    reader.join();

    EXPECT_EQ (backwards.load(), 0);
    // Once both writers have joined, every number up to sequence has been handed out. The slot
    // must hold the highest one, 2 × 200000 = 400000.
    EXPECT_EQ (ProgramChangeReport::unpack (slot.load()).sequence, sequence.load());
    EXPECT_EQ (ProgramChangeReport::unpack (slot.load()).sequence, 2 * reportsPerWriter);
}

TEST (ProgramChangeReportRace, SequenceWrapKeepsTheNewerReport)
{
    // Starting two below the 32-bit limit makes the publishes cross the wrap: 0xffffffff follows,
    // and 1 must count as newer after the wrap. 0xfffffff0 lies behind 1 in wrapped order and is
    // refused, leaving program 4.
    std::atomic<uint64_t> slot{ProgramChangeReport{0xfffffffeu, 1, 2, 0}.pack()};
    ProgramChangeReport::publishNewest (slot, {0xffffffffu, 1, 3, 0});
    ProgramChangeReport::publishNewest (slot, {1u, 1, 4, 0});          // after the wrap
    ProgramChangeReport::publishNewest (slot, {0xfffffff0u, 1, 5, 0}); // older
    EXPECT_EQ (ProgramChangeReport::unpack (slot.load()).program, 4u);
}

TEST (ProgramChangeReportRace, ProcessorReadoutNeverGoesBackWhileAudioAndMessageThreadsReport)
{
    OstrelDelayAudioProcessor p;
    setParameter (p, "directMidiEnabled", 1.0f);
    p.prepareToPlay (48000.0, 64);

    std::atomic<bool> running{true};
    std::thread audio (
        [&]
        {
            juce::AudioBuffer<float> buffer (2, 64);
            int program = 0;
            while (running.load())
            {
                buffer.clear();
                // Channels cycle 1 to 16 and programs 0 to 3, so every block carries a change that
                // the audio thread reports.
                auto midi = programChange (1 + program % 16, program % 4);
                p.processBlock (buffer, midi);
                ++program;
            }
        });

    uint32_t last = p.getMidiPcReport().sequence;
    int backwards = 0;
    const auto until = juce::Time::getMillisecondCounter() + 400;
    while (juce::Time::getMillisecondCounter() < until)
    {
        // The test thread plays the message thread: each call serves the pending request and
        // publishes an applied report, racing the audio thread's reports.
        p.handleAsyncUpdate();
        const auto report = p.getMidiPcReport();
        if (ProgramChangeReport::isNewer (last, report.sequence))
            ++backwards;
        last = report.sequence;
    }
    running = false;
    audio.join();
    EXPECT_EQ (backwards, 0);
    // The last value read must not be ahead of the final report once the audio thread has stopped.
    EXPECT_FALSE (ProgramChangeReport::isNewer (last, p.getMidiPcReport().sequence));
}
