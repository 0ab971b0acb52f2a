// One line, its tap, feedback, filters and switch, heard through the engine.
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

using namespace EngineTest;

namespace
{
// At 48000 Hz, 12.5 ms is 600 samples and 25 ms is 1200, so test times fall on whole samples.
constexpr double rate = 48000.0;
constexpr float rateF = 48000.0f;

// Integral delay in samples for a time in ms, as the engine computes it.
int integralDelay (float ms)
{
    const float d = delaySamples (ms, rateF);
    // The delay is computed in single precision as the engine does it. expectEchoes checks exact
    // sample positions, so each echo must fall on one whole sample.
    EXPECT_EQ (d, std::floor (d)) << ms << " ms must be a whole number of samples for this test";
    return (int)d;
}

// Expected sample position and expected left and right values of one echo.
struct Echo
{
    int position;
    double left, right;
};

void expectEchoes (const Stereo& out, const std::vector<Echo>& echoes, double tolerance = 1e-6)
{
    // Marks the echo samples so that every other sample can be checked to be near silent.
    std::vector<bool> isEcho (out.left.size(), false);
    for (const auto& e : echoes)
    {
        // This stops the helper before an out-of-range position is indexed.
        ASSERT_LT ((size_t)e.position, out.left.size());
        isEcho[(size_t)e.position] = true;
        EXPECT_NEAR (out.left[(size_t)e.position], e.left, tolerance) << "left at " << e.position;
        EXPECT_NEAR (out.right[(size_t)e.position], e.right, tolerance) << "right at " << e.position;
    }
    double strayPeak = 0.0;
    // Records the largest magnitude on either channel outside the listed echoes. It must stay
    // below the same tolerance as the echoes themselves.
    for (size_t i = 0; i < out.left.size(); ++i)
        if (!isEcho[i])
            strayPeak =
                std::max ({strayPeak, (double)std::abs (out.left[i]), (double)std::abs (out.right[i])});
    EXPECT_LT (strayPeak, tolerance) << "signal outside the expected echoes";
}

// k-th repeat of a line: level x feedback^(k-1), panned, times the wet scaling.
std::vector<Echo> repeats (int firstPosition, int spacing, int count, double level, double feedback,
                           double pan)
{
    std::vector<Echo> echoes;
    for (int k = 0; k < count; ++k)
    {
        // k starts at 0, so the first echo is level x wetScale. With level 0.8 and feedback 0.5
        // the echoes are 0.36, 0.18, 0.09 and so on, before panning.
        const double g = level * std::pow (feedback, k) * wetScale;
        echoes.push_back ({firstPosition + k * spacing, g * panLeft (pan), g * panRight (pan)});
    }
    return echoes;
}
} // namespace

// The delay of d = 600 samples puts echoes at 600, 1200 … 3600. An input of 6d + 10 samples holds
// all six. Pan -0.4 gives a left gain of cos(0.15 pi), about 0.891.
TEST (LineEchoes, ImpulseGivesRepeatsAtTheDelayWithFeedbackGains)
{
    auto lines = silentLines();
    auto& line = lines[2];
    line.enabled = true;
    line.timeMs = 12.5f;
    line.feedback = 0.5f;
    line.level = 0.8f;
    line.pan = -0.4f;
    const int d = integralDelay (12.5f);

    // An empty topology means every line plays alone from the input.
    const auto out = runFast (rate, wetOnly(), lines, {}, impulse (6 * d + 10));
    expectEchoes (out, repeats (d, d, 6, 0.8, 0.5, -0.4));
}

TEST (LineEchoes, TapReadsEarlierWhileRepeatsKeepTheFullDelay)
{
    struct Case
    {
        float tap;
        int firstEcho; // in samples, for a 25 ms line
    };
    const int d = integralDelay (25.0f);
    // The tap moves only the first echo. With a 1200-sample line, tap 0.5 gives 600, and the later
    // repeats still follow every 1200 samples. Pan -1 keeps everything on the left, so right is
    // expected to be zero.
    const Case cases[] = {{1.0f, d}, {0.5f, d / 2}, {0.25f, d / 4}, {0.0f, 1}}; // tap 0 reads one sample back
    for (const auto& c : cases)
    {
        auto lines = silentLines();
        lines[0].enabled = true;
        lines[0].timeMs = 25.0f;
        lines[0].feedback = 0.5f;
        lines[0].level = 1.0f;
        lines[0].pan = -1.0f;
        lines[0].tap = c.tap;
        const auto out = runFast (rate, wetOnly(), lines, {}, impulse (4 * d + 1));
        SCOPED_TRACE (c.tap);
        expectEchoes (out, repeats (c.firstEcho, d, 4, 1.0, 0.5, -1.0));
    }
}

