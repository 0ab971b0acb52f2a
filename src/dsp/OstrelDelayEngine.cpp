/*
 * Turns a host buffer into the plug-in's output. prepare sizes the delay memory and must come
 * before process. beginBlock smooths the global settings, hands each memory to its line or group,
 * resets lines that changed group and snapshots the routing. process works in chunks of at most
 * chunkSamples through processChunk. A chunk mixes the input to mono, computes the globals and
 * advances every modulation phase. It builds the synced phases, then runs lines and groups in
 * index order, each send feeding later listeners. Finally it sums the wet slots and applies width,
 * levels, the direct path, output gain and soft limiting.
 */
#include "OstrelDelayEngine.h"

#include "DspMath.h"
#include "StretchMath.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace OstrelDsp;

namespace
{
// Eight lines summed at full level would be far louder than the direct signal; this keeps the
// wet sum of a typical preset near the input's level.
constexpr float wetGain = 0.45f;

float finiteOr (float value, float fallback)
{
    return std::isfinite (value) ? value : fallback;
}

float sanitize (float sample)
{
    return std::isfinite (sample) ? sample : 0.0f;
}
} // namespace

// Splits one scratch allocation into chunkSamples-long arrays: five engine buffers, one per
// global, and seven per line. Each line's stretch arena follows. With numLines 8 that is 5 +
// numGlobals + 56 arrays before the arenas.
OstrelDelayEngine::OstrelDelayEngine()
{
    // The voices' stretch arrays share the allocation with the inputs they read, so the lines
    // running side by side find all of them from one base.
    constexpr int numScratchArrays = 5 + numGlobals + 7 * numLines;
    // A chunk never exceeds the stretch length a voice's arrays are built for.
    static_assert (chunkSamples <= DelayLineVoice::maxStretch);
    scratch.assign ((size_t)(numScratchArrays * chunkSamples + numLines * DelayLineVoice::arenaSamples),
                    0.0f);
    float* next = scratch.data();
    auto take = [&next]
    {
        float* p = next;
        next += chunkSamples;
        return p;
    };
    monoInput = take();
    gainedInput = take();
    zeros = take();
    wetLeft = take();
    wetRight = take();
    for (auto& p : globalValues)
        p = take();
    for (auto* group :
         {&linePhase, &groupPhase, &syncedPhase, &constantPhase, &slotLeft, &slotRight, &slotSend})
        for (auto& p : *group)
            p = take();
    for (auto& line : lines)
    {
        line.attachArena (next);
        next += DelayLineVoice::arenaSamples;
    }

    // Ramp lengths use the default rate here; prepare sets them again for the real rate.
    const auto steps = rampSteps (sampleRate, globalRampSeconds);
    for (auto& value : globalSmoothers)
        value.setRampLength (steps);
    previousGroupStart.fill (-1);

    for (size_t i = 0; i < (size_t)numLines; ++i)
    {
        // The line voice and group voice of one index share a memory. The holder set in each
        // beginBlock decides which one uses it.
        lines[i].attachMemory (delayMemory[i]);
        groups[i].attachMemory (delayMemory[i]);
    }
}

// The order matters. The memory is allocated and attached before the voices prepare, since their
// reset clears it. Every memory is then cleared once more by reset.
void OstrelDelayEngine::prepare (double newSampleRate)
{
    sampleRate = std::max (newSampleRate, minSampleRateHz);

    const auto steps = rampSteps (sampleRate, globalRampSeconds);
    for (auto& value : globalSmoothers)
    {
        value.setRampLength (steps);
        value.jump();
    }

    Stretch::chooseInstructionSet();

    const int32_t length = delayBufferLength (sampleRate);
    // One contiguous block holds all lines: numLines × length floats, with line i starting at i ×
    // length.
    delayStorage.assign ((size_t)numLines * (size_t)length, 0.0f);
    for (size_t i = 0; i < (size_t)numLines; ++i)
        delayMemory[i].attach (delayStorage.data() + i * (size_t)length, length);

    for (int i = 0; i < numLines; ++i)
    {
        lines[(size_t)i].prepare (sampleRate, i);
        groups[(size_t)i].prepare (sampleRate, i);
    }
    reset();
}

