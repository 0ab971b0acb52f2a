#include "DelayLineVoice.h"

#include "DspMath.h"
#include "ModulationPhase.h"
#include "StretchMath.h"

#include <algorithm>
#include <cmath>

using namespace OstrelDsp;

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
    reset();
}

void DelayLineVoice::reset() noexcept
{
    if (memory != nullptr)
        memory->clearAndRewindFor (DelayMemory::Holder::lineVoice);
    lowCutState = 0.0f;
    highCutState = 0.0f;
    phase = startPhase;
    active = true;
    snapOnNextUpdate = true;
}

void DelayLineVoice::setParameters (const DelayLineParameters& p) noexcept
{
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
    wave = std::clamp (p.wave, (int32_t)0, (int32_t)3);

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
    snapOnNextUpdate = false;
}

bool DelayLineVoice::describeSteadyModulation (PhaseRun& run, float* phaseOut) noexcept
{
    return isRunning() && describeSteadyPhase (run, phase, modRate, sampleRate, phaseOut);
}

void DelayLineVoice::advanceModulation (float* phaseOut, int32_t numSamples) noexcept
{
    if (!isRunning())
    {
        modRate.skip (numSamples);
        return;
    }

    phase = runModulationPhase (phase, modRate, sampleRate, phaseOut, numSamples);
}

bool DelayLineVoice::valuesFinite() const noexcept
{
    for (const auto* value : {&time, &feedback, &level, &pan, &modDepth, &lowCut, &highCut, &tap})
        if (!std::isfinite (value->getCurrentValue()) || !std::isfinite (value->getTargetValue()))
            return false;
    return true;
}

bool DelayLineVoice::process (const float* input, const float* modPhase, const LineFactors& factors,
                              float* left, float* right, float* send, int32_t numSamples) noexcept
{
    if (!isRunning())
    {
        for (auto* value : {&time, &feedback, &level, &pan, &modDepth, &lowCut, &highCut, &tap})
            value->skip (numSamples);
        return false;
    }

    memory->wrapWriteIndex();
    // runStretch wants the memory longer than two stretches (true at any sensible rate).
    if (numSamples <= maxStretch && memory->size() >= 2 * maxStretch && valuesFinite())
        runStretch (input, modPhase, factors, left, right, send, numSamples);
    else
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
    const float maxDistance = (float)(length - 2);
    int32_t writeIndex = memory->writeIndex;
    float lowState = lowCutState;
    float highState = highCutState;
    const bool reverse = phaseReverse;
    const int32_t waveIndex = wave;
    const float rate = sampleRateF;

    float timeMs = 0.0f, fb = 0.0f, usableDepth = 0.0f, lvl = 0.0f, tp = 0.0f;
    float lowAmount = 0.0f, highAmount = 0.0f;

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

        const float pn = std::min (smoothedPan, 1.0f);
        if (pn != cachedPan)
        {
            cachedPan = pn;
            const auto gains = panGains (pn);
            panLeft = gains.left;
            panRight = gains.right;
        }
        lowAmount = smoothedLowCut;
        if (lowAmount > filterOffAmount)
            lowCutCoefficientCache.update (lowAmount, lowCutCoefficient, sampleRate);
        highAmount = smoothedHighCut;
        if (highAmount > filterOffAmount)
            highCutCoefficientCache.update (highAmount, highCutCoefficient, sampleRate);
    };

    // Without ramps everything but the modulation is fixed for the whole stretch.
    float fixedDistance = 0.0f, fixedTapDistance = 0.0f;
    bool fixedReadOk = false, fixedTapOk = false, fixedTapIsFull = false;
    auto fixDistances = [&]
    {
        const float d = clampf (timeMs, minLineTimeMs, maxReadTimeMs) * 0.001f * rate;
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
        if (usableDepth > 0.0f)
        {
            const float m = modulationValue (waveIndex, modPhase[i]);
            const float d = clampf (m * usableDepth + timeMs, minLineTimeMs, maxReadTimeMs) * 0.001f * rate;
            const float distance = clampf (d, 1.0f, maxDistance);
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
        w = filterLoopSample (w, lowAmount > filterOffAmount, lowCutCoefficientCache.value, lowState,
                              highAmount > filterOffAmount, highCutCoefficientCache.value, highState);
        buffer[writeIndex] = w;
        if (++writeIndex == length)
            writeIndex = 0;

        float s = lvl * yt;
        if (reverse)
            s = -s;
        left[i] = s * panLeft;
        right[i] = s * panRight;
        send[i] = clampf (sendGain * s + x, -writeLimit, writeLimit);
    }

    memory->writeIndex = writeIndex;
    lowCutState = lowState;
    highCutState = highState;
}

