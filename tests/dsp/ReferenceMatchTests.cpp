// The fast engine against the plain per-sample reference engine.
#include "EngineTestSupport.h"

#include "dsp/StretchMath.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace EngineTest;

namespace
{
// Three seconds at 48 kHz per comparison.
constexpr double sampleRate = 48000.0;
constexpr int numSamples = 3 * 48000;

// One scene for both engines: a name for failure messages, starting parameters and an optional
// automation hook.
struct Setting
{
    std::string name;
    GlobalParameters globals;
    Lines lines;
    OstrelDelayTopology topology;
    // Optional changes applied before block b (parameter and topology automation).
    std::function<void (int block, GlobalParameters&, Lines&, OstrelDelayTopology&)> automate;
};

Lines variedLines (bool modulated)
{
    const float times[] = {22, 29, 41, 53, 82, 107, 241, 327};
    const float feedbacks[] = {0.0f, 0.3f, 0.05f, 0.5f, 0.1f, 0.7f, 0.18f, 0.95f};
    const float pans[] = {-0.7f, 0.7f, -0.45f, 0.45f, -0.25f, 0.25f, -1.0f, 1.0f};
    Lines lines{};
    for (int i = 0; i < 8; ++i)
    {
        auto& l = lines[(size_t)i];
        l.enabled = true;
        l.timeMs = times[i];
        l.feedback = feedbacks[i];
        l.level = 0.3f + 0.08f * (float)i;
        l.pan = pans[i];
        l.modRateHz = 0.11f + 0.9f * (float)i;
        l.modDepthMs = modulated ? 1.0f + 0.7f * (float)i : 0.0f;
        l.lowCut = (float)(i % 4) * 1.7f;
        l.highCut = (float)((i + 1) % 3) * 2.9f;
        l.phaseReverse = i % 3 == 1;
        l.wave = i % 4;
        l.tap = i % 2 == 0 ? 1.0f : 0.35f + 0.1f * (float)i;
    }
    return lines;
}

// Global settings with non-zero gains in dB, partial mix, off-centre direct pan and scales away
// from 100 %.
GlobalParameters busyGlobals()
{
    GlobalParameters g;
    g.inputGainDb = -3.0f;
    g.mixPercent = 60.0f;
    g.outputGainDb = 2.0f;
    g.timeScalePercent = 130.0f;
    g.feedbackScalePercent = 120.0f;
    g.modDepthScalePercent = 140.0f;
    g.stereoWidthPercent = 150.0f;
    g.effectLevelPercent = 110.0f;
    g.directLevelPercent = 80.0f;
    g.directPanPercent = -30.0f;
    return g;
}

OstrelDelayTopology eightTapGroup (bool syncMembers)
{
    OstrelDelayTopology t;
    for (int i = 0; i < 8; ++i)
    {
        t.lines[(size_t)i].groupStart = 0;
        t.lines[(size_t)i].groupEnd = 7;
        if (syncMembers && i > 0)
        {
            t.lines[(size_t)i].sync = 0;
            t.lines[(size_t)i].syncPhase = 1.25f * (float)i;
        }
    }
    return t;
}

Lines tapLines (bool modulated)
{
    auto lines = variedLines (modulated);
    for (int i = 0; i < 8; ++i)
    {
        lines[(size_t)i].timeMs = i == 0 ? 1330.0f : 50.0f;
        lines[(size_t)i].tap = 0.125f * (float)(i + 1);
        lines[(size_t)i].feedback = i == 0 ? 0.05f : 0.9f;
    }
    lines[0].modDepthMs = modulated ? 7.0f : 0.0f;
    return lines;
}

OstrelDelayTopology serialChain()
{
    OstrelDelayTopology t;
    for (int i = 1; i < 8; ++i)
        t.lines[(size_t)i].input = i - 1;
    return t;
}

// errorToSignalDb starts at -400, which stands for no error at all.
struct Comparison
{
    double maxAbsDiff = 0.0;
    double errorToSignalDb = -400.0;
    double signalEnergy = 0.0;
};

// Both engines run on the same stereo noise. Automation changes shared copies before each block,
// so both engines always get identical settings. The globals are translated for the reference.
Comparison compare (const Setting& s, int blockSize, double rate = sampleRate)
{
    OstrelDelayEngine fast;
    fast.prepare (rate);
    Reference::Engine reference;
    reference.prepare (rate);

    const auto left = noise (numSamples, 17);
    const auto right = noise (numSamples, 23);
    auto fastL = left, fastR = right, refL = left, refR = right;
    auto globals = s.globals;
    auto lines = s.lines;
    auto topology = s.topology;

    // The last block can be short: with a block of 333, the last one has 144000 - 432 x 333 = 144
    // samples.
    for (int start = 0, block = 0; start < numSamples; start += blockSize, ++block)
    {
        if (s.automate)
            s.automate (block, globals, lines, topology);
        const int n = std::min (blockSize, numSamples - start);
        float* fastChannels[] = {fastL.data() + start, fastR.data() + start};
        float* refChannels[] = {refL.data() + start, refR.data() + start};
        fast.beginBlock (globals, lines, topology);
        fast.process (fastChannels, 2, 2, 2, n);
        reference.beginBlock (Reference::toReference (globals), lines, topology);
        reference.process (refChannels, 2, 2, 2, n);
    }

    Comparison c;
    double errorEnergy = 0.0;
    for (int i = 0; i < numSamples; ++i)
    {
        for (auto [a, b] :
             {std::pair{fastL[(size_t)i], refL[(size_t)i]}, std::pair{fastR[(size_t)i], refR[(size_t)i]}})
        {
            const double e = (double)a - (double)b;
            c.maxAbsDiff = std::max (c.maxAbsDiff, std::abs (e));
            errorEnergy += e * e;
            c.signalEnergy += (double)b * b;
        }
    }
    // The log of zero is avoided by keeping -400 when the outputs are identical. An error energy
    // of 1e-12 times the signal energy gives -120 dB.
    c.errorToSignalDb = errorEnergy > 0.0 ? 10.0 * std::log10 (errorEnergy / c.signalEnergy) : -400.0;
    return c;
}
} // namespace

