// The processor's side of tempo: the host tempo read from the play head, and a tempo
// applied through Time Scale as one host-visible edit that changes nothing else.

#include "support/AllocationCounter.h"
#include "support/ProcessorHelpers.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

using namespace TestHelpers;

namespace
{
constexpr int rhythmDelay1 = 63; // designed on a 120 BPM grid

// A play head that reports whatever tempo the test sets, or none.
class TempoPlayHead : public juce::AudioPlayHead
{
  public:
    // Left empty, the position carries no tempo.
    std::optional<double> bpm;
    // When false, getPosition returns no position at all.
    bool hasPosition = true;

    juce::Optional<PositionInfo> getPosition() const override
    {
        if (!hasPosition)
            return {};
        PositionInfo info;
        if (bpm)
            info.setBpm (*bpm);
        return info;
    }
};

// What a host hears of one parameter: gesture starts and ends and value changes.
struct HostRecorder : juce::AudioProcessorListener
{
    std::vector<juce::String> events;

    // Value changes are recorded by parameter index, the same index the test takes from
    // allParameterIds.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override
    {
        events.push_back ("value " + juce::String (index));
    }
    // Processor-wide changes are ignored, so the recorded events hold only what concerns a single
    // parameter.
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        events.push_back ("begin " + juce::String (index));
    }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        events.push_back ("end " + juce::String (index));
    }
};

void processOneBlock (OstrelDelayAudioProcessor& p)
{
    juce::AudioBuffer<float> buffer (2, 256);
    buffer.clear();
    juce::MidiBuffer midi;
    p.processBlock (buffer, midi);
}

} // namespace

TEST (HostTempo, KeepsTheLastTempoTheHostReported)
{
    OstrelDelayAudioProcessor p;
    p.prepareToPlay (48000.0, 256);
    TempoPlayHead playHead;

    processOneBlock (p);
    // Before any play head is set there is no host tempo.
    EXPECT_FALSE (p.getTempoSources().getHostTempo().has_value()) << "no play head yet";

    p.setPlayHead (&playHead);
    processOneBlock (p);
    EXPECT_FALSE (p.getTempoSources().getHostTempo().has_value()) << "a play head without a tempo";

    playHead.bpm = 97.0;
    processOneBlock (p);
    EXPECT_EQ (p.getTempoSources().getHostTempo(), 97.0);

    // A block without a usable tempo keeps the last one.
    for (const auto unusable :
         {0.0, -120.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()})
    {
        // Zero, negative, NaN and infinite tempos are all unusable and leave the last good value,
        // 97, in place.
        playHead.bpm = unusable;
        processOneBlock (p);
        EXPECT_EQ (p.getTempoSources().getHostTempo(), 97.0);
    }
    // A position without a tempo, and then no position at all, still keep 97.
    playHead.bpm.reset();
    processOneBlock (p);
    playHead.hasPosition = false;
    processOneBlock (p);
    EXPECT_EQ (p.getTempoSources().getHostTempo(), 97.0);

    playHead.hasPosition = true;
    playHead.bpm = 133.5;
    processOneBlock (p);
    EXPECT_EQ (p.getTempoSources().getHostTempo(), 133.5);
    // The play head is a local object, so it is detached before it goes out of scope and the
    // processor keeps no pointer to it.
    p.setPlayHead (nullptr);
}

TEST (HostTempo, ReadingThePlayHeadDoesNotAllocate)
{
    OstrelDelayAudioProcessor p;
    p.prepareToPlay (48000.0, 512);
    TempoPlayHead playHead;
    playHead.bpm = 90.0;
    p.setPlayHead (&playHead);

    size_t allocations = 0;
    onAudioThread (
        [&]
        {
            juce::AudioBuffer<float> buffer (2, 512);
            juce::MidiBuffer midi;
            // Only the 50 processBlock calls are counted, and each of them reads the play head's
            // tempo.
            AllocationCounter::Scope scope;
            for (int block = 0; block < 50; ++block)
            {
                buffer.clear();
                p.processBlock (buffer, midi);
            }
            allocations = scope.allocations();
        });
    EXPECT_EQ (allocations, 0u);
    EXPECT_EQ (p.getTempoSources().getHostTempo(), 90.0);
    p.setPlayHead (nullptr);
}

