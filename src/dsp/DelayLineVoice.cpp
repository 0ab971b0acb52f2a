/*
 * Runs one delay line: smoothed parameters, a modulation phase and a feedback loop that writes
 * into the line's DelayMemory. prepare and reset set the line up. setParameters sets new targets
 * once per block, and advanceModulation fills the phase for the block. Then process runs the whole
 * block; alternatively, a caller driving several lines uses fillRampsTogether, beginStretch, a
 * shared loop, commitStretch and writeOutputs. There are two paths. The stretch path writes
 * per-sample arrays into the arena and hands them to Stretch loops. The fallback, run<false>,
 * works sample by sample. The rampsFilled bitmask tells valuesOf which arena arrays
 * fillRampsTogether has already filled. The cached pan gains are shared by both paths.
 */
#include "DelayLineVoice.h"

#include "DspMath.h"
#include "ModulationPhase.h"
#include "StretchMath.h"

#include <algorithm>
#include <cmath>

using namespace OstrelDsp;

// The rate is clamped to minSampleRateHz. Each line's modulation starts lineIndex ×
// voicePhaseSpacing turns apart, so lines with equal rates do not move in step. Every value gets
// the ramp length for lineRampSeconds at this rate, then jumps so that no ramp is still running
// from before.
void DelayLineVoice::prepare (double newSampleRate, int32_t lineIndex)
{
    sampleRate = std::max (newSampleRate, minSampleRateHz);
    sampleRateF = (float)sampleRate;
    startPhase = (float)((double)lineIndex * voicePhaseSpacing * twoPi);

    const auto steps = rampSteps (sampleRate, lineRampSeconds);
    for (auto* value : {&time, &feedback, &level, &pan, &modRate, &modDepth, &lowCut, &highCut, &tap})
    {
        value->setRampLength (steps);
        value->jump();
    }

    // Coefficients depend on the rate.
    lowCutCoefficientCache.forget();
    highCutCoefficientCache.forget();
    // reset runs last, so the new start phase and a cleared memory take effect together.
    reset();
}

// memory can still be unattached, so it is checked before clearing. snapOnNextUpdate makes the
// next setParameters jump straight to its values instead of ramping from stale ones. Clearing
// rampsFilled means no array filled before the reset is taken as current.
void DelayLineVoice::reset() noexcept
{
    if (memory != nullptr)
        memory->clearAndRewindFor (DelayMemory::Holder::lineVoice);
    lowCutState = 0.0f;
    highCutState = 0.0f;
    phase = startPhase;
    active = true;
    snapOnNextUpdate = true;
    rampsFilled = 0;
}

void DelayLineVoice::setParameters (const DelayLineParameters& p) noexcept
{
    // The same values again change nothing (every target is already set, a switched-off line
    // already dropped its memory); most blocks bring no change, and small blocks come often.
    if (!snapOnNextUpdate && p == lastParameters)
        return;
    lastParameters = p;

    // A switched-off line aims its level at 0, while its other targets still follow the
    // parameters.
    float levelTarget = 0.0f;
    if (p.enabled)
    {
        active = true;
        levelTarget = std::clamp (p.level, 0.0f, 1.0f);
    }
    else
    {
        // Switching off drops the memory at once, so switching on starts empty.
        if (active)
        {
            if (memory != nullptr)
                memory->clearFor (DelayMemory::Holder::lineVoice);
            lowCutState = 0.0f;
            highCutState = 0.0f;
        }
        active = false;
    }

    phaseReverse = p.phaseReverse;
    // Out-of-range wave indices are pinned to the ends; for example, 7 becomes 3 (Saw Down).
    wave = std::clamp (p.wave, (int32_t)0, (int32_t)3);

    // The order must match values below, entry by entry; a swap would feed one parameter's target
    // into another's ramp.
    const float targets[] = {p.timeMs,     p.feedback, levelTarget, p.pan, p.modRateHz,
                             p.modDepthMs, p.lowCut,   p.highCut,   p.tap};
    SmoothedValue* values[] = {&time, &feedback, &level, &pan, &modRate, &modDepth, &lowCut, &highCut, &tap};
    for (int i = 0; i < 9; ++i)
    {
        if (snapOnNextUpdate)
            values[i]->jumpTo (targets[i]);
        else
            values[i]->setTarget (targets[i]);
    }
    // Only the first update after a reset jumps; later updates ramp.
    snapOnNextUpdate = false;
}

