// Serial links, shared-memory groups and modulation sync, heard through the engine.
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace EngineTest;

namespace
{
// Engine runs take the rate as a double, while delaySamples is called with the float copy below.
constexpr double rate = 48000.0;
constexpr float rateF = 48000.0f;

// Fails the test if the delay in samples is not a whole number, so every echo lands on one exact
// output index that the exact expectations can address.
int samplesFor (float ms)
{
    const float d = delaySamples (ms, rateF);
    EXPECT_EQ (d, std::floor (d)) << ms;
    return (int)d;
}

// Returns the largest absolute sample at any index not listed. The tests use it to show that
// nothing but the expected echoes reaches a channel.
double peakOutside (const std::vector<float>& v, std::initializer_list<int> positions)
{
    double peak = 0.0;
    for (size_t i = 0; i < v.size(); ++i)
        if (std::find (positions.begin(), positions.end(), (int)i) == positions.end())
            peak = std::max (peak, (double)std::abs (v[i]));
    return peak;
}

// With a linearly rising input, a delayed read returns the input of n - d exactly, so the
// delay (and from it the modulation value) can be read back from the output. Kept below
// 3.0 so that the wet output (0.45 x) stays under the limiter's knee.
constexpr float rampSlope = 1.0e-4f;
// Sample i holds i * rampSlope, so 30000 samples end at 2.9999, just under the 3.0 bound given
// above.
std::vector<float> risingInput (int numSamples)
{
    std::vector<float> v ((size_t)numSamples);
    for (int i = 0; i < numSamples; ++i)
        v[(size_t)i] = (float)i * rampSlope;
    return v;
}

// A delayed read gives out[n] = wetScale * rampSlope * (n - delay), so the delay is recovered as n
// - out[n] / (wetScale * rampSlope). It is then turned into milliseconds, offset by the base time
// and divided by the depth. If out[n] corresponds to n - 2400, the delay is 2400 samples, which is
// 50 ms at 48 kHz, and with timeMs 50 the result is 0. A full swing of the delay across timeMs ±
// depthMs reads as -1 to 1.
double modulationAt (const std::vector<float>& out, int n, double timeMs, double depthMs)
{
    const double delay = (double)n - (double)out[(size_t)n] / (wetScale * rampSlope);
    return (delay / rate * 1000.0 - timeMs) / depthMs;
}
} // namespace

TEST (SerialLinks, LineFedFromAnEarlierLineHearsItsSend)
{
    const int d0 = samplesFor (12.5f);
    const int d2 = samplesFor (25.0f);
    auto lines = silentLines();
    lines[0] = {true, 12.5f, 0.0f, 0.5f, -1.0f, 0.5f, 0.0f, 0.0f, 0.0f, false, 0, 1.0f};
    lines[2] = {true, 25.0f, 0.0f, 0.8f, 1.0f, 0.5f, 0.0f, 0.0f, 0.0f, false, 0, 1.0f};
    OstrelDelayTopology topology;
    topology.lines[2].input = 0;

    const auto out = runFast (rate, wetOnly(), lines, topology, impulse (2 * d2 + 10));
    // Line 3 receives the input plus 0.75 x line 1's output.
    EXPECT_NEAR (out.right[(size_t)d2], 0.8 * wetScale, 1e-6);
    EXPECT_NEAR (out.right[(size_t)(d0 + d2)], 0.8 * 0.75 * 0.5 * wetScale, 1e-6);
    EXPECT_LT (peakOutside (out.right, {d2, d0 + d2}), 1e-6);
    EXPECT_NEAR (out.left[(size_t)d0], 0.5 * wetScale, 1e-6);

    lines[0].enabled = false; // a line fed from a silent line hears silence
    const auto silent = runFast (rate, wetOnly(), lines, topology, impulse (2 * d2 + 10));
    EXPECT_EQ (energy (silent.left) + energy (silent.right), 0.0);
}