void OstrelDelayEngine::reset()
{
    for (auto& memory : delayMemory)
        memory.clearAndRewind();
    for (auto& line : lines)
        line.reset();
    for (auto& group : groups)
        group.reset();
    previousGroupStart.fill (-1);
    snapGlobalSmoothers = true;
    // With topologySeen false, the next beginBlock only records each line's group start and
    // doesn't reset lines; the global smoothers jump.
    topologySeen = false;
}

double OstrelDelayEngine::getSampleRate() const noexcept
{
    return sampleRate;
}

size_t OstrelDelayEngine::getDelayMemoryBytes() const noexcept
{
    // Reports the vector's capacity, which can exceed what is attached.
    return delayStorage.capacity() * sizeof (float);
}

size_t OstrelDelayEngine::getHeldMemoryBytes() const noexcept
{
    return sizeof (*this) + getDelayMemoryBytes() + scratch.capacity() * sizeof (float);
}

int32_t OstrelDelayEngine::getLineBufferLength() const noexcept
{
    return delayMemory[0].size();
}

void OstrelDelayEngine::beginBlock (const GlobalParameters& globals,
                                    const std::array<DelayLineParameters, numLines>& lineParameters,
                                    const OstrelDelayTopology& topology)
{
    // Percent settings become fractions, for example mix 50 becomes 0.5. Gains in decibels become
    // linear, and the time and feedback scales go through their own conversions.
    const float targets[numGlobals] = {
        decibelsToGain (globals.inputGainDb),
        globals.mixPercent * 0.01f,
        decibelsToGain (globals.outputGainDb),
        timeScaleFactor (globals.timeScalePercent),
        feedbackScaleFactor (globals.feedbackScalePercent),
        globals.modDepthScalePercent * 0.01f,
        globals.stereoWidthPercent * 0.01f,
        globals.effectLevelPercent * 0.01f,
        globals.directLevelPercent * 0.01f,
        globals.directPanPercent * 0.01f,
    };
    for (int i = 0; i < numGlobals; ++i)
    {
        if (snapGlobalSmoothers)
            globalSmoothers[(size_t)i].jumpTo (targets[i]);
        else
            globalSmoothers[(size_t)i].setTarget (targets[i]);
    }
    snapGlobalSmoothers = false;

    // A head's memory belongs to its group this block, every other line's to the line.
    for (int i = 0; i < numLines; ++i)
        delayMemory[(size_t)i].setHolder (TopologyReading::isHead (topology, i)
                                              ? DelayMemory::Holder::groupedVoice
                                              : DelayMemory::Holder::lineVoice);

    // A line that joins or leaves a group comes back with empty memory.
    for (int i = 0; i < numLines; ++i)
    {
        // A change of effective group start resets that line's voice. The first block after reset
        // only records the value.
        const int32_t start = TopologyReading::effectiveGroupStart (topology, i);
        if (topologySeen && start != previousGroupStart[(size_t)i])
            lines[(size_t)i].reset();
        previousGroupStart[(size_t)i] = start;
    }
    topologySeen = true;

    for (int i = 0; i < numLines; ++i)
    {
        lines[(size_t)i].setParameters (lineParameters[(size_t)i]);
        // Every group voice gets the whole parameter set with its own index; only those whose
        // topology range is valid will run.
        groups[(size_t)i].setParameters (lineParameters, topology, i);
    }

    for (int i = 0; i < numLines; ++i)
    {
        auto& r = routing[(size_t)i];
        // previousGroupStart was just updated above, so it holds this block's value.
        r.effectiveGroupStart = previousGroupStart[(size_t)i];
        r.head = TopologyReading::isHead (topology, i);
        r.skipped = TopologyReading::isSkippedMember (topology, i);
        r.input = TopologyReading::effectiveInput (topology, i);
        r.sync = TopologyReading::effectiveSync (topology, i);
        r.syncOffset = TopologyReading::syncOffsetRadians (topology, i);
    }
}

