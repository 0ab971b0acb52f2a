/*
 * Runs a range of adjacent lines as one multi-tap delay through a single memory. setParameters
 * takes the head line's time, feedback, modulation and filter values and every member's level, pan
 * and tap; values ramp unless a new range or a reset asks for a jump. Before process, the engine
 * moves the phase with advanceModulation or a steady run from describeSteadyModulation. process
 * writes one feedback loop and lets each active member read its own tap first. It takes runSteady
 * when nothing ramps and the taps allow, otherwise run<true> with fixed targets or run<false>,
 * which steps every smoother per sample.
 */
#include "GroupedDelayVoice.h"

#include "DspMath.h"
#include "ModulationPhase.h"
#include "StretchMath.h"

#include <algorithm>
#include <cmath>

using namespace OstrelDsp;

// Clamps the rate to minSampleRateHz and gives every smoother a ramp of lineRampSeconds worth of
// steps, jumped to its target. It forgets the cached filter coefficients and ends with reset.
// startPhase gives each index its own offset of index × voicePhaseSpacing of a full turn.
void GroupedDelayVoice::prepare (double newSampleRate, int32_t index)
{
    sampleRate = std::max (newSampleRate, minSampleRateHz);
    sampleRateF = (float)sampleRate;
    startPhase = (float)((double)index * voicePhaseSpacing * twoPi);

    const auto steps = rampSteps (sampleRate, lineRampSeconds);
    for (auto* value : {&time, &feedback, &modRate, &modDepth, &lowCut, &highCut})
    {
        value->setRampLength (steps);
        value->jump();
    }
    for (int32_t m = 0; m < numLines; ++m)
    {
        for (auto* value : {&memberLevel[(size_t)m], &memberPan[(size_t)m], &memberTap[(size_t)m]})
        {
            value->setRampLength (steps);
            value->jump();
        }
    }

    lowCutCoefficientCache.forget();
    highCutCoefficientCache.forget();
    // Pan values reaching the gain code are capped at 1, so 2.0 never matches and the first
    // derived pan always computes its gains.
    cachedMemberPan.fill (2.0f);
    reset();
}

void GroupedDelayVoice::reset() noexcept
{
    // An unattached voice still resets its own state; only the memory clear needs the pointer.
    if (memory != nullptr)
        memory->clearAndRewindFor (DelayMemory::Holder::groupedVoice);
    lowCutState = 0.0f;
    highCutState = 0.0f;
    // A range of -1..-1 keeps isRunning false until setParameters stores a valid range. The snap
    // flag makes those first parameters jump rather than ramp.
    groupStart = -1;
    groupEnd = -1;
    phase = startPhase;
    snapOnNextUpdate = true;
}

void GroupedDelayVoice::setParameters (const std::array<DelayLineParameters, numLines>& parameters,
                                       const OstrelDelayTopology& topology, int32_t index) noexcept
{
    // An out-of-range index changes nothing, not even the stored range.
    if (index < 0 || index >= numLines)
        return;

    const auto s = topology.lines[(size_t)index].groupStart;
    const auto e = topology.lines[(size_t)index].groupEnd;

    // A new range is a new delay: start it empty and jump its values.
    if (s != groupStart || e != groupEnd)
    {
        if (memory != nullptr)
            memory->clearAndRewindFor (DelayMemory::Holder::groupedVoice);
        lowCutState = 0.0f;
        highCutState = 0.0f;
        phase = startPhase;
        groupStart = s;
        groupEnd = e;
        snapOnNextUpdate = true;
    }

    // The range is stored before this check even when it is invalid, for example s == e, since one
    // line is no group. The voice then stays idle, and a later valid range still counts as a
    // change. This return leaves snapOnNextUpdate set, so the first usable parameters jump.
    if (s < 0 || s >= e || e >= numLines)
        return;

    // Only the first line of the range supplies the shared time, feedback, modulation, filters and
    // wave; wave is held to 0..3.
    const auto& head = parameters[(size_t)s];
    wave = std::clamp (head.wave, (int32_t)0, (int32_t)3);

    // The flag is read once so every smoother in this call either jumps or ramps alike.
    const bool snap = snapOnNextUpdate;
    auto apply = [snap] (SmoothedValue& value, float target)
    {
        if (snap)
            value.jumpTo (target);
        else
            value.setTarget (target);
    };

    apply (time, head.timeMs);
    apply (feedback, head.feedback);
    apply (modRate, head.modRateHz);
    apply (modDepth, head.modDepthMs);
    apply (lowCut, head.lowCut);
    apply (highCut, head.highCut);

    // Walks all numLines, not just the range. Lines outside s..e, or disabled, get memberActive
    // false and a level target of 0, while their pan and tap still follow their records.
    for (int32_t m = 0; m < numLines; ++m)
    {
        const auto& record = parameters[(size_t)m];
        const bool isActive = s <= m && m <= e && record.enabled;
        memberActive[(size_t)m] = isActive;
        memberReverse[(size_t)m] = record.phaseReverse;
        apply (memberLevel[(size_t)m], isActive ? std::clamp (record.level, 0.0f, 1.0f) : 0.0f);
        apply (memberPan[(size_t)m], record.pan);
        apply (memberTap[(size_t)m], record.tap);
    }
    snapOnNextUpdate = false;
}

