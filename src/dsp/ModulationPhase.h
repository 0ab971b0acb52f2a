#pragma once

#include "DspMath.h"
#include "SmoothedValue.h"

#include <cstdint>

namespace OstrelDsp
{
// Writes the modulation phase of each sample of a stretch into phaseOut (the phase each
// sample reads, before it advances) and returns the phase after the stretch. The rate
// is taken per sample only while it ramps.
inline float runModulationPhase (float phase, SmoothedValue& modRate, double sampleRate, float* phaseOut,
                                 int32_t numSamples) noexcept
{
    if (!modRate.isRamping())
    {
        const float increment =
            phaseIncrement (clampf (modRate.getTargetValue(), 0.0f, maxModRateHz), sampleRate);
        for (int32_t i = 0; i < numSamples; ++i)
        {
            phaseOut[i] = phase;
            phase += increment;
            while (phase >= twoPiF)
                phase -= twoPiF;
        }
        return phase;
    }

    for (int32_t i = 0; i < numSamples; ++i)
    {
        phaseOut[i] = phase;
        phase += phaseIncrement (clampf (modRate.getNextValue(), 0.0f, maxModRateHz), sampleRate);
        while (phase >= twoPiF)
            phase -= twoPiF;
    }
    return phase;
}

// A voice whose rate holds still can have its phase advanced together with others'
// (advancePhases); describes that run, or returns false while the rate ramps.
inline bool describeSteadyPhase (PhaseRun& run, float& phase, const SmoothedValue& modRate, double sampleRate,
                                 float* phaseOut) noexcept
{
    if (modRate.isRamping())
        return false;
    run.phase = &phase;
    run.increment = phaseIncrement (clampf (modRate.getTargetValue(), 0.0f, maxModRateHz), sampleRate);
    run.out = phaseOut;
    return true;
}
} // namespace OstrelDsp