TEST (Groups, TwoLinesReadOneMemoryAtTwoTaps)
{
    const int d = samplesFor (25.0f);
    OstrelDelayTopology topology;
    ASSERT_TRUE (TopologyEdits::setGroup (topology, 0, 0, 1));

    // Run once with the head enabled and once with it disabled. The member's taps must not depend
    // on the head being audible.
    for (bool headEnabled : {true, false})
    {
        auto lines = silentLines();
        lines[0] = {headEnabled, 25.0f, 0.5f, 0.9f, -1.0f, 0.5f, 0.0f, 0.0f, 0.0f, false, 0, 1.0f};
        lines[1] = {true, 300.0f, 0.0f, 0.6f,  1.0f, 0.5f,
                    0.0f, 0.0f,   0.0f, false, 0,    0.5f}; // own time unused
        const auto out = runFast (rate, wetOnly(), lines, topology, impulse (3 * d + 10));
        SCOPED_TRACE (headEnabled);
        for (int k = 0; k < 3; ++k)
        {
            // The head's k-th repeat sits at (k + 1) * d and decays by 0.5 per pass. It drops to
            // silence when the head is disabled.
            EXPECT_NEAR (out.left[(size_t)(d + k * d)],
                         headEnabled ? 0.9 * std::pow (0.5, k) * wetScale : 0.0, 1e-6)
                << k;
            // The member's last field of 0.5 places its tap at half the head's delay. Its repeats
            // decay by 0.5 even though its own third field is 0, and they persist with the head
            // disabled. So the shared memory keeps the head's feedback running whether or not the
            // head is heard.
            EXPECT_NEAR (out.right[(size_t)(d / 2 + k * d)], 0.6 * std::pow (0.5, k) * wetScale, 1e-6) << k;
        }
        EXPECT_LT (peakOutside (out.right, {d / 2, d / 2 + d, d / 2 + 2 * d}), 1e-6);
        EXPECT_LT (peakOutside (out.left, {d, 2 * d, 3 * d}), 1e-6);
    }
}

TEST (Groups, MemberSendCarriesGroupInputPlusItsTap)
{
    const int d = samplesFor (25.0f);
    const int dLater = samplesFor (12.5f);
    OstrelDelayTopology topology;
    // The group is formed by editing through the member (index 1) rather than the head.
    ASSERT_TRUE (TopologyEdits::setGroup (topology, 1, 0, 1));
    topology.lines[3].input = 1; // from the member
    auto lines = silentLines();
    lines[0] = {true, 25.0f, 0.0f, 0.5f, -1.0f, 0.5f, 0.0f, 0.0f, 0.0f, false, 0, 1.0f};
    lines[1] = {true, 25.0f, 0.0f, 0.4f, -1.0f, 0.5f, 0.0f, 0.0f, 0.0f, false, 0, 0.5f};
    lines[3] = {true, 12.5f, 0.0f, 1.0f, 1.0f, 0.5f, 0.0f, 0.0f, 0.0f, false, 0, 1.0f};
    const auto out = runFast (rate, wetOnly(), lines, topology, impulse (2 * d));
    EXPECT_NEAR (out.right[(size_t)dLater], wetScale, 1e-6);
    // The member's tap at d / 2 (level 0.4), scaled by 0.75 in the send and then delayed by
    // dLater, shows that the send adds the member's tap output to the group input.
    EXPECT_NEAR (out.right[(size_t)(d / 2 + dLater)], 0.75 * 0.4 * wetScale, 1e-6);
}

TEST (ModulationSync, SyncedLinesFollowWithTheirOffset)
{
    struct Case
    {
        float syncPhase;
        double offsetCycles;
    };
    // Each offset in cycles is syncPhase / 10. A phase of 10 is one whole cycle and so reads the
    // same as 0.
    const Case cases[] = {{5.0f, 0.5}, {2.5f, 0.25}, {10.0f, 0.0}, {0.0f, 0.0}};
    constexpr double timeMs = 50.0, depthMs = 5.0;
    for (const auto& c : cases)
    {
        auto lines = silentLines();
        for (int i : {1, 4})
        {
            lines[(size_t)i].enabled = true;
            lines[(size_t)i].timeMs = (float)timeMs;
            lines[(size_t)i].modDepthMs = (float)depthMs;
            lines[(size_t)i].modRateHz = i == 1 ? 3.0f : 0.7f; // line 5's own rate must not matter
            lines[(size_t)i].pan = i == 1 ? -1.0f : 1.0f;
        }
        OstrelDelayTopology topology;
        topology.lines[4].sync = 1;
        topology.lines[4].syncPhase = c.syncPhase;
        // Indices 1 and 4 are panned hard left and hard right, so out.left carries the source
        // alone and out.right the follower alone.
        const auto out = runFast (rate, wetOnly(), lines, topology, risingInput (30000));

        double worst = 0.0, sourceSwing = 0.0;
        // The loop starts well past the longest delay of 55 ms (2640 samples), so every read comes
        // from ramp that has already been written. Stepping by 7 samples thins out the checks.
        for (int n = 4000; n < 29990; n += 7)
        {
            const double source = modulationAt (out.left, n, timeMs, depthMs);
            const double follower = modulationAt (out.right, n, timeMs, depthMs);
            // sin(a + offset) against sin(a): equal, opposite, or a quarter cycle apart.
            double error = 0.0;
            if (c.offsetCycles == 0.0)
                error = std::abs (follower - source);
            else if (c.offsetCycles == 0.5)
                error = std::abs (follower + source);
            else
                error = std::abs (source * source + follower * follower - 1.0);
            worst = std::max (worst, error);
            sourceSwing = std::max (sourceSwing, std::abs (source));
        }
        EXPECT_LT (worst, 0.01) << "syncPhase " << c.syncPhase;
        // Without this check, two unmodulated lines (both 0) would pass the 0 and 0.5 cases
        // trivially.
        EXPECT_GT (sourceSwing, 0.99) << "the source must really be modulated";
    }
}