// One stretch of the line. Each value that holds still is worked out once; only values that
// ramp get per-sample arrays, filled in passes the compiler can run in vector lanes (pan
// gains and filter coefficients by the stretch forms of DspMath). Then three simple loops:
// read positions (no memory access), the feedback loop with its filters, and the outputs.
void DelayLineVoice::runStretch (const float* input, const float* modPhase, const LineFactors& factors,
                                 float* left, float* right, float* send, int32_t numSamples) noexcept
{
    const int32_t n = numSamples;
    const int32_t stride = factors.stride;
    const float rate = sampleRateF;
    float* const buffer = memory->data();
    const int32_t length = memory->size();
    const float maxDistance = (float)(length - 2);
    const int32_t waveIndex = wave;

    // Read positions: delay time, usable depth and tap.
    int32_t fullIndex[maxStretch], tapIndex[maxStretch];
    float fullFraction[maxStretch], tapFraction[maxStretch], valid[maxStretch];
    float modulation[maxStretch];
    bool tapIsFull = true;

    const int32_t startIndex = memory->writeIndex;
    // Position `distance` behind the write position of sample j, split into index and fraction
    // as DelayMemory::read does. Without a wrap of the write position inside the loop the
    // compiler runs these passes in vector lanes: the unwrapped position exceeds the length by
    // less than a stretch, and the distance is below the length, so one correction suffices.
    auto locate = [length, startIndex] (int32_t j, float distance, int32_t& index, float& fraction)
    {
        const int32_t whole = (int32_t)distance;
        const float part = distance - (float)whole;
        const bool between = part > 0.0f;
        const int32_t i = startIndex + j - whole - (between ? 1 : 0);
        index = i < 0 ? i + length : (i >= length ? i - length : i);
        fraction = between ? 1.0f - part : 0.0f;
    };
    // Full and tap read positions of a stretch of delays in samples (a delay that is not
    // finite reads nothing); tap factors per sample (stride 1) or one for all (stride 0).
    float delay[maxStretch];
    auto locateStretch = [&] (const float* tapFactor, int32_t tapStride)
    {
        for (int32_t j = 0; j < n; ++j)
        {
            const float d = delay[j];
            const bool ok = std::isfinite (d);
            valid[j] = ok ? 1.0f : 0.0f;
            locate (j, ok ? clampf (d, 1.0f, maxDistance) : 1.0f, fullIndex[j], fullFraction[j]);
        }
        if (tapIsFull)
            return;
        for (int32_t j = 0; j < n; ++j)
        {
            const float d = delay[j];
            const bool ok = std::isfinite (d);
            locate (j, ok ? std::min (std::max (tapFactor[j * tapStride] * d, 1.0f), maxDistance) : 1.0f,
                    tapIndex[j], tapFraction[j]);
        }
    };
    auto modulationOf = [&]
    {
        if (waveIndex == 0)
            Stretch::sinOfPhases (modPhase, modulation, n);
        else
            for (int32_t j = 0; j < n; ++j)
                modulation[j] = modulationValue (waveIndex, modPhase[j]);
    };

    if (stride != 0 || time.isRamping() || modDepth.isRamping() || tap.isRamping())
    {
        float timeMs[maxStretch], usable[maxStretch], tp[maxStretch];
        time.fillNextValues (timeMs, n);
        modDepth.fillNextValues (usable, n);
        tap.fillNextValues (tp, n);
        bool anyModulated = false;
        for (int32_t j = 0; j < n; ++j)
        {
            const float t = scaledLineTimeMs (timeMs[j], factors.time[j * stride]);
            const float depth = clampf (usable[j], 0.0f, maxModDepthMs) * factors.depthScale[j * stride];
            timeMs[j] = t;
            usable[j] = usableDepthMs (depth, t);
            tp[j] = clampf (tp[j], 0.0f, 1.0f);
            anyModulated = anyModulated || usable[j] > 0.0f;
            tapIsFull = tapIsFull && tp[j] == 1.0f;
        }
        if (anyModulated)
            modulationOf();

        for (int32_t j = 0; j < n; ++j)
        {
            // m x 0 + time is exactly time, so unmodulated samples skip the modulation.
            const float ms = usable[j] > 0.0f ? modulation[j] * usable[j] + timeMs[j] : timeMs[j];
            delay[j] = clampf (ms, minLineTimeMs, maxReadTimeMs) * 0.001f * rate;
        }
        locateStretch (tp, 1);
    }
    else
    {
        const float timeMs = scaledLineTimeMs (time.getTargetValue(), factors.time[0]);
        const float depth = clampf (modDepth.getTargetValue(), 0.0f, maxModDepthMs) * factors.depthScale[0];
        const float usableDepth = usableDepthMs (depth, timeMs);
        const float tp = clampf (tap.getTargetValue(), 0.0f, 1.0f);
        const bool modulated = usableDepth > 0.0f;
        const float fixedDelay = clampf (timeMs, minLineTimeMs, maxReadTimeMs) * 0.001f * rate;
        const float fixedDistance = clampf (fixedDelay, 1.0f, maxDistance);
        const float fixedTapDistance = std::min (std::max (tp * fixedDelay, 1.0f), maxDistance);
        tapIsFull = tp == 1.0f || (!modulated && fixedTapDistance == fixedDistance);

        if (modulated)
        {
            modulationOf();
            for (int32_t j = 0; j < n; ++j)
                delay[j] = clampf (modulation[j] * usableDepth + timeMs, minLineTimeMs, maxReadTimeMs) *
                           0.001f * rate;
            locateStretch (&tp, 0);
        }
        else
        {
            for (int32_t j = 0; j < n; ++j)
            {
                valid[j] = 1.0f;
                locate (j, fixedDistance, fullIndex[j], fullFraction[j]);
                if (!tapIsFull)
                    locate (j, fixedTapDistance, tapIndex[j], tapFraction[j]);
            }
        }
    }

    // Feedback and filter coefficients: one value (stride 0) or one per sample. A negative
    // coefficient marks a filter that is off.
    float fbRamp[maxStretch], lowRamp[maxStretch], highRamp[maxStretch], amounts[maxStretch];
    float fbValue, lowValue, highValue;
    const float* fb = &fbValue;
    const float* lowC = &lowValue;
    const float* highC = &highValue;
    int32_t fbStride = 0, lowStride = 0, highStride = 0;
    if (stride != 0 || feedback.isRamping())
    {
        feedback.fillNextValues (fbRamp, n);
        for (int32_t j = 0; j < n; ++j)
            fbRamp[j] = clampf (fbRamp[j] * factors.feedback[j * stride], 0.0f, maxFeedback);
        fb = fbRamp;
        fbStride = 1;
    }
    else
    {
        fbValue = clampf (feedback.getTargetValue() * factors.feedback[0], 0.0f, maxFeedback);
    }
    if (lowCut.isRamping())
    {
        lowCut.fillNextValues (amounts, n);
        Stretch::lowCutCoefficients (amounts, lowRamp, n, sampleRate);
        lowC = lowRamp;
        lowStride = 1;
    }
    else
    {
        const float amount = lowCut.getTargetValue();
        lowValue = -1.0f;
        if (amount > filterOffAmount)
        {
            lowCutCoefficientCache.update (amount, lowCutCoefficient, sampleRate);
            lowValue = lowCutCoefficientCache.value;
        }
    }
    if (highCut.isRamping())
    {
        highCut.fillNextValues (amounts, n);
        Stretch::highCutCoefficients (amounts, highRamp, n, sampleRate);
        highC = highRamp;
        highStride = 1;
    }
    else
    {
        const float amount = highCut.getTargetValue();
        highValue = -1.0f;
        if (amount > filterOffAmount)
        {
            highCutCoefficientCache.update (amount, highCutCoefficient, sampleRate);
            highValue = highCutCoefficientCache.value;
        }
    }

    // The feedback loop: read, filter and write back, sample by sample, since each write feeds
    // later reads of the same stretch when the delay is shorter than the stretch.
    float heard[maxStretch];
    int32_t writeIndex = startIndex;
    float lowState = lowCutState;
    float highState = highCutState;
    for (int32_t j = 0; j < n; ++j)
    {
        const int32_t i = fullIndex[j];
        const int32_t next = i + 1 == length ? 0 : i + 1;
        const float a = buffer[i];
        const float y = (a + fullFraction[j] * (buffer[next] - a)) * valid[j];
        if (tapIsFull)
        {
            heard[j] = y;
        }
        else
        {
            const int32_t ti = tapIndex[j];
            const int32_t tnext = ti + 1 == length ? 0 : ti + 1;
            const float ta = buffer[ti];
            heard[j] = (ta + tapFraction[j] * (buffer[tnext] - ta)) * valid[j];
        }

        float w = clampf (y * fb[j * fbStride] + input[j], -writeLimit, writeLimit);
        const float lc = lowC[j * lowStride];
        const float hc = highC[j * highStride];
        w = filterLoopSample (w, lc >= 0.0f, lc, lowState, hc >= 0.0f, hc, highState);
        buffer[writeIndex] = w;
        if (++writeIndex == length)
            writeIndex = 0;
    }
    memory->writeIndex = writeIndex;
    lowCutState = lowState;
    highCutState = highState;

    // Outputs last: level and pan need only the samples the loop produced.
    const bool reverse = phaseReverse;
    if (level.isRamping() || pan.isRamping())
    {
        float lvl[maxStretch], gainLeft[maxStretch], gainRight[maxStretch];
        level.fillNextValues (lvl, n);
        pan.fillNextValues (amounts, n);
        for (int32_t j = 0; j < n; ++j)
        {
            lvl[j] = clampf (lvl[j], 0.0f, 1.0f);
            amounts[j] = std::min (amounts[j], 1.0f);
        }
        Stretch::panGainsOf (amounts, gainLeft, gainRight, n);
        for (int32_t j = 0; j < n; ++j)
        {
            const float s = reverse ? -(lvl[j] * heard[j]) : lvl[j] * heard[j];
            left[j] = s * gainLeft[j];
            right[j] = s * gainRight[j];
            send[j] = clampf (sendGain * s + input[j], -writeLimit, writeLimit);
        }
    }
    else
    {
        const float lvl = clampf (level.getTargetValue(), 0.0f, 1.0f);
        const float pn = std::min (pan.getTargetValue(), 1.0f);
        if (pn != cachedPan)
        {
            cachedPan = pn;
            const auto gains = panGains (pn);
            panLeft = gains.left;
            panRight = gains.right;
        }
        const float gainLeft = panLeft;
        const float gainRight = panRight;
        for (int32_t j = 0; j < n; ++j)
        {
            const float s = reverse ? -(lvl * heard[j]) : lvl * heard[j];
            left[j] = s * gainLeft;
            right[j] = s * gainRight;
            send[j] = clampf (sendGain * s + input[j], -writeLimit, writeLimit);
        }
    }
}