TEST (LineEchoes, FeedbackScaleFollowsItsCurveAndIsCappedAt092)
{
    struct Case
    {
        float feedback, scalePercent;
        double expectedRatio;
    };
    // The repeat ratio is feedback x scale factor, capped at 0.92. 0.95 x 1.25 = 1.1875 and 0.95 x
    // 1.0 both hit the cap. At 50 % the ratio is 0.6 x 0.555, about 0.333. At 125 % it is 0.6 x
    // 1.1015, about 0.661. At 0 % only the first echo stays.
    const Case cases[] = {
        {0.95f, 150.0f, 0.92},                     // 1.1875 held at the cap
        {0.95f, 100.0f, 0.92},                     // 0.95 also held
        {0.6f, 50.0f, 0.6 * std::pow (0.5, 0.85)}, // feedback curve below 100 %
        {0.6f, 125.0f, 0.6 * (1.0 + 0.25 * std::pow (0.5, 1.3))},
        {0.8f, 0.0f, 0.0},
    };
    const int d = integralDelay (12.5f);
    for (const auto& c : cases)
    {
        auto lines = silentLines();
        lines[0].enabled = true;
        lines[0].timeMs = 12.5f;
        lines[0].feedback = c.feedback;
        lines[0].pan = -1.0f;
        auto globals = wetOnly();
        globals.feedbackScalePercent = c.scalePercent;
        const auto out = runFast (rate, globals, lines, {}, impulse (5 * d + 10));
        SCOPED_TRACE (c.scalePercent);
        // The tolerance is looser than the default because five feedback passes add rounding.
        expectEchoes (out, repeats (d, d, 5, 1.0, c.expectedRatio, -1.0), 2e-6);
    }
}

TEST (LineEchoes, TimeScaleMovesTheEchoes)
{
    struct Case
    {
        float timeMs, scalePercent, expectedMs;
    };
    // 400 % scales time by 2.5, so 100 ms becomes 250 ms and 2000 ms becomes 5000 ms, or 240000
    // samples. 25 % halves it to 50 ms.
    const Case cases[] = {
        {100.0f, 400.0f, 250.0f}, {100.0f, 25.0f, 50.0f}, {2000.0f, 400.0f, 5000.0f}, {50.0f, 100.0f, 50.0f}};
    for (const auto& c : cases)
    {
        auto lines = silentLines();
        lines[0].enabled = true;
        lines[0].timeMs = c.timeMs;
        lines[0].pan = -1.0f;
        auto globals = wetOnly();
        globals.timeScalePercent = c.scalePercent;
        const int d = integralDelay (c.expectedMs);
        const auto out = runFast (rate, globals, lines, {}, impulse (d + 100));
        SCOPED_TRACE (c.scalePercent);
        // Only a single echo at the scaled time is expected, full height and hard left.
        expectEchoes (out, {{d, wetScale, 0.0}});
    }
}

// Even with a 50 ms depth doubled by the 200 % depth scale, a 1 ms line must produce output bit
// for bit equal to the unmodulated run.
TEST (LineEchoes, OneMillisecondLineIsNeverModulated)
{
    auto lines = silentLines();
    lines[0].enabled = true;
    lines[0].timeMs = 1.0f;
    lines[0].modRateHz = 10.0f;
    lines[0].pan = -1.0f;
    auto globals = wetOnly();
    globals.modDepthScalePercent = 200.0f;
    const auto input = noise (20000, 9);

    auto unmodulated = lines;
    unmodulated[0].modDepthMs = 0.0f;
    lines[0].modDepthMs = 50.0f;
    const auto still = runFast (rate, globals, unmodulated, {}, input);
    const auto deep = runFast (rate, globals, lines, {}, input);
    EXPECT_EQ (deep.left, still.left);
    EXPECT_EQ (deep.right, still.right);
    // This energy check makes sure the equality is not met by two silent outputs.
    EXPECT_GT (energy (deep.left), 1.0);
}