TEST (ModulationSync, GroupMembersSyncedToTheHeadReadAtOffsetPhases)
{
    constexpr double timeMs = 50.0, depthMs = 4.0;
    OstrelDelayTopology topology;
    // Indices 0 to 2 form one group with index 0 as head. Both members then sync to the head, at a
    // quarter cycle and half a cycle.
    ASSERT_TRUE (TopologyEdits::setGroup (topology, 0, 0, 2));
    topology.lines[1].sync = 0;
    topology.lines[1].syncPhase = 2.5f;
    topology.lines[2].sync = 0;
    topology.lines[2].syncPhase = 5.0f;

    // Only one member is enabled per pass, so the right channel holds that member's tap alone. Its
    // 500 ms time goes unused because the member reads the head's memory at the head's delay (last
    // field 1.0).
    for (int member : {1, 2})
    {
        auto lines = silentLines();
        lines[0] = {true, (float)timeMs, 0.0f, 1.0f, -1.0f, 2.0f, (float)depthMs, 0.0f, 0.0f, false, 0, 1.0f};
        lines[(size_t)member] = {true, 500.0f, 0.0f, 1.0f, 1.0f, 0.1f, 0.0f, 0.0f, 0.0f, false, 0, 1.0f};
        const auto out = runFast (rate, wetOnly(), lines, topology, risingInput (30000));
        double worst = 0.0;
        for (int n = 4000; n < 29990; n += 11)
        {
            const double head = modulationAt (out.left, n, timeMs, depthMs);
            const double tap = modulationAt (out.right, n, timeMs, depthMs);
            // member 2: half a cycle away (tap = -head); member 1: a quarter (head^2 + tap^2 = 1)
            worst = std::max (worst,
                              member == 2 ? std::abs (tap + head) : std::abs (head * head + tap * tap - 1.0));
        }
        EXPECT_LT (worst, 0.01) << "member " << member;
    }
}

TEST (GroupChanges, MembershipChangesStartWithEmptyMemoryOtherEditsDoNot)
{
    struct Case
    {
        const char* name;
        OstrelDelayTopology before, after;
        bool tailSurvives;
    };
    // Index 5's input and index 0's sync target point at lines that silentLines leaves silent, so
    // they change the topology without adding sound.
    OstrelDelayTopology group02, group03, syncChanged;
    TopologyEdits::setGroup (group02, 0, 0, 2);
    TopologyEdits::setGroup (group03, 0, 0, 3);
    syncChanged = group03;
    syncChanged.lines[0].sync = 5;
    syncChanged.lines[0].syncPhase = 3.0f;
    syncChanged.lines[5].input = 4;
    const Case cases[] = {
        {"range [0, 2] grows to [0, 3]", group02, group03, false},
        {"group dissolved", group03, {}, false},
        {"group formed", {}, group03, false},
        {"sync, phase and input changed", group03, syncChanged, true},
        {"nothing changed", group03, group03, true},
    };

    auto lines = silentLines();
    for (int i = 0; i < 4; ++i)
        lines[(size_t)i] = {
            true, 40.0f + 10.0f * (float)i, 0.85f, 0.7f, 0.0f, 0.5f, 0.0f, 0.0f, 0.0f, false, 0, 1.0f};

    // Twenty loud blocks under the before topology fill the memories. Ten silent blocks under the
    // after topology then measure what is left of them.
    for (const auto& c : cases)
    {
        OstrelDelayEngine engine;
        engine.prepare (rate);
        std::vector<float> l (512), r (512);
        float* channels[] = {l.data(), r.data()};
        for (int block = 0; block < 20; ++block)
        {
            const auto loud = noise (512, (uint32_t)block);
            std::copy (loud.begin(), loud.end(), l.begin()); // keep the buffers the channels point at
            std::copy (loud.begin(), loud.end(), r.begin());
            engine.beginBlock (wetOnly(), lines, c.before);
            engine.process (channels, 2, 2, 2, 512);
        }
        double tail = 0.0;
        for (int block = 0; block < 10; ++block)
        {
            std::fill (l.begin(), l.end(), 0.0f);
            std::fill (r.begin(), r.end(), 0.0f);
            engine.beginBlock (wetOnly(), lines, c.after);
            engine.process (channels, 2, 2, 2, 512);
            tail += energy (l) + energy (r);
        }
        if (c.tailSurvives)
            EXPECT_GT (tail, 0.1) << c.name;
        else
            EXPECT_EQ (tail, 0.0) << c.name;
    }
}