bool DelayLineVoice::describeSteadyModulation (PhaseRun& run, float* phaseOut) noexcept
{
    // A line that is not running reports no steady phase, and describeSteadyPhase is not called
    // for it.
    return isRunning() && describeSteadyPhase (run, phase, modRate, sampleRate, phaseOut);
}

void DelayLineVoice::advanceModulation (float* phaseOut, int32_t numSamples) noexcept
{
    // modRate still advances by the block, just as process skips the other values, so every ramp
    // ends at the same time whether the line ran or not.
    if (!isRunning())
    {
        modRate.skip (numSamples);
        return;
    }

    phase = runModulationPhase (phase, modRate, sampleRate, phaseOut, numSamples);
}

bool DelayLineVoice::valuesFinite() const noexcept
{
    // modRate is not checked here; the modulation phase code handles it separately.
    for (const auto* value : {&time, &feedback, &level, &pan, &modDepth, &lowCut, &highCut, &tap})
        if (!std::isfinite (value->getCurrentValue()) || !std::isfinite (value->getTargetValue()))
            return false;
    return true;
}

bool DelayLineVoice::process (const float* input, const float* modPhase, const LineFactors& factors,
                              float* left, float* right, float* send, int32_t numSamples) noexcept
{
    // This is the fast path. If any of its conditions fails, a running line falls back to the
    // per-sample loop below.
    if (isRunning() && canRunStretch (numSamples))
    {
        Stretch::LoopLane lane;
        beginStretch (input, modPhase, factors, numSamples, lane);
        Stretch::runLoop (lane, numSamples);
        commitStretch (lane, numSamples);
        writeOutputs (lane, left, right, send, numSamples);
        return true;
    }
    if (!isRunning())
    {
        for (auto* value : {&time, &feedback, &level, &pan, &modDepth, &lowCut, &highCut, &tap})
            value->skip (numSamples);
        return false;
    }

    memory->wrapWriteIndex();
    // In the fallback every value is read per sample from its ramp (constantValues false), so it
    // handles any mix of ramps and per-sample factors.
    run<false> (input, modPhase, factors, left, right, send, numSamples);
    memory->noteWritten (numSamples);
    return true;
}

