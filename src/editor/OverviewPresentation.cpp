/*
 * Turns the overview's parameter pointers and the topology into what the overview table draws, and
 * into a snapshot the editor can compare. fromTree looks the pointers up once per editor.
 * buildFieldLinePresentations reads them on each paint, copying the values into row fields and
 * turning the topology into label text through OverviewText. captureOverviewState packs every
 * value read, the topology and the selected line into an OverviewState, and the editor repaints
 * only when that state differs. The text helpers format with the classic locale, and their
 * rounding takes halves to even.
 */
#include "OverviewPresentation.h"

#include "plugin/ParameterLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <locale>
#include <sstream>

OverviewParameterSource OverviewParameterSource::fromTree (juce::AudioProcessorValueTreeState& tree)
{
    using namespace OstrelDelayParameters;
    // This order fixes the index of each value within a line: 0 Enabled through 6 ModDepth.
    // buildFieldLinePresentations reads the values by those positions, so the two must change
    // together.
    static constexpr std::array<LineParameter, valuesPerLine> shown{
        lineEnabled, lineTime, lineLevel, linePan, lineFeedback, lineModRate, lineModDepth};
    OverviewParameterSource source;
    for (int line = 0; line < numLines; ++line)
        for (size_t k = 0; k < shown.size(); ++k)
            source.lines[(size_t)line][k] = tree.getRawParameterValue (lineParameterId (line, shown[k]));
    source.inputGain = tree.getRawParameterValue ("inputGain");
    source.outputGain = tree.getRawParameterValue ("outputGain");
    return source;
}

namespace OverviewText
{
juce::String general (float value)
{
    // The classic locale keeps the point as the decimal separator whatever the host set.
    std::ostringstream stream;
    stream.imbue (std::locale::classic());
    stream << (double)value;
    return juce::String (stream.str());
}

juce::String fixed (float value, int decimals)
{
    std::ostringstream stream;
    stream.imbue (std::locale::classic());
    stream.setf (std::ios::fixed);
    stream.precision (decimals);
    stream << (double)value;
    return juce::String (stream.str());
}

juce::String formatPan (float value)
{
    if (!std::isfinite (value))
        return "C";
    // For example, 1.5 and 2.5 both round to 2 and show R2, while 0.5 rounds to 0 and -1.4 to -1,
    // which both show C.
    const auto n = (juce::int64)std::nearbyint (value); // ties to even
    if (std::abs (n) <= 1)
        return "C";
    return n < 0 ? "L" + juce::String (-n) : "R" + juce::String (n);
}

juce::String connectText (const LineTopology& line)
{
    // Topology indices are zero-based and shown one-based, so input 0 reads L1; a negative input
    // shows Direct.
    return line.input < 0 ? juce::String ("Direct") : "L" + juce::String (line.input + 1);
}

juce::String groupText (const LineTopology& line)
{
    // An unset start, or an end before the start, shows a dash; groupStart 2 with groupEnd 4 shows
    // 3-5.
    if (line.groupStart < 0 || line.groupEnd < line.groupStart)
        return "-";
    return juce::String (line.groupStart + 1) + "-" + juce::String (line.groupEnd + 1);
}

juce::String syncText (const LineTopology& line)
{
    if (line.sync < 0)
        return "Free";
    // A non-negative phase gets an explicit plus, and both signs get two decimals: sync 0 at phase
    // 0.25 shows "L1 +0.25", and at -0.5 shows "L1 -0.50".
    return "L" + juce::String (line.sync + 1) + " " + (line.syncPhase >= 0.0f ? "+" : "") +
           fixed (line.syncPhase, 2);
}

int litSegments (float value)
{
    if (!std::isfinite (value))
        return 0;
    // Ties to even: 0.45 lights 4 and 0.25 lights 2.
    return (int)std::nearbyint (std::clamp (value, -1.0f, 2.0f) * 10.0f);
}
} // namespace OverviewText

std::array<FieldLinePresentation, numLines>
buildFieldLinePresentations (const OverviewParameterSource& source, const OstrelDelayTopology& topology)
{
    std::array<FieldLinePresentation, numLines> rows;
    for (size_t i = 0; i < rows.size(); ++i)
    {
        const auto& values = source.lines[i];
        auto& row = rows[i];
        // The indices follow the order of `shown` in fromTree; Enabled counts as on from 0.5
        // upward.
        row.enabled = readRawValue (values[0]) >= 0.5f;
        row.time = readRawValue (values[1]);
        row.level = readRawValue (values[2]);
        row.pan = readRawValue (values[3]);
        row.feedback = readRawValue (values[4]);
        row.modRate = readRawValue (values[5]);
        row.modDepth = readRawValue (values[6]);
        const auto& line = topology.lines[i];
        row.connectText = OverviewText::connectText (line);
        row.groupText = OverviewText::groupText (line);
        row.syncText = OverviewText::syncText (line);
    }
    return rows;
}

OverviewState captureOverviewState (const OverviewParameterSource& source,
                                    const OstrelDelayTopology& topology, int selectedLine)
{
    // The state only tells whether to repaint. NaN never equals itself, so a value held at
    // NaN would repaint the overview on every tick; it is kept as infinity here instead.
    const auto comparable = [] (const std::atomic<float>* value)
    {
        const float v = readRawValue (value);
        return std::isnan (v) ? std::numeric_limits<float>::infinity() : v;
    };
    OverviewState state;
    size_t k = 0;
    // The fill order is each line's seven values, then input gain, then output gain. It matches
    // the array size numLines * 7 + 2, so k lands on the last slot for output gain.
    for (const auto& line : source.lines)
        for (const auto* value : line)
            state.values[k++] = comparable (value);
    state.values[k++] = comparable (source.inputGain);
    state.values[k] = comparable (source.outputGain);
    // The topology and the selected line take part in the comparison, so a routing or selection
    // change repaints even when every value is unchanged.
    state.topology = topology;
    state.selectedLine = selectedLine;
    return state;
}