TEST (TempoSources, NoteTempoPrefersHostThenTappedThenReference)
{
    OstrelDelayAudioProcessor p;
    auto& tempo = p.getTempoSources();
    // The reference tempo starts at 120 and is clamped to 60 to 240: 20 becomes 60 and 1000
    // becomes 240.
    EXPECT_EQ (tempo.getReferenceTempo(), 120.0);
    EXPECT_EQ (tempo.getTempoForNotes(), 120.0);

    tempo.setReferenceTempo (100.0);
    EXPECT_EQ (tempo.getTempoForNotes(), 100.0);
    tempo.setReferenceTempo (20.0);
    EXPECT_EQ (tempo.getReferenceTempo(), 60.0);
    tempo.setReferenceTempo (1000.0);
    EXPECT_EQ (tempo.getReferenceTempo(), 240.0);

    // A tapped tempo wins over the reference, and a host tempo, once seen in a block, wins over
    // the tapped one.
    tempo.setTappedTempo (88.0);
    EXPECT_EQ (tempo.getTempoForNotes(), 88.0);

    TempoPlayHead playHead;
    playHead.bpm = 97.0;
    p.prepareToPlay (48000.0, 256);
    p.setPlayHead (&playHead);
    processOneBlock (p);
    EXPECT_EQ (tempo.getTempoForNotes(), 97.0);
    p.setPlayHead (nullptr);
}

TEST (ApplyTempo, SetsTimeScaleAsOneGestureAndChangesNothingElse)
{
    OstrelDelayAudioProcessor p;
    ASSERT_TRUE (p.loadPresetSlot (rhythmDelay1));
    // A snapshot of the full state is taken before the change, so stateDifferences can name every
    // field applyTempo altered.
    const auto before = p.createCompleteState (true);
    // The position in allParameterIds is taken as the index the listener reports, so the expected
    // events can be spelled out.
    const int timeScaleIndex = OstrelDelayParameters::allParameterIds().indexOf ("timeScale");

    HostRecorder host;
    p.addListener (&host);
    const auto scaling = p.applyTempo (90.0, 120.0);
    p.removeListener (&host);

    ASSERT_TRUE (scaling.reachable);
    const auto index = juce::String (timeScaleIndex);
    // Exactly one begin, one value change and one end, all on timeScale and in that order, make
    // the change a single gesture for the host.
    EXPECT_EQ (host.events, (std::vector<juce::String>{"begin " + index, "value " + index, "end " + index}));
    EXPECT_NEAR (getParameter (p, "timeScale"), scaling.timeScalePercent, 1.0e-3);
    // Only timeScale differs from the snapshot, yet the sound counts as modified because it no
    // longer matches the factory slot.
    EXPECT_EQ (stateDifferences (before, p.createCompleteState (true)), juce::StringArray ("timeScale"));
    EXPECT_TRUE (p.isSoundModified());
}

TEST (ApplyTempo, RefusalChangesNothing)
{
    OstrelDelayAudioProcessor p;
    ASSERT_TRUE (p.loadPresetSlot (rhythmDelay1));
    const auto before = p.createCompleteState (true);

    HostRecorder host;
    p.addListener (&host);
    // 40, 300 and 0 are all reported as not reachable.
    for (const double tempo : {40.0, 300.0, 0.0})
    {
        const auto scaling = p.applyTempo (tempo, 120.0);
        EXPECT_FALSE (scaling.reachable) << tempo;
    }
    p.removeListener (&host);

    // A refusal starts no gesture, changes no state and leaves the sound unmodified.
    EXPECT_TRUE (host.events.empty());
    EXPECT_TRUE (stateDifferences (before, p.createCompleteState (true)).isEmpty());
    EXPECT_FALSE (p.isSoundModified());
}
