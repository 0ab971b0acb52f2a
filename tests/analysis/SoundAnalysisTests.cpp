// The sound analysis on synthetic signals whose answers follow from how they were made,
// so its figures are proven before they judge the factory bank.

#include "analysis/SoundAnalysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numeric>
#include <random>

using namespace OstrelAnalysis;

namespace
{
constexpr double rate = 48000.0;
constexpr double pi = 3.14159265358979323846;

size_t samples (double ms)
{
    return (size_t)std::lround (ms * 0.001 * rate);
}

Stereo silent (double ms)
{
    Stereo s;
    s.left.assign (samples (ms), 0.0f);
    s.right.assign (samples (ms), 0.0f);
    return s;
}

// A one-pole low pass as the delay lines use it: state += (input - state) * (1 - a).
double onePoleGain (double hz, double a)
{
    const double w = 2.0 * pi * hz / rate;
    return (1.0 - a) / std::abs (std::complex<double> (1.0 - a * std::cos (w), a * std::sin (w)));
}

// The energy the k-th echo of a loop with feedback g and that low pass holds in a band,
// integrated from the filter's response rather than measured.
double echoEnergy (int k, double g, double a, double fromHz, double toHz)
{
    double sum = 0.0;
    for (double hz = fromHz; hz <= toHz; hz += 5.0)
        sum += std::pow (g * onePoleGain (hz, a), 2.0 * k);
    return sum;
}

double db (double ratio)
{
    return 10.0 * std::log10 (ratio);
}
} // namespace

TEST (SoundAnalysis, EchoesKeepTheirTimeLevelAndSideAtFractionalDelays)
{
    auto ir = silent (100.0);
    struct Placed
    {
        double ms, left, right;
        char side;
    };
    const Placed placed[] = {{10.25, 0.5, 0.0, 'L'}, {20.6, 0.1, 0.25, 'R'}, {33.3, 0.3, 0.3, 'C'}};
    for (const auto& p : placed)
    {
        // Linear interpolation, as a delay line reads a fractional position.
        const double position = p.ms * 0.001 * rate;
        const auto i = (size_t)position;
        const double fraction = position - (double)i;
        ir.left[i] += (float)(p.left * (1.0 - fraction));
        ir.left[i + 1] += (float)(p.left * fraction);
        ir.right[i] += (float)(p.right * (1.0 - fraction));
        ir.right[i + 1] += (float)(p.right * fraction);
    }

    const auto echoes = findEchoes (ir, rate);
    ASSERT_EQ (echoes.size(), 3u);
    for (size_t n = 0; n < 3; ++n)
    {
        EXPECT_NEAR (echoes[n].timeMs, placed[n].ms, 0.005);
        EXPECT_NEAR (echoes[n].levelDb, toDb (std::max (placed[n].left, placed[n].right)), 0.05);
        EXPECT_EQ (echoes[n].side, placed[n].side);
    }
}

TEST (SoundAnalysis, DelayWithFeedbackAndHighCutGivesItsPeriodDecayAndDarkening)
{
    constexpr double delayMs = 100.0, feedback = 0.5;
    const double a = std::exp (-2.0 * pi * 4000.0 / rate); // high cut near 4 kHz
    const size_t delay = samples (delayMs);

    auto ir = silent (1000.0);
    std::vector<double> memory (ir.size(), 0.0);
    double state = 0.0;
    for (size_t n = 0; n < ir.size(); ++n)
    {
        const double read = n >= delay ? memory[n - delay] : 0.0;
        ir.left[n] = (float)read;
        ir.right[n] = (float)(0.5 * read);
        const double write = read * feedback + (n == 0 ? 1.0 : 0.0);
        state += (write - state) * (1.0 - a);
        memory[n] = state;
    }

    const auto pattern = findRepeatPattern (ir, rate);
    EXPECT_NEAR (pattern.periodMs, delayMs, 0.05);
    EXPECT_GE (pattern.pairsMeasured, 3);

    // Each repeat passes the feedback and the filter once more; what that costs depends a
    // little on how often the echo has been filtered, so accept the range over the echoes.
    double overallLow = 1e9, overallHigh = -1e9, darkLow = 1e9, darkHigh = -1e9;
    for (int k = 1; k <= 5; ++k)
    {
        const double overall =
            db (echoEnergy (k + 1, feedback, a, 0.0, rate / 2) / echoEnergy (k, feedback, a, 0.0, rate / 2));
        const double low =
            db (echoEnergy (k + 1, feedback, a, 300, 1200) / echoEnergy (k, feedback, a, 300, 1200));
        const double high =
            db (echoEnergy (k + 1, feedback, a, 3000, 8000) / echoEnergy (k, feedback, a, 3000, 8000));
        overallLow = std::min (overallLow, overall), overallHigh = std::max (overallHigh, overall);
        darkLow = std::min (darkLow, low - high), darkHigh = std::max (darkHigh, low - high);
    }
    EXPECT_GE (pattern.decayDbPerRepeat, overallLow - 0.3);
    EXPECT_LE (pattern.decayDbPerRepeat, overallHigh + 0.3);
    EXPECT_GE (pattern.highLossDbPerRepeat, darkLow - 0.3);
    EXPECT_LE (pattern.highLossDbPerRepeat, darkHigh + 0.3);
    EXPECT_GT (pattern.highLossDbPerRepeat, 1.0);
}

