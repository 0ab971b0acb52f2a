#pragma once

#include "dsp/OstrelDelayTopology.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

// What the overview table shows for one line, rebuilt on every paint from the live
// parameter values and topology.
struct FieldLinePresentation
{
    bool enabled = false;
    float time = 0.0f;
    float level = 0.0f;
    float pan = 0.0f;
    float feedback = 0.0f;
    float modRate = 0.0f;
    float modDepth = 0.0f;
    juce::String connectText;
    juce::String groupText;
    juce::String syncText;
};

// The raw (plain) values the overview reads, looked up once per editor: the pointers
// stay valid for the processor's life. A missing parameter is null and reads as 0.
struct OverviewParameterSource
{
    static constexpr int valuesPerLine = 7; // Enabled, Time, Level, Pan, Feedback, ModRate, ModDepth
    std::array<std::array<const std::atomic<float>*, valuesPerLine>, numLines> lines{};
    const std::atomic<float>* inputGain = nullptr;
    const std::atomic<float>* outputGain = nullptr;

    static OverviewParameterSource fromTree (juce::AudioProcessorValueTreeState& tree);
};

namespace OverviewText
{
// Standard stream default: six significant digits, no trailing zeros or point.
juce::String general (float value);
// Exactly `decimals` digits after the point.
juce::String fixed (float value, int decimals);
// "C" within one percent of centre, otherwise "L"/"R" and the rounded magnitude.
juce::String formatPan (float value);
juce::String connectText (const LineTopology& line);
juce::String groupText (const LineTopology& line);
juce::String syncText (const LineTopology& line);
// Number of lit meter segments (of ten) for a value 0..1.
int litSegments (float value);
} // namespace OverviewText

inline float readRawValue (const std::atomic<float>* value) noexcept
{
    return value != nullptr ? value->load (std::memory_order_relaxed) : 0.0f;
}

std::array<FieldLinePresentation, numLines>
buildFieldLinePresentations (const OverviewParameterSource& source, const OstrelDelayTopology& topology);

// Everything the overview draws from live data, as raw values. The editor compares it
// between timer ticks and repaints only when something shown changed.
struct OverviewState
{
    std::array<float, numLines * OverviewParameterSource::valuesPerLine + 2> values{};
    OstrelDelayTopology topology;
    int selectedLine = -1;

    bool operator== (const OverviewState&) const = default;
};

OverviewState captureOverviewState (const OverviewParameterSource& source,
                                    const OstrelDelayTopology& topology, int selectedLine);
