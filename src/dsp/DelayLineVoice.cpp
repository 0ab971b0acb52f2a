#include "DelayLineVoice.h"

#include "DspMath.h"
#include "ModulationPhase.h"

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

bool DelayLineVoice::anyRamping() const noexcept
{
    return time.isRamping() || feedback.isRamping() || level.isRamping() || pan.isRamping() ||
           modDepth.isRamping() || lowCut.isRamping() || highCut.isRamping() || tap.isRamping();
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
    if (factors.stride == 0 && !anyRamping())
        runSteady (input, modPhase, factors, left, right, send, numSamples);
    else
        runRamping (input, modPhase, factors, left, right, send, numSamples);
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

// Nothing ramps: every value but the modulation is fixed. The work splits into simple
// loops: modulation and read positions (no memory access, vectorisable), then the reads
// with the feedback loop and its filters, then the outputs.
void DelayLineVoice::runSteady (const float* input, const float* modPhase, const LineFactors& factors,
                                float* left, float* right, float* send, int32_t numSamples) noexcept
{
    constexpr int32_t maxStretch = 256;

    const float rate = sampleRateF;
    const float timeMs = scaledLineTimeMs (time.getTargetValue(), factors.time[0]);
    const float fb = clampf (feedback.getTargetValue() * factors.feedback[0], 0.0f, maxFeedback);
    const float lvl = clampf (level.getTargetValue(), 0.0f, 1.0f);
    const float tp = clampf (tap.getTargetValue(), 0.0f, 1.0f);
    const float depth = clampf (modDepth.getTargetValue(), 0.0f, maxModDepthMs) * factors.depthScale[0];
    const float usableDepth = usableDepthMs (depth, timeMs);
    if (!std::isfinite (timeMs) || !std::isfinite (usableDepth) || !std::isfinite (tp))
    {
        run<true> (input, modPhase, factors, left, right, send, numSamples);
        return;
    }

    const float pn = std::min (pan.getTargetValue(), 1.0f);
    if (pn != cachedPan)
    {
        cachedPan = pn;
        const auto gains = panGains (pn);
        panLeft = gains.left;
        panRight = gains.right;
    }
    const float lowAmount = lowCut.getTargetValue();
    const bool lowOn = lowAmount > filterOffAmount;
    if (lowOn)
        lowCutCoefficientCache.update (lowAmount, lowCutCoefficient, sampleRate);
    const float highAmount = highCut.getTargetValue();
    const bool highOn = highAmount > filterOffAmount;
    if (highOn)
        highCutCoefficientCache.update (highAmount, highCutCoefficient, sampleRate);
    const float lowC = lowCutCoefficientCache.value;
    const float highC = highCutCoefficientCache.value;
    const float gainLeft = panLeft;
    const float gainRight = panRight;
    const bool reverse = phaseReverse;

    float* const buffer = memory->data();
    const int32_t length = memory->size();
    const float maxDistance = (float)(length - 2);
    const int32_t waveIndex = wave;
    const bool modulated = usableDepth > 0.0f;

    const float fixedDelay = clampf (timeMs, minLineTimeMs, maxReadTimeMs) * 0.001f * rate;
    const float fixedDistance = clampf (fixedDelay, 1.0f, maxDistance);
    const float fixedTapDistance = std::min (std::max (tp * fixedDelay, 1.0f), maxDistance);
    const bool tapIsFull = tp == 1.0f || (!modulated && fixedTapDistance == fixedDistance);

    float modulation[maxStretch];
    int32_t fullIndex[maxStretch], tapIndex[maxStretch];
    float fullFraction[maxStretch], tapFraction[maxStretch], valid[maxStretch];
    float heard[maxStretch];

    // Position `distance` behind a write position, split into index and fraction as
    // DelayMemory::read does.
    auto locate = [length] (int32_t writePosition, float distance, int32_t& index, float& fraction)
    {
        const int32_t whole = (int32_t)distance;
        const float part = distance - (float)whole;
        const bool between = part > 0.0f;
        const int32_t i = writePosition - whole - (between ? 1 : 0);
        index = i < 0 ? i + length : i;
        fraction = between ? 1.0f - part : 0.0f;
    };

    int32_t writeIndex = memory->writeIndex;
    float lowState = lowCutState;
    float highState = highCutState;

    for (int32_t done = 0; done < numSamples;)
    {
        const int32_t n = std::min (maxStretch, numSamples - done);
        const float* x = input + done;

        // Read positions first: the modulation of the whole stretch is evaluated in one pass.
        if (modulated)
        {
            const float* phases = modPhase + done;
            if (waveIndex == 0)
                sinOfPhases (phases, modulation, n);
            else
                for (int32_t j = 0; j < n; ++j)
                    modulation[j] = modulationValue (waveIndex, phases[j]);

            int32_t position = writeIndex;
            for (int32_t j = 0; j < n; ++j)
            {
                const float d = clampf (modulation[j] * usableDepth + timeMs, minLineTimeMs, maxReadTimeMs) *
                                0.001f * rate;
                const bool ok = std::isfinite (d);
                valid[j] = ok ? 1.0f : 0.0f;
                locate (position, ok ? clampf (d, 1.0f, maxDistance) : 1.0f, fullIndex[j], fullFraction[j]);
                if (!tapIsFull)
                    locate (position, ok ? std::min (std::max (tp * d, 1.0f), maxDistance) : 1.0f,
                            tapIndex[j], tapFraction[j]);
                if (++position == length)
                    position = 0;
            }
        }
        else
        {
            int32_t position = writeIndex;
            for (int32_t j = 0; j < n; ++j)
            {
                valid[j] = 1.0f;
                locate (position, fixedDistance, fullIndex[j], fullFraction[j]);
                if (!tapIsFull)
                    locate (position, fixedTapDistance, tapIndex[j], tapFraction[j]);
                if (++position == length)
                    position = 0;
            }
        }

        // The feedback loop: read, filter and write back, sample by sample, since each write feeds
        // later reads of the same stretch when the delay is shorter than the stretch.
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

            float w = clampf (y * fb + x[j], -writeLimit, writeLimit);
            if (lowOn)
            {
                lowState += (w - lowState) * lowC;
                w = w - lowState;
            }
            if (highOn)
            {
                highState += (w - highState) * highC;
                w = highState;
            }
            else
            {
                highState = w;
            }
            buffer[writeIndex] = w;
            if (++writeIndex == length)
                writeIndex = 0;
        }
        if (!lowOn)
            lowState = 0.0f;

        // Outputs last: pan and level need only the samples the loop produced.
        for (int32_t j = 0; j < n; ++j)
        {
            const float s = reverse ? -(lvl * heard[j]) : lvl * heard[j];
            left[done + j] = s * gainLeft;
            right[done + j] = s * gainRight;
            send[done + j] = clampf (sendGain * s + x[j], -writeLimit, writeLimit);
        }
        done += n;
    }

    memory->writeIndex = writeIndex;
    lowCutState = lowState;
    highCutState = highState;
}