TEST (SoundAnalysis, HeadsOfOneLoopRepeatAtTheLoopNotAtTheirSpacing)
{
    // Three heads at 200, 400 and 600 ms of a 600 ms loop with feedback 0.5, the middle
    // head quietest: the pattern repeats every 600 ms, not every 200.
    // The last head of the fifth pass sits at 3000 ms, so the response runs a little longer.
    auto ir = silent (3100.0);
    const double heads[] = {0.7, 0.4, 0.6};
    for (int pass = 0; pass < 5; ++pass)
        for (int h = 0; h < 3; ++h)
            ir.left[samples (200.0 * (h + 1) + 600.0 * pass)] = (float)(heads[h] * std::pow (0.5, pass));

    const auto pattern = findRepeatPattern (ir, rate);
    EXPECT_NEAR (pattern.periodMs, 600.0, 0.05);
    EXPECT_NEAR (pattern.decayDbPerRepeat, toDb (0.5), 0.1);
    EXPECT_NEAR (pattern.highLossDbPerRepeat, 0.0, 0.1);
}

TEST (SoundAnalysis, KnownSineSweepGivesItsDepthRateAndCents)
{
    constexpr double tapMs = 12.0, depthMs = 2.0, sweepHz = 0.5;
    const auto input = noiseProbe (samples (4000.0), 3);
    std::vector<float> output (input.size(), 0.0f);
    for (size_t n = 0; n < input.size(); ++n)
    {
        const double t = (double)n / rate;
        const double position =
            (double)n - (tapMs + depthMs * std::sin (2.0 * pi * sweepHz * t)) * 0.001 * rate;
        if (position < 0.0)
            continue;
        const auto i = (size_t)position;
        const double fraction = position - (double)i;
        output[n] = (float)(input[i] * (1.0 - fraction) + input[i + 1] * fraction);
    }

    const auto m = trackTap (input, output, rate, tapMs, 5.0);
    ASSERT_TRUE (m.found);
    const double expectedCents = 1200.0 * std::log2 (1.0 + 2.0 * pi * sweepHz * depthMs * 0.001);
    EXPECT_NEAR (m.tapMs, tapMs, 0.15);
    EXPECT_NEAR (m.depthMs, depthMs, 0.1);
    EXPECT_NEAR (m.rateHz, sweepHz, 0.05);
    EXPECT_NEAR (m.cents, expectedCents, 0.1 * expectedCents);

    // The same tap held still: no sweep, no pitch change.
    std::vector<float> held (input.size(), 0.0f);
    const size_t delay = samples (7.3);
    for (size_t n = delay; n < input.size(); ++n)
        held[n] = input[n - delay];
    const auto still = trackTap (input, held, rate, 7.3, 3.0);
    ASSERT_TRUE (still.found);
    EXPECT_NEAR (still.tapMs, 7.3, 0.03);
    EXPECT_LT (still.depthMs, 0.02);
    EXPECT_LT (still.cents, 0.5);
}

TEST (SoundAnalysis, KnownEchoDensityIsCountedPerWindow)
{
    // Window k holds exactly count[k] reflections, at least 0.25 ms apart, on either side,
    // each between -10 and 0 dB of the loudest, plus one far below the counting floor.
    const int counts[] = {1, 10, 50, 100, 0, 150};
    auto ir = silent (300.0);
    std::mt19937 random (11);
    for (size_t w = 0; w < std::size (counts); ++w)
    {
        const size_t start = samples (50.0 * (double)w);
        const size_t slots = samples (50.0) / samples (0.25);
        std::vector<size_t> order (slots);
        std::iota (order.begin(), order.end(), 0);
        std::shuffle (order.begin(), order.end(), random);
        for (int r = 0; r < counts[w]; ++r)
        {
            const size_t n = start + order[(size_t)r] * samples (0.25) + 2;
            const float level = (float)std::pow (10.0, -(double)(random() % 100) / 200.0);
            (random() % 2 == 0 ? ir.left : ir.right)[n] = random() % 2 == 0 ? level : -level;
        }
        if (counts[w] > 0)
            ir.left[start + samples (0.25) / 2] = 0.005f; // -46 dB: not a reflection anyone hears
    }

    const auto density = echoDensity (ir, rate, 300.0);
    ASSERT_EQ (density.size(), std::size (counts));
    for (size_t w = 0; w < density.size(); ++w)
        EXPECT_DOUBLE_EQ (density[w], counts[w] * 20.0) << "window " << w;
}