TEST (LineFilters, OffPassesAndFullAmountsLeaveABandAround1kHz)
{
    // One-pole low pass with coefficient c, as a transfer function at frequency f.
    auto onePole = [] (double c, double f)
    {
        // z here stands for e^(-j omega), one sample of delay. So onePole is c / (1 - (1 - c)
        // z^-1), the one-pole low pass.
        const std::complex<double> z = std::polar (1.0, -2.0 * pi * f / rate);
        return c / (1.0 - (1.0 - c) * z);
    };
    // An amount of 10 puts the low corner at 20 x 50 and the high corner at 20000 x 0.05, both
    // exactly 1000 Hz.
    const double c = 1.0 - std::exp (-2.0 * pi * 1000.0 / rate); // both corners at 1000 Hz

    for (double frequency : {100.0, 1000.0, 10000.0})
    {
        std::vector<float> input (24000);
        for (size_t i = 0; i < input.size(); ++i)
            input[i] = (float)(0.5 * std::sin (2.0 * pi * frequency * (double)i / rate));

        for (bool filtered : {false, true})
        {
            auto lines = silentLines();
            lines[0].enabled = true;
            lines[0].timeMs = 5.0f;
            lines[0].pan = -1.0f;
            // An amount of 0 switches the filters off, and the sine is expected to pass at its
            // full 0.5.
            lines[0].lowCut = filtered ? 10.0f : 0.0f;
            lines[0].highCut = filtered ? 10.0f : 0.0f;
            const auto out = runFast (rate, wetOnly(), lines, {}, input);

            double energyOut = 0.0;
            // Only the second half is measured, which leaves the first 12000 samples for the delay
            // and filters to settle.
            for (size_t i = 12000; i < input.size(); ++i)
                energyOut += (double)out.left[i] * out.left[i];
            // The sine amplitude is sqrt(2 x mean square), divided by wetScale to undo the wet
            // stage.
            const double amplitude = std::sqrt (2.0 * energyOut / 12000.0) / wetScale;
            const double expected =
                filtered ? 0.5 * std::abs ((1.0 - onePole (c, frequency)) * onePole (c, frequency)) : 0.5;
            EXPECT_NEAR (amplitude, expected, 0.02 * expected) << frequency << " Hz, filtered " << filtered;
        }
    }
}

TEST (LineSwitch, SwitchedOffAndOnAgainStartsEmpty)
{
    auto lines = silentLines();
    lines[0].enabled = true;
    lines[0].timeMs = 30.0f;
    lines[0].feedback = 0.9f;
    lines[0].pan = -1.0f;

    // Twenty loud blocks fill a 0.9 feedback loop. One pass then switches the line off for one
    // silent block before forty silent blocks are measured.
    for (bool switchOff : {false, true})
    {
        OstrelDelayEngine engine;
        engine.prepare (rate);
        const auto loud = noise (512, 3);
        std::vector<float> l (512), r (512);
        float* channels[] = {l.data(), r.data()};
        for (int block = 0; block < 20; ++block)
        {
            // process works in place, so the input is copied back before every block.
            std::copy (loud.begin(), loud.end(), l.begin());
            std::copy (loud.begin(), loud.end(), r.begin());
            engine.beginBlock (wetOnly(), lines, {});
            engine.process (channels, 2, 2, 2, 512);
        }
        if (switchOff)
        {
            auto off = lines;
            off[0].enabled = false;
            std::fill (l.begin(), l.end(), 0.0f);
            std::fill (r.begin(), r.end(), 0.0f);
            engine.beginBlock (wetOnly(), off, {});
            engine.process (channels, 2, 2, 2, 512);
        }
        // The switched-off block itself is not counted. Only blocks with the line on again add to
        // the tail.
        double tail = 0.0;
        for (int block = 0; block < 40; ++block)
        {
            std::fill (l.begin(), l.end(), 0.0f);
            std::fill (r.begin(), r.end(), 0.0f);
            engine.beginBlock (wetOnly(), lines, {});
            engine.process (channels, 2, 2, 2, 512);
            tail += energy (l) + energy (r);
        }
        if (switchOff)
            EXPECT_EQ (tail, 0.0) << "no echo of the earlier signal may return";
        else
            EXPECT_GT (tail, 1.0) << "without the switch the feedback tail goes on";
    }
}
