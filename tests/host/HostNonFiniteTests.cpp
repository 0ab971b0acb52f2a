// NaN and infinity sent by a host through the built VST3, for every parameter: the output
// stays finite and under the limiter, NaN sounds as the value before it, the first finite
// value afterwards counts exactly, and the state the host saves holds no non-finite value.

#include "host/HostTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;
// Each step runs 6 blocks of 256 frames, so one processInto call adds 6 × 2 × 256 = 3072 samples
// to its Output.
constexpr int blocksPerStep = 6;
constexpr int numParameters = OstrelDelayParameters::numParameters;

// Samples collected from one instance, plus a flag that turns false at the first sample that is
// non-finite or louder than 2.5.
struct Output
{
    std::vector<float> samples;
    bool finiteAndLimited = true;
};

// Appends each block's channel 0 and then channel 1, so two Outputs fed the same seed can be
// compared element by element.
void processInto (juce::AudioPluginInstance& plugin, juce::uint32 seed, Output& out)
{
    juce::MidiBuffer midi;
    for (int b = 0; b < blocksPerStep; ++b)
    {
        // The seed for step s and block b is s × 100 + b, so both instances in a pair get the same
        // noise; different steps get different noise while b stays below 100.
        auto buffer = HostTest::noise (2, blockSize, (juce::int64)seed * 100 + b);
        plugin.processBlock (buffer, midi);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
            {
                const float v = buffer.getSample (c, i);
                out.samples.push_back (v);
                // Chained with &&, so once a bad sample is seen the flag stays false for every
                // later sample.
                out.finiteAndLimited = out.finiteAndLimited && std::isfinite (v) && std::abs (v) <= 2.5f;
            }
    }
}

// A missing state counts as not finite; otherwise any case-insensitive "nan" or "inf" in the XML
// text fails the check.
bool stateIsFinite (juce::AudioPluginInstance& plugin)
{
    const auto state = HostTest::pluginState (plugin);
    if (state == nullptr)
        return false;
    const auto text = state->toString();
    return !text.containsIgnoreCase ("nan") && !text.containsIgnoreCase ("inf");
}

// Two instances with the same sound; `hit` gets the non-finite values.
struct HostedPair
{
    HostTest::LoadedPlugin reference = HostTest::load (sampleRate, blockSize);
    HostTest::LoadedPlugin hit = HostTest::load (sampleRate, blockSize);

    bool ok() const { return reference.instance != nullptr && hit.instance != nullptr; }

    void prepare()
    {
        for (auto* p : {reference.instance.get(), hit.instance.get()})
            HostTest::prepareStereo (*p, sampleRate, blockSize);
    }

    // Same seed for both instances, so any difference between a and b comes only from their
    // parameter values.
    void step (juce::uint32 seed, Output& a, Output& b)
    {
        processInto (*reference.instance, seed, a);
        processInto (*hit.instance, seed, b);
    }
};
} // namespace

TEST (HostNonFinite, NaNForEachParameterSoundsAsTheValueBeforeAndRecoversExactly)
{
    HostedPair pair;
    ASSERT_TRUE (pair.ok());
    pair.prepare();
    const float notANumber = std::numeric_limits<float>::quiet_NaN();

    // Parameters are not reset between iterations: earlier parameters keep the finite value both
    // instances were given, so the pair stays identical going into each NaN.
    for (int i = 0; i < numParameters; ++i)
    {
        SCOPED_TRACE (OstrelDelayParameters::allParameterIds()[i]);
        pair.hit.instance->getParameters()[i]->setValue (notANumber);
        Output a, b;
        pair.step ((juce::uint32)i, a, b);
        ASSERT_TRUE (b.finiteAndLimited);
        ASSERT_EQ (a.samples, b.samples);
        EXPECT_TRUE (stateIsFinite (*pair.hit.instance));

        // i % 3 picks 0.25, 0.5 or 0.75; for example, i = 4 gives 0.25 + 0.5 × 1 / 2 = 0.5.
        const float finite = 0.25f + 0.5f * (float)(i % 3) / 2.0f;
        for (auto* p : {pair.reference.instance.get(), pair.hit.instance.get()})
            p->getParameters()[i]->setValue (finite);
        Output c, d;
        // Seeds from 1000 upwards keep this input apart from the NaN step's noise.
        pair.step ((juce::uint32)i + 1000, c, d);
        ASSERT_EQ (c.samples, d.samples) << "the finite value after NaN counts exactly";
    }
}

TEST (HostNonFinite, AllParametersAtOnceStayFiniteAndSaveFiniteStates)
{
    const float values[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity()};
    for (const float value : values)
    {
        SCOPED_TRACE (value);
        // A fresh pair for each value, so a value sent in one round cannot affect the next round.
        HostedPair pair;
        ASSERT_TRUE (pair.ok());
        pair.prepare();
        for (int i = 0; i < numParameters; ++i)
            pair.hit.instance->getParameters()[i]->setValue (value);
        Output a, b;
        for (juce::uint32 seed = 0; seed < 8; ++seed)
            pair.step (seed, a, b);
        EXPECT_TRUE (b.finiteAndLimited);
        EXPECT_TRUE (stateIsFinite (*pair.hit.instance));
        // Only NaN must sound as the value before it; for the infinities, only finiteness and a
        // finite saved state are checked.
        if (std::isnan (value))
        {
            EXPECT_EQ (a.samples, b.samples);
        }
    }
}
