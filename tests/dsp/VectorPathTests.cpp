// The stretch forms (compiled per instruction set and chosen at run time) against the scalar
// formulas, and the engine on the baseline instruction set against the best one.
#include "EngineTestSupport.h"

#include "dsp/DspMath.h"
#include "dsp/SmoothedValue.h"
#include "dsp/StretchMath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

using namespace EngineTest;

namespace
{
// Restores the normal choice of instruction set however a test ends.
struct BaselineOnly
{
    explicit BaselineOnly (bool on) { OstrelDsp::Stretch::useBaselineOnly (on); }
    ~BaselineOnly() { OstrelDsp::Stretch::useBaselineOnly (false); }
};

// Restores lines running side by side however a test ends.
struct LinesOneByOne
{
    explicit LinesOneByOne (bool on) { OstrelDsp::Stretch::useLanes (!on); }
    ~LinesOneByOne() { OstrelDsp::Stretch::useLanes (true); }
};

// A ramp as a smoothed value produces it: the stretch forms rely on amounts moving one way.
std::vector<float> ramp (float from, float to, int n)
{
    std::vector<float> v ((size_t)n);
    for (int i = 0; i < n; ++i)
        v[(size_t)i] = from + (to - from) * (float)i / (float)(n - 1);
    return v;
}
} // namespace

TEST (StretchForms, FilterCoefficientsAndPanGainsFollowTheScalarFormulas)
{
    for (bool baseline : {false, true})
    {
        BaselineOnly only (baseline);
        SCOPED_TRACE (OstrelDsp::Stretch::activeInstructionSet());

        struct Case
        {
            double sampleRate;
            float from, to;
        };
        // Small and large corners, the off threshold, amounts past 10, tiny and huge rates.
        const Case cases[] = {{48000.0, 0.0f, 10.0f}, {44100.0, 12.0f, 0.0005f}, {96000.0, 2.0f, 2.5f},
                              {8000.0, 0.0f, 10.0f},  {1.0, 0.0f, 10.0f},        {192000.0, 9.0f, 0.0f}};
        for (const auto& c : cases)
        {
            const auto amounts = ramp (c.from, c.to, 241);
            std::vector<float> low (amounts.size()), high (amounts.size());
            OstrelDsp::Stretch::lowCutCoefficients (amounts.data(), low.data(), (int)amounts.size(),
                                                    c.sampleRate);
            OstrelDsp::Stretch::highCutCoefficients (amounts.data(), high.data(), (int)amounts.size(),
                                                     c.sampleRate);
            for (size_t i = 0; i < amounts.size(); ++i)
            {
                const float a = amounts[i];
                if (a <= OstrelDsp::filterOffAmount)
                {
                    EXPECT_EQ (low[i], -1.0f);
                    EXPECT_EQ (high[i], -1.0f);
                    continue;
                }
                const float lowExpected = OstrelDsp::lowCutCoefficient (a, c.sampleRate);
                const float highExpected = OstrelDsp::highCutCoefficient (a, c.sampleRate);
                EXPECT_NEAR (low[i], lowExpected, 1e-6f * lowExpected) << c.sampleRate << " " << a;
                EXPECT_NEAR (high[i], highExpected, 1e-6f * highExpected) << c.sampleRate << " " << a;
            }
        }

        const auto pans = ramp (-1.5f, 1.0f, 257);
        std::vector<float> left (pans.size()), right (pans.size());
        OstrelDsp::Stretch::panGainsOf (pans.data(), left.data(), right.data(), (int)pans.size());
        for (size_t i = 0; i < pans.size(); ++i)
        {
            const auto expected = OstrelDsp::panGains (pans[i]);
            EXPECT_NEAR (left[i], expected.left, 3e-7f) << pans[i];
            EXPECT_NEAR (right[i], expected.right, 3e-7f) << pans[i];
        }
    }
}

