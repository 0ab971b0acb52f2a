#pragma once

#include <array>
#include <cstdint>

#include "LineCount.h"

// The eight-line topology: where each line takes its input, which group of adjacent
// lines it belongs to, and which line its modulation follows. Not automatable; the
// processor stores it in atomics and the engine reads one snapshot per block.
struct LineTopology
{
    int32_t input = -1;      // -1: plug-in input ("Direct"); k < own index: send of line k
    int32_t groupStart = -1; // first line of the group, -1: no group
    int32_t groupEnd = -1;   // last line of the group, -1: no group
    int32_t sync = -1;       // -1: free-running modulation; k != own index: follow line k
    float syncPhase = 0.0f;  // offset used with sync, 0..maxSyncPhase

    // The sync offset's scale: 10 is one whole cycle, so 10 and 0 give the same phase.
    static constexpr float maxSyncPhase = 10.0f;

    bool operator== (const LineTopology& other) const
    {
        return input == other.input && groupStart == other.groupStart && groupEnd == other.groupEnd &&
               sync == other.sync && syncPhase == other.syncPhase;
    }
    bool operator!= (const LineTopology& other) const { return !(*this == other); }
};

struct OstrelDelayTopology
{
    std::array<LineTopology, numLines> lines{};

    bool operator== (const OstrelDelayTopology& other) const { return lines == other.lines; }
    bool operator!= (const OstrelDelayTopology& other) const { return !(*this == other); }
};

// Changes the group of one line on a topology value. May leave the value partly changed
// when it returns false, so callers work on a copy.
bool prepareGroupMutation (OstrelDelayTopology& topology, int line, int newStart, int newEnd);

// The editing rules used by the editor. Each returns false (and leaves the topology
// untouched) for a value the rules reject.
namespace TopologyEdits
{
bool setInput (OstrelDelayTopology& topology, int line, int input);
bool setGroup (OstrelDelayTopology& topology, int line, int groupStart, int groupEnd);
bool setSync (OstrelDelayTopology& topology, int line, int sync);
bool setSyncPhase (OstrelDelayTopology& topology, int line, float syncPhase);
} // namespace TopologyEdits

// How the engine reads any topology, including ones that break the editing invariants
// (restored from a file, or half old and half new while being stored).
namespace TopologyReading
{
int effectiveGroupStart (const OstrelDelayTopology& topology, int line);
bool isHead (const OstrelDelayTopology& topology, int line);
bool isSkippedMember (const OstrelDelayTopology& topology, int line);
int effectiveInput (const OstrelDelayTopology& topology, int line);
int effectiveSync (const OstrelDelayTopology& topology, int line);
float syncOffsetRadians (const OstrelDelayTopology& topology, int line);
} // namespace TopologyReading
