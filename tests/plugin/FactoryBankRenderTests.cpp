// Every factory slot through the real processor: loads, plays finite audio that stays
// under the soft limiter for -12 dBFS noise, and is audible unless all its lines are off.

#include "presets/OstrelDelayPresets.h"
#include "support/ProcessorHelpers.h"

#include <gtest/gtest.h>

using namespace TestHelpers;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr float limiterThreshold = 1.5f;
constexpr float minusTwelveDbPeak = 0.2512f; // 10^(-12/20)

float rms (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>* minus = nullptr)
{
    double sum = 0.0;
    for (int c = 0; c < a.getNumChannels(); ++c)
        for (int i = 0; i < a.getNumSamples(); ++i)
        {
            const double d = a.getSample (c, i) - (minus != nullptr ? minus->getSample (c, i) : 0.0f);
            sum += d * d;
        }
    return (float)std::sqrt (sum / (a.getNumChannels() * a.getNumSamples()));
}
} // namespace

TEST (FactoryBankRender, EverySlotLoadsPlaysSafelyAndIsAudible)
{
    // Two seconds of noise peaking at -12 dBFS, then silence so tails can ring out.
    auto input = noise (2, (int)sampleRate * 3, 77);
    for (int c = 0; c < 2; ++c)
    {
        input.applyGain (c, 0, input.getNumSamples(), minusTwelveDbPeak / 0.25f);
        input.clear (c, (int)sampleRate * 2, (int)sampleRate);
    }

    for (int slot = 0; slot < OstrelDelayPresets::numSlots; ++slot)
    {
        SCOPED_TRACE ("slot " + juce::String (slot) + " " + OstrelDelayPresets::presets()[(size_t)slot].name);
        OstrelDelayAudioProcessor p;
        ASSERT_TRUE (p.loadPresetSlot (slot));
        EXPECT_EQ (p.getCurrentProgram(), slot);
        p.prepareToPlay (sampleRate, 512);
        const auto out = render (p, input);

        float peak = 0.0f;
        bool finite = true;
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < out.getNumSamples(); ++i)
            {
                finite = finite && std::isfinite (out.getSample (c, i));
                peak = juce::jmax (peak, std::abs (out.getSample (c, i)));
            }
        EXPECT_TRUE (finite);
        EXPECT_LT (peak, limiterThreshold);

        // The same slot with the wet signal muted leaves only the direct path.
        OstrelDelayAudioProcessor dry;
        ASSERT_TRUE (dry.loadPresetSlot (slot));
        setParameter (dry, "mix", 0.0f);
        dry.prepareToPlay (sampleRate, 512);
        const auto direct = render (dry, input);

        const auto& preset = OstrelDelayPresets::presets()[(size_t)slot];
        const bool anyLineOn = std::any_of (preset.lines.begin(), preset.lines.end(),
                                            [] (const PresetLine& l) { return l.enabled; });
        const float wet = rms (out, &direct);
        if (anyLineOn)
            EXPECT_GT (wet, 0.01f * rms (input)) << "the lines should be heard";
        else
            EXPECT_EQ (wet, 0.0f) << "all lines off: only the direct signal passes";
    }
}
