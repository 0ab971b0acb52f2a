#pragma once

#include <cstdint>

// One line's parameter snapshot, built by the processor once per block from the
// parameter tree (units already converted: percent values divided by 100).
struct DelayLineParameters
{
    bool enabled = true;
    float timeMs = 1.0f;
    float feedback = 0.0f; // 0..0.95
    float level = 0.0f;    // 0..1
    float pan = 0.0f;      // -1 (left) .. 1 (right)
    float modRateHz = 0.1f;
    float modDepthMs = 0.0f;
    float lowCut = 0.0f;  // 0..10
    float highCut = 0.0f; // 0..10
    bool phaseReverse = false;
    int32_t wave = 0; // 0 Sine, 1 Triangle, 2 Saw Up, 3 Saw Down
    float tap = 1.0f; // 0..1

    bool operator== (const DelayLineParameters&) const = default;
};

// The ten global values as raw parameter values in their own units (dB or percent);
// the engine turns them into smoother targets.
struct GlobalParameters
{
    float inputGainDb = 0.0f;
    float mixPercent = 35.0f;
    float outputGainDb = 0.0f;
    float timeScalePercent = 100.0f;
    float feedbackScalePercent = 100.0f;
    float modDepthScalePercent = 100.0f;
    float stereoWidthPercent = 100.0f;
    float effectLevelPercent = 100.0f;
    float directLevelPercent = 100.0f;
    float directPanPercent = 0.0f;
};