// Ramps filled side by side give every value a ramp filled alone gives, bit for bit: ramps that
// end inside the stretch, one that has ended, retargeted ones, more ramps than two vectors hold,
// and stretch lengths that are not a multiple of eight.
TEST (StretchForms, RampsFilledTogetherEqualRampsFilledAlone)
{
    for (bool baseline : {false, true})
    {
        BaselineOnly only (baseline);
        SCOPED_TRACE (OstrelDsp::Stretch::activeInstructionSet());
        for (bool mixed : {false, true})
            for (int count : {1, 7, 8, 9, 16, 21})
                for (int numSamples : {1, 8, 13, 256})
                {
                    std::vector<SmoothedValue> together ((size_t)count), alone ((size_t)count);
                    for (int r = 0; r < count; ++r)
                    {
                        for (auto* v : {&together[(size_t)r], &alone[(size_t)r]})
                        {
                            // Mixed: ramp 3 ends inside the stretch and ramp 5 holds still.
                            v->setRampLength (mixed && r == 3 ? 5 : 1680 + 37 * r);
                            v->jumpTo (0.37f * (float)r - 2.0f);
                            if (!mixed || r != 5)
                                v->setTarget (1.0f / (float)(r + 3) + 10.0f * (float)(r % 3));
                            for (int k = 0; k < r * 3; ++k)
                                v->getNextValue();
                        }
                    }
                    std::vector<std::vector<float>> outs ((size_t)count,
                                                          std::vector<float> ((size_t)numSamples));
                    std::vector<SmoothedValue*> values;
                    std::vector<float*> arrays;
                    for (int r = 0; r < count; ++r)
                    {
                        values.push_back (&together[(size_t)r]);
                        arrays.push_back (outs[(size_t)r].data());
                    }
                    SmoothedValue::fillNextValuesTogether (values.data(), arrays.data(), count, numSamples);
                    for (int r = 0; r < count; ++r)
                    {
                        std::vector<float> expected ((size_t)numSamples);
                        alone[(size_t)r].fillNextValues (expected.data(), numSamples);
                        for (int i = 0; i < numSamples; ++i)
                            ASSERT_EQ (outs[(size_t)r][(size_t)i], expected[(size_t)i])
                                << "ramp " << r << " of " << count << ", sample " << i << " of " << numSamples
                                << (mixed ? ", mixed" : "");
                        EXPECT_EQ (together[(size_t)r].getCurrentValue(), alone[(size_t)r].getCurrentValue());
                        EXPECT_EQ (together[(size_t)r].getRemainingSteps(),
                                   alone[(size_t)r].getRemainingSteps());
                    }
                }
    }
}

// The output stretch forms against the per-sample formula they vectorise, with level and pan held
// and ramping, both polarities, levels outside [0, 1] and pans beyond the ends.
TEST (StretchForms, TapOutputsFollowThePerSampleFormula)
{
    for (bool baseline : {false, true})
    {
        BaselineOnly only (baseline);
        SCOPED_TRACE (OstrelDsp::Stretch::activeInstructionSet());
        const int n = 203;
        const auto heard = ramp (-3.0f, 2.5f, n);
        const auto input = ramp (1.5f, -4.0f, n);
        const auto levels = ramp (-0.25f, 1.3f, n);
        const auto pans = ramp (-1.4f, 1.2f, n);
        for (bool reverse : {false, true})
        {
            std::vector<float> left ((size_t)n), right ((size_t)n), send ((size_t)n);
            const float polarity = OstrelDsp::polarityOf (reverse);
            OstrelDsp::Stretch::rampedTapOutputs (heard.data(), input.data(), levels.data(), pans.data(),
                                                  reverse, left.data(), right.data(), send.data(), n);
            for (int j = 0; j < n; ++j)
            {
                float gainLeft, gainRight, l, r, s;
                OstrelDsp::panGainsInLanes (std::min (pans[(size_t)j], 1.0f), gainLeft, gainRight);
                OstrelDsp::tapOutputSample (heard[(size_t)j], input[(size_t)j],
                                            OstrelDsp::clampf (levels[(size_t)j], 0.0f, 1.0f), gainLeft,
                                            gainRight, polarity, l, r, s);
                ASSERT_EQ (left[(size_t)j], l) << j;
                ASSERT_EQ (right[(size_t)j], r) << j;
                ASSERT_EQ (send[(size_t)j], s) << j;
                ASSERT_LE (std::abs (s), OstrelDsp::writeLimit);
            }
            OstrelDsp::Stretch::tapOutputs (heard.data(), input.data(), 0.8f, 0.6f, 0.3f, reverse,
                                            left.data(), right.data(), send.data(), n);
            for (int j = 0; j < n; ++j)
            {
                const float s = 0.8f * heard[(size_t)j] * polarity;
                ASSERT_EQ (left[(size_t)j], s * 0.6f) << j;
                ASSERT_EQ (right[(size_t)j], s * 0.3f) << j;
                ASSERT_EQ (send[(size_t)j], OstrelDsp::clampf (0.75f * s + input[(size_t)j], -4.0f, 4.0f))
                    << j;
            }
        }
    }
}