// Some value ramps: the per-sample values are worked out first for the whole stretch
// (filter coefficients and pan gains only where their value moved), then the same three
// loops as the steady case run over them.
void DelayLineVoice::runRamping (const float* input, const float* modPhase, const LineFactors& factors,
                                 float* left, float* right, float* send, int32_t numSamples) noexcept
{
    constexpr int32_t maxStretch = 256;
    if (numSamples > maxStretch)
    {
        run<false> (input, modPhase, factors, left, right, send, numSamples);
        return;
    }

    float timeMs[maxStretch], fb[maxStretch], usable[maxStretch], lvl[maxStretch], tp[maxStretch];
    float gainLeft[maxStretch], gainRight[maxStretch], lowC[maxStretch], highC[maxStretch];
    bool anyModulated = false;
    const int32_t stride = factors.stride;

    for (int32_t i = 0; i < numSamples; ++i)
    {
        const float st = time.getNextValue();
        const float sf = feedback.getNextValue();
        const float sl = level.getNextValue();
        const float sp = pan.getNextValue();
        const float sd = modDepth.getNextValue();
        const float slc = lowCut.getNextValue();
        const float shc = highCut.getNextValue();
        const float stp = tap.getNextValue();

        const float t = scaledLineTimeMs (st, factors.time[i * stride]);
        const float depth = clampf (sd, 0.0f, maxModDepthMs) * factors.depthScale[i * stride];
        const float u = usableDepthMs (depth, t);
        timeMs[i] = t;
        usable[i] = u;
        fb[i] = clampf (sf * factors.feedback[i * stride], 0.0f, maxFeedback);
        lvl[i] = clampf (sl, 0.0f, 1.0f);
        tp[i] = clampf (stp, 0.0f, 1.0f);
        anyModulated = anyModulated || u > 0.0f;

        const float pn = std::min (sp, 1.0f);
        if (pn != cachedPan)
        {
            cachedPan = pn;
            const auto gains = panGains (pn);
            panLeft = gains.left;
            panRight = gains.right;
        }
        gainLeft[i] = panLeft;
        gainRight[i] = panRight;

        if (slc > filterOffAmount)
            lowCutCoefficientCache.update (slc, lowCutCoefficient, sampleRate);
        lowC[i] = slc > filterOffAmount ? lowCutCoefficientCache.value : -1.0f; // -1: filter off
        if (shc > filterOffAmount)
            highCutCoefficientCache.update (shc, highCutCoefficient, sampleRate);
        highC[i] = shc > filterOffAmount ? highCutCoefficientCache.value : -1.0f;
    }

    float* const buffer = memory->data();
    const int32_t length = memory->size();
    const float maxDistance = (float)(length - 2);
    const float rate = sampleRateF;

    float modulation[maxStretch];
    if (anyModulated)
    {
        if (wave == 0)
            sinOfPhases (modPhase, modulation, numSamples);
        else
            for (int32_t i = 0; i < numSamples; ++i)
                modulation[i] = modulationValue (wave, modPhase[i]);
    }

    int32_t writeIndex = memory->writeIndex;
    float lowState = lowCutState;
    float highState = highCutState;
    float heard[maxStretch];
    for (int32_t i = 0; i < numSamples; ++i)
    {
        // m x 0 + time is exactly time, so unmodulated samples skip the modulation.
        const float ms = usable[i] > 0.0f ? modulation[i] * usable[i] + timeMs[i] : timeMs[i];
        const float d = clampf (ms, minLineTimeMs, maxReadTimeMs) * 0.001f * rate;
        float y = 0.0f, yt = 0.0f;
        if (std::isfinite (d))
        {
            const float distance = clampf (d, 1.0f, maxDistance);
            y = DelayMemory::read (buffer, length, writeIndex, distance);
            const float tapDistance = std::max (tp[i] * d, 1.0f);
            if (std::isfinite (tapDistance))
            {
                const float clampedTap = std::min (tapDistance, maxDistance);
                yt = clampedTap == distance ? y : DelayMemory::read (buffer, length, writeIndex, clampedTap);
            }
        }
        heard[i] = yt;

        float w = clampf (y * fb[i] + input[i], -writeLimit, writeLimit);
        w = filterLoopSample (w, lowC[i] >= 0.0f, lowC[i], lowState, highC[i] >= 0.0f, highC[i], highState);
        buffer[writeIndex] = w;
        if (++writeIndex == length)
            writeIndex = 0;
    }
    memory->writeIndex = writeIndex;
    lowCutState = lowState;
    highCutState = highState;

    const bool reverse = phaseReverse;
    for (int32_t i = 0; i < numSamples; ++i)
    {
        const float s = reverse ? -(lvl[i] * heard[i]) : lvl[i] * heard[i];
        left[i] = s * gainLeft[i];
        right[i] = s * gainRight[i];
        send[i] = clampf (sendGain * s + input[i], -writeLimit, writeLimit);
    }
}
