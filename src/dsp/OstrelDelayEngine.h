#pragma once

// The engine as the processor sees it: the processor relies on these public signatures;
// members and private helpers may change freely.

#include "DelayLineParameters.h"
#include "DelayLineVoice.h"
#include "GroupedDelayVoice.h"
#include "OstrelDelayTopology.h"
#include "SmoothedValue.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class OstrelDelayEngine
{
  public:
    OstrelDelayEngine();
    // The voices point into the engine's own delay memory.
    OstrelDelayEngine (const OstrelDelayEngine&) = delete;
    OstrelDelayEngine& operator= (const OstrelDelayEngine&) = delete;

    // prepareToPlay: sizes all delay memory for the rate (allocates) and resets.
    void prepare (double sampleRate);
    // Clears all delay memory and returns modulation phases to their start.
    void reset();

    // Once per block, after the parameter and topology snapshot: global smoother
    // targets, the group-change check and the voice updates. Never allocates.
    void beginBlock (const GlobalParameters& globals, const std::array<DelayLineParameters, numLines>& lines,
                     const OstrelDelayTopology& topology);

    // Processes the block in place. channels[0..numBufferChannels) are the buffer's
    // channels; totalInputs/totalOutputs are the processor's bus channel counts.
    void process (float* const* channels, int numBufferChannels, int totalInputs, int totalOutputs,
                  int numSamples);

    double getSampleRate() const noexcept;

    // Delay memory held by this instance, in bytes (eight memories, each shared by a line's
    // own voice and the grouped voice of the same index).
    size_t getDelayMemoryBytes() const noexcept;
    // Everything the instance holds: the object, its delay memory and its scratch.
    size_t getHeldMemoryBytes() const noexcept;
    // Samples in one voice's delay memory at the prepared rate.
    int32_t getLineBufferLength() const noexcept;

  private:
    enum GlobalIndex
    {
        inputGainIndex,
        mixIndex,
        outputGainIndex,
        timeFactorIndex,
        feedbackFactorIndex,
        depthScaleIndex,
        widthIndex,
        effectLevelIndex,
        directLevelIndex,
        directPanIndex,
        numGlobals
    };

    // Routing read from the block's topology snapshot, used by every sample of the block.
    struct LineRouting
    {
        int32_t effectiveGroupStart = -1;
        bool head = false;
        bool skipped = false;
        int32_t input = -1;
        int32_t sync = -1;
        float syncOffset = 0.0f;
    };

    void processChunk (float* const* channels, int inputs, int outputs, int offset, int numSamples) noexcept;
    void computeGlobals (int numSamples) noexcept;
    const float* sourcePhase (int line, int numSamples) noexcept;

    // One allocation for the eight memories, so one instance holds eight delay buffers.
    std::vector<float> delayStorage;
    std::array<DelayMemory, numLines> delayMemory;

    std::array<DelayLineVoice, numLines> lines;
    std::array<GroupedDelayVoice, numLines> groups;
    std::array<int32_t, numLines> previousGroupStart{};
    double sampleRate = 44100.0;
    bool snapGlobalSmoothers = true;
    bool topologySeen = false;
    std::array<SmoothedValue, numGlobals> globalSmoothers;

    std::array<LineRouting, numLines> routing{};

    // Scratch for one stretch of at most chunkSamples samples, allocated at construction.
    static constexpr int chunkSamples = 256;
    std::vector<float> scratch;
    float* monoInput = nullptr;
    float* gainedInput = nullptr;
    float* zeros = nullptr;
    float* wetLeft = nullptr;
    float* wetRight = nullptr;
    std::array<float*, numGlobals> globalValues{};
    std::array<float*, numLines> linePhase{}, groupPhase{}, syncedPhase{}, constantPhase{};
    std::array<float*, numLines> slotLeft{}, slotRight{}, slotSend{};
    bool globalsRamping = false;
    std::array<float, numGlobals> globalConstants{};
    std::array<bool, numLines> lineModulationRan{}, groupModulationRan{};
};