TEST (SoundAnalysis, SmoothExponentialTailHasItsRt60AndSeparateEchoesAreRough)
{
    constexpr double rt60 = 1.2;
    auto tail = silent (2500.0);
    std::mt19937 random (5);
    std::normal_distribution<float> gauss (0.0f, 0.3f);
    for (size_t n = 0; n < tail.size(); ++n)
    {
        const auto envelope = (float)std::pow (10.0, -3.0 * (double)n / rate / rt60);
        tail.left[n] = gauss (random) * envelope;
        tail.right[n] = gauss (random) * envelope;
    }
    const auto smooth = measureDecay (tail, rate);
    ASSERT_TRUE (smooth.rt60Seconds.has_value());
    EXPECT_NEAR (*smooth.rt60Seconds, rt60, 0.05 * rt60);
    EXPECT_LT (smooth.roughnessDb, 2.0);

    auto cluster = silent (2500.0);
    for (int k = 0; k < 30; ++k)
        cluster.left[samples (23.0 + 61.0 * k)] = (float)std::pow (10.0, -3.0 * 0.061 * k / rt60);
    EXPECT_GT (measureDecay (cluster, rate).roughnessDb, 6.0);
}

TEST (SoundAnalysis, CombStrengthIsTheFeedbackOfAComb)
{
    constexpr double feedback = 0.6;
    const size_t delay = samples (3.0);
    auto comb = silent (400.0);
    for (int k = 0; (size_t)(k + 1) * delay < comb.size(); ++k)
        comb.left[(size_t)(k + 1) * delay] = comb.right[(size_t)(k + 1) * delay] =
            (float)(0.4 * std::pow (feedback, k));
    EXPECT_NEAR (combStrength (comb, rate, 3.0), feedback, 0.05);

    auto single = silent (400.0);
    single.left[delay] = 0.4f;
    EXPECT_LT (std::abs (combStrength (single, rate, 3.0)), 0.05);
}

TEST (SoundAnalysis, PeakSineGainOfACombIsItsResonance)
{
    // Echoes every 2 ms with feedback 0.8: resonances of 1 / (1 - 0.8) = 5 at multiples of 500 Hz.
    std::vector<float> comb (samples (1000.0), 0.0f);
    for (int k = 0; (size_t)(k + 1) * samples (2.0) < comb.size(); ++k)
        comb[(size_t)(k + 1) * samples (2.0)] = (float)std::pow (0.8, k);
    const auto peak = peakSineGain (comb, rate);
    EXPECT_NEAR (peak.gain, 5.0, 0.05);
    EXPECT_NEAR (std::fmod (peak.hz + 1.0, 500.0), 1.0, 1.0);
}

TEST (SoundAnalysis, RampedNoteRisesForTheLengthOfItsRamp)
{
    // A tone that fades in over 250 ms, holds and stops: it rises from where it comes
    // within 30 dB of its full level to where it comes within 1 dB.
    constexpr double rampMs = 250.0;
    auto note = silent (1000.0);
    for (size_t n = 0; n < samples (750.0); ++n)
    {
        const double ramp = std::min (1.0, (double)n / (double)samples (rampMs));
        note.left[n] = note.right[n] = (float)(ramp * std::sin (2.0 * pi * 440.0 * (double)n / rate));
    }
    const double expected = rampMs * (std::pow (10.0, -1.0 / 20.0) - std::pow (10.0, -30.0 / 20.0));
    EXPECT_NEAR (riseTimeMs (note, rate), expected, 12.0);
}

TEST (SoundAnalysis, FullAnalysisOfAKnownRendererReportsItsEchoAndGain)
{
    // A renderer that is one 20 ms echo at half level on the left, plus the direct signal.
    const ProbeRenderer render = [] (const std::vector<float>& input, size_t total)
    {
        ProbeRender out;
        out.wet.left.assign (total, 0.0f);
        out.wet.right.assign (total, 0.0f);
        const size_t delay = samples (20.0);
        for (size_t n = delay; n < total && n - delay < input.size(); ++n)
            out.wet.left[n] = 0.5f * input[n - delay];
        for (size_t n = 0; n < total && n < input.size(); ++n)
            out.outputPeak = std::max (out.outputPeak, (double)std::abs (input[n] + out.wet.left[n]));
        return out;
    };
    Options options;
    options.impulseSeconds = 0.5;
    options.noiseSeconds = 1.0;
    options.noteSeconds = 0.5;
    const auto report = analyse (render, options);

    ASSERT_EQ (report.echoes.size(), 1u);
    EXPECT_NEAR (report.echoes[0].timeMs, 20.0, 0.01);
    EXPECT_NEAR (report.echoes[0].levelDb, toDb (0.5), 0.05);
    EXPECT_EQ (report.echoes[0].side, 'L');
    // Only the left carries the echo: half the level on one of two channels.
    EXPECT_NEAR (report.steadyGainDb, toDb (0.5 * std::sqrt (0.5)), 0.2);
    EXPECT_FALSE (report.limiterEngaged);
    // One echo passes every frequency at its own level; it is no reverb.
    EXPECT_NEAR (report.worstSineGainDb, toDb (0.5), 0.05);
    EXPECT_FALSE (report.diffuse);
    ASSERT_FALSE (report.modulation.empty());
    EXPECT_LT (report.modulation[0].cents, 0.5);
    EXPECT_DOUBLE_EQ (report.densityPerSecond[0], 20.0);
    EXPECT_DOUBLE_EQ (report.densityPerSecond[1], 0.0);
}
