/*
 * Models an eight-line delay sample by sample, where a run of lines can be grouped into one shared
 * buffer with several taps. prepare sizes the buffers, sets ramp lengths and resets. Then, for
 * each block, beginBlock turns parameters and topology into ramp targets, jumping straight to them
 * after a reset or a grouping change. process turns each input frame into mono and calls
 * processFrame. processFrame advances ten global ramps and takes sync phases before any voice
 * moves. It runs the voices in index order, so a line can use a lower line's send as input, then
 * mixes the wet and direct signals into a soft-limited stereo pair.
 */
#include "ReferenceEngine.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace Reference
{
namespace
{
const double kPi = std::acos (-1.0);
const float kTwoPi = (float)(2.0 * kPi);

// Non-finite values must match exactly. Finite values match when they differ by at most FLT_MIN,
// or by one FLT_EPSILON relative to the larger size, so a target that only rounds differently does
// not restart a ramp.
bool nearlySame (float a, float b)
{
    if (!std::isfinite (a) || !std::isfinite (b))
        return a == b;
    const float diff = std::fabs (a - b);
    return diff <= FLT_MIN || diff <= FLT_EPSILON * std::max (std::fabs (a), std::fabs (b));
}

// Holds 8200 ms plus 8 guard samples: at 48000 Hz, ceil(393600) + 8 = 393608. The longest
// modulated read, 8199 ms, therefore fits.
int bufferSize (double sr)
{
    return (int)std::ceil (sr * 8200.0 * 0.001) + 8;
}

float wave (int shape, float phase)
{
    // p is the phase as a fraction of a turn. Shape 1 is a triangle (p=0 gives -1, p=0.5 gives 1),
    // shape 2 a rising saw, shape 3 a falling saw, and every other value a sine.
    const float p = phase / kTwoPi;
    if (shape == 1)
        return 4.0f * std::fabs (p - std::floor (p + 0.5f)) - 1.0f;
    if (shape == 2)
        return 2.0f * p - 1.0f;
    if (shape == 3)
        return 1.0f - 2.0f * p;
    return (float)std::sin ((double)phase);
}

float readBuffer (const std::vector<float>& buffer, int writeIndex, float distance)
{
    const int n = (int)buffer.size();
    // Steps back from the write position and wraps into [0, n). For example, writeIndex 2,
    // distance 3.25 and n 10 give pos -1.25 then 8.75, so it reads between samples 8 and 9 with
    // frac 0.75.
    double pos = (double)writeIndex - (double)distance;
    while (pos < 0.0)
        pos += n;
    while (pos >= n)
        pos -= n;
    const int i = (int)std::floor (pos);
    const float frac = (float)(pos - i);
    const float a = buffer[(size_t)i];
    const float b = buffer[(size_t)((i + 1) % n)];
    return a + frac * (b - a);
}

float filterLowCut (float w, float amount, float& state, double sr)
{
    // Bypass clears the state, so turning the filter back on starts from silence rather than an
    // old value.
    if (amount <= 0.001f)
    {
        state = 0.0f;
        return w;
    }
    // Amount 0 to 10 maps to a 20 Hz to 1000 Hz corner: amount 5 gives 20·√50 ≈ 141 Hz. The
    // one-pole lowpass is taken away from the input to give a highpass.
    const double corner = 20.0 * std::pow (50.0, (double)std::min (amount * 0.1f, 1.0f));
    const float a = (float)std::exp (-2.0 * kPi * corner / sr);
    state += (w - state) * (1.0f - a);
    return w - state;
}

float filterHighCut (float w, float amount, float& state, double sr)
{
    // Bypass sets the state to the input, so turning the filter back on continues without a jump.
    if (amount <= 0.001f)
    {
        state = w;
        return w;
    }
    // Amount 0 to 10 maps to a 20000 Hz to 1000 Hz corner; the one-pole state itself is the
    // output.
    const double corner = 20000.0 * std::pow (0.05, (double)std::min (amount * 0.1f, 1.0f));
    const float a = (float)std::exp (-2.0 * kPi * corner / sr);
    state += (w - state) * (1.0f - a);
    return state;
}

float panAngle (float pan)
{
    // Maps pan -1..1 to 0..π/2 for cos/sin gains: -1 is fully left, 0 gives both sides 0.707, and
    // 1 is fully right. Callers cap the top at 1.
    return pan < -1.0f ? 0.0f : (pan + 1.0f) * (float)(kPi / 4.0);
}

float advancePhase (float phase, float rate, double sr)
{
    // Callers clamp the rate at zero or above, so only the upper wrap is needed.
    phase += (float)((double)rate * 2.0 * kPi / sr);
    while (phase >= kTwoPi)
        phase -= kTwoPi;
    return phase;
}

float dbGain (float db)
{
    // Anything at or below -100 dB gives exactly zero gain, not a tiny value.
    return db > -100.0f ? (float)std::pow (10.0, db / 20.0) : 0.0f;
}

float timeCurve (float percent)
{
    // 25..400 percent maps to a 0.5..2.5 time factor, with 25 giving 0.5, 100 giving 1.0 and 400
    // giving 2.5, curved by the 1.35 power on each side.
    const double t = std::min (std::max ((double)percent, 25.0), 400.0);
    return t <= 100.0 ? (float)(0.5 + 0.5 * std::pow ((t - 25.0) / 75.0, 1.35))
                      : (float)(1.0 + 1.5 * std::pow ((t - 100.0) / 300.0, 1.35));
}

float feedbackCurve (float percent)
{
    // 0..150 percent maps to 0..1.25: 100 gives exactly 1, and 150 gives 1.25.
    const double f = std::min (std::max ((double)percent, 0.0), 150.0);
    return f <= 100.0 ? (float)std::pow (f / 100.0, 0.85)
                      : (float)(1.0 + 0.25 * std::pow ((f - 100.0) / 50.0, 1.3));
}

float orOne (float v)
{
    // A non-finite scale falls back to the neutral factor 1.
    return std::isfinite (v) ? v : 1.0f;
}

int groupStartOf (const OstrelDelayTopology& t, int i)
{
    const auto& e = t.lines[(size_t)i];
    return (e.groupStart >= 0 && e.groupStart <= i && i <= e.groupEnd && e.groupEnd <= 7 &&
            e.groupStart < e.groupEnd)
               ? e.groupStart
               : -1;
}
} // namespace

void Ramp::setTarget (float value)
{
    // An unchanged target keeps a glide in progress instead of restarting it.
    if (nearlySame (value, target))
        return;
    if (length < 1)
    {
        jumpTo (value);
        return;
    }
    target = value;
    remaining = length;
    // A linear step from the current value to the target over the ramp length, in samples.
    step = (target - current) / (float)remaining;
}

float Ramp::next()
{
    if (remaining <= 0)
        return target;
    remaining--;
    // The last step lands exactly on the target, so float error cannot build up.
    current = remaining > 0 ? current + step : target;
    return current;
}

void Ramp::jumpTo (float value)
{
    target = value;
    current = value;
    remaining = 0;
}

Engine::Engine()
{
    // Gives the global ramps their 25 ms length before prepare is called; previousStart at -1
    // means no grouping has been seen.
    for (auto& g : globals)
        g.length = (int)std::floor (sampleRate * 0.025);
    previousStart.fill (-1);
}

void Engine::prepare (double rate)
{
    // A rate floor of 1 keeps the buffer size and the ramp lengths positive.
    sampleRate = std::max (rate, 1.0);
    for (auto& g : globals)
    {
        g.length = (int)std::floor (sampleRate * 0.025);
        g.jumpTo (g.target);
    }
    // Line and group ramps last 35 ms, global ramps 25 ms: 1680 and 1200 samples at 48000 Hz.
    const int ramp = (int)std::floor (sampleRate * 0.035);
    for (int i = 0; i < 8; ++i)
    {
        auto& l = lines[(size_t)i];
        l.sampleRate = sampleRate;
        l.buffer.assign ((size_t)bufferSize (sampleRate), 0.0f);
        l.startPhase = (float)(i * 0.125 * 2.0 * kPi);
        for (Ramp* r :
             {&l.time, &l.feedback, &l.level, &l.pan, &l.rate, &l.depth, &l.lowCut, &l.highCut, &l.tap})
        {
            r->length = ramp;
            // jumpTo on the ramp's own target ends any glide that was running under the old
            // length.
            r->jumpTo (r->target);
        }
        auto& g = groups[(size_t)i];
        g.sampleRate = sampleRate;
        g.buffer.assign ((size_t)bufferSize (sampleRate), 0.0f);
        g.startPhase = (float)(i * 0.125 * 2.0 * kPi);
        for (Ramp* r : {&g.time, &g.feedback, &g.rate, &g.depth, &g.lowCut, &g.highCut})
        {
            r->length = ramp;
            r->jumpTo (r->target);
        }
        for (int m = 0; m < 8; ++m)
            for (Ramp* r : {&g.level[(size_t)m], &g.pan[(size_t)m], &g.tap[(size_t)m]})
            {
                r->length = ramp;
                r->jumpTo (r->target);
            }
    }
    // reset clears the buffers that assign has just filled, and marks every ramp to snap on the
    // next beginBlock.
    reset();
}

void Engine::resetLine (int i)
{
    auto& l = lines[(size_t)i];
    std::fill (l.buffer.begin(), l.buffer.end(), 0.0f);
    l.lowState = l.highState = 0.0f;
    l.writeIndex = 0;
    l.phase = l.startPhase;
    // Marked active and to snap, so the next beginBlock jumps this line's ramps instead of
    // gliding.
    l.active = true;
    l.snap = true;
}

void Engine::reset()
{
    for (int i = 0; i < 8; ++i)
    {
        resetLine (i);
        auto& g = groups[(size_t)i];
        std::fill (g.buffer.begin(), g.buffer.end(), 0.0f);
        g.lowState = g.highState = 0.0f;
        g.writeIndex = 0;
        // -1 never equals a real topology, so the next beginBlock sees a grouping change and
        // clears the group.
        g.start = g.end = -1;
        g.phase = g.startPhase;
        g.snap = true;
    }
    previousStart.fill (-1);
    snapGlobals = true;
    // With seen false, the first beginBlock records group starts without resetting lines.
    seen = false;
}

void Engine::beginBlock (const Globals& gp, const std::array<DelayLineParameters, 8>& params,
                         const OstrelDelayTopology& topo)
{
    // The order fixes the meaning of v[0..9] in processFrame: input gain, mix, output gain, time,
    // feedback, depth, width, effect, direct, direct pan.
    const float targets[10] = {dbGain (gp.inputGainDb),
                               gp.mixPercent * 0.01f,
                               dbGain (gp.outputGainDb),
                               timeCurve (gp.timeScalePercent),
                               feedbackCurve (gp.feedbackScalePercent),
                               gp.modDepthScalePercent * 0.01f,
                               gp.widthPercent * 0.01f,
                               gp.effectPercent * 0.01f,
                               gp.directPercent * 0.01f,
                               gp.directPanPercent * 0.01f};
    for (int i = 0; i < 10; ++i)
    {
        if (snapGlobals)
            globals[(size_t)i].jumpTo (targets[i]);
        else
            globals[(size_t)i].setTarget (targets[i]);
    }
    snapGlobals = false;

    for (int i = 0; i < 8; ++i)
    {
        const int s = groupStartOf (topo, i);
        // A line that enters, leaves or changes group after the first block is cleared, so no old
        // echo from its previous role is heard.
        if (seen && s != previousStart[(size_t)i])
            resetLine (i);
        previousStart[(size_t)i] = s;
    }
    seen = true;
    topology = topo;

    for (int i = 0; i < 8; ++i)
    {
        // the line's own voice
        auto& l = lines[(size_t)i];
        const auto& p = params[(size_t)i];
        float levelTarget = 0.0f;
        if (p.enabled)
        {
            l.active = true;
            levelTarget = std::clamp (p.level, 0.0f, 1.0f);
        }
        else
        {
            // A line's buffer and filters are cleared only when it goes from on to off; its level
            // target is 0 while it is off.
            if (l.active)
            {
                std::fill (l.buffer.begin(), l.buffer.end(), 0.0f);
                l.lowState = l.highState = 0.0f;
            }
            l.active = false;
        }
        l.reverse = p.phaseReverse;
        l.wave = std::clamp (p.wave, 0, 3);
        const float lineTargets[9] = {p.timeMs,     p.feedback, levelTarget, p.pan, p.modRateHz,
                                      p.modDepthMs, p.lowCut,   p.highCut,   p.tap};
        Ramp* lineRamps[9] = {&l.time,  &l.feedback, &l.level,   &l.pan, &l.rate,
                              &l.depth, &l.lowCut,   &l.highCut, &l.tap};
        for (int k = 0; k < 9; ++k)
            l.snap ? lineRamps[k]->jumpTo (lineTargets[k]) : lineRamps[k]->setTarget (lineTargets[k]);
        l.snap = false;

        // the grouped voice with the same index
        auto& g = groups[(size_t)i];
        const int s = topo.lines[(size_t)i].groupStart;
        const int e = topo.lines[(size_t)i].groupEnd;
        // Any change to this index's group bounds clears the shared buffer and snaps its ramps.
        if (s != g.start || e != g.end)
        {
            std::fill (g.buffer.begin(), g.buffer.end(), 0.0f);
            g.lowState = g.highState = 0.0f;
            g.writeIndex = 0;
            g.phase = g.startPhase;
            g.start = s;
            g.end = e;
            g.snap = true;
        }
        // No group voice exists for invalid bounds; processFrame only runs groupStep where
        // groupStart equals the index.
        if (s < 0 || s >= e || e > 7)
            continue;
        // Delay time, feedback, modulation and filters of the group come from the first line of
        // the group.
        const auto& head = params[(size_t)s];
        g.wave = std::clamp (head.wave, 0, 3);
        std::vector<std::pair<Ramp*, float>> updates = {
            {&g.time, head.timeMs},      {&g.feedback, head.feedback}, {&g.rate, head.modRateHz},
            {&g.depth, head.modDepthMs}, {&g.lowCut, head.lowCut},     {&g.highCut, head.highCut}};
        for (int m = 0; m < 8; ++m)
        {
            const auto& r = params[(size_t)m];
            // Members outside start..end, or disabled, get a level target of 0 and are skipped by
            // groupStep.
            g.memberOn[(size_t)m] = s <= m && m <= e && r.enabled;
            g.memberReverse[(size_t)m] = r.phaseReverse;
            updates.push_back (
                {&g.level[(size_t)m], g.memberOn[(size_t)m] ? std::clamp (r.level, 0.0f, 1.0f) : 0.0f});
            updates.push_back ({&g.pan[(size_t)m], r.pan});
            updates.push_back ({&g.tap[(size_t)m], r.tap});
        }
        for (auto& [ramp, target] : updates)
            g.snap ? ramp->jumpTo (target) : ramp->setTarget (target);
        g.snap = false;
    }
}

float Engine::lineStep (int index, float x, float T, float F, float D, const float* syncedPhase, float& left,
                        float& right)
{
    auto& l = lines[(size_t)index];
    // All nine ramps advance before the active check, so ramps keep moving while the line is
    // silent.
    const float st = l.time.next(), sf = l.feedback.next(), sl = l.level.next(), sp = l.pan.next(),
                sr = l.rate.next(), sd = l.depth.next(), slc = l.lowCut.next(), shc = l.highCut.next(),
                stp = l.tap.next();
    left = right = 0.0f;
    const int n = (int)l.buffer.size();
    if (!l.active || n < 3)
        return 0.0f;
    if (l.writeIndex >= n)
        l.writeIndex %= n;

    // The time stays within 1..2000 ms before scaling and within 1..8000 ms after it; feedback is
    // capped at 0.92 so the loop decays.
    const float time = std::clamp (std::clamp (st, 1.0f, 2000.0f) * T, 1.0f, 8000.0f);
    const float fb = std::clamp (sf * F, 0.0f, 0.92f);
    const float lvl = std::clamp (sl, 0.0f, 1.0f);
    const float pn = std::min (sp, 1.0f);
    const float rate = std::clamp (sr, 0.0f, 10.0f);
    const float tp = std::clamp (stp, 0.0f, 1.0f);
    const float depth = std::clamp (sd, 0.0f, 50.0f) * D;
    // Limits the swing so time ± usable stays within 1..8100 ms: time 5 ms with depth 10 gives
    // usable 4.
    const float usable = std::max (0.0f, std::min ({depth, time - 1.0f, 8100.0f - time}));

    float phase = l.phase;
    if (syncedPhase != nullptr)
    {
        // A synced line takes its phase from another voice, wrapped into [0, 2π); its own phase
        // still advances below.
        phase = *syncedPhase;
        while (phase >= kTwoPi)
            phase -= kTwoPi;
        while (phase < 0.0f)
            phase += kTwoPi;
    }
    const float m = wave (l.wave, phase);
    const float ms = std::clamp (m * usable + time, 1.0f, 8199.0f);
    // Milliseconds to samples: 250 ms at 48000 Hz gives 12000.
    const float d = ms * 0.001f * (float)l.sampleRate;

    float y = 0.0f;
    if (std::isfinite (d))
        y = readBuffer (l.buffer, l.writeIndex, std::clamp (d, 1.0f, (float)(n - 2)));
    float yt = 0.0f;
    // The tap reads at a fraction of the full delay, but at least one sample back; the output uses
    // the tap while feedback uses the full delay.
    const float td = std::max (tp * d, 1.0f);
    if (std::isfinite (td))
        yt = readBuffer (l.buffer, l.writeIndex, std::min (td, (float)(n - 2)));

    // Feedback plus input, clamped to ±4 and filtered, is written before the write index moves on.
    float w = std::clamp (y * fb + x, -4.0f, 4.0f);
    w = filterLowCut (w, slc, l.lowState, l.sampleRate);
    w = filterHighCut (w, shc, l.highState, l.sampleRate);
    l.buffer[(size_t)l.writeIndex] = w;
    l.writeIndex = (l.writeIndex + 1) % n;
    l.phase = advancePhase (l.phase, rate, l.sampleRate);

    float s = lvl * yt;
    if (l.reverse)
        s = -s;
    const float theta = panAngle (pn);
    left = s * std::cos (theta);
    right = s * std::sin (theta);
    // The send feeds downstream lines: 0.75 of the voice plus the line's input, clamped to ±4.
    return std::clamp (0.75f * s + x, -4.0f, 4.0f);
}

void Engine::groupStep (int index, float x, float T, float F, float D, const std::array<float, 8>& synced,
                        const std::array<bool, 8>& isSynced, std::array<float, 8>& left,
                        std::array<float, 8>& right, std::array<float, 8>& send)
{
    auto& g = groups[(size_t)index];
    const int n = (int)g.buffer.size();
    // An invalid group returns before its ramps advance, leaving them where they were.
    if (n < 3 || !(0 <= g.start && g.start < g.end && g.end <= 7))
        return;
    if (g.writeIndex >= n)
        g.writeIndex %= n;

    const float st = g.time.next(), sf = g.feedback.next(), sr = g.rate.next(), slc = g.lowCut.next(),
                shc = g.highCut.next(), sd = g.depth.next();
    const float time = std::clamp (std::clamp (st, 1.0f, 2000.0f) * T, 1.0f, 8000.0f);
    const float fb = std::clamp (sf * F, 0.0f, 0.92f);
    const float rate = std::clamp (sr, 0.0f, 10.0f);
    const float depth = std::clamp (sd, 0.0f, 50.0f) * D;
    const float usable = std::max (0.0f, std::min ({depth, time - 1.0f, 8100.0f - time}));

    // The head uses a sync phase if its own index is synced, and its own group phase otherwise.
    const float headPhase = isSynced[(size_t)index] ? synced[(size_t)index] : g.phase;
    const float ms = std::clamp (wave (g.wave, headPhase) * usable + time, 1.0f, 8199.0f);
    const float d = ms * 0.001f * (float)g.sampleRate;
    const float y =
        std::isfinite (d) ? readBuffer (g.buffer, g.writeIndex, std::clamp (d, 1.0f, (float)(n - 2))) : 0.0f;

    for (int m = g.start; m <= g.end; ++m)
    {
        // Member ramps advance before the memberOn check, so disabled members keep ramping.
        const float lvl = std::clamp (g.level[(size_t)m].next(), 0.0f, 1.0f);
        const float pn = std::min (g.pan[(size_t)m].next(), 1.0f);
        const float tp = std::clamp (g.tap[(size_t)m].next(), 0.0f, 1.0f);
        if (!g.memberOn[(size_t)m])
            continue;
        // Each member can follow its own sync, or else the head phase; it reads at its tap
        // fraction of its own modulated delay.
        const float memberPhase = isSynced[(size_t)m] ? synced[(size_t)m] : headPhase;
        const float memberMs = std::clamp (wave (g.wave, memberPhase) * usable + time, 1.0f, 8199.0f);
        const float dist = std::max (memberMs * 0.001f * (float)g.sampleRate * tp, 1.0f);
        const float ym = std::isfinite (dist)
                             ? readBuffer (g.buffer, g.writeIndex, std::clamp (dist, 1.0f, (float)(n - 2)))
                             : 0.0f;
        float s = lvl * ym;
        if (g.memberReverse[(size_t)m])
            s = -s;
        const float theta = panAngle (pn);
        // Accumulates, so the stereo parts stay in the member's slot; the send is per member, for
        // lines that take this member as input.
        left[(size_t)m] += s * std::cos (theta);
        right[(size_t)m] += s * std::sin (theta);
        send[(size_t)m] = std::clamp (0.75f * s + x, -4.0f, 4.0f);
    }

    // One write per sample into the shared buffer, from the head's full delay, after all member
    // reads.
    float w = std::clamp (y * fb + x, -4.0f, 4.0f);
    w = filterLowCut (w, slc, g.lowState, g.sampleRate);
    w = filterHighCut (w, shc, g.highState, g.sampleRate);
    g.buffer[(size_t)g.writeIndex] = w;
    g.writeIndex = (g.writeIndex + 1) % n;
    g.phase = advancePhase (g.phase, rate, g.sampleRate);
}

void Engine::processFrame (float x, float& outL, float& outR)
{
    float v[10];
    for (int i = 0; i < 10; ++i)
        v[i] = globals[(size_t)i].next();
    const float inGain = v[0], mix = std::clamp (v[1], 0.0f, 1.0f), outGain = v[2];
    const float T = std::clamp (orOne (v[3]), 0.25f, 4.0f);
    const float F = std::clamp (orOne (v[4]), 0.0f, 1.5f);
    const float D = std::clamp (orOne (v[5]), 0.0f, 2.0f);
    const float width = std::clamp (v[6], 0.0f, 2.0f);
    const float effect = std::clamp (v[7], 0.0f, 1.25f);
    const float direct = std::clamp (v[8], 0.0f, 1.25f);
    const float dpan = std::min (v[9], 1.0f);

    // Input gain reaches only the wet path; the direct signal below uses the raw input.
    const float xg = inGain * x;

    // source phases before anything advances
    std::array<float, 8> source{};
    // Taken before any voice steps, so every synced voice sees phases from the same moment,
    // whatever the processing order.
    for (int k = 0; k < 8; ++k)
    {
        const int g = groupStartOf (topology, k);
        source[(size_t)k] = g >= 0 ? groups[(size_t)g].phase : lines[(size_t)k].phase;
    }
    std::array<float, 8> synced{};
    std::array<bool, 8> isSynced{};
    for (int i = 0; i < 8; ++i)
    {
        const int k = topology.lines[(size_t)i].sync;
        if (k < 0 || k > 7 || k == i)
            continue;
        // A negative or NaN offset becomes 0 and the cap is 10; each unit is a tenth of a turn, so
        // 2.5 adds π/2.
        float offset = topology.lines[(size_t)i].syncPhase;
        if (!(offset >= 0.0f))
            offset = 0.0f;
        offset = std::min (offset, 10.0f);
        float p = source[(size_t)k] + offset * 0.1f * kTwoPi;
        while (p >= kTwoPi)
            p -= kTwoPi;
        while (p < 0.0f)
            p += kTwoPi;
        synced[(size_t)i] = p;
        isSynced[(size_t)i] = true;
    }

    std::array<float, 8> left{}, right{}, send{};
    for (int i = 0; i < 8; ++i)
    {
        const auto& e = topology.lines[(size_t)i];
        // Grouped members after the head are skipped, because their output comes from the head's
        // groupStep.
        if (0 <= e.groupStart && e.groupStart < i && i <= e.groupEnd && e.groupEnd <= 7)
            continue;
        // Only a lower index can feed a line, since its send is already computed this frame; any
        // other input value uses the gained input.
        const float in = (e.input >= 0 && e.input < i) ? send[(size_t)e.input] : xg;
        if (e.groupStart == i && i < e.groupEnd && e.groupEnd <= 7)
        {
            groupStep (i, in, T, F, D, synced, isSynced, left, right, send);
        }
        else
        {
            float l = 0.0f, r = 0.0f;
            const float s =
                lineStep (i, in, T, F, D, isSynced[(size_t)i] ? &synced[(size_t)i] : nullptr, l, r);
            left[(size_t)i] = l;
            right[(size_t)i] = r;
            send[(size_t)i] = s;
        }
    }
    float WL = 0.0f, WR = 0.0f;
    for (int i = 0; i < 8; ++i)
    {
        WL += left[(size_t)i];
        WR += right[(size_t)i];
    }

    const float L = WL * 0.45f, R = WR * 0.45f;
    const float mid = (L + R) * 0.5f;
    // Width scales the side signal: 0 gives mono and 1 keeps the summed stereo unchanged.
    const float side = (L - R) * 0.5f * width;
    const float wetL = (mid + side) * effect;
    const float wetR = (mid - side) * effect;
    const float d = x * direct;
    // The same pan law as panAngle, applied to the direct signal.
    const float phi = dpan < -1.0f ? 0.0f : (dpan + 1.0f) * (float)(kPi / 4.0);
    outL = (wetL * mix + d * std::cos (phi)) * outGain;
    outR = (wetR * mix + d * std::sin (phi)) * outGain;
    for (float* o : {&outL, &outR})
    {
        const float a = std::fabs (*o);
        // Soft-clips above 1.5: a=2 gives 1.5 + (1 − e^-0.5) ≈ 1.893, and the curve nears 2.5 but
        // never passes it.
        if (a > 1.5f)
            *o = std::copysign (std::min (1.5f + (1.0f - std::exp (1.5f - a)), 2.5f), *o);
    }
}

void Engine::process (float* const* ch, int numChannels, int totalInputs, int totalOutputs, int numSamples)
{
    const int ins = std::max (0, std::min (numChannels, totalInputs));
    const int outs = std::max (0, std::min (numChannels, totalOutputs));
    // With no usable output, every channel is silenced and nothing is processed.
    if (outs == 0 || totalOutputs < 0)
    {
        for (int c = 0; c < numChannels; ++c)
            std::fill (ch[c], ch[c] + numSamples, 0.0f);
        return;
    }
    for (int s = 0; s < numSamples; ++s)
    {
        // A non-finite input sample counts as silence; two or more inputs average the first two
        // channels.
        auto clean = [] (float v) { return std::isfinite (v) ? v : 0.0f; };
        float x = 0.0f;
        if (ins == 1)
            x = clean (ch[0][s]);
        else if (ins >= 2)
            x = (clean (ch[0][s]) + clean (ch[1][s])) * 0.5f;
        float l, r;
        processFrame (x, l, r);
        // A single output gets the average of left and right.
        if (outs == 1)
            ch[0][s] = (l + r) * 0.5f;
        else
        {
            ch[0][s] = l;
            ch[1][s] = r;
        }
    }
    // Channels at or beyond the output count are zeroed after processing.
    for (int c = std::max (totalOutputs, 0); c < numChannels; ++c)
        std::fill (ch[c], ch[c] + numSamples, 0.0f);
}
} // namespace Reference