// Against the best instruction set with lines side by side: the baseline instruction set, and
// every line's loop on its own. Line 4 reads closer than a stretch reaches at the larger blocks
// (its reads cannot go first), line 3 listens to line 1, odd lines listen at a tap.
TEST (StretchForms, EngineSoundsTheSameOnEveryInstructionSetAndWithLinesOneByOne)
{
    Lines lines{};
    const float times[] = {22, 29, 41, 53, 3, 107, 241, 327};
    for (int i = 0; i < 8; ++i)
    {
        auto& l = lines[(size_t)i];
        l.enabled = true;
        l.timeMs = times[i];
        l.feedback = 0.3f + 0.05f * (float)i;
        l.level = 0.5f;
        l.modRateHz = 0.2f + 0.3f * (float)i;
        l.modDepthMs = (float)(i % 3) * 2.5f;
        l.lowCut = 2.0f;
        l.highCut = 3.0f;
        l.wave = i % 4;
        l.tap = i % 2 == 0 ? 1.0f : 0.6f;
    }
    OstrelDelayTopology topology;
    topology.lines[5] = {-1, 5, 7, -1, 0.0f};
    topology.lines[6] = {-1, 5, 7, 5, 2.5f};
    topology.lines[7] = {-1, 5, 7, -1, 0.0f};
    topology.lines[3].input = 1;

    auto render = [&] (double sampleRate, int blockSize, int seconds)
    {
        const auto input = noise ((int)sampleRate * seconds, 31);
        OstrelDelayEngine engine;
        engine.prepare (sampleRate);
        Stereo out{input, input};
        auto l = lines;
        auto t = topology;
        for (int start = 0, block = 0; start < (int)input.size(); start += blockSize, ++block)
        {
            // Pan, cuts and level ramp all the time; the time of one line now and then; a
            // group forms and dissolves again.
            const int k = block * blockSize / 480;
            for (int i = 0; i < 8; ++i)
            {
                l[(size_t)i].pan = -1.0f + 0.02f * (float)((k + 10 * i) % 100);
                l[(size_t)i].lowCut = 1.0f + 0.05f * (float)(k % 50);
                l[(size_t)i].highCut = 6.0f - 0.05f * (float)(k % 60);
                l[(size_t)i].level = 0.3f + 0.01f * (float)(k % 40);
            }
            l[2].timeMs = k % 20 < 10 ? 41.0f : 47.0f;
            if (k == 40)
                TopologyEdits::setGroup (t, 0, 0, 2);
            if (k == 70)
                TopologyEdits::setGroup (t, 0, -1, -1);
            const int n = std::min (blockSize, (int)input.size() - start);
            float* channels[] = {out.left.data() + start, out.right.data() + start};
            engine.beginBlock (wetOnly(), l, t);
            engine.process (channels, 2, 2, 2, n);
        }
        return out;
    };

    struct Case
    {
        double sampleRate;
        int blockSize;
        int seconds = 1;
    };
    // The low rate runs long enough for every memory's write position to wrap around.
    for (const auto& c : {Case{48000.0, 480}, Case{44100.0, 333}, Case{96000.0, 512}, Case{48000.0, 32},
                          Case{8000.0, 100, 9}})
    {
        const auto best = render (c.sampleRate, c.blockSize, c.seconds);
        const std::string bestName = OstrelDsp::Stretch::activeInstructionSet();
        Stereo baseline, oneByOne;
        std::string baselineName;
        {
            BaselineOnly only (true);
            baseline = render (c.sampleRate, c.blockSize, c.seconds);
            baselineName = OstrelDsp::Stretch::activeInstructionSet();
        }
        {
            LinesOneByOne only (true);
            oneByOne = render (c.sampleRate, c.blockSize, c.seconds);
        }
        std::printf ("  %.0f Hz, block %d: best instruction set %s, baseline %s\n", c.sampleRate, c.blockSize,
                     bestName.c_str(), baselineName.c_str());
        ASSERT_GT (energy (best.left), 1.0);
        EXPECT_EQ (best.left, baseline.left) << c.sampleRate << " " << c.blockSize;
        EXPECT_EQ (best.right, baseline.right) << c.sampleRate << " " << c.blockSize;
        EXPECT_EQ (best.left, oneByOne.left) << c.sampleRate << " " << c.blockSize;
        EXPECT_EQ (best.right, oneByOne.right) << c.sampleRate << " " << c.blockSize;
    }
}
