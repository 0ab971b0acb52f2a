// Offline renders (bounce, freewheel) run faster than real time, so a program change must
// land at a stated block rather than whenever the message thread gets to it: a MIDI
// program change sounds from its own block, a host program request from the next block.
// Two renders of the same project are then identical.

#include "support/ProcessorHelpers.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

using namespace TestHelpers;

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 256;
constexpr int numBlocks = 48;
constexpr int changeBlock = 11;
constexpr int program = 43; // all eight lines in one group, direct signal panned hard left

enum class Request
{
    none,
    midi,        // a program change in the MIDI of changeBlock
    hostBetween, // the host's program list, between changeBlock - 1 and changeBlock
    directLoad   // the reference: the slot loaded before changeBlock
};

struct Render
{
    std::vector<float> samples;
};

// Renders offline on the calling thread; `between` runs before changeBlock.
Render renderOffline (OstrelDelayAudioProcessor& p, Request request, const std::function<void()>& between)
{
    Render out;
    for (int b = 0; b < numBlocks; ++b)
    {
        if (b == changeBlock && between)
            between();
        auto buffer = noise (2, blockSize, 100u + (juce::uint32)b);
        juce::MidiBuffer midi;
        if (b == changeBlock && request == Request::midi)
            midi.addEvent (juce::MidiMessage::programChange (1, program), 17);
        p.processBlock (buffer, midi);
        for (int c = 0; c < 2; ++c)
            out.samples.insert (out.samples.end(), buffer.getReadPointer (c),
                                buffer.getReadPointer (c) + blockSize);
    }
    return out;
}

void prepareOffline (OstrelDelayAudioProcessor& p)
{
    setParameter (p, "directMidiEnabled", 1.0f);
    p.setNonRealtime (true);
    p.prepareToPlay (rate, blockSize);
}

std::function<void()> betweenBlocks (OstrelDelayAudioProcessor& p, Request request)
{
    switch (request)
    {
    case Request::hostBetween:
        return [&p] { p.setCurrentProgram (program); };
    case Request::directLoad:
        return [&p] { p.loadPresetSlot (program); };
    case Request::none:
    case Request::midi:
        break;
    }
    return {};
}

// The render on the calling (message) thread.
Render renderHere (Request request)
{
    OstrelDelayAudioProcessor p;
    prepareOffline (p);
    return renderOffline (p, request, betweenBlocks (p, request));
}

// The render on a thread of its own while the message thread runs its loop (and the
// processor's timer with it), as in a host's offline bounce; a host request is made on the
// message thread between the two blocks.
Render renderOnRenderThread (Request request)
{
    OstrelDelayAudioProcessor p;
    prepareOffline (p);

    std::mutex mutex;
    std::condition_variable changed;
    bool atChangeBlock = false, requestMade = false, finished = false;
    Render out;
    std::thread render (
        [&]
        {
            out = renderOffline (p, request,
                                 [&]
                                 {
                                     std::unique_lock<std::mutex> lock (mutex);
                                     atChangeBlock = true;
                                     changed.notify_all();
                                     changed.wait (lock, [&] { return requestMade; });
                                 });
            const std::lock_guard<std::mutex> lock (mutex);
            finished = true;
        });

    const auto makeRequest = betweenBlocks (p, request);
    const auto isSet = [&] (const bool& flag)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return flag;
    };
    while (!isSet (atChangeBlock))
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    if (makeRequest)
        makeRequest();
    {
        const std::lock_guard<std::mutex> lock (mutex);
        requestMade = true;
        changed.notify_all();
    }
    while (!isSet (finished))
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    render.join();
    return out;
}

std::vector<float> blocksFrom (const Render& r, int firstBlock, int count)
{
    // Samples are stored block by block, left then right.
    const auto begin = r.samples.begin() + (ptrdiff_t)firstBlock * 2 * blockSize;
    return {begin, begin + (ptrdiff_t)count * 2 * blockSize};
}
} // namespace

TEST (OfflineProgramChange, TwoRendersAreIdenticalAndTheProgramSoundsFromTheStatedBlock)
{
    const auto reference = renderHere (Request::directLoad);
    const auto unchanged = renderHere (Request::none);
    ASSERT_EQ (blocksFrom (reference, 0, changeBlock), blocksFrom (unchanged, 0, changeBlock));
    ASSERT_NE (blocksFrom (reference, changeBlock, 1), blocksFrom (unchanged, changeBlock, 1))
        << "the program must change the sound of its first block";

    struct Case
    {
        const char* name;
        Request request;
        bool onRenderThread;
    };
    const Case cases[] = {
        {"MIDI, processing on the message thread", Request::midi, false},
        {"MIDI, processing on a render thread", Request::midi, true},
        {"host request, processing on the message thread", Request::hostBetween, false},
        {"host request on the message thread, processing on a render thread", Request::hostBetween, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto first = c.onRenderThread ? renderOnRenderThread (c.request) : renderHere (c.request);
        const auto second = c.onRenderThread ? renderOnRenderThread (c.request) : renderHere (c.request);
        EXPECT_EQ (first.samples, second.samples) << "two renders differ";
        // The MIDI change is in the block's first samples' MIDI, served before the block runs;
        // the host request was made before the block: both sound from changeBlock on.
        EXPECT_EQ (first.samples, reference.samples);
    }
}

TEST (OfflineProgramChange, RequestLeftWhenTheRenderStopsIsServedByTheMessageThread)
{
    OstrelDelayAudioProcessor p;
    prepareOffline (p);
    renderOffline (p, Request::none, {});
    p.setCurrentProgram (program);
    // No more blocks come: once the render counts as stopped, the timer serves it.
    const auto until = juce::Time::getMillisecondCounter() + 5000;
    while (p.getCurrentProgramIndex() != program && juce::Time::getMillisecondCounter() < until)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    EXPECT_EQ (p.getCurrentProgramIndex(), program);
}