template <bool constantValues>
void DelayLineVoice::run (const float* input, const float* modPhase, const LineFactors& factors, float* left,
                          float* right, float* send, int32_t numSamples) noexcept
{
    float* const buffer = memory->data();
    const int32_t length = memory->size();
    // Read distances are clamped to 1..length−2. For example, a 1000-sample memory allows
    // distances up to 998 samples.
    const float maxDistance = (float)(length - 2);
    int32_t writeIndex = memory->writeIndex;
    float lowState = lowCutState;
    float highState = highCutState;
    const float polarity = polarityOf (phaseReverse);
    const int32_t waveIndex = wave;
    const float rate = sampleRateF;

    float timeMs = 0.0f, fb = 0.0f, usableDepth = 0.0f, lvl = 0.0f, tp = 0.0f;
    float lowAmount = 0.0f, highAmount = 0.0f;

    // Turns one set of smoothed values into usable ones. The time and feedback scales come from
    // factors at factorIndex, which is i × stride, so a stride of 0 uses entry 0 for every sample.
    // Depth is limited by usableDepthMs against the time.
    auto deriveValues = [&] (float smoothedTime, float smoothedFeedback, float smoothedDepth,
                             float smoothedLevel, float smoothedPan, float smoothedTap, float smoothedLowCut,
                             float smoothedHighCut, int32_t factorIndex)
    {
        timeMs = scaledLineTimeMs (smoothedTime, factors.time[factorIndex]);
        fb = clampf (smoothedFeedback * factors.feedback[factorIndex], 0.0f, maxFeedback);
        lvl = clampf (smoothedLevel, 0.0f, 1.0f);
        tp = clampf (smoothedTap, 0.0f, 1.0f);
        const float depth = clampf (smoothedDepth, 0.0f, maxModDepthMs) * factors.depthScale[factorIndex];
        usableDepth = usableDepthMs (depth, timeMs);

        // The pan gains are recomputed only when pan changes; pan is capped at 1 only from above.
        const float pn = std::min (smoothedPan, 1.0f);
        if (pn != cachedPan)
        {
            cachedPan = pn;
            const auto gains = panGains (pn);
            panLeft = gains.left;
            panRight = gains.right;
        }
        lowAmount = smoothedLowCut;
        // The coefficient is refreshed only for a filter that is on; at or below filterOffAmount,
        // the filter is skipped in the loop.
        if (lowAmount > filterOffAmount)
            lowCutCoefficientCache.update (lowAmount, lowCutCoefficient, sampleRate);
        highAmount = smoothedHighCut;
        if (highAmount > filterOffAmount)
            highCutCoefficientCache.update (highAmount, highCutCoefficient, sampleRate);
    };

    // Without ramps everything but the modulation is fixed for the whole stretch.
    float fixedDistance = 0.0f, fixedTapDistance = 0.0f;
    bool fixedReadOk = false, fixedTapOk = false, fixedTapIsFull = false;
    // A non-finite delay marks the read as invalid, so y stays 0. The tap listens at tp × d, but
    // never closer than 1 sample. For example, tp 0.5 with d 4800 gives a tap at 2400. When the
    // tap equals the full distance, the full read is reused.
    auto fixDistances = [&]
    {
        const float d = delayInSamples (timeMs, rate);
        fixedReadOk = std::isfinite (d);
        fixedDistance = clampf (d, 1.0f, maxDistance);
        const float tapDistance = std::max (tp * d, 1.0f);
        fixedTapOk = std::isfinite (tapDistance);
        fixedTapDistance = std::min (tapDistance, maxDistance);
        fixedTapIsFull = fixedReadOk && fixedTapOk && fixedTapDistance == fixedDistance;
    };

    if constexpr (constantValues)
    {
        deriveValues (time.getTargetValue(), feedback.getTargetValue(), modDepth.getTargetValue(),
                      level.getTargetValue(), pan.getTargetValue(), tap.getTargetValue(),
                      lowCut.getTargetValue(), highCut.getTargetValue(), 0);
        fixDistances();
    }

    for (int32_t i = 0; i < numSamples; ++i)
    {
        if constexpr (!constantValues)
        {
            const float st = time.getNextValue();
            const float sf = feedback.getNextValue();
            const float sl = level.getNextValue();
            const float sp = pan.getNextValue();
            const float sd = modDepth.getNextValue();
            const float slc = lowCut.getNextValue();
            const float shc = highCut.getNextValue();
            const float stp = tap.getNextValue();
            deriveValues (st, sf, sd, sl, sp, stp, slc, shc, i * factors.stride);
        }

        const float x = input[i];
        float y = 0.0f, yt = 0.0f;
        // When modulated, both distances are recomputed every sample from the wave. Otherwise, the
        // fixed distances are used; in the ramped version they are refreshed each sample.
        if (usableDepth > 0.0f)
        {
            const float m = modulationValue (waveIndex, modPhase[i]);
            const float d = delayInSamples (m * usableDepth + timeMs, rate);
            const float distance = clampf (d, 1.0f, maxDistance);
            // Validity is taken from the unclamped delay, so a NaN delay is not read even after
            // clamping.
            const bool readOk = std::isfinite (d);
            if (readOk)
                y = DelayMemory::read (buffer, length, writeIndex, distance);
            const float tapDistance = std::max (tp * d, 1.0f);
            if (std::isfinite (tapDistance))
            {
                const float clampedTap = std::min (tapDistance, maxDistance);
                yt = (readOk && clampedTap == distance)
                         ? y
                         : DelayMemory::read (buffer, length, writeIndex, clampedTap);
            }
        }
        else
        {
            if constexpr (!constantValues)
                fixDistances();
            if (fixedReadOk)
                y = DelayMemory::read (buffer, length, writeIndex, fixedDistance);
            if (fixedTapIsFull)
                yt = y;
            else if (fixedTapOk)
                yt = DelayMemory::read (buffer, length, writeIndex, fixedTapDistance);
        }

        // The feedback always takes the full read; the output listens at the tap.
        float w = clampf (y * fb + x, -writeLimit, writeLimit);
        // The sample written is clamped to ±writeLimit and filtered before it is stored, so each
        // trip round the loop passes through both filters.
        w = filterLoopSample (w, lowAmount > filterOffAmount, lowCutCoefficientCache.value, lowState,
                              highAmount > filterOffAmount, highCutCoefficientCache.value, highState);
        // The write comes after the reads, so distance 1 gives the sample from the previous step,
        // never the one being written now.
        buffer[writeIndex] = w;
        if (++writeIndex == length)
            writeIndex = 0;

        tapOutputSample (yt, x, lvl, panLeft, panRight, polarity, left[i], right[i], send[i]);
    }

    // The local copies go back to the members, so the next block continues from here.
    memory->writeIndex = writeIndex;
    lowCutState = lowState;
    highCutState = highState;
}

