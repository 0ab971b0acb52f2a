#pragma once

// API CONTRACT used by the processor. The DSP implementation may add members and
// private helpers, but keeps these public signatures.

#include "DelayLineParameters.h"
#include "OstrelDelayTopology.h"

#include <array>

class OstrelDelayEngine
{
public:
    OstrelDelayEngine();

    // prepareToPlay: sizes all delay memory for the rate (allocates) and resets.
    void prepare (double sampleRate);
    // Clears all delay memory and returns modulation phases to their start.
    void reset();

    // Once per block, after the parameter and topology snapshot: global smoother
    // targets, the group-change check and the voice updates. Never allocates.
    void beginBlock (const GlobalParameters& globals, const std::array<DelayLineParameters, 8>& lines,
                     const OstrelDelayTopology& topology);

    // Processes the block in place. channels[0..numBufferChannels) are the buffer's
    // channels; totalInputs/totalOutputs are the processor's bus channel counts.
    void process (float* const* channels, int numBufferChannels, int totalInputs, int totalOutputs,
                  int numSamples);

    double getSampleRate() const noexcept;
};
