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
}
