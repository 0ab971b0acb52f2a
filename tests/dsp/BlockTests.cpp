// The block loop: channel counts, direct path, mix, width, gains, limiter, global ramps,
// non-finite input and allocation-free processing.
#include "EngineTestSupport.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace EngineTest;

namespace
{
constexpr double rate = 48000.0;

GlobalParameters directOnly (float levelPercent = 100.0f, float panPercent = 0.0f)
{
    GlobalParameters g;
    g.mixPercent = 0.0f;
    g.directLevelPercent = levelPercent;
    g.directPanPercent = panPercent;
    return g;
}

// Processes one block of the given channels with the given bus counts.
void processOnce (OstrelDelayEngine& engine, std::vector<std::vector<float>>& channels, int totalInputs,
                  int totalOutputs, const GlobalParameters& globals, const Lines& lines = silentLines(),
                  const OstrelDelayTopology& topology = {})
{
    // The pointers alias the caller's vectors, so the engine writes its output back into channels
    // in place. The block length is taken from channels[0], so channels must not be empty and
    // every channel must be at least as long as the first.
    std::vector<float*> pointers;
    for (auto& c : channels)
        pointers.push_back (c.data());
    // beginBlock comes before each process call, here and in every test below: it hands the engine
    // this block's parameters and topology.
    engine.beginBlock (globals, lines, topology);
    engine.process (pointers.data(), (int)pointers.size(), totalInputs, totalOutputs,
                    (int)channels[0].size());
}
} // namespace

TEST (Channels, CountsDecideHowInputIsMixedAndOutputWritten)
{
    // Direct Pan -50 %: angle (1 - 0.5) * pi / 4, so the sides differ and a mono output
    // shows whether it averages them.
    const double gainL = std::cos (pi / 8.0), gainR = std::sin (pi / 8.0), gainMono = (gainL + gainR) * 0.5;
    struct Case
    {
        const char* name;
        int bufferChannels, totalInputs, totalOutputs;
        // expected outputs for inputs a (channel 0) and b (channel 1), direct level 1, pan -50 %
        double expectedLeft, expectedRight;
        bool rightIsOutput;
    };
    const float a = 0.4f, b = -0.2f;
    // Stereo input is averaged before the direct path: (0.4 + -0.2) / 2 = 0.1. Stereo out at pan
    // -50 % then expects 0.1 x cos(pi/8) ≈ 0.0924 on the left and 0.1 x sin(pi/8) ≈ 0.0383 on the
    // right.
    const double stereoIn = (a + b) * 0.5;
    // The "no inputs" case keeps data in both buffer channels but passes zero input channels, so
    // the engine must ignore that data and write silence. In the mono-out cases, channel 1 lies
    // beyond the outputs and must be zeroed.
    const Case cases[] = {
        {"stereo in, stereo out: inputs averaged", 2, 2, 2, stereoIn * gainL, stereoIn * gainR, true},
        {"mono in, stereo out", 2, 1, 2, a * gainL, a * gainR, true},
        {"mono in, mono out: sides averaged", 1, 1, 1, a * gainMono, 0.0, false},
        {"stereo in, mono out: sides averaged", 2, 2, 1, stereoIn * gainMono, 0.0, false},
        {"no inputs", 2, 0, 2, 0.0, 0.0, true},
    };
    for (const auto& c : cases)
    {
        // Each case gets a new engine, so every case starts on its first block.
        OstrelDelayEngine engine;
        engine.prepare (rate);
        std::vector<std::vector<float>> channels ((size_t)c.bufferChannels, std::vector<float> (64, 0.0f));
        std::fill (channels[0].begin(), channels[0].end(), a);
        if (c.bufferChannels > 1)
            std::fill (channels[1].begin(), channels[1].end(), b);
        processOnce (engine, channels, c.totalInputs, c.totalOutputs, directOnly (100.0f, -50.0f));
        // Every sample is checked, not just one: the first block starts at its targets, so the
        // output is constant from sample 0.
        for (float v : channels[0])
            ASSERT_NEAR (v, c.expectedLeft, 1e-6) << c.name;
        if (c.rightIsOutput)
        {
            for (float v : channels[1])
                ASSERT_NEAR (v, c.expectedRight, 1e-6) << c.name;
        }
        else if (c.bufferChannels > 1)
        {
            for (float v : channels[1])
                ASSERT_EQ (v, 0.0f) << c.name << ": a channel beyond the outputs is cleared";
        }
    }
}