bool DelayLineVoice::canRunStretch (int32_t numSamples) const noexcept
{
    // The loop wants the memory longer than two stretches (true at any sensible rate).
    return arena != nullptr && numSamples <= maxStretch && memory->size() >= 2 * maxStretch && valuesFinite();
}

bool DelayLineVoice::beginStretch (const float* input, const float* modPhase, const LineFactors& factors,
                                   int32_t numSamples, Stretch::LoopLane& lane) noexcept
{
    // Like process for a stopped line, it also drops rampsFilled, so arrays filled by
    // fillRampsTogether are not taken as the next stretch's values.
    if (!isRunning())
    {
        for (auto* value : {&time, &feedback, &level, &pan, &modDepth, &lowCut, &highCut, &tap})
            value->skip (numSamples);
        rampsFilled = 0;
        return false;
    }
    memory->wrapWriteIndex();
    prepareStretch (input, modPhase, factors, numSamples, lane);
    return true;
}

const float* DelayLineVoice::valuesOf (RampedValue which, int32_t numSamples) noexcept
{
    // Each ramped value has its own maxStretch-long slot in the arena. A set bit means
    // fillRampsTogether already filled the slot; the bit is cleared on use, so the next stretch
    // fills it again.
    float* const values = arena + ((int32_t)firstRampArray + (int32_t)which) * maxStretch;
    if ((rampsFilled & (1u << which)) != 0)
        rampsFilled &= ~(1u << which);
    else
        rampedValue (which).fillNextValues (values, numSamples);
    return values;
}

void DelayLineVoice::fillRampsTogether (DelayLineVoice* const* voices, int32_t count,
                                        int32_t numSamples) noexcept
{
    // Up to eight voices at a time: every value that is ramping is collected with its arena slot,
    // and all are filled in one call. Values that hold still get no bit, so valuesOf fills them
    // itself when a stride asks for per-sample arrays.
    constexpr int32_t voicesAtOnce = 8;
    for (int32_t first = 0; first < count; first += voicesAtOnce)
    {
        SmoothedValue* values[voicesAtOnce * numRampedValues];
        float* outs[voicesAtOnce * numRampedValues];
        int32_t numRamps = 0;
        for (int32_t v = first; v < std::min (count, first + voicesAtOnce); ++v)
        {
            auto& voice = *voices[v];
            voice.rampsFilled = 0;
            for (int32_t r = 0; r < numRampedValues; ++r)
            {
                auto& value = voice.rampedValue ((RampedValue)r);
                if (!value.isRamping())
                    continue;
                values[numRamps] = &value;
                outs[numRamps++] = voice.arena + ((int32_t)firstRampArray + r) * maxStretch;
                voice.rampsFilled |= 1u << r;
            }
        }
        SmoothedValue::fillNextValuesTogether (values, outs, numRamps, numSamples);
    }
}

