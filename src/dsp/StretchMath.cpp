// Compiled once per instruction set by Highway's foreach_target: the loops are the plain ones
// of DspMath, vectorised by the compiler for each target; Highway picks the best target the
// processor supports at the first call.
#undef HWY_TARGET_INCLUDE
// foreach_target re-includes the file named here once per enabled target, so this path must
// resolve to this very file from the include directories.
#define HWY_TARGET_INCLUDE "dsp/StretchMath.cpp"
#include <hwy/foreach_target.h> // must come before highway.h

#include <hwy/highway.h>

#include "dsp/DspMath.h"
#include "dsp/StretchMath.h"

#include <algorithm>
#include <atomic>

// Everything up to HWY_AFTER_NAMESPACE is compiled with the current target's instruction-set
// attributes.
HWY_BEFORE_NAMESPACE();
namespace OstrelDsp::Stretch::HWY_NAMESPACE
{
// The capitalised functions are the per-target bodies; the lowercase functions at the end of the
// file reach them through dynamic dispatch.
void SinOfPhases (const float* phases, float* out, int32_t numSamples)
{
    OstrelDsp::sinOfPhases (phases, out, numSamples);
}

void LowCutCoefficients (const float* amounts, float* out, int32_t numSamples, double sampleRate)
{
    OstrelDsp::lowCutCoefficients (amounts, out, numSamples, sampleRate);
}

void HighCutCoefficients (const float* amounts, float* out, int32_t numSamples, double sampleRate)
{
    OstrelDsp::highCutCoefficients (amounts, out, numSamples, sampleRate);
}

void PanGainsOf (const float* pans, float* left, float* right, int32_t numSamples)
{
    OstrelDsp::panGainsOf (pans, left, right, numSamples);
}

// Each sample's delay is the modulation scaled by the depth plus the base time, both in
// milliseconds, then converted to samples. For example, modulation 0.5 with depth 2 ms and time 10
// ms gives 11 ms.
void ModulatedDelays (const float* HWY_RESTRICT modulation, float depthMs, float timeMs, float sampleRate,
                      float* HWY_RESTRICT delays, int32_t numSamples)
{
    for (int32_t j = 0; j < numSamples; ++j)
        delays[j] = delayInSamples (modulation[j] * depthMs + timeMs, sampleRate);
}

// Adds each ramp's step numSamples times, writing every value from outs[r][offset] on; the
// ramps take turns, so their chains of additions overlap.
inline void addStepsOneByOne (float* values, const float* steps, float* const* outs, int32_t count,
                              int32_t numSamples, int32_t offset = 0)
{
    // Ramps are handled sixteen at a time in local arrays, so the compiler can keep each ramp's
    // running value out of memory.
    for (int32_t first = 0; first < count; first += 16)
    {
        const int32_t group = std::min (count - first, (int32_t)16);
        float value[16], step[16];
        std::copy (values + first, values + first + group, value);
        std::copy (steps + first, steps + first + group, step);
        // The sample loop is outside and the ramp loop inside, so consecutive additions belong to
        // different ramps and do not wait on one another.
        for (int32_t i = offset; i < offset + numSamples; ++i)
            for (int32_t r = 0; r < group; ++r)
            {
                value[r] += step[r];
                outs[first + r][i] = value[r];
            }
        // The last value of each ramp is written back so that the next call continues from it.
        std::copy (value, value + group, values + first);
    }
}

// The outputs never overlap what the loops read, which lets the compiler use vector lanes.
void TapOutputs (const float* HWY_RESTRICT heard, const float* HWY_RESTRICT input, float level,
                 float gainLeft, float gainRight, bool reverse, float* HWY_RESTRICT left,
                 float* HWY_RESTRICT right, float* HWY_RESTRICT send, int32_t numSamples)
{
    const float polarity = polarityOf (reverse);
    for (int32_t j = 0; j < numSamples; ++j)
        tapOutputSample (heard[j], input[j], level, gainLeft, gainRight, polarity, left[j], right[j],
                         send[j]);
}

void RampedTapOutputs (const float* HWY_RESTRICT heard, const float* HWY_RESTRICT input,
                       const float* HWY_RESTRICT levels, const float* HWY_RESTRICT pans, bool reverse,
                       float* HWY_RESTRICT left, float* HWY_RESTRICT right, float* HWY_RESTRICT send,
                       int32_t numSamples)
{
    const float polarity = polarityOf (reverse);
    for (int32_t j = 0; j < numSamples; ++j)
    {
        // std::min (pans[j], 1.0f) as a select of values: the library's reference form defeats the lanes.
        const float pan = pans[j];
        float gainLeft, gainRight;
        panGainsInLanes (1.0f < pan ? 1.0f : pan, gainLeft, gainRight);
        // Per-sample levels are clamped to 0..1 here, while TapOutputs uses its single level as
        // given.
        tapOutputSample (heard[j], input[j], clampf (levels[j], 0.0f, 1.0f), gainLeft, gainRight, polarity,
                         left[j], right[j], send[j]);
    }
}

namespace hn = hwy::HWY_NAMESPACE;

// Every read of the stretch lies farther back than the stretch reaches (the distance exceeds its
// length), so none sees a sample the stretch writes: all reads can go first. Fills lane.full and
// lane.heard then, or returns false. The reads are runLoop's; the passes run in vector lanes.
bool ReadAhead (LoopLane& lane, int32_t numSamples)
{
    const int32_t n = numSamples;
    const float reach = (float)n;
    const float maxDistance = lane.maxDistance;
    // These fixed arrays require numSamples to be at most 256.
    float distance[256], tap[256];
    int32_t near = 0;
    for (int32_t j = 0; j < n; ++j)
    {
        const float delay = lane.delay[j];
        const float v = std::isfinite (delay) ? clampf (delay, 1.0f, maxDistance) : 1.0f;
        distance[j] = v;
        // With n = 256, a distance of 200 at sample 250 would read position origin + 50, which
        // this stretch writes at its sample 50. Reading everything first would then return the old
        // value, so any distance at or below the stretch length rules the fast path out.
        near |= v > reach ? 0 : 1;
    }
    if (!lane.tapIsFull)
    {
        // A stride of 0 reuses tapFactor[0] for every sample.
        const int32_t stride = lane.tapStride;
        for (int32_t j = 0; j < n; ++j)
        {
            const float delay = lane.delay[j];
            const float v = std::isfinite (delay)
                                ? std::min (std::max (lane.tapFactor[j * stride] * delay, 1.0f), maxDistance)
                                : 1.0f;
            tap[j] = v;
            near |= v > reach ? 0 : 1;
        }
    }
    // The caller then has to fall back to runLoop, which interleaves reads and writes sample by
    // sample.
    if (near != 0)
        return false;

    // The delays are finite (a distance of 1 is never far), so no read is silenced.
    const float* const buffer = lane.memory;
    const int32_t length = lane.length;
    const int32_t origin = lane.writeIndex;
    auto readAll = [&] (const float* distances, float* out)
    {
        int32_t index[256], next[256];
        float fraction[256];
        for (int32_t j = 0; j < n; ++j)
        {
            const float v = distances[j];
            const int32_t whole = (int32_t)v;
            const float part = v - (float)whole;
            const bool between = part > 0.0f;
            // For d = 3.25: whole is 3 and part is 0.25. The read uses the sample 4 back (index)
            // and the sample 3 back (next) with fraction 0.75, so the result is 0.25 of the first
            // plus 0.75 of the second. An integral distance reads one sample exactly.
            const int32_t i = origin + j - whole - (between ? 1 : 0);
            // One wrap in either direction suffices for the reasons given at readBehind below.
            const int32_t at = i < 0 ? i + length : (i < length ? i : i - length);
            index[j] = at;
            next[j] = at + 1 == length ? 0 : at + 1;
            fraction[j] = between ? 1.0f - part : 0.0f;
        }
        for (int32_t j = 0; j < n; ++j)
        {
            const float a = buffer[index[j]];
            out[j] = a + fraction[j] * (buffer[next[j]] - a);
        }
    };
    readAll (distance, lane.full);
    // When the tap is the full read, the second interpolation is replaced by a copy.
    if (lane.tapIsFull)
        std::copy (lane.full, lane.full + n, lane.heard);
    else
        readAll (tap, lane.heard);
    return true;
}

#if HWY_TARGET != HWY_SCALAR
// Turns eight rows of eight samples into eight columns (an involution).
template <class D, class V> HWY_INLINE void transposeEight (D d, V* rows)
{
    // The transpose works in three stages. It interleaves neighbouring rows as 32-bit lanes, then
    // as 64-bit pairs, then joins 128-bit halves. This assumes vectors of exactly eight floats.
    const hn::Repartition<double, D> dd;
    const V t0 = hn::InterleaveLower (d, rows[0], rows[1]), t1 = hn::InterleaveUpper (d, rows[0], rows[1]);
    const V t2 = hn::InterleaveLower (d, rows[2], rows[3]), t3 = hn::InterleaveUpper (d, rows[2], rows[3]);
    const V t4 = hn::InterleaveLower (d, rows[4], rows[5]), t5 = hn::InterleaveUpper (d, rows[4], rows[5]);
    const V t6 = hn::InterleaveLower (d, rows[6], rows[7]), t7 = hn::InterleaveUpper (d, rows[6], rows[7]);
    auto pairsLower = [&] (V a, V b)
    { return hn::BitCast (d, hn::InterleaveLower (dd, hn::BitCast (dd, a), hn::BitCast (dd, b))); };
    auto pairsUpper = [&] (V a, V b)
    { return hn::BitCast (d, hn::InterleaveUpper (dd, hn::BitCast (dd, a), hn::BitCast (dd, b))); };
    const V u0 = pairsLower (t0, t2), u1 = pairsUpper (t0, t2), u2 = pairsLower (t1, t3),
            u3 = pairsUpper (t1, t3);
    const V u4 = pairsLower (t4, t6), u5 = pairsUpper (t4, t6), u6 = pairsLower (t5, t7),
            u7 = pairsUpper (t5, t7);
    rows[0] = hn::ConcatLowerLower (d, u4, u0);
    rows[1] = hn::ConcatLowerLower (d, u5, u1);
    rows[2] = hn::ConcatLowerLower (d, u6, u2);
    rows[3] = hn::ConcatLowerLower (d, u7, u3);
    rows[4] = hn::ConcatUpperUpper (d, u4, u0);
    rows[5] = hn::ConcatUpperUpper (d, u5, u1);
    rows[6] = hn::ConcatUpperUpper (d, u6, u2);
    rows[7] = hn::ConcatUpperUpper (d, u7, u3);
}

// The feedback recurrences of up to eight lines whose reads are done (readAhead), one line
// per lane, eight samples at a time: the per-sample values of the lines arrive as rows and
// are turned into one vector per sample, the samples written go back the same way. The lanes
// take the same steps as runRecurrence, so each line's samples are the same bit for bit.
template <class D> void runRecurrences (D d, LoopLane* const* lanes, int32_t count, int32_t numSamples)
{
    // Targets whose capped vector is not eight lanes wide, such as 128-bit ones, run each line on
    // its own.
    if constexpr (hn::MaxLanes (D()) != 8)
    {
        for (int32_t k = 0; k < count; ++k)
            runRecurrence (*lanes[k], numSamples);
    }
    else
    {
        using V = hn::Vec<D>;
        const V zero = hn::Zero (d);
        const V upper = hn::Set (d, writeLimit);
        const V lower = hn::Set (d, -writeLimit);

        // Lanes beyond count repeat the first line; their results are dropped.
        LoopLane* lane[8];
        alignas (64) float lowStates[8], highStates[8], feedbacks[8], lows[8], highs[8];
        // If every lane reads the same input array, each sample's input is broadcast instead of
        // transposed. If no lane ramps a coefficient, the vectors of first values loaded below
        // serve every sample.
        bool sharedInput = true, feedbackRamps = false, lowRamps = false, highRamps = false;
        for (int32_t k = 0; k < 8; ++k)
        {
            lane[k] = lanes[k < count ? k : 0];
            lowStates[k] = lane[k]->lowState;
            highStates[k] = lane[k]->highState;
            feedbacks[k] = lane[k]->feedback[0];
            lows[k] = lane[k]->lowCut[0];
            highs[k] = lane[k]->highCut[0];
            sharedInput = sharedInput && lane[k]->input == lane[0]->input;
            feedbackRamps = feedbackRamps || lane[k]->feedbackStride != 0;
            lowRamps = lowRamps || lane[k]->lowCutStride != 0;
            highRamps = highRamps || lane[k]->highCutStride != 0;
        }
        V lowState = hn::Load (d, lowStates);
        V highState = hn::Load (d, highStates);

        // Arrays are at least a stretch long, so a last partial step of eight reads within them.
        auto columns = [&] (V* out, int32_t j, auto row)
        {
            for (int32_t k = 0; k < 8; ++k)
                out[k] = row (*lane[k], j);
            transposeEight (d, out);
        };
        auto rampRow = [&] (const float* values, int32_t stride, int32_t j)
        { return stride != 0 ? hn::LoadU (d, values + j) : hn::Set (d, values[0]); };

        V y[8], x[8], feedback[8], low[8], high[8], written[8];
        for (int32_t k = 0; k < 8; ++k)
        {
            // Every sample slot starts with the constant vector; slots are replaced in each group
            // only when some lane ramps that value.
            feedback[k] = hn::Load (d, feedbacks);
            low[k] = hn::Load (d, lows);
            high[k] = hn::Load (d, highs);
        }
        for (int32_t j = 0; j < numSamples; j += 8)
        {
            // The last group of a stretch may hold fewer than eight samples.
            const int32_t steps = std::min (8, numSamples - j);
            columns (y, j, [&] (const LoopLane& l, int32_t at) { return hn::LoadU (d, l.full + at); });
            if (sharedInput)
                for (int32_t s = 0; s < steps; ++s)
                    x[s] = hn::Set (d, lane[0]->input[j + s]);
            else
                columns (x, j, [&] (const LoopLane& l, int32_t at) { return hn::LoadU (d, l.input + at); });
            if (feedbackRamps)
                columns (feedback, j,
                         [&] (const LoopLane& l, int32_t at)
                         { return rampRow (l.feedback, l.feedbackStride, at); });
            if (lowRamps)
                columns (low, j,
                         [&] (const LoopLane& l, int32_t at)
                         { return rampRow (l.lowCut, l.lowCutStride, at); });
            if (highRamps)
                columns (high, j,
                         [&] (const LoopLane& l, int32_t at)
                         { return rampRow (l.highCut, l.highCutStride, at); });

            for (int32_t s = 0; s < steps; ++s)
            {
                // The steps match runRecurrence. The sum is clamped to ±writeLimit. A negative
                // coefficient switches a filter off: the low-cut state is then held at zero and
                // the sample passes, and the high-cut state simply takes the sample.
                V w = hn::Min (hn::Max (y[s] * feedback[s] + x[s], lower), upper);
                const auto lowOn = low[s] >= zero;
                lowState = hn::IfThenElseZero (lowOn, lowState + (w - lowState) * low[s]);
                w = hn::IfThenElse (lowOn, w - lowState, w);
                highState = hn::IfThenElse (high[s] >= zero, highState + (w - highState) * high[s], w);
                written[s] = highState;
            }
            // Unused slots are zeroed so the transpose mixes no stale values into the columns;
            // only `steps` of them are stored.
            for (int32_t s = steps; s < 8; ++s)
                written[s] = zero;
            transposeEight (d, written);

            alignas (64) float samples[8];
            for (int32_t k = 0; k < count; ++k)
            {
                LoopLane& l = *lane[k];
                // A full group that does not cross the end of the buffer is stored with one vector
                // write. Otherwise the samples are written one at a time with wraparound.
                if (steps == 8 && l.writeIndex + 8 <= l.length)
                {
                    hn::StoreU (written[k], d, l.memory + l.writeIndex);
                    l.writeIndex = l.writeIndex + 8 == l.length ? 0 : l.writeIndex + 8;
                    continue;
                }
                hn::Store (written[k], d, samples);
                for (int32_t s = 0; s < steps; ++s)
                {
                    l.memory[l.writeIndex] = samples[s];
                    if (++l.writeIndex == l.length)
                        l.writeIndex = 0;
                }
            }
        }

        // Filter states are written back so the next stretch continues each line's filters.
        hn::Store (lowState, d, lowStates);
        hn::Store (highState, d, highStates);
        for (int32_t k = 0; k < count; ++k)
        {
            lane[k]->lowState = lowStates[k];
            lane[k]->highState = highStates[k];
        }
    }
}

void RunRecurrences (LoopLane* const* lanes, int32_t count, int32_t numSamples)
{
    // CappedTag limits the vector to at most eight floats, and the branch above checks whether it
    // reaches exactly eight.
    runRecurrences (hn::CappedTag<float, 8>(), lanes, count, numSamples);
}

// Sixteen ramps side by side, two vectors of eight: each lane adds its step once per sample, as
// its ramp alone would, and eight samples at a time are turned into rows for the ramps' arrays.
template <class D>
void addSteps (D d, float* values, const float* steps, float* const* outs, int32_t count, int32_t numSamples)
{
    if constexpr (hn::MaxLanes (D()) != 8)
    {
        addStepsOneByOne (values, steps, outs, count, numSamples);
    }
    else
    {
        using V = hn::Vec<D>;
        for (int32_t first = 0; first < count; first += 16)
        {
            const int32_t group = std::min (count - first, (int32_t)16);
            // Zero-filled, so when fewer than sixteen ramps remain the spare lanes hold zeros.
            // Their rows are never stored, because only r < group is written.
            alignas (64) float start[16] = {}, step[16] = {};
            std::copy (values + first, values + first + group, start);
            std::copy (steps + first, steps + first + group, step);
            V low = hn::Load (d, start), high = hn::Load (d, start + 8);
            const V lowStep = hn::Load (d, step), highStep = hn::Load (d, step + 8);
            int32_t j = 0;
            // Only whole groups of eight samples go through the lanes. The remaining numSamples -
            // j samples continue one by one from offset j, starting from the values stored just
            // before.
            for (; j + 8 <= numSamples; j += 8)
            {
                V lowRows[8], highRows[8];
                for (int32_t k = 0; k < 8; ++k)
                {
                    low = hn::Add (low, lowStep);
                    high = hn::Add (high, highStep);
                    lowRows[k] = low;
                    highRows[k] = high;
                }
                transposeEight (d, lowRows);
                transposeEight (d, highRows);
                for (int32_t r = 0; r < group; ++r)
                    hn::StoreU (r < 8 ? lowRows[r] : highRows[r - 8], d, outs[first + r] + j);
            }
            hn::Store (low, d, start);
            hn::Store (high, d, start + 8);
            std::copy (start, start + group, values + first);
            addStepsOneByOne (values + first, steps + first, outs + first, group, numSamples - j, j);
        }
    }
}

void AddSteps (float* values, const float* steps, float* const* outs, int32_t count, int32_t numSamples)
{
    addSteps (hn::CappedTag<float, 8>(), values, steps, outs, count, numSamples);
}
#else
// The scalar target has no vector lanes, so each line and each ramp runs in a plain loop.
void RunRecurrences (LoopLane* const* lanes, int32_t count, int32_t numSamples)
{
    for (int32_t k = 0; k < count; ++k)
        runRecurrence (*lanes[k], numSamples);
}

void AddSteps (float* values, const float* steps, float* const* outs, int32_t count, int32_t numSamples)
{
    addStepsOneByOne (values, steps, outs, count, numSamples);
}
#endif
} // namespace OstrelDsp::Stretch::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace OstrelDsp::Stretch
{
// HWY_EXPORT gathers each function's per-target versions into the table that HWY_DYNAMIC_DISPATCH
// selects from.
HWY_EXPORT (SinOfPhases);
HWY_EXPORT (LowCutCoefficients);
HWY_EXPORT (HighCutCoefficients);
HWY_EXPORT (PanGainsOf);
HWY_EXPORT (TapOutputs);
HWY_EXPORT (ModulatedDelays);
HWY_EXPORT (RampedTapOutputs);
HWY_EXPORT (RunRecurrences);
HWY_EXPORT (AddSteps);
HWY_EXPORT (ReadAhead);

namespace
{
// A standalone flag that publishes no other data, so relaxed loads and stores are enough.
std::atomic<bool> lanesOn{true};

// As DelayMemory::read, at the read position of sample j of a stretch whose first write
// goes to origin: the unwrapped position exceeds the length by less than a stretch and the
// distance is below the length, so one correction suffices.
float readBehind (const float* buffer, int32_t length, int32_t origin, int32_t j, float distance)
{
    const int32_t whole = (int32_t)distance;
    const float part = distance - (float)whole;
    const bool between = part > 0.0f;
    const int32_t i = origin + j - whole - (between ? 1 : 0);
    const int32_t index = i < 0 ? i + length : (i < length ? i : i - length);
    const float fraction = between ? 1.0f - part : 0.0f;
    const int32_t next = index + 1 == length ? 0 : index + 1;
    const float a = buffer[index];
    return a + fraction * (buffer[next] - a);
}

float fullDistance (float delay, float maxDistance)
{
    // A non-finite delay reads at distance 1; runLoop then multiplies that read by zero.
    return std::isfinite (delay) ? clampf (delay, 1.0f, maxDistance) : 1.0f;
}

float tapDistance (float delay, float tapFactor, float maxDistance)
{
    return std::isfinite (delay) ? std::min (std::max (tapFactor * delay, 1.0f), maxDistance) : 1.0f;
}

} // namespace

// Runs the write half of the loop once readAhead has filled lane.full. The write index and filter
// states are held in locals for the stretch and stored back at the end.
void runRecurrence (LoopLane& lane, int32_t numSamples) noexcept
{
    float* const buffer = lane.memory;
    int32_t writeIndex = lane.writeIndex;
    float lowState = lane.lowState;
    float highState = lane.highState;
    for (int32_t j = 0; j < numSamples; ++j)
    {
        // Each stride is 0 or 1, so index j * stride selects either the single constant value or
        // the per-sample value.
        float w = clampf (lane.full[j] * lane.feedback[j * lane.feedbackStride] + lane.input[j], -writeLimit,
                          writeLimit);
        const float lc = lane.lowCut[j * lane.lowCutStride];
        const float hc = lane.highCut[j * lane.highCutStride];
        w = filterLoopSample (w, lc >= 0.0f, lc, lowState, hc >= 0.0f, hc, highState);
        buffer[writeIndex] = w;
        if (++writeIndex == lane.length)
            writeIndex = 0;
    }
    lane.writeIndex = writeIndex;
    lane.lowState = lowState;
    lane.highState = highState;
}

bool readAhead (LoopLane& lane, int32_t numSamples) noexcept
{
    return HWY_DYNAMIC_DISPATCH (ReadAhead) (lane, numSamples);
}

void runRecurrences (LoopLane* const* lanes, int32_t count, int32_t numSamples) noexcept
{
    // Lines are taken in batches of eight lanes. A batch of one skips the transposes and runs the
    // scalar loop directly.
    for (int32_t k = 0; k < count; k += 8)
    {
        const int32_t group = std::min (count - k, 8);
        if (group == 1)
            runRecurrence (*lanes[k], numSamples);
        else
            HWY_DYNAMIC_DISPATCH (RunRecurrences) (lanes + k, group, numSamples);
    }
}

// Needed when some distance falls within the stretch: every read happens before that sample's
// write. The read position origin + j equals the current write index, so reads see the samples
// this stretch has already written.
void runLoop (LoopLane& lane, int32_t numSamples) noexcept
{
    float* const buffer = lane.memory;
    const int32_t length = lane.length;
    const float maxDistance = lane.maxDistance;
    const int32_t origin = lane.writeIndex;
    int32_t writeIndex = lane.writeIndex;
    float lowState = lane.lowState;
    float highState = lane.highState;

    for (int32_t j = 0; j < numSamples; ++j)
    {
        const float delay = lane.delay[j];
        const float valid = std::isfinite (delay) ? 1.0f : 0.0f;
        // valid is 0 for a non-finite delay, which turns the read at distance 1 into silence.
        const float y = readBehind (buffer, length, origin, j, fullDistance (delay, maxDistance)) * valid;
        if (lane.tapIsFull)
            lane.heard[j] = y;
        else
            lane.heard[j] =
                readBehind (buffer, length, origin, j,
                            tapDistance (delay, lane.tapFactor[j * lane.tapStride], maxDistance)) *
                valid;

        // Feedback always uses the full read y, even when the heard output comes from the tap.
        float w =
            clampf (y * lane.feedback[j * lane.feedbackStride] + lane.input[j], -writeLimit, writeLimit);
        const float lc = lane.lowCut[j * lane.lowCutStride];
        const float hc = lane.highCut[j * lane.highCutStride];
        w = filterLoopSample (w, lc >= 0.0f, lc, lowState, hc >= 0.0f, hc, highState);
        buffer[writeIndex] = w;
        if (++writeIndex == length)
            writeIndex = 0;
    }
    lane.writeIndex = writeIndex;
    lane.lowState = lowState;
    lane.highState = highState;
}

void useLanes (bool lanes) noexcept
{
    lanesOn.store (lanes, std::memory_order_relaxed);
}

bool lanesEnabled() noexcept
{
    return lanesOn.load (std::memory_order_relaxed);
}

void sinOfPhases (const float* phases, float* out, int32_t numSamples) noexcept
{
    HWY_DYNAMIC_DISPATCH (SinOfPhases) (phases, out, numSamples);
}

void lowCutCoefficients (const float* amounts, float* out, int32_t numSamples, double sampleRate) noexcept
{
    HWY_DYNAMIC_DISPATCH (LowCutCoefficients) (amounts, out, numSamples, sampleRate);
}

void highCutCoefficients (const float* amounts, float* out, int32_t numSamples, double sampleRate) noexcept
{
    HWY_DYNAMIC_DISPATCH (HighCutCoefficients) (amounts, out, numSamples, sampleRate);
}

void panGainsOf (const float* pans, float* left, float* right, int32_t numSamples) noexcept
{
    HWY_DYNAMIC_DISPATCH (PanGainsOf) (pans, left, right, numSamples);
}

void addSteps (float* values, const float* steps, float* const* outs, int32_t count,
               int32_t numSamples) noexcept
{
    // Empty calls return before dispatch.
    if (count > 0 && numSamples > 0)
        HWY_DYNAMIC_DISPATCH (AddSteps) (values, steps, outs, count, numSamples);
}

void modulatedDelays (const float* modulation, float depthMs, float timeMs, float sampleRate, float* delays,
                      int32_t numSamples) noexcept
{
    HWY_DYNAMIC_DISPATCH (ModulatedDelays) (modulation, depthMs, timeMs, sampleRate, delays, numSamples);
}

void tapOutputs (const float* heard, const float* input, float level, float gainLeft, float gainRight,
                 bool reverse, float* left, float* right, float* send, int32_t numSamples) noexcept
{
    HWY_DYNAMIC_DISPATCH (TapOutputs)
    (heard, input, level, gainLeft, gainRight, reverse, left, right, send, numSamples);
}

void rampedTapOutputs (const float* heard, const float* input, const float* levels, const float* pans,
                       bool reverse, float* left, float* right, float* send, int32_t numSamples) noexcept
{
    HWY_DYNAMIC_DISPATCH (RampedTapOutputs)
    (heard, input, levels, pans, reverse, left, right, send, numSamples);
}

void chooseInstructionSet() noexcept
{
    // A dispatch with no samples makes Highway choose and remember its target now, not inside the
    // first audio callback.
    HWY_DYNAMIC_DISPATCH (SinOfPhases) (nullptr, nullptr, 0);
}

void useBaselineOnly (bool baselineOnly) noexcept
{
    // Restricting the supported set to HWY_STATIC_TARGET forces the baseline; passing 0 returns to
    // the processor's detected set.
    hwy::SetSupportedTargetsForTest (baselineOnly ? HWY_STATIC_TARGET : 0);
}

const char* activeInstructionSet() noexcept
{
    // Lower bits are better targets: the dispatch takes the lowest one supported.
    const int64_t targets = hwy::SupportedTargets() & HWY_TARGETS;
    // targets & -targets keeps only the lowest set bit: 0b0110 & -0b0110 gives 0b0010.
    return hwy::TargetName (targets & -targets);
}
} // namespace OstrelDsp::Stretch
#endif
