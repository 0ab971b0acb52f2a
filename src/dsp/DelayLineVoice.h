#pragma once

#include "DelayLineParameters.h"
#include "DelayMemory.h"
#include "DspMath.h"
#include "SmoothedValue.h"
#include "StretchMath.h"

#include <cstdint>

// One delay line when it is not part of a group: modulated, filtered feedback delay with
// its own output tap, level, pan and polarity. Runs on the audio thread after prepare().
class DelayLineVoice
{
  public:
    // The delay memory this voice plays through, owned by the engine.
    void attachMemory (DelayMemory& sharedMemory) noexcept { memory = &sharedMemory; }
    // Sets up the voice for the rate (the memory is already sized); message thread.
    void prepare (double sampleRate, int32_t lineIndex);
    // Empties the line and returns its modulation to the start phase.
    void reset() noexcept;
    void setParameters (const DelayLineParameters& parameters) noexcept;

    // Whether the line makes sound this block (switched on and prepared).
    bool isRunning() const noexcept { return active && memory != nullptr && memory->size() >= 3; }

    // Advances the modulation of a line that is processed this block: writes the phase
    // at the start of every sample into phaseOut (when running) and moves on.
    void advanceModulation (float* phaseOut, int32_t numSamples) noexcept;
    // When the voice runs with a steady modulation rate, describes its phase advance so
    // the engine can run it together with others (advancePhases) instead of calling
    // advanceModulation.
    bool describeSteadyModulation (OstrelDsp::PhaseRun& run, float* phaseOut) noexcept;

    // Runs numSamples samples. modPhase holds the phase to modulate with per sample
    // (own or synchronised). Returns false (outputs untouched, meaning silence) when the
    // line is not running; its smoothed values still advance.
    bool process (const float* input, const float* modPhase, const LineFactors& factors, float* left,
                  float* right, float* send, int32_t numSamples) noexcept;

    // The same stretch in steps, so the engine can run the feedback loops of several lines side
    // by side: beginStretch readies the lane (or returns false, advancing the smoothed values,
    // when the line is not running); after the loop, commitStretch takes the memory's write
    // position and the filter states back. writeOutputs needs only what the tap heard, so it may
    // come before the loop when the reads went ahead. Only for stretches canRunStretch accepts.
    bool canRunStretch (int32_t numSamples) const noexcept;
    bool beginStretch (const float* input, const float* modPhase, const LineFactors& factors,
                       int32_t numSamples, OstrelDsp::Stretch::LoopLane& lane) noexcept;
    void commitStretch (const OstrelDsp::Stretch::LoopLane& lane, int32_t numSamples) noexcept;
    void writeOutputs (const OstrelDsp::Stretch::LoopLane& lane, float* left, float* right, float* send,
                       int32_t numSamples) noexcept;

    // Fills the ramps of the next stretch of several voices in one pass (their chains of additions
    // overlap), for the voices' beginStretch and writeOutputs to take instead of filling them one
    // by one. Only for voices whose stretch runs next (running, canRunStretch).
    static void fillRampsTogether (DelayLineVoice* const* voices, int32_t count, int32_t numSamples) noexcept;

    // The longest stretch the stepwise form takes.
    static constexpr int32_t maxStretch = 256;
    // Where the voice keeps the per-sample arrays of a stretch (arenaSamples, the engine's).
    void attachArena (float* scratch) noexcept { arena = scratch; }

    float getPhase() const noexcept { return phase; }
    bool isActive() const noexcept { return active; }
    int32_t getBufferLength() const noexcept { return memory != nullptr ? memory->size() : 0; }

  private:
    template <bool constantValues>
    void run (const float* input, const float* modPhase, const LineFactors& factors, float* left,
              float* right, float* send, int32_t numSamples) noexcept;
    void prepareStretch (const float* input, const float* modPhase, const LineFactors& factors,
                         int32_t numSamples, OstrelDsp::Stretch::LoopLane& lane) noexcept;
    bool valuesFinite() const noexcept;

    // The smoothed values a stretch may take per sample (the modulation rate goes to the phase).
    enum RampedValue
    {
        rampedTime,
        rampedFeedback,
        rampedLevel,
        rampedPan,
        rampedDepth,
        rampedLowCut,
        rampedHighCut,
        rampedTap,
        numRampedValues
    };
    SmoothedValue& rampedValue (RampedValue which) noexcept
    {
        static constexpr SmoothedValue DelayLineVoice::*values[numRampedValues] = {
            &DelayLineVoice::time,    &DelayLineVoice::feedback, &DelayLineVoice::level,
            &DelayLineVoice::pan,     &DelayLineVoice::modDepth, &DelayLineVoice::lowCut,
            &DelayLineVoice::highCut, &DelayLineVoice::tap};
        return this->*values[which];
    }
    // Whether the value moves during the stretch (its ramp may have been filled already).
    bool ramps (RampedValue which) noexcept
    {
        return (rampsFilled & (1u << which)) != 0 || rampedValue (which).isRamping();
    }
    // The stretch's values of one smoothed value: the ramp fillRampsTogether filled, or filled now.
    const float* valuesOf (RampedValue which, int32_t numSamples) noexcept;

    // A loop filter's coefficients for the stretch into out: per sample while its amount ramps
    // (returns stride 1), else the held amount's cached coefficient, -1 while the filter is off
    // (stride 0).
    using StretchCoefficients = void (*) (const float*, float*, int32_t, double) noexcept;
    int32_t loopFilterCoefficients (RampedValue amount, OstrelDsp::CachedFilterCoefficient& cache,
                                    float (*coefficientOf) (float, double),
                                    StretchCoefficients stretchCoefficientsOf, float* out,
                                    int32_t numSamples) noexcept;

    // The arrays in the arena, maxStretch samples each: the stretch's per-sample values, then one
    // array per ramped value.
    enum ArenaArray
    {
        delayArray,
        tapArray,
        feedbackArray,
        lowCutArray,
        highCutArray,
        heardArray,
        fullArray,
        firstRampArray
    };
    float* arena = nullptr;
    uint32_t rampsFilled = 0; // bit per RampedValue: filled for this stretch by fillRampsTogether

  public:
    // Samples of the engine-owned scratch a voice needs for its per-sample arrays.
    static constexpr int32_t arenaSamples = ((int32_t)firstRampArray + (int32_t)numRampedValues) * maxStretch;

  private:
    DelayMemory* memory = nullptr; // the engine's, shared with the other voice of this index
    double sampleRate = 44100.0;
    float sampleRateF = 44100.0f;
    float phase = 0.0f;
    float startPhase = 0.0f;
    float lowCutState = 0.0f;
    float highCutState = 0.0f;
    bool active = true;
    bool snapOnNextUpdate = true;

    SmoothedValue time, feedback, level, pan, modRate, modDepth, lowCut, highCut, tap;

    bool phaseReverse = false;
    int32_t wave = 0;
    DelayLineParameters lastParameters; // as last applied; compared only while no snap is due

    // Values derived from smoothed values, recomputed only when their input changes.
    OstrelDsp::CachedFilterCoefficient lowCutCoefficientCache, highCutCoefficientCache;
    float cachedPan = 2.0f;
    float panLeft = 0.0f, panRight = 0.0f;
};
