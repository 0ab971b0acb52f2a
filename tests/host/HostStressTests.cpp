// The built VST3 under the treatment a DAW gives it: every layout, rate and block size,
// automation from any thread, state traffic, program changes and the editor coming and
// going while audio runs.

#include "support/AllocationCounter.h"
#include "host/HostTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cfloat>
#include <cmath>
#include <thread>

namespace
{
constexpr float outputLimit = 2.5f;

// Sorts each bad sample into exactly one counter: non-finite first, then above the limit, then
// denormal.
struct OutputCheck
{
    int nonFinite = 0, tooLoud = 0, denormal = 0;

    // Only the first `channels` channels are read. For a mono output with a two-channel buffer,
    // channel 1 still holds input noise and is not checked.
    void scan (const juce::AudioBuffer<float>& buffer, int channels)
    {
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
            {
                const float x = buffer.getSample (c, i);
                if (!std::isfinite (x))
                    ++nonFinite;
                else if (std::abs (x) > outputLimit)
                    ++tooLoud;
                else if (x != 0.0f && std::abs (x) < FLT_MIN)
                    ++denormal;
            }
    }
    bool clean() const { return nonFinite == 0 && tooLoud == 0 && denormal == 0; }
};

// nextFloat is in [0, 1), so every sample falls in [-gain, gain).
void fillNoise (juce::AudioBuffer<float>& buffer, juce::Random& random, float gain = 0.5f)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (c, i, (random.nextFloat() * 2.0f - 1.0f) * gain);
}

// Uses load's default rate and block size; the result is null if loading failed, and each test
// asserts on it.
std::unique_ptr<juce::AudioPluginInstance> loadPlugin()
{
    return HostTest::load().instance;
}

void pumpMessages (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

// A program request is served on the plug-in's message thread; the loop runs a while.
void selectProgram (juce::AudioPluginInstance& plugin, int program, int settleMs)
{
    // Nothing confirms the program was applied; the loop only runs for settleMs so the message
    // thread can serve the request.
    plugin.setCurrentProgram (program);
    pumpMessages (settleMs);
}

// One input bus and one output bus with the given channel sets.
juce::AudioProcessor::BusesLayout layout (const juce::AudioChannelSet& in, const juce::AudioChannelSet& out)
{
    juce::AudioProcessor::BusesLayout l;
    l.inputBuses.add (in);
    l.outputBuses.add (out);
    return l;
}
} // namespace

TEST (HostStress, EveryLayoutRateAndBlockSizeStaysFiniteUnderRandomAutomation)
{
    auto plugin = loadPlugin();
    ASSERT_NE (plugin, nullptr);
    const auto mono = juce::AudioChannelSet::mono(), stereo = juce::AudioChannelSet::stereo();
    const double rates[] = {22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 192000.0};
    // A VST3 host promises never to exceed the block size it prepared with (and JUCE's VST3
    // wrapper relies on it), so here the largest block is the prepared one; blocks above the
    // prepared size are exercised on the processor itself.
    constexpr int preparedBlock = 4096;
    // -1 makes each block a random size from 1 to 2048, which stays below the prepared 4096.
    const int blockSizes[] = {1, 7, 64, 512, 4096, -1 /* random each call */};

    juce::Random random (2024);
    auto& params = plugin->getParameters();

    for (const auto& l :
         {layout (mono, mono), layout (mono, stereo), layout (stereo, mono), layout (stereo, stereo)})
    {
        // The layout is changed only while the plug-in is released; it is prepared again for each
        // rate below.
        plugin->releaseResources();
        ASSERT_TRUE (plugin->setBusesLayout (l));

        for (const double rate : rates)
        {
            SCOPED_TRACE (juce::String (l.getMainInputChannels()) + " in, " +
                          juce::String (l.getMainOutputChannels()) + " out, " + juce::String (rate) + " Hz");
            plugin->setRateAndBufferSizeDetails (rate, preparedBlock);
            plugin->prepareToPlay (rate, preparedBlock);
            // The buffer must hold as many channels as either side uses. Mono in and stereo out
            // gives 2 channels, and scan reads both.
            const int channels = juce::jmax (l.getMainInputChannels(), l.getMainOutputChannels());
            OutputCheck check;

            for (const int configured : blockSizes)
            {
                // 40 ms per block size. At 48000 Hz that is 1920 samples: 1920 calls at size 1, or
                // a single 4096-sample call at size 4096.
                const int samplesPerSize = (int)(rate * 0.04);
                for (int done = 0; done < samplesPerSize;)
                {
                    const int n = configured > 0 ? configured : 1 + random.nextInt (2048);
                    juce::AudioBuffer<float> buffer (channels, n);
                    fillNoise (buffer, random);
                    // A few parameters move with every block, so automation lands every few samples
                    // at the small block sizes.
                    for (int k = 0; k < 4; ++k)
                        params[random.nextInt (params.size())]->setValue (random.nextFloat());
                    juce::MidiBuffer midi;
                    plugin->processBlock (buffer, midi);
                    check.scan (buffer, l.getMainOutputChannels());
                    done += n;
                }
                // About one block size in three is followed by a random program change, with 20 ms
                // of message pumping.
                if (random.nextInt (3) == 0)
                    selectProgram (*plugin, random.nextInt (128), 20);
            }
            // The counters add up over every block size at this rate, so one report covers a whole
            // layout and rate.
            EXPECT_TRUE (check.clean()) << check.nonFinite << " non-finite, " << check.tooLoud
                                        << " too loud, " << check.denormal << " denormal";
            plugin->releaseResources();
        }
    }
}