TEST (MatchesReference, UnmodulatedSettingsWithin1eMinus5)
{
    std::vector<Setting> settings;
    settings.push_back (
        {"all lines, filters, taps, busy globals", busyGlobals(), variedLines (false), {}, {}});
    settings.push_back ({"eight-tap group", busyGlobals(), tapLines (false), eightTapGroup (false), {}});
    settings.push_back ({"serial chain", GlobalParameters{}, variedLines (false), serialChain(), {}});
    {
        OstrelDelayTopology mixed;
        mixed.lines[1] = {-1, 1, 3, -1, 0.0f};
        mixed.lines[2] = {0, 1, 3, -1, 0.0f};
        mixed.lines[3] = {-1, 1, 3, -1, 0.0f};
        mixed.lines[4].input = 2;
        mixed.lines[6].input = 4;
        mixed.lines[7].input = 1;
        settings.push_back ({"group with serial links", busyGlobals(), variedLines (false), mixed, {}});
    }
    {
        auto shortTaps = tapLines (false);
        shortTaps[0].timeMs = 3.0f; // taps a few samples long: the group runs sample by sample
        shortTaps[0].feedback = 0.8f;
        settings.push_back (
            {"eight-tap group with short taps", busyGlobals(), shortTaps, eightTapGroup (false), {}});
    }
    settings.push_back ({"automation: ramps of every value, topology changes",
                         busyGlobals(),
                         variedLines (false),
                         {},
                         [] (int block, GlobalParameters& g, Lines& lines, OstrelDelayTopology& t)
                         {
                             // k steps once per block and wraps every seven blocks, so every value
                             // both ramps upwards and jumps back.
                             const float k = (float)(block % 7);
                             g.timeScalePercent = 80.0f + 20.0f * k;
                             g.feedbackScalePercent = 50.0f + 12.0f * k;
                             g.stereoWidthPercent = 30.0f * k;
                             g.directPanPercent = -90.0f + 30.0f * k;
                             g.mixPercent = 10.0f + 12.0f * k;
                             g.inputGainDb = -6.0f + k;
                             for (int i = 0; i < 8; ++i)
                             {
                                 auto& l = lines[(size_t)i];
                                 l.timeMs = 20.0f + 30.0f * (float)i + 11.0f * k;
                                 l.lowCut = std::fmod (k * 1.3f + (float)i, 10.0f);
                                 l.highCut = std::fmod (k * 2.1f + (float)i, 10.0f);
                                 l.pan = -1.0f + 0.3f * k;
                                 l.tap = 0.2f + 0.1f * k;
                                 l.enabled = !(i == 5 && block % 9 == 4);
                             }
                             // Topology edits land mid-run, at block 60 and at block 150.
                             if (block == 60)
                                 TopologyEdits::setGroup (t, 2, 2, 4);
                             if (block == 150)
                                 TopologyEdits::setInput (t, 6, 3);
                         }});

    // A line's own voice and the grouped voice of its index share one delay memory: every
    // way a line can pass between playing alone, heading a group and being a member, a head
    // switched off while its group runs on, and broken entries that change while the line
    // plays alone must sound exactly as with separate memories.
    settings.push_back (
        {"memory shared by a line and its group",
         GlobalParameters{},
         variedLines (false),
         {},
         [] (int block, GlobalParameters&, Lines& lines, OstrelDelayTopology& t)
         {
             struct Step
             {
                 int block, line, start, end;
             };
             // Raw entries, not edits: some are broken on purpose.
             const Step steps[] = {
                 {20, 2, 2, 4},    {20, 3, 2, 4},    {20, 4, 2, 4}, // lines 3-5 form a group
                 {45, 5, 7, 3},                                     // broken entry: still alone
                 {60, 5, 0, 2},                                     // another one: still alone
                 {80, 2, 2, 5},    {80, 3, 2, 5},    {80, 4, 2, 5},    {80, 5, 2, 5},  // range grows
                 {110, 2, -1, -1}, {110, 3, 3, 5},   {110, 4, 3, 5},   {110, 5, 3, 5}, // new head
                 {140, 3, -1, -1}, {140, 4, -1, -1}, {140, 5, -1, -1},                 // dissolved
                 {170, 4, 4, 5},   {170, 5, 4, 5},                                     // member leads
                 {200, 0, 0, 1},   {200, 1, 0, 1},   {230, 0, -1, -1}, {230, 1, -1, -1},
             };
             // The steps write groupStart and groupEnd directly, bypassing TopologyEdits, so
             // broken ranges reach the engine as written.
             for (const auto& step : steps)
                 if (block == step.block)
                 {
                     t.lines[(size_t)step.line].groupStart = step.start;
                     t.lines[(size_t)step.line].groupEnd = step.end;
                 }
             // Heads switched off for a while: their groups keep sounding.
             lines[2].enabled = !(block >= 30 && block < 70);
             lines[4].enabled = !(block >= 180 && block < 190);
             lines[0].enabled = !(block >= 210 && block < 220);
             lines[5].enabled = !(block >= 50 && block < 55);
         }});

    // On the best instruction set of this processor, with block 333 on the baseline, and with
    // block 200 running every line's loop on its own.
    for (const auto& s : settings)
        for (int blockSize : {512, 333, 200})
        {
            // Block 512 runs the best instruction set, 333 the baseline and 200 each line's loop
            // on its own. Several sizes also move the block edges against the automation.
            OstrelDsp::Stretch::useBaselineOnly (blockSize == 333);
            OstrelDsp::Stretch::useLanes (blockSize != 200);
            const auto c = compare (s, blockSize);
            const char* path = blockSize == 200 ? "one by one" : OstrelDsp::Stretch::activeInstructionSet();
            const std::string where = ", block " + std::to_string (blockSize) + ", " + path;
            // Unmodulated paths must agree to within 1e-5 per sample and stay below -120 dB error
            // to signal.
            EXPECT_LE (c.maxAbsDiff, 1e-5) << s.name << where;
            EXPECT_LT (c.errorToSignalDb, -120.0) << s.name << where;
            std::printf ("  %-50s block %3d %-10s: error-to-signal %.1f dB, max difference %.2e\n",
                         s.name.c_str(), blockSize, path, c.errorToSignalDb, c.maxAbsDiff);
            // This guards against two silent outputs matching trivially.
            EXPECT_GT (c.signalEnergy, 1.0) << s.name;
        }
    // The switches outlast this loop, so they are reset for the comparisons below and for later
    // tests.
    OstrelDsp::Stretch::useBaselineOnly (false);
    OstrelDsp::Stretch::useLanes (true);

    // Other rates and a tiny block.
    for (double rate : {44100.0, 96000.0})
    {
        // The first setting runs at 44.1 and 96 kHz with 64-sample blocks.
        const auto c = compare (settings[0], 64, rate);
        EXPECT_LE (c.maxAbsDiff, 1e-5) << rate;
    }
}