// A voice that isn't running returns false and leaves run untouched. The engine then calls
// advanceModulation, which does nothing for it.
bool GroupedDelayVoice::describeSteadyModulation (PhaseRun& run, float* phaseOut) noexcept
{
    return isRunning() && describeSteadyPhase (run, phase, modRate, sampleRate, phaseOut);
}

void GroupedDelayVoice::advanceModulation (float* phaseOut, int32_t numSamples) noexcept
{
    if (!isRunning())
        return;

    // Writes each sample's phase before it advances and keeps the phase after the block for the
    // next one.
    phase = runModulationPhase (phase, modRate, sampleRate, phaseOut, numSamples);
}

// modRate is left out: process never reads it, since the phase arrives already computed. Members
// are checked only within the range, which is valid whenever process calls this.
bool GroupedDelayVoice::anyRamping() const noexcept
{
    if (time.isRamping() || feedback.isRamping() || modDepth.isRamping() || lowCut.isRamping() ||
        highCut.isRamping())
        return true;
    for (int32_t m = groupStart; m <= groupEnd; ++m)
        if (memberLevel[(size_t)m].isRamping() || memberPan[(size_t)m].isRamping() ||
            memberTap[(size_t)m].isRamping())
            return true;
    return false;
}

bool GroupedDelayVoice::process (const float* input, const float* headPhase, const float* const* memberPhase,
                                 const LineFactors& factors, float* const* left, float* const* right,
                                 float* const* send, int32_t numSamples) noexcept
{
    // Writes nothing to memory or outputs when idle; the caller learns this from the false return.
    if (!isRunning())
        return false;

    memory->wrapWriteIndex();
    // The fast path needs stride 0, meaning the engine's global factors are constant with one
    // value at index 0. It also needs no ramp in progress. runSteady can still decline, and then
    // run<true> does the same work sample by sample.
    if (factors.stride == 0 && !anyRamping())
    {
        if (!runSteady (input, headPhase, memberPhase, factors, left, right, send, numSamples))
            run<true> (input, headPhase, memberPhase, factors, left, right, send, numSamples);
    }
    else
        run<false> (input, headPhase, memberPhase, factors, left, right, send, numSamples);
    memory->noteWritten (numSamples);
    return true;
}