// One stretch of the line, up to its feedback loop. Each value that holds still is worked out
// once; only values that ramp get per-sample arrays, filled in passes the compiler can run in
// vector lanes (pan gains and filter coefficients by the stretch forms of DspMath). The loop
// (Stretch::runLoop, or readAhead and runRecurrences with other lines) takes the delays and
// coefficients from the arena; commitStretch and writeOutputs then finish the stretch.
void DelayLineVoice::prepareStretch (const float* input, const float* modPhase, const LineFactors& factors,
                                     int32_t numSamples, Stretch::LoopLane& lane) noexcept
{
    const int32_t n = numSamples;
    const int32_t stride = factors.stride;
    const float rate = sampleRateF;
    const float maxDistance = (float)(memory->size() - 2);
    const int32_t waveIndex = wave;

    float* const delay = arena + delayArray * maxStretch;
    float* const tapFactor = arena + tapArray * maxStretch;
    lane.delay = delay;
    lane.tapFactor = tapFactor;
    lane.tapStride = 0;
    lane.input = input;
    lane.heard = arena + heardArray * maxStretch;
    lane.full = arena + fullArray * maxStretch;
    lane.memory = memory->data();
    lane.length = memory->size();
    lane.writeIndex = memory->writeIndex;
    lane.maxDistance = maxDistance;
    lane.lowState = lowCutState;
    lane.highState = highCutState;

    float modulation[maxStretch];
    auto modulationOf = [&]
    {
        if (waveIndex == 0)
            Stretch::sinOfPhases (modPhase, modulation, n);
        else
            for (int32_t j = 0; j < n; ++j)
                modulation[j] = modulationValue (waveIndex, modPhase[j]);
    };

    // Per-sample delays are needed when the factors vary (stride ≠ 0) or when time, depth or tap
    // ramps. Otherwise, one held time and depth serve the whole stretch.
    if (stride != 0 || ramps (rampedTime) || ramps (rampedDepth) || ramps (rampedTap))
    {
        const float* const smoothedTime = valuesOf (rampedTime, n);
        const float* const smoothedDepth = valuesOf (rampedDepth, n);
        const float* const smoothedTap = valuesOf (rampedTap, n);
        float timeMs[maxStretch], usable[maxStretch];
        bool anyModulated = false;
        bool tapIsFull = true;
        for (int32_t j = 0; j < n; ++j)
        {
            const float t = scaledLineTimeMs (smoothedTime[j], factors.time[j * stride]);
            const float depth =
                clampf (smoothedDepth[j], 0.0f, maxModDepthMs) * factors.depthScale[j * stride];
            timeMs[j] = t;
            usable[j] = usableDepthMs (depth, t);
            tapFactor[j] = clampf (smoothedTap[j], 0.0f, 1.0f);
            anyModulated = anyModulated || usable[j] > 0.0f;
            // The tap counts as full only if every sample's tap is exactly 1.
            tapIsFull = tapIsFull && tapFactor[j] == 1.0f;
        }
        if (anyModulated)
            modulationOf();

        for (int32_t j = 0; j < n; ++j)
        {
            // m x 0 + time is exactly time, so unmodulated samples skip the modulation.
            const float ms = usable[j] > 0.0f ? modulation[j] * usable[j] + timeMs[j] : timeMs[j];
            delay[j] = delayInSamples (ms, rate);
        }
        lane.tapIsFull = tapIsFull;
        // tapStride 1 makes the loop read tapFactor per sample; the held branch leaves it at 0, so
        // only tapFactor[0] is used.
        lane.tapStride = 1;
    }
    else
    {
        const float timeMs = scaledLineTimeMs (time.getTargetValue(), factors.time[0]);
        const float depth = clampf (modDepth.getTargetValue(), 0.0f, maxModDepthMs) * factors.depthScale[0];
        const float usableDepth = usableDepthMs (depth, timeMs);
        const float tp = clampf (tap.getTargetValue(), 0.0f, 1.0f);
        const float fixedDelay = delayInSamples (timeMs, rate);
        tapFactor[0] = tp;
        lane.tapIsFull = tp == 1.0f;

        if (usableDepth > 0.0f)
        {
            modulationOf();
            // Modulation is used here only when the held depth is usable; otherwise every delay is
            // the same fixed value.
            Stretch::modulatedDelays (modulation, usableDepth, timeMs, rate, delay, n);
        }
        else
        {
            std::fill (delay, delay + n, fixedDelay);
        }
    }

    // Feedback and filter coefficients: one value (stride 0) or one per sample. A negative
    // coefficient marks a filter that is off.
    float* const fb = arena + feedbackArray * maxStretch;
    float* const lowC = arena + lowCutArray * maxStretch;
    float* const highC = arena + highCutArray * maxStretch;
    lane.feedback = fb;
    lane.lowCut = lowC;
    lane.highCut = highC;
    lane.feedbackStride = 0;
    // Per-sample feedback is needed for varying factors or a ramping feedback; otherwise a single
    // clamped value with stride 0 is used.
    if (stride != 0 || ramps (rampedFeedback))
    {
        const float* const smoothedFeedback = valuesOf (rampedFeedback, n);
        for (int32_t j = 0; j < n; ++j)
            fb[j] = clampf (smoothedFeedback[j] * factors.feedback[j * stride], 0.0f, maxFeedback);
        lane.feedbackStride = 1;
    }
    else
    {
        fb[0] = clampf (feedback.getTargetValue() * factors.feedback[0], 0.0f, maxFeedback);
    }
    lane.lowCutStride = loopFilterCoefficients (rampedLowCut, lowCutCoefficientCache, lowCutCoefficient,
                                                Stretch::lowCutCoefficients, lowC, n);
    lane.highCutStride = loopFilterCoefficients (rampedHighCut, highCutCoefficientCache, highCutCoefficient,
                                                 Stretch::highCutCoefficients, highC, n);
}