TEST (HostStress, AutomationAndStateFromOtherThreadsWhileAudioRuns)
{
    auto plugin = loadPlugin();
    ASSERT_NE (plugin, nullptr);
    // The audio thread below uses the same 256-sample block it is prepared with.
    plugin->prepareToPlay (48000.0, 256);

    std::atomic<bool> running{true};
    std::atomic<int> badSamples{0}, blocks{0};
    std::thread audio (
        [&]
        {
            juce::Random random (1);
            juce::AudioBuffer<float> buffer (2, 256);
            juce::MidiBuffer midi;
            while (running)
            {
                fillNoise (buffer, random);
                plugin->processBlock (buffer, midi);
                OutputCheck check;
                check.scan (buffer, 2);
                // Every bad sample from every block adds to one total, which must be zero at the
                // end.
                badSamples += check.nonFinite + check.tooLoud + check.denormal;
                ++blocks;
            }
        });

    // Hosting code may hand work to the message thread, so the message loop keeps running
    // until both background threads are done.
    std::atomic<int> finished{0};
    std::thread automation (
        [&]
        {
            juce::Random random (2);
            auto& params = plugin->getParameters();
            // running is cleared only after this thread is joined, so the loop always runs all
            // 20000 sets.
            for (int i = 0; i < 20000 && running; ++i)
                params[random.nextInt (params.size())]->setValue (random.nextFloat());
            ++finished;
        });

    std::thread state (
        [&]
        {
            // Each round saves the state and loads it straight back while automation and audio run
            // at the same time.
            for (int i = 0; i < 50 && running; ++i)
            {
                juce::MemoryBlock data;
                plugin->getStateInformation (data);
                plugin->setStateInformation (data.getData(), (int)data.getSize());
            }
            ++finished;
        });

    // Meanwhile the message thread opens the editor and moves parameters as a UI does.
    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
    juce::Random random (3);
    auto& params = plugin->getParameters();
    // Each change is wrapped in a gesture, as an editor control sends it. Messages are pumped at i
    // = 0, 50, …, 450: ten times in all.
    for (int i = 0; i < 500; ++i)
    {
        auto* p = params[random.nextInt (params.size())];
        p->beginChangeGesture();
        p->setValueNotifyingHost (random.nextFloat());
        p->endChangeGesture();
        if (i % 50 == 0)
            pumpMessages (5);
    }

    // The message loop keeps running, for up to 60 s in 10 ms slices, until both background
    // threads have counted themselves finished; only then are they joined.
    for (int waited = 0; finished < 2 && waited < 60000; waited += 10)
        pumpMessages (10);
    automation.join();
    state.join();
    pumpMessages (50);
    // The editor is destroyed while the audio thread is still processing, and audio stops only
    // afterwards.
    editor.reset();
    running = false;
    audio.join();

    EXPECT_GT (blocks.load(), 0);
    EXPECT_EQ (badSamples.load(), 0);
}

TEST (HostStress, StateRoundTripIsExactAndSoundsTheSame)
{
    auto a = loadPlugin();
    auto b = loadPlugin();
    ASSERT_NE (a, nullptr);
    ASSERT_NE (b, nullptr);

    // A program plus one changed parameter, so the saved state is not the default one.
    selectProgram (*a, 79, 150);
    a->getParameters()[20]->setValueNotifyingHost (0.3f);

    juce::MemoryBlock saved;
    a->getStateInformation (saved);
    b->setStateInformation (saved.getData(), (int)saved.getSize());
    // Lets any work the restore posts to the message thread finish before b's state is read back.
    pumpMessages (50);

    juce::MemoryBlock again;
    b->getStateInformation (again);
    // Byte-for-byte equality of the two saved blocks.
    EXPECT_TRUE (again == saved);

    juce::Random random (9);
    juce::AudioBuffer<float> input (2, 48000);
    fillNoise (input, random, 0.25f);
    // Both instances start from the same input copy and process it in place.
    auto outA = input, outB = input;
    for (auto pair : {std::make_pair (a.get(), &outA), std::make_pair (b.get(), &outB)})
    {
        pair.first->prepareToPlay (48000.0, 512);
        juce::MidiBuffer midi;
        for (int start = 0; start < input.getNumSamples(); start += 512)
        {
            // The block points into the output buffer at `start`. At 48000 samples the last block
            // is 48000 − 93 × 512 = 384 samples.
            juce::AudioBuffer<float> block (pair.second->getArrayOfWritePointers(), 2, start,
                                            juce::jmin (512, input.getNumSamples() - start));
            pair.first->processBlock (block, midi);
        }
    }
    float maxDifference = 0.0f;
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < input.getNumSamples(); ++i)
            maxDifference =
                juce::jmax (maxDifference, std::abs (outA.getSample (c, i) - outB.getSample (c, i)));
    // Exact equality: the restored instance must produce bit-identical output from the same input
    // and preparation.
    EXPECT_EQ (maxDifference, 0.0f);
}

