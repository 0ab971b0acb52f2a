#pragma once

#include "DelayLineParameters.h"
#include "DelayMemory.h"
#include "DspMath.h"
#include "OstrelDelayTopology.h"
#include "SmoothedValue.h"

#include <array>
#include <cstdint>

// A run of adjacent lines playing as one multi-tap delay: the head line's time,
// feedback, modulation and filters drive one shared memory, and every line of the group
// reads its own tap from it with its own level, pan and polarity.
class GroupedDelayVoice
{
  public:
    // The delay memory the group plays through, owned by the engine.
    void attachMemory (DelayMemory& sharedMemory) noexcept { memory = &sharedMemory; }
    // Sets up the voice for the rate (the memory is already sized); message thread.
    void prepare (double sampleRate, int32_t index);
    void reset() noexcept;
    void setParameters (const std::array<DelayLineParameters, numLines>& parameters,
                        const OstrelDelayTopology& topology, int32_t index) noexcept;

    // The group makes sound this block: prepared and configured for a valid range.
    bool isRunning() const noexcept
    {
        return memory != nullptr && memory->size() >= 3 && 0 <= groupStart && groupStart < groupEnd &&
               groupEnd < numLines;
    }

    void advanceModulation (float* phaseOut, int32_t numSamples) noexcept;
    // When the voice runs with a steady modulation rate, describes its phase advance so
    // the engine can run it together with others (advancePhases) instead of calling
    // advanceModulation.
    bool describeSteadyModulation (OstrelDsp::PhaseRun& run, float* phaseOut) noexcept;

    // Runs the group. headPhase: the phase the shared delay modulates with; memberPhase[m]:
    // a synchronised phase for line m, or null to follow the head. Adds the members' left
    // and right contributions to left[m]/right[m] and sets send[m] for active members;
    // the caller has cleared those slots.
    bool process (const float* input, const float* headPhase, const float* const* memberPhase,
                  const LineFactors& factors, float* const* left, float* const* right, float* const* send,
                  int32_t numSamples) noexcept;

    float getPhase() const noexcept { return phase; }
    int32_t getGroupStart() const noexcept { return groupStart; }
    int32_t getGroupEnd() const noexcept { return groupEnd; }
    int32_t getBufferLength() const noexcept { return memory != nullptr ? memory->size() : 0; }

  private:
    template <bool constantValues>
    void run (const float* input, const float* headPhase, const float* const* memberPhase,
              const LineFactors& factors, float* const* left, float* const* right, float* const* send,
              int32_t numSamples) noexcept;
    bool runSteady (const float* input, const float* headPhase, const float* const* memberPhase,
                    const LineFactors& factors, float* const* left, float* const* right, float* const* send,
                    int32_t numSamples) noexcept;
    bool anyRamping() const noexcept;

    DelayMemory* memory = nullptr; // the engine's, shared with the other voice of this index
    double sampleRate = 44100.0;
    float sampleRateF = 44100.0f;
    int32_t groupStart = -1;
    int32_t groupEnd = -1;
    float phase = 0.0f;
    float startPhase = 0.0f;
    float lowCutState = 0.0f;
    float highCutState = 0.0f;
    bool snapOnNextUpdate = true;
    int32_t wave = 0;
    std::array<bool, numLines> memberActive{};
    std::array<bool, numLines> memberReverse{};

    SmoothedValue time, feedback, modRate, modDepth, lowCut, highCut;
    std::array<SmoothedValue, numLines> memberLevel, memberPan, memberTap;

    OstrelDsp::CachedFilterCoefficient lowCutCoefficientCache, highCutCoefficientCache;
    std::array<float, numLines> cachedMemberPan{}, memberPanLeft{}, memberPanRight{};
};
