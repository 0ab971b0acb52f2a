#include "support/ProcessorHelpers.h"

#include <gtest/gtest.h>

using namespace TestHelpers;

TEST (ProcessorBlocks, BlocksLargerThanPreparedAndNonFiniteInputPlaySafely)
{
    OstrelDelayAudioProcessor p;
    p.loadPresetSlot (43);
    p.prepareToPlay (44100.0, 64);

    juce::MidiBuffer midi;
    for (const int size : {64, 1024, 8192, 1, 3000})
    {
        auto buffer = noise (2, size, (juce::uint32)size);
        if (size == 3000)
        {
            buffer.setSample (0, 10, std::numeric_limits<float>::quiet_NaN());
            buffer.setSample (1, 20, std::numeric_limits<float>::infinity());
        }
        p.processBlock (buffer, midi);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < size; ++i)
                ASSERT_TRUE (std::isfinite (buffer.getSample (c, i)) &&
                             std::abs (buffer.getSample (c, i)) <= 2.5f)
                    << size << " " << c << ":" << i;
    }

    // Non-finite input counts as silence: the lines keep sounding afterwards.
    auto after = noise (2, 44100, 5);
    p.processBlock (after, midi);
    EXPECT_GT (after.getMagnitude (0, 22050, 22050), 0.01f);
}

TEST (ProcessorBlocks, ExtraChannelsAreClearedAndMonoOutputAveragesTheSides)
{
    OstrelDelayAudioProcessor p;
    p.prepareToPlay (48000.0, 256);

    // A host buffer with more channels than the buses: the surplus must come back silent.
    juce::AudioBuffer<float> wide (4, 256);
    for (int c = 0; c < 4; ++c)
        for (int i = 0; i < 256; ++i)
            wide.setSample (c, i, 0.5f);
    juce::MidiBuffer midi;
    p.processBlock (wide, midi);
    EXPECT_EQ (wide.getMagnitude (2, 0, 256), 0.0f);
    EXPECT_EQ (wide.getMagnitude (3, 0, 256), 0.0f);
    EXPECT_GT (wide.getMagnitude (0, 0, 256), 0.0f);

    // Mono output: the same sound as the stereo output, its two sides averaged. Direct Pan
    // and the lines' pans make the sides differ, so taking one side would not pass.
    setParameter (p, "directPan", -60.0f);
    OstrelDelayAudioProcessor mono;
    setParameter (mono, "directPan", -60.0f);
    juce::AudioProcessor::BusesLayout monoOut;
    monoOut.inputBuses.add (juce::AudioChannelSet::stereo());
    monoOut.outputBuses.add (juce::AudioChannelSet::mono());
    ASSERT_TRUE (mono.setBusesLayout (monoOut));
    p.releaseResources();
    for (auto* processor : {&p, &mono})
        processor->prepareToPlay (48000.0, 256);

    const auto input = noise (2, 4096, 3);
    const auto stereoOut = render (p, input, 256);
    const auto monoOutput = render (mono, input, 256);
    ASSERT_GT (stereoOut.getMagnitude (0, 0, 4096), 0.01f);
    double sideDifference = 0.0;
    for (int i = 0; i < 4096; ++i)
    {
        const float left = stereoOut.getSample (0, i), right = stereoOut.getSample (1, i);
        sideDifference = std::max (sideDifference, (double)std::abs (left - right));
        ASSERT_NEAR (monoOutput.getSample (0, i), (left + right) * 0.5f, 1.0e-6f) << i;
    }
    EXPECT_GT (sideDifference, 0.01);
}