void OstrelDelayEngine::process (float* const* channels, int numBufferChannels, int totalInputs,
                                 int totalOutputs, int numSamples)
{
    if (channels == nullptr || numBufferChannels <= 0)
        return;

    // Channel counts are held to the buffer's channel count and to zero or more.
    const int inputs = std::max (std::min (numBufferChannels, totalInputs), 0);
    const int outputs = std::max (std::min (numBufferChannels, totalOutputs), 0);

    // With no usable output, or a negative output count, every buffer channel is cleared and
    // nothing runs.
    if (outputs == 0 || totalOutputs < 0)
    {
        for (int c = 0; c < numBufferChannels; ++c)
            if (channels[c] != nullptr && numSamples > 0)
                std::memset (channels[c], 0, sizeof (float) * (size_t)numSamples);
        return;
    }

    // A block of two and a half chunks runs as two full chunks and one half chunk, each at its own
    // offset.
    for (int offset = 0; offset < numSamples; offset += chunkSamples)
        processChunk (channels, inputs, outputs, offset, std::min (chunkSamples, numSamples - offset));

    // Channels from totalOutputs up to the buffer's channel count are cleared after processing.
    for (int c = std::max (totalOutputs, 0); c < numBufferChannels; ++c)
        if (channels[c] != nullptr && numSamples > 0)
            std::memset (channels[c], 0, sizeof (float) * (size_t)numSamples);
}

void OstrelDelayEngine::computeGlobals (int numSamples) noexcept
{
    // Each global is held to its range. The time, feedback and depth factors fall back to 1 when
    // non-finite, so a time factor of 8 becomes 4. Input and output gains pass unchanged.
    auto limit = [] (int index, float v)
    {
        switch (index)
        {
        case mixIndex:
            return clampf (v, 0.0f, 1.0f);
        case timeFactorIndex:
            return clampf (finiteOr (v, 1.0f), 0.25f, 4.0f);
        case feedbackFactorIndex:
            return clampf (finiteOr (v, 1.0f), 0.0f, 1.5f);
        case depthScaleIndex:
            return clampf (finiteOr (v, 1.0f), 0.0f, 2.0f);
        case widthIndex:
            return clampf (v, 0.0f, 2.0f);
        case effectLevelIndex:
        case directLevelIndex:
            return clampf (v, 0.0f, 1.25f);
        case directPanIndex:
            return std::min (v, 1.0f);
        default:
            return v;
        }
    };

    // One ramping global switches all of them to per-sample arrays (stride 1). Otherwise each
    // constant sits at index 0, which every read at i × 0 finds.
    globalsRamping = false;
    for (const auto& value : globalSmoothers)
        globalsRamping = globalsRamping || value.isRamping();

    for (int g = 0; g < numGlobals; ++g)
    {
        auto& smoother = globalSmoothers[(size_t)g];
        if (globalsRamping)
        {
            float* out = globalValues[(size_t)g];
            for (int i = 0; i < numSamples; ++i)
                out[i] = limit (g, smoother.getNextValue());
        }
        else
        {
            globalConstants[(size_t)g] = limit (g, smoother.getTargetValue());
            globalValues[(size_t)g][0] = globalConstants[(size_t)g];
        }
    }
}

const float* OstrelDelayEngine::sourcePhase (int line, int numSamples) noexcept
{
    // A line inside a group follows its group's phase. When that phase routine didn't run this
    // chunk, the line's own constantPhase array is filled with the current phase.
    const int g = routing[(size_t)line].effectiveGroupStart;
    if (g >= 0)
    {
        if (groupModulationRan[(size_t)g])
            return groupPhase[(size_t)g];
        std::fill (constantPhase[(size_t)line], constantPhase[(size_t)line] + numSamples,
                   groups[(size_t)g].getPhase());
        return constantPhase[(size_t)line];
    }
    if (lineModulationRan[(size_t)line])
        return linePhase[(size_t)line];
    std::fill (constantPhase[(size_t)line], constantPhase[(size_t)line] + numSamples,
               lines[(size_t)line].getPhase());
    return constantPhase[(size_t)line];
}

