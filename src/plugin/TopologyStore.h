#pragma once

#include "dsp/OstrelDelayTopology.h"

#include <array>
#include <atomic>

// The live topology, field by field in atomics so the audio thread can take a snapshot
// without a lock. Writers store line by line; a reader may see half old and half new
// for one block, which the engine's reading rules make harmless.
class TopologyStore
{
  public:
    TopologyStore() { store (OstrelDelayTopology{}); }

    OstrelDelayTopology load() const noexcept
    {
        OstrelDelayTopology t;
        for (size_t i = 0; i < t.lines.size(); ++i)
        {
            auto& line = t.lines[i];
            line.input = input[i].load();
            line.groupStart = groupStart[i].load();
            line.groupEnd = groupEnd[i].load();
            line.sync = sync[i].load();
            line.syncPhase = syncPhase[i].load();
        }
        return t;
    }

    void store (const OstrelDelayTopology& t) noexcept
    {
        for (size_t i = 0; i < t.lines.size(); ++i)
        {
            const auto& line = t.lines[i];
            input[i].exchange (line.input);
            groupStart[i].exchange (line.groupStart);
            groupEnd[i].exchange (line.groupEnd);
            sync[i].exchange (line.sync);
            syncPhase[i].exchange (line.syncPhase);
        }
    }

  private:
    std::array<std::atomic<int32_t>, numLines> input;
    std::array<std::atomic<int32_t>, numLines> groupStart;
    std::array<std::atomic<int32_t>, numLines> groupEnd;
    std::array<std::atomic<int32_t>, numLines> sync;
    std::array<std::atomic<float>, numLines> syncPhase;

    static_assert (std::atomic<float>::is_always_lock_free && std::atomic<int32_t>::is_always_lock_free);
};
