#pragma once

#include "dsp/TempoMath.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <optional>

// The tempos the plug-in knows of: the host's (read from the play head every block), one
// tapped by the user and the reference tempo a sound is taken to be designed at. None of
// them is saved: tempo reaches the sound only through the Time Scale and line Time values.
class TempoSources
{
  public:
    // Audio thread, once per block: keeps the last tempo the host reported. Reads the play
    // head's position by value; no allocation, no lock.
    void readFromPlayHead (juce::AudioPlayHead* playHead) noexcept
    {
        if (playHead == nullptr)
            return;
        if (const auto position = playHead->getPosition())
            if (const auto bpm = position->getBpm(); bpm.hasValue() && std::isfinite (*bpm) && *bpm > 0.0)
                hostBpm.store (*bpm, std::memory_order_relaxed);
    }

    // Any thread. Nothing until the host has reported a tempo.
    std::optional<double> getHostTempo() const noexcept
    {
        const double bpm = hostBpm.load (std::memory_order_relaxed);
        return bpm > 0.0 ? std::optional<double> (bpm) : std::nullopt;
    }

    // ---- message thread -------------------------------------------------------------
    double getReferenceTempo() const noexcept { return referenceBpm; }
    void setReferenceTempo (double bpm) noexcept
    {
        if (std::isfinite (bpm))
            referenceBpm = juce::jlimit (OstrelTempo::minReferenceBpm, OstrelTempo::maxReferenceBpm, bpm);
    }
    std::optional<double> getTappedTempo() const noexcept { return tappedBpm; }
    void setTappedTempo (double bpm) noexcept
    {
        if (std::isfinite (bpm) && bpm > 0.0)
            tappedBpm = bpm;
    }
    // The tempo note values are measured in: the host's, else the tapped one, else the reference.
    double getTempoForNotes() const noexcept
    {
        if (const auto host = getHostTempo())
            return *host;
        return tappedBpm.value_or (referenceBpm);
    }

  private:
    // Relaxed: a lone value, read for display and edits; nothing else is ordered by it.
    std::atomic<double> hostBpm{0.0};
    static_assert (std::atomic<double>::is_always_lock_free, "the audio thread must not lock");
    double referenceBpm = OstrelTempo::defaultReferenceBpm;
    std::optional<double> tappedBpm;
};