TEST (HostStress, EditorComesAndGoesWhileAudioRuns)
{
    auto plugin = loadPlugin();
    ASSERT_NE (plugin, nullptr);

    // Released, and prepared at a nonsensical zero rate: the editor must not care.
    for (int i = 0; i < 5; ++i)
        std::unique_ptr<juce::AudioProcessorEditor> (plugin->createEditorIfNeeded()).reset();
    // Editors are created and destroyed both before any preparation and after a prepare at 0 Hz.
    plugin->prepareToPlay (0.0, 64);
    for (int i = 0; i < 5; ++i)
        std::unique_ptr<juce::AudioProcessorEditor> (plugin->createEditorIfNeeded()).reset();

    plugin->prepareToPlay (44100.0, 128);
    std::atomic<bool> running{true};
    std::thread audio (
        [&]
        {
            juce::Random random (4);
            juce::AudioBuffer<float> buffer (2, 128);
            juce::MidiBuffer midi;
            while (running)
            {
                fillNoise (buffer, random);
                plugin->processBlock (buffer, midi);
            }
        });

    // Fifty editors in a row, each alive for 10 ms of message pumping while audio runs on another
    // thread.
    for (int i = 0; i < 50; ++i)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        pumpMessages (10);
    }
    running = false;
    audio.join();
}

TEST (HostStress, InstancesSurviveRepeatedPrepareReleaseAndCreateDestroy)
{
    for (int instance = 0; instance < 5; ++instance)
    {
        auto plugin = loadPlugin();
        ASSERT_NE (plugin, nullptr);
        for (int round = 0; round < 4; ++round)
        {
            // Rates alternate between 48 kHz and 96 kHz, and the prepared block is 64, 128, 256
            // and then 512. The processed 64-sample block never exceeds it.
            plugin->prepareToPlay (round % 2 == 0 ? 48000.0 : 96000.0, 64 << round);
            juce::AudioBuffer<float> buffer (2, 64);
            buffer.clear();
            juce::MidiBuffer midi;
            plugin->processBlock (buffer, midi);
            plugin->releaseResources();
        }
    }
}

TEST (HostStress, HostedProcessingDoesNotAllocate)
{
    auto plugin = loadPlugin();
    ASSERT_NE (plugin, nullptr);

    for (const double rate : {44100.0, 48000.0, 96000.0})
        for (const int block : {64, 256, 1024})
        {
            plugin->prepareToPlay (rate, block);
            // Written by the audio thread and read only after join.
            size_t allocations = 0;
            std::thread audio (
                [&]
                {
                    juce::Random random (5);
                    juce::AudioBuffer<float> buffer (2, block);
                    juce::MidiBuffer midi;
                    // The first blocks let the host side settle its own buffers.
                    for (int i = 0; i < 4; ++i)
                        plugin->processBlock (buffer, midi);
                    // Only allocations made from here until allocations() is read are counted, so
                    // the four warm-up blocks are left out.
                    AllocationCounter::Scope scope;
                    for (int i = 0; i < 50; ++i)
                    {
                        fillNoise (buffer, random);
                        plugin->processBlock (buffer, midi);
                    }
                    allocations = scope.allocations();
                });
            audio.join();
            // JUCE 7's VST3 wrapper allocates once per process call while remapping the host's
            // buffers, outside the plug-in's own processing (a backtrace with
            // OSTREL_ABORT_ON_ALLOCATION set shows it); the processor itself allocates nothing
            // (AudioThread.ProcessingNeverAllocates). Anything beyond that one would be ours.
            constexpr size_t wrapperAllocationsPerBlock = 1;
            // 50 measured blocks at one wrapper allocation each gives a ceiling of 50 allocations.
            EXPECT_LE (allocations, 50 * wrapperAllocationsPerBlock) << rate << " Hz, block " << block;
        }
}
