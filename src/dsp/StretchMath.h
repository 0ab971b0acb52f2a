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

// Lets Highway choose the instruction set now (message thread, from prepare), so the audio
// thread's first stretch does not.
void chooseInstructionSet() noexcept;

// For tests and benchmarks: restrict the choice to the baseline instruction set (true) or
// let the best one the processor supports run again (false).
void useBaselineOnly (bool baselineOnly) noexcept;
// The instruction set the stretch forms run with now ("AVX2", "SSE4", ...).
const char* activeInstructionSet() noexcept;
} // namespace OstrelDsp::Stretch
