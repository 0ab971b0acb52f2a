// Smoothed values, the global curves, the limiter, the pan law and buffer sizing.
#include "EngineTestSupport.h"

#include "dsp/DspMath.h"
#include "dsp/SmoothedValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace EngineTest;

// A 4-step ramp from 1 to 3 moves by 0.5 per call and gives 1.5, 2.0, 2.5 and 3.0. The two extra
// reads check that the value then stays on the target instead of running past it.
TEST (SmoothedValue, RampsLinearlyInTheGivenNumberOfSteps)
{
    SmoothedValue v;
    v.setRampLength (4);
    // jumpTo sets the current value with no ramp, so the ramp set up next starts from 1.0.
    v.jumpTo (1.0f);
    v.setTarget (3.0f);
    EXPECT_EQ (v.getRemainingSteps(), 4);
    EXPECT_FLOAT_EQ (v.getStepSize(), (3.0f - 1.0f) / 4.0f);
    const float expected[] = {1.5f, 2.0f, 2.5f, 3.0f, 3.0f, 3.0f};
    for (float e : expected)
        EXPECT_FLOAT_EQ (v.getNextValue(), e);
    EXPECT_FALSE (v.isRamping());
}

// After 5 of 10 steps from 0 towards 10, the value is 5. A new target of 0 restarts the full
// 10-step count with a step of (0 - 5) / 10 = -0.5. So the new ramp starts from where the old one
// stopped, not from its start or its target.
TEST (SmoothedValue, RetargetingMidRampStartsFromTheCurrentValue)
{
    SmoothedValue v;
    v.setRampLength (10);
    v.jumpTo (0.0f);
    v.setTarget (10.0f);
    for (int i = 0; i < 5; ++i)
        v.getNextValue();
    ASSERT_FLOAT_EQ (v.getCurrentValue(), 5.0f);
    v.setTarget (0.0f);
    EXPECT_EQ (v.getRemainingSteps(), 10);
    EXPECT_FLOAT_EQ (v.getStepSize(), -0.5f);
}

TEST (SmoothedValue, TinyChangesOfTheTargetAreIgnored)
{
    struct Case
    {
        float target, newTarget;
        bool restarts;
    };
    // relative is float epsilon (2^-23) and absolute is the smallest normal float (2^-126). Near
    // 1000 one ulp is 2^-14, which is below 1000 x 2^-23, or about 1.2e-4. Eight epsilons of
    // relative change are above it. 1e-30 is far above 2^-126.
    const float relative = std::ldexp (1.0f, -23);
    const float absolute = std::ldexp (1.0f, -126);
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {1.0f, 1.0f, false},
        {1000.0f, std::nextafter (1000.0f, 2000.0f), false}, // one ulp: within 2^-23 relative
        {1000.0f, 1000.0f * (1.0f + 8.0f * relative), true}, // beyond it
        {0.0f, absolute, false},                             // within 2^-126 absolute
        {0.0f, 1.0e-30f, true},
        {0.0f, inf, true},
        {inf, inf, false}, // non-finite: only exact equality counts
    };
    for (const auto& c : cases)
    {
        SmoothedValue v;
        v.setRampLength (100);
        v.jumpTo (c.target);
        v.setTarget (c.newTarget);
        // A change counts as taken if the value either began ramping or the stored target moved.
        // That way each case passes whether the engine ramps to the new value or jumps to it.
        EXPECT_EQ (v.isRamping() || v.getTargetValue() != c.target, c.restarts)
            << c.target << " -> " << c.newTarget;
    }
}

// Ramp lengths of 0 and below both make setTarget jump. The current value becomes 7 at once, and
// the next value stays at 7.
TEST (SmoothedValue, RampLengthBelowOneJumps)
{
    for (int length : {0, -3})
    {
        SmoothedValue v;
        v.setRampLength (length);
        v.jumpTo (2.0f);
        v.setTarget (7.0f);
        EXPECT_FALSE (v.isRamping());
        EXPECT_FLOAT_EQ (v.getCurrentValue(), 7.0f);
        EXPECT_FLOAT_EQ (v.getNextValue(), 7.0f);
    }
}

TEST (GlobalCurves, TimeScaleFollowsItsCurve)
{
    // The reference curve clamps to 25..400 %. Two pieces with exponent 1.35 meet at 100 % with a
    // factor of 1.0. For example, 62.5 % gives 0.5 + 0.5 x 0.5^1.35, about 0.696.
    auto curve = [] (double t)
    {
        t = std::clamp (t, 25.0, 400.0);
        return t <= 100.0 ? 0.5 + 0.5 * std::pow ((t - 25.0) / 75.0, 1.35)
                          : 1.0 + 1.5 * std::pow ((t - 100.0) / 300.0, 1.35);
    };
    const std::pair<float, double> fixedPoints[] = {
        {25.0f, 0.5}, {100.0f, 1.0}, {400.0f, 2.5}, {10.0f, 0.5}, {500.0f, 2.5}};
    for (auto [percent, factor] : fixedPoints)
        EXPECT_NEAR (OstrelDsp::timeScaleFactor (percent), factor, 1e-6) << percent;
    for (float percent : {40.0f, 62.5f, 99.0f, 150.0f, 250.0f, 399.0f})
        EXPECT_NEAR (OstrelDsp::timeScaleFactor (percent), curve (percent), 1e-6) << percent;
}

