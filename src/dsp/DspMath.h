#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "LineCount.h"

// Constants and small numeric helpers shared by the delay voices and the engine.
namespace OstrelDsp
{
inline constexpr double pi = 3.14159265358979323846264338327950288;
inline constexpr double twoPi = 2.0 * pi;
inline constexpr float twoPiF = (float)twoPi;

inline constexpr double bufferLengthMs = 8200.0; // longest modulated delay plus headroom
// Beyond the longest read (maxReadTimeMs, below bufferLengthMs): linear interpolation's second
// point and the length's rounding at odd rates must never reach the sample being written.
inline constexpr int32_t bufferGuardSamples = 8;
inline constexpr double lineRampSeconds = 0.035;
inline constexpr double globalRampSeconds = 0.025;
inline constexpr double minSampleRateHz = 1.0;
// Each voice starts its modulation an eighth of a cycle after the previous one, so the eight
// lines' sweeps are spread evenly over the cycle instead of moving in step.
inline constexpr double voicePhaseSpacing = 0.125;

inline constexpr float minLineTimeMs = 1.0f;
inline constexpr float maxLineTimeMs = 2000.0f;
inline constexpr float maxScaledTimeMs = 8000.0f;
inline constexpr float maxModulatedTimeMs = 8100.0f;
inline constexpr float maxReadTimeMs = 8199.0f;
inline constexpr float maxModDepthMs = 50.0f;
inline constexpr float maxModRateHz = 10.0f;
inline constexpr float maxFeedback = 0.92f; // keeps the loop stable with feedback scale raised
inline constexpr float writeLimit = 4.0f;   // keeps a runaway loop bounded
inline constexpr float sendGain = 0.75f;
inline constexpr float filterOffAmount = 0.001f;

inline int32_t delayBufferLength (double sampleRate)
{
    return (int32_t)std::ceil (sampleRate * bufferLengthMs * 0.001) + bufferGuardSamples;
}

inline int32_t rampSteps (double sampleRate, double rampSeconds)
{
    return (int32_t)std::floor (sampleRate * rampSeconds);
}

// std::min (std::max (v, lo), hi) spelled out: selects of values, which the compiler can put in
// vector lanes (the library's forms hand back references, which sometimes defeats that).
inline float clampf (float v, float lo, float hi)
{
    const float atLeastLo = v < lo ? lo : v;
    return hi < atLeastLo ? hi : atLeastLo;
}

// One sample of the low cut and the high cut inside the feedback loop (one pole each).
// A cut that is off passes the signal: the low cut forgets, the high cut follows.
inline float filterLoopSample (float w, bool lowOn, float lowCoefficient, float& lowState, bool highOn,
                               float highCoefficient, float& highState) noexcept
{
    if (lowOn)
    {
        lowState += (w - lowState) * lowCoefficient;
        w -= lowState;
    }
    else
    {
        lowState = 0.0f;
    }
    if (highOn)
    {
        highState += (w - highState) * highCoefficient;
        w = highState;
    }
    else
    {
        highState = w;
    }
    return w;
}

// A line's delay time after Time Scale, held within what the delay memory can serve.
inline float scaledLineTimeMs (float smoothedTimeMs, float timeFactor)
{
    return clampf (clampf (smoothedTimeMs, minLineTimeMs, maxLineTimeMs) * timeFactor, minLineTimeMs,
                   maxScaledTimeMs);
}

// A delay in ms as the read distance in samples, held within 1 ms and the longest read.
inline float delayInSamples (float delayMs, float sampleRate)
{
    return clampf (delayMs, minLineTimeMs, maxReadTimeMs) * 0.001f * sampleRate;
}

// The modulation depth that keeps the modulated delay between 1 ms and 8100 ms.
inline float usableDepthMs (float depthMs, float timeMs)
{
    return std::max (std::min (depthMs, std::min (timeMs - 1.0f, maxModulatedTimeMs - timeMs)), 0.0f);
}

// One-pole coefficient (1 - a), a = exp(-2 pi corner / rate). Recomputed every sample
// while a filter amount ramps, so it avoids the slow library expm1: for small arguments
// (low corners, where a is close to 1 and 1 - a would lose digits) a short series, else
// 1 - exp directly.
inline float onePoleCoefficient (float cornerHz, double sampleRate)
{
    const double x = twoPi / sampleRate * (double)cornerHz;
    if (x < 0.5)
    {
        // 1 - e^-x = x - x^2/2! + x^3/3! - ...; the first omitted term is below 2e-11.
        return (
            float)(x *
                   (1.0 +
                    x * (-1.0 / 2.0 +
                         x * (1.0 / 6.0 +
                              x * (-1.0 / 24.0 +
                                   x * (1.0 / 120.0 +
                                        x * (-1.0 / 720.0 +
                                             x * (1.0 / 5040.0 +
                                                  x * (-1.0 / 40320.0 +
                                                       x * (1.0 / 362880.0 + x * (-1.0 / 3628800.0)))))))))));
    }
    return (float)(1.0 - (double)std::exp ((float)-x));
}

inline constexpr float lnFifty = 3.9120230054281460f;         // ln 50
inline constexpr float lnOneTwentieth = -2.9957322735539909f; // ln 0.05

// Low cut: 20 Hz at amount 0 rising to 1000 Hz at amount 10 (20 x 50^(amount / 10)).
inline float lowCutCoefficient (float amount, double sampleRate)
{
    const float corner = 20.0f * std::exp (lnFifty * std::min (amount * 0.1f, 1.0f));
    return onePoleCoefficient (corner, sampleRate);
}

// High cut: 20 kHz at amount 0 falling to 1000 Hz at amount 10 (20000 x 0.05^(amount / 10)).
inline float highCutCoefficient (float amount, double sampleRate)
{
    const float corner = 20000.0f * std::exp (lnOneTwentieth * std::min (amount * 0.1f, 1.0f));
    return onePoleCoefficient (corner, sampleRate);
}

// A loop-filter coefficient, recomputed only when its amount changes (a pow and an exp
// per change instead of per sample).
struct CachedFilterCoefficient
{
    float amount = -1.0f;
    float value = 0.0f;