TEST (RestoredTopologies, MemberWithoutAMatchingHeadIsSilent)
{
    auto lines = silentLines();
    for (int i = 0; i < 3; ++i)
        lines[(size_t)i] = {true,
                            12.5f * (float)(i + 1),
                            0.4f,
                            0.8f,
                            -0.5f + 0.5f * (float)i,
                            0.5f,
                            0.0f,
                            0.0f,
                            0.0f,
                            false,
                            0,
                            1.0f};
    OstrelDelayTopology broken;
    broken.lines[1].groupStart = 0;
    broken.lines[1].groupEnd = 2;
    broken.lines[2].groupStart = 0;
    broken.lines[2].groupEnd = 2; // index 0 says ungrouped

    auto onlyFirst = lines;
    onlyFirst[1].enabled = false;
    onlyFirst[2].enabled = false;
    const auto input = noise (20000, 4);
    const auto heard = runFast (rate, wetOnly(), lines, broken, input);
    const auto expected = runFast (rate, wetOnly(), onlyFirst, {}, input);
    EXPECT_EQ (heard.left, expected.left);
    EXPECT_EQ (heard.right, expected.right);
    // This guards against both runs being equal only because both are silent.
    EXPECT_GT (energy (heard.left), 1.0);
}

TEST (RestoredTopologies, NonsenseValuesPlaySafely)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<OstrelDelayTopology> topologies;
    {
        OstrelDelayTopology t;
        for (int i = 0; i < 8; ++i)
            t.lines[(size_t)i] = {9 - i, 7 - i, i - 3, 10 - i, i % 2 == 0 ? nan : -inf};
        topologies.push_back (t);
    }
    {
        OstrelDelayTopology t;
        for (int i = 0; i < 8; ++i)
            t.lines[(size_t)i] = {i, 0, 7, i, inf};
        topologies.push_back (t);
    }
    {
        // Half old, half new while being stored: [0, 3] becoming [2, 5].
        OstrelDelayTopology t;
        for (int i = 0; i < 4; ++i)
            t.lines[(size_t)i] = {-1, 2, 5, (i + 3) % 8, 1.0e30f};
        for (int i = 4; i < 6; ++i)
            t.lines[(size_t)i] = {i - 1, 0, 3, 0, -5.0f};
        t.lines[6] = {100, -100, 100, -100, 5.0f};
        t.lines[7] = {-1, 7, 7, 7, 3.0f};
        topologies.push_back (t);
    }

    auto lines = silentLines();
    // All eight lines are loud and modulated, with the flags and the integer field varying by
    // index, to push the engine hard under broken topologies.
    for (int i = 0; i < 8; ++i)
        lines[(size_t)i] = {
            true, 5.0f + 20.0f * (float)i, 0.9f, 1.0f, 0.0f, 3.0f, 10.0f, 2.0f, 2.0f, i % 2 == 1, i % 4,
            0.5f};

    OstrelDelayEngine engine;
    engine.prepare (rate);
    std::vector<float> l (256), r (256);
    float* channels[] = {l.data(), r.data()};
    for (int round = 0; round < 60; ++round)
    {
        const auto loud = noise (256, (uint32_t)round, 2.0f);
        std::copy (loud.begin(), loud.end(), l.begin()); // keep the buffers the channels point at
        std::copy (loud.begin(), loud.end(), r.begin());
        // The topology changes every block, cycling through the three broken ones. The output must
        // stay finite and within 2.5 throughout.
        engine.beginBlock (wetOnly(), lines, topologies[(size_t)round % topologies.size()]);
        engine.process (channels, 2, 2, 2, 256);
        for (size_t i = 0; i < l.size(); ++i)
        {
            ASSERT_TRUE (std::isfinite (l[i]) && std::isfinite (r[i])) << round;
            ASSERT_LE (std::abs (l[i]), 2.5f);
            ASSERT_LE (std::abs (r[i]), 2.5f);
        }
    }
}