TEST (GlobalCurves, FeedbackScaleFollowsItsCurve)
{
    // Clamped to 0..150 %. Below 100 % the curve is (f/100)^0.85, so 50 % gives about 0.555. Above
    // 100 % it rises to 1.25 at 150 %, and 200 % is held there.
    auto curve = [] (double f)
    {
        f = std::clamp (f, 0.0, 150.0);
        return f <= 100.0 ? std::pow (f / 100.0, 0.85) : 1.0 + 0.25 * std::pow ((f - 100.0) / 50.0, 1.3);
    };
    const std::pair<float, double> fixedPoints[] = {
        {0.0f, 0.0}, {100.0f, 1.0}, {150.0f, 1.25}, {200.0f, 1.25}};
    for (auto [percent, factor] : fixedPoints)
        EXPECT_NEAR (OstrelDsp::feedbackScaleFactor (percent), factor, 1e-6) << percent;
    for (float percent : {10.0f, 50.0f, 75.0f, 110.0f, 125.0f, 149.0f})
        EXPECT_NEAR (OstrelDsp::feedbackScaleFactor (percent), curve (percent), 1e-6) << percent;
}

TEST (GlobalCurves, DecibelsBecomeLinearGainWithAFloor)
{
    EXPECT_NEAR (OstrelDsp::decibelsToGain (0.0f), 1.0, 1e-7);
    // -24 dB gives 10^-1.2, about 0.0631.
    EXPECT_NEAR (OstrelDsp::decibelsToGain (-24.0f), std::pow (10.0, -24.0 / 20.0), 1e-7);
    EXPECT_NEAR (OstrelDsp::decibelsToGain (6.0f), std::pow (10.0, 6.0 / 20.0), 1e-6);
    // At -100 dB and below the gain is exactly zero rather than a tiny linear value.
    EXPECT_EQ (OstrelDsp::decibelsToGain (-100.0f), 0.0f);
    EXPECT_EQ (OstrelDsp::decibelsToGain (-200.0f), 0.0f);
}

TEST (SoftLimiter, PassesUpTo1Point5AndBendsTowards2Point5)
{
    // Values with magnitude up to 1.5 pass unchanged. Above that the magnitude is 2.5 - e^(1.5 -
    // |o|), the sign is kept, and the result is capped at 2.5. At 3 this gives 2.5 - e^-1.5, about
    // 2.277.
    auto limited = [] (double o)
    {
        return std::abs (o) > 1.5
                   ? std::copysign (std::min (1.5 + (1.0 - std::exp (1.5 - std::abs (o))), 2.5), o)
                   : o;
    };
    EXPECT_NEAR (OstrelDsp::softLimit (3.0f), 1.5 + (1.0 - std::exp (-1.5)), 1e-6);
    EXPECT_NEAR (OstrelDsp::softLimit (3.0f), 2.277, 1e-3);
    for (float o : {0.0f, 0.7f, -1.5f, 1.5f, 1.6f, -2.0f, 5.0f, -40.0f, 1.0e6f})
        EXPECT_NEAR (OstrelDsp::softLimit (o), limited (o), 1e-6) << o;
    // Here the exponential underflows to zero, and the result must still stay within 2.5.
    EXPECT_LE (std::abs (OstrelDsp::softLimit (1.0e30f)), 2.5f);
}

TEST (PanLaw, EqualPowerAcrossTheRange)
{
    for (float pan : {-1.0f, -0.5f, 0.0f, 0.3f, 1.0f})
    {
        const auto g = OstrelDsp::panGains (pan);
        // The angle (pan + 1) x pi / 4 runs from 0 to pi / 2. At pan 0 both gains are about 0.707,
        // which keeps the summed power constant.
        EXPECT_NEAR (g.left, std::cos ((pan + 1.0) * pi / 4.0), 1e-7) << pan;
        EXPECT_NEAR (g.right, std::sin ((pan + 1.0) * pi / 4.0), 1e-7) << pan;
    }
    EXPECT_EQ (OstrelDsp::panGains (-1.0f).left, 1.0f);
    EXPECT_EQ (OstrelDsp::panGains (-1.0f).right, 0.0f);
    // Only near zero is required here, because the cosine of pi / 2 is not exactly zero in
    // floating point.
    EXPECT_NEAR (OstrelDsp::panGains (1.0f).left, 0.0, 1e-7);
    EXPECT_EQ (OstrelDsp::panGains (1.0f).right, 1.0f);
    EXPECT_EQ (OstrelDsp::panGains (-3.0f).left, 1.0f); // below -1 counts as hard left
}