TEST (Channels, NoOutputsClearsEverythingAndExtraChannelsAreCleared)
{
    // A negative output count is held to the same rule as zero: every channel is cleared, the
    // input channels included.
    for (int totalOutputs : {0, -1})
    {
        OstrelDelayEngine engine;
        engine.prepare (rate);
        std::vector<std::vector<float>> channels (3, std::vector<float> (32, 0.7f));
        processOnce (engine, channels, 2, totalOutputs, directOnly());
        for (const auto& c : channels)
            for (float v : c)
                ASSERT_EQ (v, 0.0f) << totalOutputs;
    }
    OstrelDelayEngine engine;
    engine.prepare (rate);
    std::vector<std::vector<float>> channels (4, std::vector<float> (32, 0.5f));
    processOnce (engine, channels, 2, 2, directOnly());
    for (int c = 2; c < 4; ++c)
        for (float v : channels[(size_t)c])
            ASSERT_EQ (v, 0.0f) << "channel " << c;
    // The centred direct path at level 100 % gives each side 0.5 x cos(pi/4) ≈ 0.354, while
    // channels 2 and 3 are zeroed.
    EXPECT_NEAR (channels[0][5], 0.5 * std::cos (pi / 4.0), 1e-6);
}

TEST (OutputStage, MixDirectWidthAndGains)
{
    // One line fully left with a 12.5 ms delay and an impulse of height 0.5: its echo and
    // the direct impulse are apart, so each can be checked against the formulas.
    const int d = (int)delaySamples (12.5f, 48000.0f);
    auto lines = silentLines();
    lines[0].enabled = true;
    lines[0].timeMs = 12.5f;
    lines[0].level = 0.8f;
    lines[0].pan = -0.5f;

    struct Case
    {
        const char* name;
        GlobalParameters globals;
    };
    std::vector<Case> cases;
    // Each case starts from default GlobalParameters and applies one change, so it differs from
    // the defaults only in the fields it sets.
    auto add = [&] (const char* name, auto change)
    {
        GlobalParameters g;
        change (g);
        cases.push_back ({name, g});
    };
    add ("defaults", [] (GlobalParameters&) {});
    add ("mix 0: direct only", [] (GlobalParameters& g) { g.mixPercent = 0.0f; });
    add ("direct 0, mix 100: wet only",
         [] (GlobalParameters& g)
         {
             g.directLevelPercent = 0.0f;
             g.mixPercent = 100.0f;
         });
    add ("width 0: mono wet", [] (GlobalParameters& g) { g.stereoWidthPercent = 0.0f; });
    add ("width 200", [] (GlobalParameters& g) { g.stereoWidthPercent = 200.0f; });
    add ("effect level 125, direct pan hard right",
         [] (GlobalParameters& g)
         {
             g.effectLevelPercent = 125.0f;
             g.directPanPercent = 100.0f;
         });
    add ("input gain -24 dB: only the wet path", [] (GlobalParameters& g) { g.inputGainDb = -24.0f; });
    add ("output gain +6 dB, direct 125, pan -40",
         [] (GlobalParameters& g)
         {
             g.outputGainDb = 6.0f;
             g.directLevelPercent = 125.0f;
             g.directPanPercent = -40.0f;
         });

    for (const auto& c : cases)
    {
        const auto& g = c.globals;
        // Decibels become linear gains here: -24 dB ≈ 0.063 and +6 dB ≈ 1.995. inGain enters only
        // the echo term s, not dl or dr.
        const double inGain = std::pow (10.0, g.inputGainDb / 20.0);
        const double outGain = std::pow (10.0, g.outputGainDb / 20.0);
        const double mix = g.mixPercent / 100.0, width = g.stereoWidthPercent / 100.0,
                     effect = g.effectLevelPercent / 100.0;
        const double direct = g.directLevelPercent / 100.0, directPan = g.directPanPercent / 100.0;

        const double x = 0.5;
        // direct impulse at sample 0
        const double dl = x * direct * panLeft (directPan) * outGain;
        const double dr = x * direct * panRight (directPan) * outGain;
        // echo at d: line output through width and effect level
        const double s = x * inGain * 0.8;
        const double L = s * panLeft (-0.5) * wetScale, R = s * panRight (-0.5) * wetScale;
        // Width scales only the side part: width 0 makes both echo sides equal to mid, and width
        // 200 doubles the side. The echo is then scaled by effect level, mix and output gain.
        const double mid = (L + R) * 0.5, side = (L - R) * 0.5 * width;
        const double el = (mid + side) * effect * mix * outGain, er = (mid - side) * effect * mix * outGain;

        // The impulse runs d + 64 samples, so the echo at sample d falls inside the buffer.
        const auto out = runFast (rate, g, lines, {}, impulse (d + 64, (float)x));
        EXPECT_NEAR (out.left[0], dl, 1e-6) << c.name;
        EXPECT_NEAR (out.right[0], dr, 1e-6) << c.name;
        EXPECT_NEAR (out.left[(size_t)d], el, 1e-6) << c.name;
        EXPECT_NEAR (out.right[(size_t)d], er, 1e-6) << c.name;
        // Halfway between the direct impulse and the echo the output must be exactly zero, so the
        // line writes nothing before its delay.
        EXPECT_EQ (out.left[(size_t)d / 2], 0.0f) << c.name;
    }
}

