// The stretch forms (compiled per instruction set and chosen at run time) against the scalar
// formulas, and the engine on the baseline instruction set against the best one.
#include "EngineTestSupport.h"

#include "dsp/DspMath.h"
#include "dsp/StretchMath.h"

#include <gtest/gtest.h>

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