    void forget() noexcept { amount = -1.0f; }
    void update (float newAmount, float (*coefficient) (float, double), double sampleRate) noexcept
    {
        if (newAmount != amount)
        {
            amount = newAmount;
            value = coefficient (newAmount, sampleRate);
        }
    }
};

struct PanGains
{
    float left = 0.0f;
    float right = 0.0f;
};

// sin and cos of a single-precision angle, evaluated in double (reduction by pi/2 and
// Taylor polynomials) and rounded once; cheap enough for every sample of a pan ramp.
inline void sinCos (float angle, float& sine, float& cosine)
{
    const double x = (double)angle;
    const double quadrant = std::floor (x * (2.0 / pi) + 0.5);
    const double r = x - quadrant * (pi * 0.5);
    const double r2 = r * r;
    const double s =
        r * (1.0 + r2 * (-1.0 / 6.0 +
                         r2 * (1.0 / 120.0 +
                               r2 * (-1.0 / 5040.0 +
                                     r2 * (1.0 / 362880.0 + r2 * (-1.0 / 39916800.0 +
                                                                  r2 * (1.0 / 6227020800.0 +
                                                                        r2 * (-1.0 / 1307674368000.0))))))));
    const double c =
        1.0 +
        r2 * (-0.5 + r2 * (1.0 / 24.0 +
                           r2 * (-1.0 / 720.0 +
                                 r2 * (1.0 / 40320.0 + r2 * (-1.0 / 3628800.0 +
                                                             r2 * (1.0 / 479001600.0 +
                                                                   r2 * (-1.0 / 87178291200.0 +
                                                                         r2 * (1.0 / 20922789888000.0))))))));
    switch ((int32_t)quadrant & 3)
    {
    case 0:
        sine = (float)s;
        cosine = (float)c;
        break;
    case 1:
        sine = (float)c;
        cosine = (float)-s;
        break;
    case 2:
        sine = (float)-s;
        cosine = (float)-c;
        break;
    default:
        sine = (float)-c;
        cosine = (float)s;
        break;
    }
}

// Equal-power pan; pan below -1 counts as hard left.
inline PanGains panGains (float pan)
{
    const float theta = pan < -1.0f ? 0.0f : (pan + 1.0f) * (float)(pi * 0.25);
    PanGains gains;
    sinCos (theta, gains.right, gains.left);
    return gains;
}

// sin of a single-precision angle, evaluated in double and rounded once, so it agrees
// with a correctly rounded sinf to the last bit almost always. Phases here stay within a
// few cycles, so a plain double reduction by pi/2 is exact enough.
inline float sinOfPhase (float phase)
{
    const double x = (double)phase;
    const double quadrant = std::floor (x * (2.0 / pi) + 0.5);
    const double r = x - quadrant * (pi * 0.5);
    const double r2 = r * r;
    const int32_t q = (int32_t)quadrant & 3;
    double v;
    if ((q & 1) == 0)
    {
        // sin(r), Taylor to r^15: truncation below 1e-16 on |r| <= pi/4
        v = r * (1.0 + r2 * (-1.0 / 6.0 +
                             r2 * (1.0 / 120.0 + r2 * (-1.0 / 5040.0 +
                                                       r2 * (1.0 / 362880.0 +
                                                             r2 * (-1.0 / 39916800.0 +
                                                                   r2 * (1.0 / 6227020800.0 +
                                                                         r2 * (-1.0 / 1307674368000.0))))))));
    }
    else
    {
        v = 1.0 +
            r2 * (-0.5 +
                  r2 * (1.0 / 24.0 +
                        r2 * (-1.0 / 720.0 +
                              r2 * (1.0 / 40320.0 +
                                    r2 * (-1.0 / 3628800.0 + r2 * (1.0 / 479001600.0 +
                                                                   r2 * (-1.0 / 87178291200.0 +
                                                                         r2 * (1.0 / 20922789888000.0))))))));
    }
    return (float)(q >= 2 ? -v : v);
}

// sin for a run of phases in [0, 2*pi), branch-free so the compiler can vectorise it;
// agrees with sinOfPhase. Reduction by pi around the nearest multiple, then an odd
// Taylor polynomial to r^21 (truncation below 3e-17 on |r| <= pi/2).
inline void sinOfPhases (const float* phases, float* out, int32_t numSamples)
{
    for (int32_t i = 0; i < numSamples; ++i)
    {
        const double x = (double)phases[i];
        const int32_t k = (int32_t)(x * (1.0 / pi) + 0.5);
        const double r = x - (double)k * pi;
        const double r2 = r * r;
        const double v =
            r *
            (1.0 +
             r2 *
                 (-1.0 / 6.0 +
                  r2 *
                      (1.0 / 120.0 +
                       r2 *
                           (-1.0 / 5040.0 +
                            r2 * (1.0 / 362880.0 +
                                  r2 * (-1.0 / 39916800.0 +
                                        r2 * (1.0 / 6227020800.0 +
                                              r2 * (-1.0 / 1307674368000.0 +
                                                    r2 * (1.0 / 355687428096000.0 +
                                                          r2 * (-1.0 / 121645100408832000.0 +
                                                                r2 * (1.0 / 51090942171709440000.0)))))))))));
        const double sign = (double)(1 - 2 * (k & 1)); // odd multiples of pi flip the sign
        out[i] = (float)(v * sign);
    }
}

// The forms below serve values that ramp: a whole stretch of per-sample values at once, in
// single precision and without branches, so the compiler runs them in vector lanes. They
// agree with the scalar forms above to a few units in the last place.

// e^x for x in [-80, 80]: 2^k by the exponent bits times a polynomial on |r| <= ln2 / 2.
inline float expOfFloat (float x)
{
    constexpr float log2e = 1.44269504088896341f;
    constexpr float ln2High = 0.693145751953125f; // ln 2 split so k * ln2High is exact
    constexpr float ln2Low = 1.428606820309417232e-6f;
    x = std::min (std::max (x, -80.0f), 80.0f);
    const float kf = x * log2e;
    const int32_t k = (int32_t)(kf + (kf >= 0.0f ? 0.5f : -0.5f));
    const float r = (x - (float)k * ln2High) - (float)k * ln2Low;
    const float p =
        1.0f +
        r * (1.0f + r * (0.5f + r * (1.0f / 6.0f +
                                     r * (1.0f / 24.0f + r * (1.0f / 120.0f +
                                                              r * (1.0f / 720.0f + r * (1.0f / 5040.0f)))))));
    const uint32_t bits = (uint32_t)(k + 127) << 23;
    float scale;
    std::memcpy (&scale, &bits, sizeof (scale));
    return p * scale;
}

// 1 - e^-x for 0 <= x < 0.5, by its series (the plain form loses digits near 0).
inline float oneMinusExpOfNegativeSmall (float x)
{
    return x *
           (1.0f -
            x * (0.5f *
                 (1.0f -
                  x * ((1.0f / 3.0f) *
                       (1.0f -
                        x * (0.25f *
                             (1.0f - x * (0.2f * (1.0f - x * ((1.0f / 6.0f) *
                                                              (1.0f - x * ((1.0f / 7.0f) *
                                                                           (1.0f - x * 0.125f)))))))))))));
}

// Loop-filter coefficients 1 - e^-x for a stretch of amounts, x = 2 pi corner / rate with
// corner = baseHz x e^(logRatio x min(amount / 10, 1)); -1 marks a sample whose filter is off.
// The amounts of a stretch move one way (a ramp, then its target), so x is largest at one of
// the two ends and one test picks the form for the whole stretch.
inline void loopFilterCoefficients (const float* amounts, float* out, int32_t numSamples, double sampleRate,
                                    float baseHz, float logRatio)
{
    if (numSamples <= 0)
        return;
    const float radiansPerHz = (float)(twoPi / sampleRate);
    for (int32_t i = 0; i < numSamples; ++i)
        out[i] = baseHz * radiansPerHz * expOfFloat (logRatio * std::min (amounts[i] * 0.1f, 1.0f));

    if (std::max (out[0], out[numSamples - 1]) < 0.5f)
    {
        for (int32_t i = 0; i < numSamples; ++i)
        {
            const float c = oneMinusExpOfNegativeSmall (out[i]);
            out[i] = amounts[i] > filterOffAmount ? c : -1.0f;
        }
    }
    else
    {
        for (int32_t i = 0; i < numSamples; ++i)
        {
            const float x = out[i];
            const float c = x < 0.5f ? oneMinusExpOfNegativeSmall (x) : 1.0f - expOfFloat (-x);
            out[i] = amounts[i] > filterOffAmount ? c : -1.0f;
        }
    }
}

inline void lowCutCoefficients (const float* amounts, float* out, int32_t numSamples, double sampleRate)
{
    loopFilterCoefficients (amounts, out, numSamples, sampleRate, 20.0f, lnFifty);
}

inline void highCutCoefficients (const float* amounts, float* out, int32_t numSamples, double sampleRate)
{
    loopFilterCoefficients (amounts, out, numSamples, sampleRate, 20000.0f, lnOneTwentieth);
}

// Equal-power pan gains of one pan value (at most 1) without branches, for loops the compiler
// runs in vector lanes. The angle lies in [0, pi/2]; sine and cosine are taken around pi/4,
// where short series suffice.
inline void panGainsInLanes (float pan, float& left, float& right)
{
    constexpr float quarterPi = (float)(pi * 0.25);
    constexpr float halfRootTwo = 0.70710678118654752f;
    const float theta = pan < -1.0f ? 0.0f : (pan + 1.0f) * quarterPi;
    const float r = theta - quarterPi;
    const float r2 = r * r;
    const float s =
        r * (1.0f +
             r2 * (-1.0f / 6.0f + r2 * (1.0f / 120.0f + r2 * (-1.0f / 5040.0f + r2 * (1.0f / 362880.0f)))));
    const float c =
        1.0f + r2 * (-0.5f + r2 * (1.0f / 24.0f + r2 * (-1.0f / 720.0f +
                                                        r2 * (1.0f / 40320.0f + r2 * (-1.0f / 3628800.0f)))));
    left = (c - s) * halfRootTwo;
    right = (c + s) * halfRootTwo;
}

// Equal-power pan gains for a stretch of pan values (each at most 1).
inline void panGainsOf (const float* pans, float* left, float* right, int32_t numSamples)
{
    for (int32_t i = 0; i < numSamples; ++i)
        panGainsInLanes (pans[i], left[i], right[i]);
}

// A line's polarity as a factor: times -1 negates exactly, and a factor (unlike a branch on a
// flag) keeps loops in vector lanes.
inline float polarityOf (bool reversed)
{
    return reversed ? -1.0f : 1.0f;
}

// What a line hands on from what its tap heard: s = level x heard x polarity, s x the pan gains
// to the wet sum, and the send (0.75 s + the line's input, held within the write limit) to the
// lines fed by it.
inline void tapOutputSample (float heard, float input, float level, float gainLeft, float gainRight,
                             float polarity, float& left, float& right, float& send)
{
    const float s = level * heard * polarity;
    left = s * gainLeft;
    right = s * gainRight;
    send = clampf (sendGain * s + input, -writeLimit, writeLimit);
}

// Modulation value in [-1, 1] for a phase in radians.
inline float modulationValue (int32_t wave, float phase)
{
    switch (wave)
    {
    case 1:
    {
        const float p = phase / twoPiF;
        return 4.0f * std::abs (p - std::floor (p + 0.5f)) - 1.0f;
    }
    case 2:
        return 2.0f * (phase / twoPiF) - 1.0f;
    case 3:
        return 1.0f - 2.0f * (phase / twoPiF);
    default:
        return sinOfPhase (phase);
    }
}

inline float wrapPhase (float phase)
{
    while (phase >= twoPiF)
        phase -= twoPiF;
    while (phase < 0.0f)
        phase += twoPiF;
    return phase;
}

// A modulation phase advancing by a fixed step per sample, written out sample by sample.
struct PhaseRun
{
    float* phase = nullptr;
    float increment = 0.0f;
    float* out = nullptr;
};

// Advances several phases side by side: each is a chain of dependent additions, and
// interleaving them lets those additions overlap.
inline void advancePhases (PhaseRun* runs, int32_t count, int32_t numSamples)
{
    constexpr int32_t maxRuns = 16;
    float p[maxRuns], step[maxRuns];
    float* out[maxRuns];
    count = std::min (count, maxRuns);
    for (int32_t r = 0; r < count; ++r)
    {
        p[r] = *runs[r].phase;
        step[r] = runs[r].increment;
        out[r] = runs[r].out;
    }
    bool smallSteps = true;
    for (int32_t r = 0; r < count; ++r)
        smallSteps = smallSteps && p[r] >= 0.0f && p[r] < twoPiF && step[r] >= 0.0f && step[r] < twoPiF;
    if (smallSteps)
    {
        // A phase below 2 pi plus a step below 2 pi needs at most one wrap: a select, no loop.
        for (int32_t i = 0; i < numSamples; ++i)
        {
            for (int32_t r = 0; r < count; ++r)
            {
                out[r][i] = p[r];
                const float q = p[r] + step[r];
                p[r] = q >= twoPiF ? q - twoPiF : q;
            }
        }
    }
    else
    {
        for (int32_t i = 0; i < numSamples; ++i)
        {
            for (int32_t r = 0; r < count; ++r)
            {
                out[r][i] = p[r];
                float q = p[r] + step[r];
                while (q >= twoPiF)
                    q -= twoPiF;
                p[r] = q;
            }
        }
    }
    for (int32_t r = 0; r < count; ++r)
        *runs[r].phase = p[r];
}

// Per-sample phase step, computed in double so every caller gets the same float.
inline float phaseIncrement (float rateHz, double sampleRate)
{
    return (float)((double)rateHz * twoPi / sampleRate);
}
} // namespace OstrelDsp