// Returns the stride the loop reads the coefficients with. A ramping amount gets per-sample
// coefficients from the stretch form (stride 1). A held amount gets one cached coefficient, or −1
// when the filter is off (stride 0).
int32_t DelayLineVoice::loopFilterCoefficients (RampedValue amount, CachedFilterCoefficient& cache,
                                                float (*coefficientOf) (float, double),
                                                StretchCoefficients stretchCoefficientsOf, float* out,
                                                int32_t numSamples) noexcept
{
    if (ramps (amount))
    {
        stretchCoefficientsOf (valuesOf (amount, numSamples), out, numSamples, sampleRate);
        return 1;
    }
    const float held = rampedValue (amount).getTargetValue();
    out[0] = -1.0f;
    if (held > filterOffAmount)
    {
        cache.update (held, coefficientOf, sampleRate);
        out[0] = cache.value;
    }
    return 0;
}

// Run after the loop: the lane holds the write index and filter states it advanced to, and the
// memory notes the samples written.
void DelayLineVoice::commitStretch (const Stretch::LoopLane& lane, int32_t numSamples) noexcept
{
    memory->writeIndex = lane.writeIndex;
    memory->noteWritten (numSamples);
    lowCutState = lane.lowState;
    highCutState = lane.highState;
}

void DelayLineVoice::writeOutputs (const Stretch::LoopLane& lane, float* left, float* right, float* send,
                                   int32_t numSamples) noexcept
{
    // If either level or pan ramps, both are taken per sample; valuesOf fills the one that holds
    // from its held value.
    if (ramps (rampedLevel) || ramps (rampedPan))
    {
        const float* const levels = valuesOf (rampedLevel, numSamples);
        const float* const pans = valuesOf (rampedPan, numSamples);
        Stretch::rampedTapOutputs (lane.heard, lane.input, levels, pans, phaseReverse, left, right, send,
                                   numSamples);
        return;
    }

    // This is the same cached pan-gain step as in run, so gains are recomputed only when pan has
    // changed.
    const float pn = std::min (pan.getTargetValue(), 1.0f);
    if (pn != cachedPan)
    {
        cachedPan = pn;
        const auto gains = panGains (pn);
        panLeft = gains.left;
        panRight = gains.right;
    }
    Stretch::tapOutputs (lane.heard, lane.input, clampf (level.getTargetValue(), 0.0f, 1.0f), panLeft,
                         panRight, phaseReverse, left, right, send, numSamples);
}