// Handles one sample at a time. It reads the head delay, lets each active member read its tap,
// then writes the filtered feedback sample, so every read sees only earlier writes. With
// constantValues the derived values are computed once from the targets; otherwise each smoother
// steps once per sample.
template <bool constantValues>
void GroupedDelayVoice::run (const float* input, const float* headPhase, const float* const* memberPhase,
                             const LineFactors& factors, float* const* left, float* const* right,
                             float* const* send, int32_t numSamples) noexcept
{
    float* const buffer = memory->data();
    const int32_t length = memory->size();
    // Read distances are capped at length - 2; a 1000-sample memory allows reads up to 998 samples
    // back.
    const float maxDistance = (float)(length - 2);
    int32_t writeIndex = memory->writeIndex;
    float lowState = lowCutState;
    float highState = highCutState;
    const int32_t waveIndex = wave;
    const float rate = sampleRateF;
    const int32_t first = groupStart;
    const int32_t last = groupEnd;

    float timeMs = 0.0f, fb = 0.0f, usableDepth = 0.0f, lowAmount = 0.0f, highAmount = 0.0f;
    std::array<float, numLines> memberLevelValue{}, memberTapValue{};

    auto deriveHead = [&] (float smoothedTime, float smoothedFeedback, float smoothedDepth,
                           float smoothedLowCut, float smoothedHighCut, int32_t factorIndex)
    {
        // factorIndex is 0 for constant values and i × stride otherwise. With stride 0 every
        // sample uses the single global factor.
        timeMs = scaledLineTimeMs (smoothedTime, factors.time[factorIndex]);
        fb = clampf (smoothedFeedback * factors.feedback[factorIndex], 0.0f, maxFeedback);
        const float depth = clampf (smoothedDepth, 0.0f, maxModDepthMs) * factors.depthScale[factorIndex];
        usableDepth = usableDepthMs (depth, timeMs);
        lowAmount = smoothedLowCut;
        // At or below filterOffAmount the filter stays off in filterLoopSample, and its
        // coefficient is not refreshed.
        if (lowAmount > filterOffAmount)
            lowCutCoefficientCache.update (lowAmount, lowCutCoefficient, sampleRate);
        highAmount = smoothedHighCut;
        if (highAmount > filterOffAmount)
            highCutCoefficientCache.update (highAmount, highCutCoefficient, sampleRate);
    };

    auto deriveMember = [&] (int32_t m, float smoothedLevel, float smoothedPan, float smoothedTap)
    {
        memberLevelValue[(size_t)m] = clampf (smoothedLevel, 0.0f, 1.0f);
        memberTapValue[(size_t)m] = clampf (smoothedTap, 0.0f, 1.0f);
        // Pan is capped only from above. Gains are recomputed only when the capped value differs
        // from the last one for that member.
        const float pn = std::min (smoothedPan, 1.0f);
        if (pn != cachedMemberPan[(size_t)m])
        {
            cachedMemberPan[(size_t)m] = pn;
            const auto gains = panGains (pn);
            memberPanLeft[(size_t)m] = gains.left;
            memberPanRight[(size_t)m] = gains.right;
        }
    };

    if constexpr (constantValues)
    {
        deriveHead (time.getTargetValue(), feedback.getTargetValue(), modDepth.getTargetValue(),
                    lowCut.getTargetValue(), highCut.getTargetValue(), 0);
        for (int32_t m = first; m <= last; ++m)
            deriveMember (m, memberLevel[(size_t)m].getTargetValue(), memberPan[(size_t)m].getTargetValue(),
                          memberTap[(size_t)m].getTargetValue());
    }

    auto readAt = [&] (float distance) // distance already raised to at least 1
    {
        // A non-finite distance reads as silence instead of indexing the buffer.
        if (!std::isfinite (distance))
            return 0.0f;
        return DelayMemory::read (buffer, length, writeIndex, std::min (distance, maxDistance));
    };

    for (int32_t i = 0; i < numSamples; ++i)
    {
        if constexpr (!constantValues)
        {
            const float st = time.getNextValue();
            const float sf = feedback.getNextValue();
            const float slc = lowCut.getNextValue();
            const float shc = highCut.getNextValue();
            const float sd = modDepth.getNextValue();
            deriveHead (st, sf, sd, slc, shc, i * factors.stride);
        }

        // usableDepth of 0 turns modulation off, and the head delay is just timeMs.
        const bool modulated = usableDepth > 0.0f;
        const float headMs =
            modulated ? modulationValue (waveIndex, headPhase[i]) * usableDepth + timeMs : timeMs;
        const float d = delayInSamples (headMs, rate);
        const float y = std::isfinite (d)
                            ? DelayMemory::read (buffer, length, writeIndex, clampf (d, 1.0f, maxDistance))
                            : 0.0f;
        const float x = input[i];

        for (int32_t m = first; m <= last; ++m)
        {
            const auto mi = (size_t)m;
            if constexpr (!constantValues)
            {
                const float sl = memberLevel[mi].getNextValue();
                const float sp = memberPan[mi].getNextValue();
                const float stp = memberTap[mi].getNextValue();
                // Smoothers step before the active check, so inactive members' ramps keep time
                // with the rest.
                deriveMember (m, sl, sp, stp);
            }
            if (!memberActive[mi])
                continue;

            float memberDelay = d;
            // Without a synced phase a member follows the head, reusing d.
            if (modulated && memberPhase[mi] != nullptr)
                memberDelay = delayInSamples (
                    modulationValue (waveIndex, memberPhase[mi][i]) * usableDepth + timeMs, rate);
            // The tap scales the member's delay. With a 480-sample delay, tap 0.5 reads 240
            // samples back, and tap 0 is raised to the 1-sample minimum.
            const float ym = readAt (std::max (memberDelay * memberTapValue[mi], 1.0f));

            float heardLeft, heardRight;
            tapOutputSample (ym, x, memberLevelValue[mi], memberPanLeft[mi], memberPanRight[mi],
                             polarityOf (memberReverse[mi]), heardLeft, heardRight, send[mi][i]);
            // Adds rather than assigns; the caller cleared these slots.
            left[mi][i] += heardLeft;
            right[mi][i] += heardRight;
        }

        // The loop input is the head read times feedback plus the dry input, held within
        // ±writeLimit before the filters.
        float w = clampf (y * fb + x, -writeLimit, writeLimit);
        w = filterLoopSample (w, lowAmount > filterOffAmount, lowCutCoefficientCache.value, lowState,
                              highAmount > filterOffAmount, highCutCoefficientCache.value, highState);
        // The write comes after every read of this sample, so no tap hears the sample being
        // written.
        buffer[writeIndex] = w;
        if (++writeIndex == length)
            writeIndex = 0;
    }

    // The write position and filter states were kept in locals for the loop and are stored back
    // once.
    memory->writeIndex = writeIndex;
    lowCutState = lowState;
    highCutState = highState;
}