TEST (OutputStage, LoudOutputIsSoftLimited)
{
    // 2.0 at direct 125 % panned hard left with +6 dB: o = 2.0 x 1.25 x 10^(6/20) before limiting.
    const double o = 2.0 * 1.25 * std::pow (10.0, 0.3);
    OstrelDelayEngine engine;
    engine.prepare (rate);
    auto globals = directOnly (125.0f, -100.0f);
    globals.outputGainDb = 6.0f;
    std::vector<std::vector<float>> channels{std::vector<float> (16, 2.0f), std::vector<float> (16, 2.0f)};
    processOnce (engine, channels, 2, 2, globals);
    EXPECT_NEAR (channels[0][3], 1.5 + (1.0 - std::exp (1.5 - o)), 1e-5);
    // Hard-left direct pan leaves the right output exactly zero, and the limiter does not move it.
    EXPECT_EQ (channels[1][3], 0.0f);
}

TEST (GlobalRamps, FirstBlockStartsAtTargetsAndChangesRampOver25ms)
{
    OstrelDelayEngine engine;
    engine.prepare (rate);
    const int rampSteps = (int)std::floor (rate * 0.025); // 1200
    const double c45 = std::cos (pi / 4.0);

    std::vector<std::vector<float>> channels{std::vector<float> (512, 1.0f), std::vector<float> (512, 1.0f)};
    // The first block after prepare jumps straight to 40 %: each sample is 0.4 x cos(pi/4) ≈
    // 0.283.
    processOnce (engine, channels, 2, 2, directOnly (40.0f));
    for (float v : channels[0])
        ASSERT_NEAR (v, 0.4 * c45, 1e-6) << "no ramp from default values";

    // 40 % -> 100 %: sample k of the ramp is 0.4 + 0.6 (k + 1) / 1200, accumulated in single
    // precision one step at a time.
    std::vector<float> heard;
    // Four 512-sample blocks give 2048 samples, enough to cover the 1200-step ramp and its hold at
    // the target.
    for (int block = 0; block < 4; ++block)
    {
        for (auto& c : channels)
            std::fill (c.begin(), c.end(), 1.0f);
        processOnce (engine, channels, 2, 2, directOnly (100.0f));
        heard.insert (heard.end(), channels[0].begin(), channels[0].end());
    }
    float level = 0.4f;
    const float step = (1.0f - 0.4f) / (float)rampSteps;
    for (int k = 0; k < 1600; ++k)
    {
        // This models the ramp as the engine accumulates it, adding a float step each sample until
        // step 1200 and then holding exactly 1.0. The second check compares against the exact
        // line, e.g. 0.7 at k = 599. It allows 1e-4 because the single-precision sum drifts from
        // that line.
        level = k + 1 < rampSteps ? level + step : 1.0f;
        EXPECT_NEAR (heard[(size_t)k], level * c45, 1e-6) << k;
        EXPECT_NEAR (level, 0.4 + 0.6 * std::min (k + 1, rampSteps) / rampSteps, 1e-4) << k;
    }

    // After a reset the next block snaps again.
    engine.reset();
    for (auto& c : channels)
        std::fill (c.begin(), c.end(), 1.0f);
    processOnce (engine, channels, 2, 2, directOnly (10.0f));
    EXPECT_NEAR (channels[0][0], 0.1 * c45, 1e-6);
}