TEST (FastSine, MatchesTheLibrarySineInSinglePrecision)
{
    int mismatches = 0;
    // 200000 phases across one turn. Each phase must be within 1.2e-7 of the double-precision sine
    // rounded to float, and fewer than 5 may differ from it at all.
    for (int i = 0; i < 200000; ++i)
    {
        const float phase = (float)i * (6.2831853f / 200000.0f);
        const float expected = (float)std::sin ((double)phase);
        const float got = OstrelDsp::sinOfPhase (phase);
        ASSERT_NEAR (got, expected, 1.2e-7f) << phase;
        mismatches += got != expected ? 1 : 0;
    }
    EXPECT_LT (mismatches, 5);
}

TEST (FastSine, BatchFormAgreesWithTheLibrarySine)
{
    constexpr int count = 100000;
    std::vector<float> phases (count), out (count);
    for (int i = 0; i < count; ++i)
        phases[(size_t)i] = std::nextafter ((float)i * (6.2831853f / (float)count), 0.0f);
    phases.back() = std::nextafter (6.2831855f, 0.0f); // just below 2 pi in single precision
    // The batch form fills out[i] from phases[i] for count entries.
    OstrelDsp::sinOfPhases (phases.data(), out.data(), count);
    int mismatches = 0;
    for (int i = 0; i < count; ++i)
    {
        const float expected = (float)std::sin ((double)phases[(size_t)i]);
        ASSERT_NEAR (out[(size_t)i], expected, 1.2e-7f) << phases[(size_t)i];
        mismatches += out[(size_t)i] != expected ? 1 : 0;
    }
    EXPECT_LT (mismatches, 5);
}

TEST (DelayMemorySize, EightPointTwoSecondsPlusEightPerRate)
{
    struct Case
    {
        double sampleRate;
        int32_t samples;
    };
    // Length is 8.2 s of samples plus 8. For example, 44100 x 8.2 = 361620, and adding 8 gives
    // 361628. Rates of 1 or below are handled as 1 (the getSampleRate check) and all give 17.
    const Case cases[] = {{44100.0, 361628}, {48000.0, 393608}, {96000.0, 787208},
                          {1.0, 17},         {0.0, 17},         {-5.0, 17}};
    for (const auto& c : cases)
    {
        OstrelDelayEngine engine;
        engine.prepare (c.sampleRate);
        EXPECT_EQ (engine.getLineBufferLength(), c.samples) << c.sampleRate;
        EXPECT_EQ (engine.getSampleRate(), std::max (c.sampleRate, 1.0));
        // Memory is eight lines of buffer, so at 44100 Hz it is 8 x 361628 x 4 = 11572096 bytes.
        EXPECT_EQ (engine.getDelayMemoryBytes(), 8u * (size_t)c.samples * sizeof (float));
    }
}

TEST (DelayMemorySize, EngineReportsTheDefaultRateBeforePreparation)
{
    OstrelDelayEngine engine;
    // Before prepare the engine reports 44100 Hz.
    EXPECT_EQ (engine.getSampleRate(), 44100.0);
}

TEST (FilterCoefficients, FollowTheCornerFormulas)
{
    for (double sampleRate : {44100.0, 48000.0, 96000.0, 8000.0, 1.0})
        for (float amount : {0.002f, 0.5f, 1.0f, 2.5f, 5.0f, 7.77f, 10.0f, 12.0f})
        {
            // e is the amount divided by 10, capped at 1, so 12 behaves like 10. At amount 5 (e =
            // 0.5) the low corner is 20 x sqrt 50, about 141 Hz, and the high corner is 20000 x
            // sqrt 0.05, about 4472 Hz.
            const double e = std::min (amount * 0.1, 1.0);
            const double lowCorner = 20.0 * std::pow (50.0, e);
            const double highCorner = 20000.0 * std::pow (0.05, e);
            // This is a one-pole coefficient. At 8000 Hz and 1 Hz the corners can lie above
            // Nyquist, and the formula is still expected as it stands.
            const double lowExpected = 1.0 - std::exp (-2.0 * pi * lowCorner / sampleRate);
            const double highExpected = 1.0 - std::exp (-2.0 * pi * highCorner / sampleRate);
            // The tolerance is relative, because coefficients at high rates and low corners are
            // very small.
            EXPECT_NEAR (OstrelDsp::lowCutCoefficient (amount, sampleRate), lowExpected, 1e-6 * lowExpected)
                << sampleRate << " " << amount;
            EXPECT_NEAR (OstrelDsp::highCutCoefficient (amount, sampleRate), highExpected,
                         1e-6 * highExpected)
                << sampleRate << " " << amount;
        }
}