// Nothing ramps. When every tap reaches further back than the stretch is long, the taps
// only hear samples written before the stretch, so each member can be run over the whole
// stretch on its own, followed by the shared feedback loop. Returns false (doing nothing)
// when a tap is too short for that.
bool GroupedDelayVoice::runSteady (const float* input, const float* headPhase,
                                   const float* const* memberPhase, const LineFactors& factors,
                                   float* const* left, float* const* right, float* const* send,
                                   int32_t numSamples) noexcept
{
    constexpr int32_t maxStretch = 256;
    // The stretch arrays live on the stack at maxStretch floats each, so longer blocks go to run.
    if (numSamples > maxStretch)
        return false;

    const float rate = sampleRateF;
    const float timeMs = scaledLineTimeMs (time.getTargetValue(), factors.time[0]);
    const float fb = clampf (feedback.getTargetValue() * factors.feedback[0], 0.0f, maxFeedback);
    const float depth = clampf (modDepth.getTargetValue(), 0.0f, maxModDepthMs) * factors.depthScale[0];
    const float usableDepth = usableDepthMs (depth, timeMs);
    // Non-finite time or depth makes it decline; run then reads each sample as silence when its
    // distance is non-finite.
    if (!std::isfinite (timeMs) || !std::isfinite (usableDepth))
        return false;

    // Shortest distance any tap can read at, with a margin for rounding.
    const float shortestDelay = delayInSamples (timeMs - usableDepth, rate);
    for (int32_t m = groupStart; m <= groupEnd; ++m)
    {
        if (!memberActive[(size_t)m])
            continue;
        const float tp = clampf (memberTap[(size_t)m].getTargetValue(), 0.0f, 1.0f);
        // Only active members are tested. A tap passes when its shortest read, times 0.999 less 2,
        // still exceeds numSamples + 1. For a 256-sample stretch, tp × shortestDelay must be above
        // about 259.26 samples, since 259 / 0.999 ≈ 259.26. The negated form also fails on a NaN.
        if (!(std::max (tp * shortestDelay, 1.0f) * 0.999f - 2.0f > (float)(numSamples + 1)))
            return false;
    }

    // Filter amounts are fixed, so coefficients are refreshed once for the whole stretch.
    const float lowAmount = lowCut.getTargetValue();
    const bool lowOn = lowAmount > filterOffAmount;
    if (lowOn)
        lowCutCoefficientCache.update (lowAmount, lowCutCoefficient, sampleRate);
    const float highAmount = highCut.getTargetValue();
    const bool highOn = highAmount > filterOffAmount;
    if (highOn)
        highCutCoefficientCache.update (highAmount, highCutCoefficient, sampleRate);

    float* const buffer = memory->data();
    const int32_t length = memory->size();
    const float maxDistance = (float)(length - 2);
    const bool modulated = usableDepth > 0.0f;

    // Head delay per sample.
    float headDelay[maxStretch];
    if (modulated)
    {
        float modulation[maxStretch];
        // Wave 0 goes through Stretch::sinOfPhases for the whole stretch; the other waves are
        // computed one sample at a time.
        if (wave == 0)
            Stretch::sinOfPhases (headPhase, modulation, numSamples);
        else
            for (int32_t i = 0; i < numSamples; ++i)
                modulation[i] = modulationValue (wave, headPhase[i]);
        Stretch::modulatedDelays (modulation, usableDepth, timeMs, rate, headDelay, numSamples);
    }
    else
    {
        const float d = delayInSamples (timeMs, rate);
        std::fill (headDelay, headDelay + numSamples, d);
    }

    // Every active member over the whole stretch.
    const int32_t startIndex = memory->writeIndex;
    // Each member starts reading from the stretch's first write position and advances position as
    // the writes will. This gives the same reads as run, because the tap check keeps every read
    // behind samples written in this stretch.
    for (int32_t m = groupStart; m <= groupEnd; ++m)
    {
        const auto mi = (size_t)m;
        if (!memberActive[mi])
            continue;
        const float lvl = clampf (memberLevel[mi].getTargetValue(), 0.0f, 1.0f);
        const float tp = clampf (memberTap[mi].getTargetValue(), 0.0f, 1.0f);
        const float pn = std::min (memberPan[mi].getTargetValue(), 1.0f);
        if (pn != cachedMemberPan[mi])
        {
            cachedMemberPan[mi] = pn;
            const auto gains = panGains (pn);
            memberPanLeft[mi] = gains.left;
            memberPanRight[mi] = gains.right;
        }
        const float gainLeft = memberPanLeft[mi];
        const float gainRight = memberPanRight[mi];
        const float polarity = polarityOf (memberReverse[mi]);

        float delay[maxStretch];
        // Members without their own phase reuse the head delays already computed.
        const float* delays = headDelay;
        if (modulated && memberPhase[mi] != nullptr)
        {
            float modulation[maxStretch];
            if (wave == 0)
                Stretch::sinOfPhases (memberPhase[mi], modulation, numSamples);
            else
                for (int32_t i = 0; i < numSamples; ++i)
                    modulation[i] = modulationValue (wave, memberPhase[mi][i]);
            Stretch::modulatedDelays (modulation, usableDepth, timeMs, rate, delay, numSamples);
            delays = delay;
        }

        float* outLeft = left[mi];
        float* outRight = right[mi];
        float* outSend = send[mi];
        int32_t position = startIndex;
        for (int32_t i = 0; i < numSamples; ++i)
        {
            // Raised to at least 1 sample, then capped at maxDistance inside the finite branch.
            const float distance = std::max (delays[i] * tp, 1.0f);
            const float y = std::isfinite (distance) ? DelayMemory::read (buffer, length, position,
                                                                          std::min (distance, maxDistance))
                                                     : 0.0f;
            float heardLeft, heardRight;
            tapOutputSample (y, input[i], lvl, gainLeft, gainRight, polarity, heardLeft, heardRight,
                             outSend[i]);
            outLeft[i] += heardLeft;
            outRight[i] += heardRight;
            if (++position == length)
                position = 0;
        }
    }

    // The shared feedback loop.
    int32_t writeIndex = startIndex;
    float lowState = lowCutState;
    float highState = highCutState;
    const float lowC = lowCutCoefficientCache.value;
    const float highC = highCutCoefficientCache.value;
    // The head loop stays one sample at a time: its read may reach samples written earlier in this
    // same stretch. The filter states carry across samples.
    for (int32_t i = 0; i < numSamples; ++i)
    {
        const float d = headDelay[i];
        const float y = std::isfinite (d)
                            ? DelayMemory::read (buffer, length, writeIndex, clampf (d, 1.0f, maxDistance))
                            : 0.0f;
        float w = clampf (y * fb + input[i], -writeLimit, writeLimit);
        w = filterLoopSample (w, lowOn, lowC, lowState, highOn, highC, highState);
        buffer[writeIndex] = w;
        if (++writeIndex == length)
            writeIndex = 0;
    }
    // The write position and filter states end where run would leave them, so the next block can
    // take either path.
    memory->writeIndex = writeIndex;
    lowCutState = lowState;
    highCutState = highState;
    return true;
}