TEST (NonFiniteInput, IsTreatedAsSilenceAndNeverReachesTheLoops)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    auto lines = silentLines();
    for (int i = 0; i < 8; ++i)
        lines[(size_t)i] = {
            true, 20.0f + 15.0f * (float)i, 0.9f, 0.7f, 0.0f, 1.0f, 3.0f, 1.0f, 1.0f, false, i % 4, 0.7f};
    GlobalParameters globals;
    globals.mixPercent = 70.0f;

    auto clean = noise (48000, 8);
    auto dirtyLeft = clean, dirtyRight = clean;
    // The bad values go into both dirty channels, while the reference holds 0 at those indices. So
    // the engine must produce, bit for bit, what silence there would produce.
    const std::pair<size_t, float> damage[] = {{100, nan}, {2000, inf}, {2001, -inf}, {30000, nan}};
    for (auto [at, value] : damage)
    {
        dirtyLeft[at] = value;
        dirtyRight[at] = value;
        clean[at] = 0.0f;
    }
    dirtyRight[5000] = nan; // one side only: that side counts as 0
    auto cleanLeft = clean, cleanRight = clean;
    cleanRight[5000] = 0.0f;

    // The lambda takes its inputs by value and processes them in place in 512-sample blocks. 48000
    // samples give 93 full blocks and a final one of 384.
    auto runStereo = [&] (std::vector<float> left, std::vector<float> right)
    {
        OstrelDelayEngine engine;
        engine.prepare (rate);
        for (size_t start = 0; start < left.size(); start += 512)
        {
            float* channels[] = {left.data() + start, right.data() + start};
            engine.beginBlock (globals, lines, {});
            engine.process (channels, 2, 2, 2, (int)std::min<size_t> (512, left.size() - start));
        }
        return Stereo{left, right};
    };
    const auto dirty = runStereo (dirtyLeft, dirtyRight);
    const auto expected = runStereo (cleanLeft, cleanRight);
    for (size_t i = 0; i < dirty.left.size(); ++i)
    {
        ASSERT_TRUE (std::isfinite (dirty.left[i]) && std::isfinite (dirty.right[i])) << i;
        // This is exact equality, not a tolerance: both runs must follow identical arithmetic once
        // the bad samples are replaced.
        ASSERT_EQ (dirty.left[i], expected.left[i]) << i;
        ASSERT_EQ (dirty.right[i], expected.right[i]) << i;
    }
}

