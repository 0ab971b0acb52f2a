// Topology editing rules and how the engine reads any topology.
#include "dsp/OstrelDelayTopology.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
// Writes the range onto every line inside it and onto no others. The topology is taken by value,
// so the caller's copy is left alone, and nothing is validated.
OstrelDelayTopology withGroup (OstrelDelayTopology t, int start, int end)
{
    for (int i = start; i <= end; ++i)
    {
        t.lines[(size_t)i].groupStart = start;
        t.lines[(size_t)i].groupEnd = end;
    }
    return t;
}

// Expects exactly eight pairs, one per line, each compared as (groupStart, groupEnd).
void expectGroups (const OstrelDelayTopology& t, const std::vector<std::pair<int, int>>& expected)
{
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ (t.lines[(size_t)i].groupStart, expected[(size_t)i].first) << "index " << i;
        EXPECT_EQ (t.lines[(size_t)i].groupEnd, expected[(size_t)i].second) << "index " << i;
    }
}

// Marks an ungrouped line, matching a default-constructed topology.
constexpr std::pair<int, int> none{-1, -1};
} // namespace

TEST (PrepareGroupMutation, GroupsAFreeRange)
{
    OstrelDelayTopology t;
    // The edited line (2) must lie inside the requested range [1, 4].
    EXPECT_TRUE (prepareGroupMutation (t, 2, 1, 4));
    expectGroups (t, {none, {1, 4}, {1, 4}, {1, 4}, {1, 4}, none, none, none});
}

TEST (PrepareGroupMutation, RegroupingAHeadDissolvesItsWholeGroupFirst)
{
    auto t = withGroup ({}, 0, 3);
    // Index 0 heads [0, 3]. Regrouping it to [0, 1] ungroups indices 2 and 3 as well, so nothing
    // is left pointing at the old group.
    EXPECT_TRUE (prepareGroupMutation (t, 0, 0, 1));
    expectGroups (t, {{0, 1}, {0, 1}, none, none, none, none, none, none});
}

TEST (PrepareGroupMutation, InconsistentGroupOnlyLetsTheLineGo)
{
    auto t = withGroup ({}, 0, 3);
    t.lines[2].groupEnd = 5; // index 2 disagrees with the others
    t.lines[1].groupStart = 0;
    EXPECT_TRUE (prepareGroupMutation (t, 1, -1, -1));
    expectGroups (t, {{0, 3}, none, {0, 5}, {0, 3}, none, none, none, none});
}

TEST (PrepareGroupMutation, RejectsRangesThatAreInvalidOrTaken)
{
    struct Case
    {
        const char* name;
        OstrelDelayTopology topology;
        int line, start, end;
    };
    // Only the pair (-1, -1) means ungroup. A valid range must cover at least two lines within 0
    // to 7, contain the edited line and overlap no existing group.
    const Case cases[] = {
        {"overlaps the group [6, 7]", withGroup ({}, 6, 7), 5, 4, 6},
        {"a range of one line", {}, 2, 2, 2},
        {"line outside the range", {}, 1, 2, 4},
        {"end beyond the last line", {}, 6, 6, 8},
        {"negative start", {}, 0, -2, 1},
        {"line index out of range", {}, 8, 7, 7},
        {"line index negative", {}, -1, -1, -1},
        {"only one of the two is -1", {}, 2, -1, 3},
    };
    for (const auto& c : cases)
    {
        auto copy = c.topology;
        EXPECT_FALSE (prepareGroupMutation (copy, c.line, c.start, c.end)) << c.name;
        auto edited = c.topology;
        EXPECT_FALSE (TopologyEdits::setGroup (edited, c.line, c.start, c.end)) << c.name;
        // Only setGroup is checked for leaving the topology unchanged; the copy passed to
        // prepareGroupMutation is not compared afterwards.
        EXPECT_EQ (edited, c.topology) << c.name << ": a rejected edit leaves the topology as it was";
    }
}

TEST (PrepareGroupMutation, UngroupingAnUngroupedLineSucceeds)
{
    OstrelDelayTopology t;
    EXPECT_TRUE (prepareGroupMutation (t, 4, -1, -1));
    EXPECT_EQ (t, OstrelDelayTopology{});
}

