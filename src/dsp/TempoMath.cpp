/*
 * Converts tempo requests, note text and taps into Time Scale values, line times and tempos.
 * scaleToTempo divides the design tempo by the target tempo and refuses ratios beyond the curve's
 * ends. Otherwise timeScaleForFactor inverts the curve and snaps the result to the parameter step,
 * judging candidates with timeFactorOf, the engine's own curve. noteValueMs builds on
 * parseNoteValue. TapTempo keeps the last intervals in a ring and takes their median, and a pause
 * or a clock that runs backwards restarts the count.
 */
#include "TempoMath.h"

#include "DspMath.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <utility>

namespace OstrelTempo
{
namespace
{
constexpr double curveExponent = 1.35;
constexpr double msPerMinute = 60000.0;
constexpr int beatsPerWholeNote = 4;
constexpr int maxNoteCount = 64;
constexpr int maxNoteDivision = 128;
constexpr double dottedFactor = 1.5;
constexpr double tripletFactor = 2.0 / 3.0;
// Ratios within this of the curve's ends count as reachable (120 / 48 is 2.5 only up to rounding).
constexpr double ratioTolerance = 1.0e-9;
// The number of 0.01 % steps from 25 to 400, which is 37500; the added 0.5 rounds a quotient that
// floating division may leave just under a whole number.
constexpr long maxStep = (long)((maxTimeScalePercent - minTimeScalePercent) / timeScaleStepPercent + 0.5);

float percentOfStep (long step)
{
    return (float)(minTimeScalePercent + (double)step * timeScaleStepPercent);
}

bool isPositiveFinite (double value)
{
    return std::isfinite (value) && value > 0.0;
}

// Takes one to three decimal digits only, so signs and spaces are refused and the value stays at
// most 999 before the range check against 1..maximum.
std::optional<int> parseCount (std::string_view digits, int maximum)
{
    if (digits.empty() || digits.size() > 3)
        return std::nullopt;
    int value = 0;
    for (const char c : digits)
    {
        if (!std::isdigit ((unsigned char)c))
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value < 1 || value > maximum)
        return std::nullopt;
    return value;
}

std::string_view trimmed (std::string_view text)
{
    while (!text.empty() && std::isspace ((unsigned char)text.front()))
        text.remove_prefix (1);
    while (!text.empty() && std::isspace ((unsigned char)text.back()))
        text.remove_suffix (1);
    return text;
}
} // namespace

double timeFactorOf (float timeScalePercent)
{
    return (double)OstrelDsp::timeScaleFactor (timeScalePercent);
}

float timeScaleForFactor (double factor)
{
    if (!std::isfinite (factor))
        return 100.0f;

    const double f = std::clamp (factor, minTimeFactor, maxTimeFactor);
    // The curve solved for the percentage, on each side of 100 %.
    const double estimate = f <= 1.0
                                ? minTimeScalePercent + 75.0 * std::pow ((f - 0.5) / 0.5, 1.0 / curveExponent)
                                : 100.0 + 300.0 * std::pow ((f - 1.0) / 1.5, 1.0 / curveExponent);
    const long nearest =
        std::clamp (std::lround ((estimate - minTimeScalePercent) / timeScaleStepPercent), 0L, maxStep);

    // The engine's curve works in single precision: of the steps around the estimate, take
    // the one whose factor as the engine computes it comes closest.
    long best = nearest;
    double bestError = std::abs (timeFactorOf (percentOfStep (nearest)) - f);
    // Checks up to two steps on each side, clamped to 0..maxStep; the strict comparison keeps the
    // nearest step when errors tie.
    for (long step = std::max (0L, nearest - 2); step <= std::min (maxStep, nearest + 2); ++step)
    {
        const double error = std::abs (timeFactorOf (percentOfStep (step)) - f);
        if (error < bestError)
        {
            best = step;
            bestError = error;
        }
    }
    return percentOfStep (best);
}

TempoScaling scaleToTempo (double designBpm, double targetBpm)
{
    TempoScaling result;
    if (!isPositiveFinite (designBpm) || !isPositiveFinite (targetBpm))
        return result;

    // A slower song needs longer delays: the factor is the design tempo over the target.
    const double ratio = designBpm / targetBpm;
    // Example: a design tempo of 120 and a target of 40 give a ratio of 3, which is refused with
    // nearestTempoBpm = 120 / 2.5 = 48.
    if (ratio > maxTimeFactor * (1.0 + ratioTolerance))
    {
        result.nearestTempoBpm = designBpm / maxTimeFactor;
        return result;
    }
    if (ratio < minTimeFactor * (1.0 - ratioTolerance))
    {
        result.nearestTempoBpm = designBpm / minTimeFactor;
        return result;
    }

    result.reachable = true;
    result.timeScalePercent = timeScaleForFactor (ratio);
    result.factor = timeFactorOf (result.timeScalePercent);
    return result;
}

std::optional<double> parseNoteValue (std::string_view text)
{
    text = trimmed (text);

    double modifier = 1.0;
    // At most one suffix is taken: "1/8." gives 0.125 * 1.5 = 0.1875 and "1/8t" gives 0.125 * 2/3.
    if (!text.empty() && text.back() == '.')
    {
        modifier = dottedFactor;
        text.remove_suffix (1);
    }
    else if (!text.empty() && (text.back() == 't' || text.back() == 'T'))
    {
        modifier = tripletFactor;
        text.remove_suffix (1);
    }

    const auto slash = text.find ('/');
    if (slash == std::string_view::npos)
        return std::nullopt;

    const auto count = parseCount (text.substr (0, slash), maxNoteCount);
    const auto division = parseCount (text.substr (slash + 1), maxNoteDivision);
    // A value ANDed with itself minus one is zero only for a power of two: 8 gives 1000 & 0111 =
    // 0, while 12 gives 1100 & 1011 = 1000 and is refused.
    if (!count || !division || (*division & (*division - 1)) != 0)
        return std::nullopt;

    return (double)*count / (double)*division * modifier;
}

std::optional<double> noteValueMs (std::string_view text, double bpm)
{
    if (!isPositiveFinite (bpm))
        return std::nullopt;
    const auto fraction = parseNoteValue (text);
    if (!fraction)
        return std::nullopt;
    // Example: "1/4" at 120 bpm gives 0.25 * 4 * 60000 / 120 = 500 ms.
    return *fraction * beatsPerWholeNote * msPerMinute / bpm;
}

float lineTimeForDelay (double delayMs, float timeScalePercent)
{
    const double time = delayMs / timeFactorOf (timeScalePercent);
    // A NaN or infinite delay, or a zero factor, falls back to the shortest line time.
    if (!std::isfinite (time))
        return OstrelDsp::minLineTimeMs;
    return (float)std::clamp (time, (double)OstrelDsp::minLineTimeMs, (double)OstrelDsp::maxLineTimeMs);
}

void TapTempo::tap (double seconds) noexcept
{
    // The first tap of a count only records its time; intervals begin with the second tap.
    if (taps == 0 || hasLapsed (seconds))
    {
        reset();
    }
    else
    {
        // Once eight intervals are stored, each new one overwrites the oldest.
        intervals[(size_t)nextInterval] = seconds - lastTapSeconds;
        nextInterval = (nextInterval + 1) % maxIntervals;
        numIntervals = std::min (numIntervals + 1, maxIntervals);
    }
    lastTapSeconds = seconds;
    ++taps;
}

void TapTempo::reset() noexcept
{
    numIntervals = 0;
    nextInterval = 0;
    taps = 0;
}

bool TapTempo::hasLapsed (double seconds) const noexcept
{
    // A clock that went backwards counts as a pause too: the old taps mean nothing then.
    const double since = seconds - lastTapSeconds;
    // A NaN difference fails both comparisons, so it also counts as a lapse.
    return taps > 0 && !(since >= 0.0 && since <= resetAfterSeconds);
}

std::optional<double> TapTempo::bpm() const noexcept
{
    // Four taps give three intervals, the fewest that produce a tempo.
    if (taps < minimumTaps || numIntervals == 0)
        return std::nullopt;

    // At most eight values: an insertion sort of a copy.
    auto sorted = intervals;
    for (int i = 1; i < numIntervals; ++i)
        for (int j = i; j > 0 && sorted[(size_t)j - 1] > sorted[(size_t)j]; --j)
            std::swap (sorted[(size_t)j - 1], sorted[(size_t)j]);
    const int middle = numIntervals / 2;
    // Example: intervals 0.50, 0.52 and 0.90 s give a median of 0.52 s, so the tempo is 60 / 0.52,
    // about 115.4 bpm, and the late tap has no effect.
    const double median = numIntervals % 2 == 1 ? sorted[(size_t)middle]
                                                : 0.5 * (sorted[(size_t)middle - 1] + sorted[(size_t)middle]);
    // Taps at the same instant give a median of zero, which has no tempo.
    if (!(median > 0.0))
        return std::nullopt;
    return 60.0 / median;
}
} // namespace OstrelTempo