namespace OstrelDsp
{
// Time Scale percent to a delay-time factor: 25 % halves, 400 % gives 2.5.
inline float timeScaleFactor (float percent)
{
    const double t = std::clamp ((double)percent, 25.0, 400.0);
    if (t <= 100.0)
        return (float)(0.5 + 0.5 * std::pow ((t - 25.0) / 75.0, 1.35));
    return (float)(1.0 + 1.5 * std::pow ((t - 100.0) / 300.0, 1.35));
}

// Feedback Scale percent to a feedback factor: 0 % mutes the loop, 150 % gives 1.25.
inline float feedbackScaleFactor (float percent)
{
    const double f = std::clamp ((double)percent, 0.0, 150.0);
    if (f <= 100.0)
        return (float)std::pow (f * 0.01, 0.85);
    return (float)(1.0 + 0.25 * std::pow ((f - 100.0) / 50.0, 1.3));
}

inline float decibelsToGain (float decibels)
{
    return decibels > -100.0f ? (float)std::pow (10.0, (double)decibels * 0.05) : 0.0f;
}

// Passes up to 1.5 untouched, then bends smoothly toward 2.5.
inline float softLimit (float sample)
{
    const float magnitude = std::abs (sample);
    if (!(magnitude > 1.5f))
        return sample;
    const float limited = std::min (1.5f + (1.0f - std::exp (1.5f - magnitude)), 2.5f);
    return sample < 0.0f ? -limited : limited;
}
} // namespace OstrelDsp
