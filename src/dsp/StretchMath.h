#pragma once

#include <cstdint>

// The stretch forms of DspMath (a whole stretch of per-sample values at once) compiled once
// per instruction set and chosen at run time for the processor at hand, so a machine with
// wider vector lanes (AVX2, AVX-512) uses them while any x86-64 still runs the baseline.
// Every form gives the same values bit for bit, whichever instruction set runs it.
namespace OstrelDsp::Stretch
{
void sinOfPhases (const float* phases, float* out, int32_t numSamples) noexcept;
void lowCutCoefficients (const float* amounts, float* out, int32_t numSamples, double sampleRate) noexcept;
void highCutCoefficients (const float* amounts, float* out, int32_t numSamples, double sampleRate) noexcept;
void panGainsOf (const float* pans, float* left, float* right, int32_t numSamples) noexcept;
// count ramps at once: numSamples times, values[r] += steps[r] and the sum goes to outs[r][i], so each
// ramp's values are the same bit for bit as adding its step one sample after another.
void addSteps (float* values, const float* steps, float* const* outs, int32_t count,
               int32_t numSamples) noexcept;
// The read distances of a stretch of a line held at timeMs and modulated by depthMs (delayInSamples).
void modulatedDelays (const float* modulation, float depthMs, float timeMs, float sampleRate, float* delays,
                      int32_t numSamples) noexcept;
// A line's outputs for a stretch of what its tap heard (tapOutputSample per sample): with level and
// pan gains held, or, while level or pan ramp, from their per-sample smoothed values (level clamped
// to [0, 1], pan limited to 1, gains by panGainsInLanes).
void tapOutputs (const float* heard, const float* input, float level, float gainLeft, float gainRight,
                 bool reverse, float* left, float* right, float* send, int32_t numSamples) noexcept;
void rampedTapOutputs (const float* heard, const float* input, const float* levels, const float* pans,
                       bool reverse, float* left, float* right, float* send, int32_t numSamples) noexcept;

// One line's share of a stretch (at most 256 samples) whose feedback loop may run side by side
// with other lines'. The loop of a line reads its memory `delay` samples behind the write position (full
// read) and at `tapFactor` times that (tap read), mixes the full read times `feedback` with `input` into the
// memory through the two loop filters, and hands out what the tap heard. Per-sample values come
// with a stride: 1 for one value per sample, 0 for one value for the whole stretch. Per-sample
// arrays (input, full and the values with stride 1) are readable up to the stretch's length
// rounded up to eight samples: the lanes take eight samples at a time.
struct LoopLane
{
    const float* delay = nullptr; // in samples, before clamping to the memory; not finite: silence
    const float* tapFactor = nullptr;
    const float* feedback = nullptr;
    const float* lowCut = nullptr; // filter coefficients; negative while the filter is off
    const float* highCut = nullptr;
    const float* input = nullptr;
    float* heard = nullptr;
    float* full = nullptr; // the full reads, when they go before the recurrence (readAhead)
    int32_t tapStride = 0, feedbackStride = 0, lowCutStride = 0, highCutStride = 0;
    bool tapIsFull = true; // the tap reads where the full read does
    float* memory = nullptr;
    int32_t length = 0;     // of the memory; longer than two stretches
    int32_t writeIndex = 0; // below length; advanced by the stretch
    float maxDistance = 0.0f;
    float lowState = 0.0f, highState = 0.0f; // advanced by the stretch
};

// Where every read of a line's stretch lies farther back than the stretch reaches, the reads
// can go before the recurrence (the feedback mix, the filters and the writes): readAhead then
// fills lane.full and lane.heard and returns true, else it does nothing and returns false.
bool readAhead (LoopLane& lane, int32_t numSamples) noexcept;
// The recurrences of count lines whose reads went ahead, side by side in vector lanes (eight
// lines to a vector where the processor has them). Each line's result is exactly runLoop's.
void runRecurrences (LoopLane* const* lanes, int32_t count, int32_t numSamples) noexcept;
// The recurrence of one line whose reads went ahead.
void runRecurrence (LoopLane& lane, int32_t numSamples) noexcept;
// One line's whole loop, sample by sample: the form the others follow, and the one for a line
// that reads closer than its stretch reaches or when lanes are switched off.
void runLoop (LoopLane& lane, int32_t numSamples) noexcept;
// For tests and benchmarks: run every line's whole loop and ramps on its own (false) or reads
// ahead, recurrences and ramps side by side where they can (true, the default).
void useLanes (bool lanes) noexcept;
bool lanesEnabled() noexcept;

// Lets Highway choose the instruction set now (message thread, from prepare), so the audio
// thread's first stretch does not.
void chooseInstructionSet() noexcept;

// For tests and benchmarks: restrict the choice to the baseline instruction set (true) or
// let the best one the processor supports run again (false).
void useBaselineOnly (bool baselineOnly) noexcept;
// The instruction set the stretch forms run with now ("AVX2", "SSE4", ...).
const char* activeInstructionSet() noexcept;
} // namespace OstrelDsp::Stretch