TEST (RealTimeSafety, BlocksWithChangingParametersAndTopologyDoNotAllocate)
{
    OstrelDelayEngine engine;
    engine.prepare (rate);
    std::vector<float> left (1024), right (1024);
    float* channels[] = {left.data(), right.data()};
    auto lines = silentLines();
    const auto loud = noise (1024, 1);

    // Everything allocated up front (buffers, lines, noise) is made outside the scope. So only
    // what happens inside the loop is counted, including building GlobalParameters and topology
    // each block.
    std::size_t allocations = 0;
    {
        AllocationCounter::Scope scope;
        for (int block = 0; block < 200; ++block)
        {
            GlobalParameters globals;
            // Time scale cycles through 50 to 250 % in steps of 50, and width through 0, 100 and
            // 200 %. The topology groups are set on some blocks and absent on others.
            globals.timeScalePercent = 50.0f + (float)(block % 5) * 50.0f;
            globals.stereoWidthPercent = (float)(block % 3) * 100.0f;
            for (int i = 0; i < 8; ++i)
                lines[(size_t)i] = {(block + i) % 7 != 0,
                                    10.0f + (float)((block * 13 + i * 50) % 900),
                                    0.6f,
                                    0.5f,
                                    (float)(i % 3) - 1.0f,
                                    0.5f + (float)i,
                                    (float)(block % 4),
                                    (float)(block % 11),
                                    (float)(i % 10),
                                    i % 2 == 0,
                                    (block + i) % 4,
                                    0.25f + 0.1f * (float)(i % 7)};
            OstrelDelayTopology topology;
            if (block % 3 == 1)
                TopologyEdits::setGroup (topology, 2, 1, 4);
            if (block % 4 == 2)
                TopologyEdits::setGroup (topology, 6, 5, 7);
            topology.lines[3].input = block % 2 == 0 ? 1 : -1;
            topology.lines[7].sync = block % 8;
            topology.lines[7].syncPhase = (float)(block % 11);

            // The input is copied back before each block because the previous process call
            // overwrote the buffers with its output.
            std::copy (loud.begin(), loud.end(), left.begin());
            std::copy (loud.begin(), loud.end(), right.begin());
            engine.beginBlock (globals, lines, topology);
            // Block lengths 1 + (block x 97) % 1024 vary from block to block and never exceed the
            // 1024-sample buffers.
            engine.process (channels, 2, 2, 2, 1 + (block * 97) % 1024);
        }
        allocations = scope.allocations();
    }
    EXPECT_EQ (allocations, 0u);
}

TEST (RealTimeSafety, UnpreparedAndTinyRatesPlaySafely)
{
    auto lines = silentLines();
    for (int i = 0; i < 8; ++i)
        lines[(size_t)i] = {
            true, 1.0f + 250.0f * (float)i, 0.9f, 1.0f, 0.0f, 5.0f, 20.0f, 3.0f, 3.0f, false, i % 4, 0.3f};
    OstrelDelayTopology topology;
    TopologyEdits::setGroup (topology, 5, 4, 6);
    const auto input = noise (4096, 2);

    // Unprepared: the lines are silent and the direct path plays.
    GlobalParameters globals;
    globals.mixPercent = 100.0f;
    OstrelDelayEngine unprepared;
    // An engine that was never prepared still plays the centred direct path at full level: input x
    // cos(pi/4) on the left, even with mix at 100 %.
    const auto direct = run (unprepared, globals, lines, topology, input);
    for (size_t i = 0; i < input.size(); ++i)
        ASSERT_NEAR (direct.left[i], input[i] * std::cos (pi / 4.0), 1e-6) << i;

    // Rates from 1 Hz to 192 kHz are checked only for finite output, not for values.
    for (double sampleRate : {1.0, 100.0, 8000.0, 192000.0})
    {
        const auto out = runFast (sampleRate, globals, lines, topology, input, 300);
        for (size_t i = 0; i < input.size(); ++i)
            ASSERT_TRUE (std::isfinite (out.left[i]) && std::isfinite (out.right[i])) << sampleRate;
    }
}

TEST (Reset, ClearsAllDelayMemory)
{
    auto lines = silentLines();
    for (int i = 0; i < 8; ++i)
        lines[(size_t)i] = {
            true, 30.0f + 40.0f * (float)i, 0.9f, 0.8f, 0.0f, 1.0f, 2.0f, 1.0f, 1.0f, false, 0, 1.0f};
    OstrelDelayTopology topology;
    TopologyEdits::setGroup (topology, 4, 3, 5);

    OstrelDelayEngine engine;
    engine.prepare (rate);
    // Half a second of noise fills the lines. The tail energy above 0.1 shows they hold sound with
    // these settings, so the silence after reset is meaningful.
    run (engine, wetOnly(), lines, topology, noise (24000, 6));
    const auto tailBefore = run (engine, wetOnly(), lines, topology, std::vector<float> (4096, 0.0f));
    EXPECT_GT (energy (tailBefore.left), 0.1);

    run (engine, wetOnly(), lines, topology, noise (24000, 7));
    engine.reset();
    // A full second of silence after reset must come out exactly zero on both sides, so no delay
    // or feedback memory survives reset.
    const auto tailAfter = run (engine, wetOnly(), lines, topology, std::vector<float> (48000, 0.0f));
    EXPECT_EQ (energy (tailAfter.left) + energy (tailAfter.right), 0.0);
}
