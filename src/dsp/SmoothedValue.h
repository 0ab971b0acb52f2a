#pragma once

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "StretchMath.h"

// A linear ramp toward a target, advanced one step per sample. Every voice value and
// every global value goes through one of these so that parameter changes never click.
class SmoothedValue
{
  public:
    // Steps a new target takes to arrive; below 1 a new target is taken at once.
    void setRampLength (int32_t steps) noexcept { rampSteps = steps; }
    int32_t getRampLength() const noexcept { return rampSteps; }

    void setTarget (float newTarget) noexcept
    {
        if (isSameTarget (newTarget))
            return;

        if (rampSteps >= 1)
        {
            target = newTarget;
            remainingSteps = rampSteps;
            stepSize = (target - current) / (float)remainingSteps;
        }
        else
        {
            jumpTo (newTarget);
        }
    }

    float getNextValue() noexcept
    {
        if (remainingSteps <= 0)
            return target;

        --remainingSteps;
        if (remainingSteps > 0)
            current += stepSize;
        else
            current = target;
        return current;
    }

    // The next numSamples values into out, exactly as numSamples calls of getNextValue would
    // give them, with the ramp kept in registers.
    void fillNextValues (float* out, int32_t numSamples) noexcept
    {
        float value = current;
        int32_t remaining = remainingSteps;
        const float step = stepSize;
        int32_t i = 0;
        for (; i < numSamples && remaining > 1; ++i)
        {
            --remaining;
            value += step;
            out[i] = value;
        }
        if (i < numSamples && remaining == 1)
        {
            remaining = 0;
            value = target;
            out[i++] = value;
        }
        for (; i < numSamples; ++i)
            out[i] = target;
        current = value;
        remainingSteps = remaining;
    }

    // fillNextValues for several values at once, each into its own array, with the same results.
    // A ramp is a chain of dependent additions; taking the steps of many ramps side by side (in
    // vector lanes where the processor has them) lets their additions overlap. Ramps that go on
    // past the stretch take all their steps side by side; the few that end inside it fill alone.
    static void fillNextValuesTogether (SmoothedValue* const* values, float* const* outs, int32_t count,
                                        int32_t numSamples) noexcept
    {
        constexpr int32_t maxTogether = 64;
        SmoothedValue* together[maxTogether];
        float* arrays[maxTogether];
        float value[maxTogether], step[maxTogether];
        int32_t numTogether = 0;
        auto addAll = [&]
        {
            OstrelDsp::Stretch::addSteps (value, step, arrays, numTogether, numSamples);
            for (int32_t r = 0; r < numTogether; ++r)
            {
                together[r]->current = value[r];
                together[r]->remainingSteps -= numSamples;
            }
            numTogether = 0;
        };
        for (int32_t r = 0; r < count; ++r)
        {
            auto& v = *values[r];
            if (v.remainingSteps <= numSamples)
            {
                v.fillNextValues (outs[r], numSamples);
                continue;
            }
            together[numTogether] = &v;
            arrays[numTogether] = outs[r];
            value[numTogether] = v.current;
            step[numTogether++] = v.stepSize;
            if (numTogether == maxTogether)
                addAll();
        }
        addAll();
    }

    // Advances n samples; only a running ramp needs work, so idle values cost nothing.
    void skip (int32_t numSamples) noexcept
    {
        while (numSamples-- > 0 && remainingSteps > 0)
            getNextValue();
    }

    void jump() noexcept
    {
        current = target;
        remainingSteps = 0;
    }

    void jumpTo (float newTarget) noexcept
    {
        target = newTarget;
        jump();
    }

    bool isRamping() const noexcept { return remainingSteps > 0; }
    float getCurrentValue() const noexcept { return current; }
    float getTargetValue() const noexcept { return target; }
    float getStepSize() const noexcept { return stepSize; }
    int32_t getRemainingSteps() const noexcept { return remainingSteps; }

  private:
    // Changes below float resolution would restart the ramp for nothing.
    bool isSameTarget (float newTarget) const noexcept
    {
        if (!std::isfinite (newTarget) || !std::isfinite (target))
            return newTarget == target;

        const float difference = std::abs (newTarget - target);
        const float largest = std::fmax (std::abs (newTarget), std::abs (target));
        return difference <= FLT_MIN || difference <= FLT_EPSILON * largest;
    }

    float current = 0.0f;
    float target = 0.0f;
    int32_t remainingSteps = 0;
    float stepSize = 0.0f;
    int32_t rampSteps = 0;
};