// With modulation the two engines are held to an error-to-signal ratio below -80 dB, not to a
// per-sample bound.
TEST (MatchesReference, ModulatedSettingsBelowMinus80dBErrorToSignal)
{
    std::vector<Setting> settings;
    settings.push_back ({"all lines modulated and filtered", busyGlobals(), variedLines (true), {}, {}});
    settings.push_back (
        {"one eight-line group, members synced", busyGlobals(), tapLines (true), eightTapGroup (true), {}});
    settings.push_back (
        {"serial chain modulated", GlobalParameters{}, variedLines (true), serialChain(), {}});
    {
        OstrelDelayTopology synced;
        synced.lines[0].sync = 7;
        synced.lines[0].syncPhase = 2.5f;
        synced.lines[3].sync = 1;
        synced.lines[3].syncPhase = 10.0f;
        synced.lines[4].sync = 1;
        synced.lines[4].syncPhase = 5.0f;
        synced.lines[5].sync = 4; // not transitive: follows line 4's own phase
        synced.lines[5].syncPhase = 7.0f;
        synced.lines[6] = {-1, 6, 7, 2, 3.0f};
        synced.lines[7] = {5, 6, 7, 0, 9.0f};
        settings.push_back ({"sync with offsets", busyGlobals(), variedLines (true), synced, {}});
    }
    settings.push_back ({"modulated with automation", busyGlobals(), variedLines (true), eightTapGroup (true),
                         [] (int block, GlobalParameters& g, Lines& lines, OstrelDelayTopology&)
                         {
                             // k wraps every five blocks. The depth scale cycles from 0 to 160 %,
                             // so modulation switches off and on again.
                             const float k = (float)(block % 5);
                             g.modDepthScalePercent = 40.0f * k;
                             g.timeScalePercent = 90.0f + 10.0f * k;
                             lines[0].modRateHz = 0.5f + k;
                             lines[0].modDepthMs = 2.0f + 3.0f * k;
                             for (int i = 0; i < 8; ++i)
                                 lines[(size_t)i].tap = 0.1f * (float)(i + 1) + 0.05f * k;
                         }});

    // On the best instruction set of this processor, on the baseline every x86-64 has, and with
    // every line's loop run on its own.
    for (int path = 0; path < 3; ++path)
    {
        // Path 0 runs the best instruction set, path 1 the baseline and path 2 each line's loop on
        // its own.
        OstrelDsp::Stretch::useBaselineOnly (path == 1);
        OstrelDsp::Stretch::useLanes (path != 2);
        const char* name = path == 2 ? "one by one" : OstrelDsp::Stretch::activeInstructionSet();
        for (const auto& s : settings)
        {
            const auto c = compare (s, 512);
            EXPECT_LT (c.errorToSignalDb, -80.0) << s.name << ", " << name;
            EXPECT_GT (c.signalEnergy, 1.0) << s.name;
            std::printf ("  %-40s %-10s error-to-signal %.1f dB, max difference %.2e\n", s.name.c_str(), name,
                         c.errorToSignalDb, c.maxAbsDiff);
        }
    }
    // These switches persist after the loop, so they are reset to the default path for later
    // tests.
    OstrelDsp::Stretch::useBaselineOnly (false);
    OstrelDsp::Stretch::useLanes (true);
}
