#pragma once

#include <array>
#include <optional>
#include <string_view>

// Tempo without a tempo parameter: a sound designed at one tempo is played at another by
// moving Time Scale, note values become line times, and taps become a tempo. Plain
// functions of plain numbers, so the editor, the processor and the command-line tool
// all compute the same values.
namespace OstrelTempo
{
inline constexpr double defaultReferenceBpm = 120.0;
inline constexpr double minReferenceBpm = 60.0;
inline constexpr double maxReferenceBpm = 240.0;

// What Time Scale can do: its range and step in percent, and the factors the time curve
// gives at the two ends.
inline constexpr double minTimeScalePercent = 25.0;
inline constexpr double maxTimeScalePercent = 400.0;
inline constexpr double timeScaleStepPercent = 0.01;
inline constexpr double minTimeFactor = 0.5;
inline constexpr double maxTimeFactor = 2.5;

// The delay-time factor of a Time Scale value, exactly as the engine computes it.
double timeFactorOf (float timeScalePercent);

// The inverse of the time curve: the Time Scale value on the parameter's step whose factor
// is nearest to `factor`. Factors beyond the curve give its ends; a non-finite one gives 100.
float timeScaleForFactor (double factor);

struct TempoScaling
{
    bool reachable = false;
    // When reachable: the Time Scale value to set and the factor it gives.
    float timeScalePercent = 100.0f;
    double factor = 1.0;
    // When refused because the tempo is out of reach: the reachable tempo nearest to the
    // one asked for. 0 when a tempo was not a positive finite number.
    double nearestTempoBpm = 0.0;
};

// "Designed at designBpm, play at targetBpm": the Time Scale whose factor is
// designBpm / targetBpm. Refused when that ratio lies outside the curve's 0.5 to 2.5.
TempoScaling scaleToTempo (double designBpm, double targetBpm);

// A note value as a fraction of a whole note: "1/4", "1/8." (dotted), "1/8t" (triplet),
// "3/16" (several of a value). The numerator is 1 to 64, the denominator a power of two
// from 1 to 128. Anything else gives nothing.
std::optional<double> parseNoteValue (std::string_view text);

// The length in milliseconds of a note value at a tempo (a quarter note is one beat).
std::optional<double> noteValueMs (std::string_view text, double bpm);

// The line Time that makes a line heard at `delayMs` under a Time Scale value, held within
// the Time parameter's range.
float lineTimeForDelay (double delayMs, float timeScalePercent);

// Counts taps into a tempo: the median of the last intervals, so one late or early tap
// does not pull the result. A pause longer than resetAfterSeconds starts a new count.
class TapTempo
{
  public:
    static constexpr double resetAfterSeconds = 2.0;
    static constexpr int minimumTaps = 4;
    static constexpr int maxIntervals = 8;

    // A tap at `seconds` on any steadily increasing clock.
    void tap (double seconds) noexcept;
    void reset() noexcept;

    int tapCount() const noexcept { return taps; }
    // Whether a tap at `seconds` would start a new count.
    bool hasLapsed (double seconds) const noexcept;
    // The tempo of the current count, once it has minimumTaps taps.
    std::optional<double> bpm() const noexcept;

  private:
    std::array<double, maxIntervals> intervals{};
    int numIntervals = 0;
    int nextInterval = 0;
    int taps = 0;
    double lastTapSeconds = 0.0;
};
} // namespace OstrelTempo
