// Compiled once per instruction set by Highway's foreach_target: the loops are the plain ones
// of DspMath, vectorised by the compiler for each target; Highway picks the best target the
// processor supports at the first call.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "dsp/StretchMath.cpp"
#include <hwy/foreach_target.h> // must come before highway.h

#include <hwy/highway.h>

#include "dsp/DspMath.h"
#include "dsp/StretchMath.h"

HWY_BEFORE_NAMESPACE();
namespace OstrelDsp::Stretch::HWY_NAMESPACE
{
void SinOfPhases (const float* phases, float* out, int32_t numSamples)
{
    OstrelDsp::sinOfPhases (phases, out, numSamples);
}

void LowCutCoefficients (const float* amounts, float* out, int32_t numSamples, double sampleRate)
{
    OstrelDsp::lowCutCoefficients (amounts, out, numSamples, sampleRate);
}

void HighCutCoefficients (const float* amounts, float* out, int32_t numSamples, double sampleRate)
{
    OstrelDsp::highCutCoefficients (amounts, out, numSamples, sampleRate);
}

void PanGainsOf (const float* pans, float* left, float* right, int32_t numSamples)
{
    OstrelDsp::panGainsOf (pans, left, right, numSamples);
}
} // namespace OstrelDsp::Stretch::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace OstrelDsp::Stretch
{
HWY_EXPORT (SinOfPhases);
HWY_EXPORT (LowCutCoefficients);
HWY_EXPORT (HighCutCoefficients);
HWY_EXPORT (PanGainsOf);

void sinOfPhases (const float* phases, float* out, int32_t numSamples) noexcept
{
    HWY_DYNAMIC_DISPATCH (SinOfPhases) (phases, out, numSamples);
}

void lowCutCoefficients (const float* amounts, float* out, int32_t numSamples, double sampleRate) noexcept
{
    HWY_DYNAMIC_DISPATCH (LowCutCoefficients) (amounts, out, numSamples, sampleRate);
}

void highCutCoefficients (const float* amounts, float* out, int32_t numSamples, double sampleRate) noexcept
{
    HWY_DYNAMIC_DISPATCH (HighCutCoefficients) (amounts, out, numSamples, sampleRate);
}

void panGainsOf (const float* pans, float* left, float* right, int32_t numSamples) noexcept
{
    HWY_DYNAMIC_DISPATCH (PanGainsOf) (pans, left, right, numSamples);
}

void chooseInstructionSet() noexcept
{
    HWY_DYNAMIC_DISPATCH (SinOfPhases) (nullptr, nullptr, 0);
}

void useBaselineOnly (bool baselineOnly) noexcept
{
    hwy::SetSupportedTargetsForTest (baselineOnly ? HWY_STATIC_TARGET : 0);
}

const char* activeInstructionSet() noexcept
{
    // Lower bits are better targets: the dispatch takes the lowest one supported.
    const int64_t targets = hwy::SupportedTargets() & HWY_TARGETS;
    return hwy::TargetName (targets & -targets);
}
} // namespace OstrelDsp::Stretch
#endif