void OstrelDelayEngine::processChunk (float* const* channels, int inputs, int outputs, int offset,
                                      int numSamples) noexcept
{
    // Mono input; a NaN or infinity must never reach the feedback loops.
    for (int i = 0; i < numSamples; ++i)
    {
        float x = 0.0f;
        // Two or more inputs are averaged from the first two; extra input channels are ignored.
        if (inputs == 1)
            x = sanitize (channels[0][offset + i]);
        else if (inputs >= 2)
            x = sanitize (channels[0][offset + i]) * 0.5f + sanitize (channels[1][offset + i]) * 0.5f;
        monoInput[i] = x;
    }

    computeGlobals (numSamples);
    // Stride 0 makes every per-sample global read land on index 0.
    const int stride = globalsRamping ? 1 : 0;
    {
        const float* inputGain = globalValues[inputGainIndex];
        for (int i = 0; i < numSamples; ++i)
            gainedInput[i] = inputGain[i * stride] * monoInput[i];
    }
    const LineFactors factors{globalValues[timeFactorIndex], globalValues[feedbackFactorIndex],
                              globalValues[depthScaleIndex], stride};

    // Modulation phases first: a line may follow the phase of a later line, and every
    // line sees the phases as they stood at the start of the sample.
    std::array<PhaseRun, 2 * numLines> steadyRuns{};
    int numSteadyRuns = 0;
    for (int i = 0; i < numLines; ++i)
    {
        const auto& r = routing[(size_t)i];
        lineModulationRan[(size_t)i] = false;
        groupModulationRan[(size_t)i] = false;
        // Heads advance their group's phase, and other lines that aren't skipped advance their
        // own; skipped members advance nothing. The Ran flags record whether each phase array will
        // be filled, and sourcePhase relies on them.
        if (r.head)
        {
            auto& group = groups[(size_t)i];
            groupModulationRan[(size_t)i] = group.isRunning();
            if (group.describeSteadyModulation (steadyRuns[(size_t)numSteadyRuns], groupPhase[(size_t)i]))
                ++numSteadyRuns;
            else
                group.advanceModulation (groupPhase[(size_t)i], numSamples);
        }
        else if (!r.skipped)
        {
            auto& line = lines[(size_t)i];
            lineModulationRan[(size_t)i] = line.isRunning();
            if (line.describeSteadyModulation (steadyRuns[(size_t)numSteadyRuns], linePhase[(size_t)i]))
                ++numSteadyRuns;
            else
                line.advanceModulation (linePhase[(size_t)i], numSamples);
        }
    }
    // Steady runs are advanced together only here, after the loop; until then their phase arrays
    // are unfilled.
    advancePhases (steadyRuns.data(), numSteadyRuns, numSamples);
    // Phases the owners did not advance stay put; read them before anything else moves.
    std::array<const float*, numLines> sources{};
    for (int i = 0; i < numLines; ++i)
    {
        const auto& r = routing[(size_t)i];
        if (r.sync < 0)
            continue;
        // Each sync target's source is resolved once and shared by every line following it. The
        // offset is added per sample and wrapped.
        if (sources[(size_t)r.sync] == nullptr)
            sources[(size_t)r.sync] = sourcePhase (r.sync, numSamples);
        const float* source = sources[(size_t)r.sync];
        float* out = syncedPhase[(size_t)i];
        for (int s = 0; s < numSamples; ++s)
            out[s] = wrapPhase (source[s] + r.syncOffset);
    }

    // Bit i is set when slotLeft, slotRight and slotSend for line i hold this chunk's output or
    // zeros.
    uint32_t written = 0;
    std::array<const float*, numLines> memberPhase{};
    // Lines whose stretches have begun and whose loops wait to run. Where a line's reads went
    // ahead its outputs are written at once, so lines listening to it can join, and its
    // recurrence waits to run side by side with the others'; a line whose reads could not go
    // ahead runs its whole loop later, so a line listening to it, or a group, runs the waiting
    // loops first.
    std::array<Stretch::LoopLane, numLines> lanes;
    std::array<Stretch::LoopLane*, numLines> readLanes{};
    std::array<int, numLines> laneLine{};
    std::array<bool, numLines> laneReadAhead{};
    int numLanes = 0;
    int numReadLanes = 0;
    uint32_t pending = 0;
    auto runPending = [&]
    {
        // The recurrences of read-ahead lanes run together first, then each lane is committed.
        // Lanes that couldn't read ahead run their whole loop, then write their outputs. The
        // counters clear so the next lanes start fresh.
        Stretch::runRecurrences (readLanes.data(), numReadLanes, numSamples);
        for (int k = 0; k < numLanes; ++k)
        {
            auto& lane = lanes[(size_t)k];
            const auto line = (size_t)laneLine[(size_t)k];
            if (laneReadAhead[(size_t)k])
            {
                lines[line].commitStretch (lane, numSamples);
                continue;
            }
            Stretch::runLoop (lane, numSamples);
            lines[line].commitStretch (lane, numSamples);
            lines[line].writeOutputs (lane, slotLeft[line], slotRight[line], slotSend[line], numSamples);
        }
        numLanes = 0;
        numReadLanes = 0;
        pending = 0;
    };

    // The lines that run a stretch take their ramps' steps together, before any of them runs
    // (with lanes switched off each line fills its own, as the tests compare).
    uint32_t stretchLines = 0;
    std::array<DelayLineVoice*, numLines> stretchVoices{};
    int numStretchVoices = 0;
    for (int i = 0; i < numLines; ++i)
    {
        const auto& r = routing[(size_t)i];
        auto& line = lines[(size_t)i];
        // Only plain running lines whose voice accepts this chunk as one stretch take the lane
        // path; heads and skipped members never do.
        if (r.skipped || r.head || !line.isRunning() || !line.canRunStretch (numSamples))
            continue;
        stretchLines |= 1u << i;
        stretchVoices[(size_t)numStretchVoices++] = &line;
    }
    if (Stretch::lanesEnabled())
        DelayLineVoice::fillRampsTogether (stretchVoices.data(), numStretchVoices, numSamples);

    for (int i = 0; i < numLines; ++i)
    {
        const auto& r = routing[(size_t)i];
        if (r.skipped)
            continue;
        if (r.head || (r.input >= 0 && (pending & (1u << r.input)) != 0))
            runPending();

        const float* input = gainedInput;
        // A listener hears its source's send only if the source has written this chunk. A source
        // not yet reached in index order, or one that produced nothing, gives zeros.
        if (r.input >= 0)
            input = (written & (1u << r.input)) != 0 ? slotSend[(size_t)r.input] : zeros;

        if (r.head)
        {
            auto& group = groups[(size_t)i];
            const int last = group.getGroupEnd();
            for (int m = i; m <= last; ++m)
            {
                // Group members' slots are cleared once, since group.process adds into them. Their
                // bits are set so the wet sum includes them.
                if ((written & (1u << m)) == 0)
                {
                    std::fill (slotLeft[(size_t)m], slotLeft[(size_t)m] + numSamples, 0.0f);
                    std::fill (slotRight[(size_t)m], slotRight[(size_t)m] + numSamples, 0.0f);
                    std::fill (slotSend[(size_t)m], slotSend[(size_t)m] + numSamples, 0.0f);
                    written |= 1u << m;
                }
                // A member without a sync gets null and follows the head's delay inside the group.
                memberPhase[(size_t)m] = routing[(size_t)m].sync >= 0 ? syncedPhase[(size_t)m] : nullptr;
            }
            const float* headPhase = r.sync >= 0 ? syncedPhase[(size_t)i] : groupPhase[(size_t)i];
            group.process (input, headPhase, memberPhase.data(), factors, slotLeft.data(), slotRight.data(),
                           slotSend.data(), numSamples);
        }
        else
        {
            auto& line = lines[(size_t)i];
            const float* modPhase = r.sync >= 0 ? syncedPhase[(size_t)i] : linePhase[(size_t)i];
            if ((stretchLines & (1u << i)) != 0)
            {
                auto& lane = lanes[(size_t)numLanes];
                line.beginStretch (input, modPhase, factors, numSamples, lane);
                // When the reads can go first, outputs are written now and the recurrence waits.
                // Otherwise the pending bit makes any later listener, or a head, call runPending
                // before reading.
                const bool readFirst = Stretch::lanesEnabled() && Stretch::readAhead (lane, numSamples);
                if (readFirst)
                {
                    line.writeOutputs (lane, slotLeft[(size_t)i], slotRight[(size_t)i], slotSend[(size_t)i],
                                       numSamples);
                    readLanes[(size_t)numReadLanes++] = &lane;
                }
                else
                {
                    pending |= 1u << i;
                }
                laneReadAhead[(size_t)numLanes] = readFirst;
                laneLine[(size_t)numLanes++] = i;
                written |= 1u << i;
            }
            else if (line.process (input, modPhase, factors, slotLeft[(size_t)i], slotRight[(size_t)i],
                                   slotSend[(size_t)i], numSamples))
            {
                written |= 1u << i;
            }
            else
            {
                // A line that made no sound is left out of the wet sum, and its listeners hear
                // zeros.
                written &= ~(1u << i);
            }
        }
    }
    // Lanes still waiting are finished before the wet sum reads their slots.
    runPending();

    // Wet sum in line order.
    bool anyWet = false;
    for (int i = 0; i < numLines; ++i)
    {
        if ((written & (1u << i)) == 0)
            continue;
        const float* l = slotLeft[(size_t)i];
        const float* r = slotRight[(size_t)i];
        // The first written slot is copied and the rest added; with none written, the wet buffers
        // are zeroed below.
        if (!anyWet)
        {
            std::memcpy (wetLeft, l, sizeof (float) * (size_t)numSamples);
            std::memcpy (wetRight, r, sizeof (float) * (size_t)numSamples);
            anyWet = true;
        }
        else
        {
            for (int s = 0; s < numSamples; ++s)
            {
                wetLeft[s] += l[s];
                wetRight[s] += r[s];
            }
        }
    }
    if (!anyWet)
    {
        std::fill (wetLeft, wetLeft + numSamples, 0.0f);
        std::fill (wetRight, wetRight + numSamples, 0.0f);
    }

    // Width, levels, direct path, output gain and limiter.
    float cachedDirectPan = 2.0f;
    PanGains direct;
    float* outLeft = channels[0] + offset;
    float* outRight = outputs >= 2 ? channels[1] + offset : nullptr;
    for (int s = 0; s < numSamples; ++s)
    {
        const int g = s * stride;
        const float mix = globalValues[mixIndex][g];
        const float outputGain = globalValues[outputGainIndex][g];
        const float width = globalValues[widthIndex][g];
        const float effectLevel = globalValues[effectLevelIndex][g];
        const float directLevel = globalValues[directLevelIndex][g];
        const float directPan = globalValues[directPanIndex][g];
        if (directPan != cachedDirectPan)
        {
            cachedDirectPan = directPan;
            direct = panGains (directPan);
        }

        const float l = wetLeft[s] * wetGain;
        const float r = wetRight[s] * wetGain;
        // Mid/side width: 0 gives mono, 1 leaves the pair as it is, and 2 doubles the side. With l
        // = 1 and r = 0 at width 1, mid and side are both 0.5, giving wetL 1 and wetR 0 before
        // effectLevel.
        const float mid = (l + r) * 0.5f;
        const float side = (l - r) * 0.5f * width;
        const float wetL = (mid + side) * effectLevel;
        const float wetR = (mid - side) * effectLevel;

        // The direct path uses monoInput, not gainedInput, so input gain shapes only the wet
        // signal.
        const float d = monoInput[s] * directLevel;
        const float oL = softLimit ((wetL * mix + d * direct.left) * outputGain);
        const float oR = softLimit ((wetR * mix + d * direct.right) * outputGain);

        if (outRight != nullptr)
        {
            outLeft[s] = oL;
            outRight[s] = oR;
        }
        else
        {
            // A single output channel gets the average of both limited sides.
            outLeft[s] = (oL + oR) * 0.5f;
        }
    }
}
