/*
 * Implements the editing rules and the tolerant readers for the eight-line topology. Each edit
 * checks its arguments before writing one line's fields. The exception is setGroup, which runs
 * prepareGroupMutation on a copy and assigns it back only when that returns true, because a failed
 * mutation can leave several entries changed. The readers accept any stored values and map a field
 * that is out of range or inconsistent to "none" (-1, false or 0), so the engine can use a block's
 * snapshot without checking it first.
 */
#include "OstrelDelayTopology.h"

#include "DspMath.h"

#include <cmath>

namespace
{
constexpr int lastLine = numLines - 1;
constexpr float maxSyncPhase = LineTopology::maxSyncPhase;

bool isLine (int line)
{
    return line >= 0 && line <= lastLine;
}
} // namespace

bool prepareGroupMutation (OstrelDelayTopology& topology, int line, int newStart, int newEnd)
{
    if (!isLine (line))
        return false;

    auto& entry = topology.lines[(size_t)line];
    const int s = entry.groupStart;
    const int e = entry.groupEnd;
    // The line counts as grouped only when its own entry names a range of at least two lines that
    // contains it; any other stored pair is reset to no group below.
    const bool grouped = s >= 0 && s <= lastLine && e <= lastLine && s < e && s <= line && line <= e;

    if (!grouped)
    {
        entry.groupStart = -1;
        entry.groupEnd = -1;
    }
    else
    {
        // A consistent group dissolves as a whole; otherwise only this line leaves it.
        bool consistent = true;
        for (int i = s; i <= e; ++i)
            consistent = consistent && topology.lines[(size_t)i].groupStart == s &&
                         topology.lines[(size_t)i].groupEnd == e;

        for (int i = consistent ? s : line; i <= (consistent ? e : line); ++i)
        {
            topology.lines[(size_t)i].groupStart = -1;
            topology.lines[(size_t)i].groupEnd = -1;
        }
    }

    // (-1, -1) only asks the line to leave its group, which the removal above has already done.
    if (newStart == -1 && newEnd == -1)
        return true;

    // A new group must span at least two adjacent lines and include the edited line.
    if (!(0 <= newStart && newStart < newEnd && newEnd <= lastLine && newStart <= line && line <= newEnd))
        return false;

    // Any line in the new range that still belongs to another group makes the edit fail. The
    // line's own old group was cleared above, so it never blocks regrouping the same line.
    for (int i = newStart; i <= newEnd; ++i)
        if (topology.lines[(size_t)i].groupStart != -1 || topology.lines[(size_t)i].groupEnd != -1)
            return false;

    for (int i = newStart; i <= newEnd; ++i)
    {
        topology.lines[(size_t)i].groupStart = newStart;
        topology.lines[(size_t)i].groupEnd = newEnd;
    }
    return true;
}

namespace TopologyEdits
{
bool setInput (OstrelDelayTopology& topology, int line, int input)
{
    // A line can only take the send of an earlier line, so signal flows through sends from lower
    // to higher indices and never forms a loop; -1 selects the plug-in input.
    if (!isLine (line) || !(input == -1 || (input >= 0 && input < line)))
        return false;
    topology.lines[(size_t)line].input = input;
    return true;
}

bool setGroup (OstrelDelayTopology& topology, int line, int groupStart, int groupEnd)
{
    // The copy is assigned back only when the mutation succeeds, which is what lets setGroup leave
    // the topology untouched on false.
    auto candidate = topology;
    if (!prepareGroupMutation (candidate, line, groupStart, groupEnd))
        return false;
    topology = candidate;
    return true;
}

bool setSync (OstrelDelayTopology& topology, int line, int sync)
{
    // Unlike input, sync may name a later line as well as an earlier one, but never the line
    // itself.
    if (!isLine (line) || !(sync == -1 || (isLine (sync) && sync != line)))
        return false;
    topology.lines[(size_t)line].sync = sync;
    return true;
}

bool setSyncPhase (OstrelDelayTopology& topology, int line, float syncPhase)
{
    // The isfinite test is what rejects NaN, since NaN fails both range comparisons and would
    // otherwise be stored.
    if (!isLine (line) || !std::isfinite (syncPhase) || syncPhase < 0.0f || syncPhase > maxSyncPhase)
        return false;
    // -0 passes the range check and plays as 0, but its bit pattern would enter the sound
    // signature and mark an unchanged sound as modified; store it as +0.
    topology.lines[(size_t)line].syncPhase = syncPhase == 0.0f ? 0.0f : syncPhase;
    return true;
}
} // namespace TopologyEdits

namespace TopologyReading
{
int effectiveGroupStart (const OstrelDelayTopology& topology, int line)
{
    if (!isLine (line))
        return -1;
    const auto& entry = topology.lines[(size_t)line];
    // Only this line's entry is checked: members of a group whose entries disagree each report
    // their own range.
    const bool valid = 0 <= entry.groupStart && entry.groupStart <= line && line <= entry.groupEnd &&
                       entry.groupEnd <= lastLine && entry.groupStart < entry.groupEnd;
    return valid ? entry.groupStart : -1;
}

bool isHead (const OstrelDelayTopology& topology, int line)
{
    if (!isLine (line))
        return false;
    const auto& entry = topology.lines[(size_t)line];
    // A head is the first line of a range at least two lines long. No test for groupStart >= 0 is
    // needed, because groupStart equals a valid line here.
    return entry.groupStart == line && line < entry.groupEnd && entry.groupEnd <= lastLine;
}

bool isSkippedMember (const OstrelDelayTopology& topology, int line)
{
    if (!isLine (line))
        return false;
    const auto& entry = topology.lines[(size_t)line];
    // This is true for each line after the head, up to and including the last line of the range.
    return 0 <= entry.groupStart && entry.groupStart < line && line <= entry.groupEnd &&
           entry.groupEnd <= lastLine;
}

int effectiveInput (const OstrelDelayTopology& topology, int line)
{
    if (!isLine (line))
        return -1;
    const int input = topology.lines[(size_t)line].input;
    // An input that does not point to an earlier line falls back to the plug-in input.
    return (input >= 0 && input < line) ? input : -1;
}

int effectiveSync (const OstrelDelayTopology& topology, int line)
{
    if (!isLine (line))
        return -1;
    const int sync = topology.lines[(size_t)line].sync;
    return (isLine (sync) && sync != line) ? sync : -1;
}

float syncOffsetRadians (const OstrelDelayTopology& topology, int line)
{
    if (!isLine (line))
        return 0.0f;
    float amount = topology.lines[(size_t)line].syncPhase;
    // NaN fails the comparison and is treated as 0.
    if (!(amount > 0.0f)) // negative or not a number
        amount = 0.0f;
    if (amount > maxSyncPhase)
        amount = maxSyncPhase;
    // Ten units make one cycle, so 2.5 gives 0.25 cycle, which is 0.25 × 2π ≈ 1.571 radians; 10
    // gives 2π, the same phase as 0.
    return amount * 0.1f * OstrelDsp::twoPiF;
}
} // namespace TopologyReading