TEST (TopologyEdits, AcceptOnlyValuesTheRulesAllow)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct InputCase
    {
        int line, input;
        bool accepted;
    };
    const InputCase inputs[] = {{0, -1, true}, {0, 0, false}, {0, 1, false},  {7, 0, true},  {7, 6, true},
                                {7, 7, false}, {3, 4, false}, {3, -2, false}, {8, -1, false}};
    for (const auto& c : inputs)
    {
        OstrelDelayTopology t;
        EXPECT_EQ (TopologyEdits::setInput (t, c.line, c.input), c.accepted) << c.line << " <- " << c.input;
        if (c.accepted)
            EXPECT_EQ (t.lines[(size_t)c.line].input, c.input);
        else
            EXPECT_EQ (t, OstrelDelayTopology{});
    }

    struct SyncCase
    {
        int line, sync;
        bool accepted;
    };
    // A line may sync to any other line from 0 to 7, or to -1 for none, but never to itself.
    const SyncCase syncs[] = {{4, 4, false}, {4, 6, true},  {4, 0, true},
                              {4, -1, true}, {4, 8, false}, {0, -3, false}};
    for (const auto& c : syncs)
    {
        OstrelDelayTopology t;
        EXPECT_EQ (TopologyEdits::setSync (t, c.line, c.sync), c.accepted) << c.line << " follows " << c.sync;
        // A rejected sync leaves the default of -1.
        EXPECT_EQ (t.lines[(size_t)c.line].sync, c.accepted ? c.sync : -1);
    }

    struct PhaseCase
    {
        float value;
        bool accepted;
    };
    // The phase must be finite and lie within 0 to 10 inclusive. A rejected value leaves the
    // default of 0.
    const PhaseCase phases[] = {{0.0f, true},    {10.0f, true}, {2.5f, true}, {-0.01f, false},
                                {10.01f, false}, {nan, false},  {inf, false}};
    for (const auto& c : phases)
    {
        OstrelDelayTopology t;
        EXPECT_EQ (TopologyEdits::setSyncPhase (t, 3, c.value), c.accepted) << c.value;
        EXPECT_EQ (t.lines[3].syncPhase, c.accepted ? c.value : 0.0f);
    }

    OstrelDelayTopology t;
    EXPECT_TRUE (TopologyEdits::setGroup (t, 2, 1, 4));
    EXPECT_EQ (t.lines[4].groupStart, 1);
}

TEST (TopologyReading, ValidTopologyReadsAsWritten)
{
    auto t = withGroup ({}, 2, 4);
    t.lines[5].input = 3;
    t.lines[6].sync = 1;
    t.lines[6].syncPhase = 5.0f;
    using namespace TopologyReading;
    EXPECT_EQ (effectiveGroupStart (t, 3), 2);
    EXPECT_EQ (effectiveGroupStart (t, 5), -1);
    EXPECT_TRUE (isHead (t, 2));
    EXPECT_FALSE (isHead (t, 3));
    EXPECT_TRUE (isSkippedMember (t, 3));
    // Members after the head are skipped as lines of their own, because the head handles the
    // group.
    EXPECT_TRUE (isSkippedMember (t, 4));
    EXPECT_FALSE (isSkippedMember (t, 2));
    EXPECT_EQ (effectiveInput (t, 5), 3);
    EXPECT_EQ (effectiveSync (t, 6), 1);
    // The offset in radians is phase × 0.1 × 2π, so 5 gives π, half a cycle.
    EXPECT_NEAR (syncOffsetRadians (t, 6), 5.0 * 0.1 * 2.0 * 3.14159265358979, 1e-6);
}

TEST (TopologyReading, BrokenValuesReadSafely)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    OstrelDelayTopology t;
    t.lines[0] = {0, -1, -1, 0, -4.0f}; // input and sync to itself, negative phase
    t.lines[1] = {5, 0, 2, 9, nan};     // input from a later line, member of [0, 2] without a head
    t.lines[2] = {-7, 0, 2, -5, 11.0f}; // phase above a whole cycle
    t.lines[3] = {2, 6, 3, 3, 1.0e30f}; // start after end
    t.lines[4] = {3, 4, 9, 4, 2.0f};    // end beyond the last line
    t.lines[5] = {1, 7, 7, 6, 2.0f};    // range of one line
    using namespace TopologyReading;
    EXPECT_EQ (effectiveInput (t, 0), -1);
    EXPECT_EQ (effectiveInput (t, 1), -1);
    EXPECT_EQ (effectiveInput (t, 2), -1);
    EXPECT_EQ (effectiveInput (t, 3), 2);
    EXPECT_EQ (effectiveSync (t, 0), -1);
    EXPECT_EQ (effectiveSync (t, 1), -1);
    EXPECT_EQ (effectiveSync (t, 2), -1);
    // Syncing to itself, or to 9 or -5, reads as no sync at all.
    EXPECT_EQ (effectiveSync (t, 3), -1);
    EXPECT_EQ (effectiveSync (t, 5), 6);
    // The phase is clamped to 0 to 2π: NaN and negative values read as 0, while 11 and 1e30 read
    // as one full cycle.
    EXPECT_EQ (syncOffsetRadians (t, 0), 0.0f);
    EXPECT_EQ (syncOffsetRadians (t, 1), 0.0f);
    EXPECT_NEAR (syncOffsetRadians (t, 2), 2.0 * 3.14159265358979, 1e-6);
    EXPECT_NEAR (syncOffsetRadians (t, 3), 2.0 * 3.14159265358979, 1e-6);

    EXPECT_FALSE (isHead (t, 0));
    EXPECT_EQ (effectiveGroupStart (t, 0), -1);
    EXPECT_TRUE (isSkippedMember (t, 1)); // skipped, and its head does not lead it: silent
    EXPECT_TRUE (isSkippedMember (t, 2));
    EXPECT_EQ (effectiveGroupStart (t, 1), 0);
    // A start after its end, an end beyond 7 and a range of one line all read as ungrouped.
    for (int i : {3, 4, 5})
    {
        EXPECT_FALSE (isHead (t, i)) << i;
        EXPECT_FALSE (isSkippedMember (t, i)) << i;
        EXPECT_EQ (effectiveGroupStart (t, i), -1) << i;
    }
    // Indices outside 0 to 7 read as unconnected and not a head, rather than being used to index
    // the array.
    EXPECT_EQ (effectiveInput (t, 9), -1);
    EXPECT_FALSE (isHead (t, -1));
}
