/*
 * Tests the overview's pure text formatting and the building of per-line rows from parameters and
 * topology. OverviewText turns numbers, pan values, line indices and meter fractions into the
 * exact strings and segment counts shown. buildFieldLinePresentations reads each line's values
 * through an OverviewParameterSource made from a parameter tree, and any parameter the tree lacks
 * reads as zero. captureOverviewState produces a comparable snapshot that must change only when
 * something the overview draws changes.
 */
#include "support/ParameterTreeHolder.h"
#include "editor/OverviewPresentation.h"
#include "plugin/ParameterLayout.h"
#include "plugin/PluginProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
struct TextCase
{
    float value;
    const char* expected;
};
} // namespace

TEST (OverviewTextTest, GeneralNumbersUseTheStreamDefault)
{
    // Expected strings follow the default stream precision of six significant digits: 100/3 prints
    // as 33.3333, and 1234567 switches to exponent form.
    for (const auto& c : std::vector<TextCase>{{75.0f, "75"},
                                               {12.5f, "12.5"},
                                               {100.0f / 3.0f, "33.3333"},
                                               {0.0f, "0"},
                                               {2000.0f, "2000"},
                                               {0.25f, "0.25"},
                                               {-35.0f, "-35"},
                                               {1234567.0f, "1.23457e+06"}})
        EXPECT_EQ (OverviewText::general (c.value), c.expected) << c.value;
}

TEST (OverviewTextTest, FixedNumbersHaveExactlyTheDigits)
{
    EXPECT_EQ (OverviewText::fixed (0.5f, 2), "0.50");
    EXPECT_EQ (OverviewText::fixed (3.0f, 2), "3.00");
    EXPECT_EQ (OverviewText::fixed (-0.25f, 2), "-0.25");
    EXPECT_EQ (OverviewText::fixed (12.345f, 1), "12.3");
}

TEST (OverviewTextTest, PanRoundsHalfToEvenAndCentresWithinOne)
{
    // The pan is rounded half to even, so 1.5 and 2.5 both become 2 and 3.5 becomes 4. A rounded
    // magnitude of at most 1 prints as "C", as does NaN. Otherwise the sign chooses L or R.
    for (const auto& c : std::vector<TextCase>{{-1.4f, "C"},
                                               {0.0f, "C"},
                                               {1.2f, "C"},
                                               {-1.0f, "C"},
                                               {1.5f, "R2"},
                                               {-1.5f, "L2"},
                                               {2.5f, "R2"},
                                               {-2.5f, "L2"},
                                               {3.5f, "R4"},
                                               {-50.0f, "L50"},
                                               {-35.0f, "L35"},
                                               {20.0f, "R20"},
                                               {100.0f, "R100"},
                                               {-100.0f, "L100"},
                                               {std::nanf (""), "C"}})
        EXPECT_EQ (OverviewText::formatPan (c.value), c.expected) << c.value;
}

TEST (OverviewTextTest, TopologyTexts)
{
    // A default LineTopology has no input line, no group and no sync. Indices are zero-based in
    // the struct and one-based in the text, so input 2 prints as "L3".
    LineTopology line;
    EXPECT_EQ (OverviewText::connectText (line), "Direct");
    EXPECT_EQ (OverviewText::groupText (line), "-");
    EXPECT_EQ (OverviewText::syncText (line), "Free");

    line.input = 2;
    EXPECT_EQ (OverviewText::connectText (line), "L3");

    line.groupStart = 1;
    line.groupEnd = 4;
    EXPECT_EQ (OverviewText::groupText (line), "2-5");
    line.groupStart = line.groupEnd = 3;
    EXPECT_EQ (OverviewText::groupText (line), "4-4");
    // Any group with the end before the start, or with a negative start, prints as having no
    // group; a single-line group still prints as a range such as "4-4".
    line.groupStart = 5;
    line.groupEnd = 2; // end before start: no group
    EXPECT_EQ (OverviewText::groupText (line), "-");
    line.groupStart = -1;
    line.groupEnd = 4;
    EXPECT_EQ (OverviewText::groupText (line), "-");

    line.sync = 0;
    line.syncPhase = 0.25f;
    EXPECT_EQ (OverviewText::syncText (line), "L1 +0.25");
    line.sync = 6;
    line.syncPhase = 0.0f;
    EXPECT_EQ (OverviewText::syncText (line), "L7 +0.00");
    line.sync = 2;
    line.syncPhase = -0.5f; // the number carries its own sign
    EXPECT_EQ (OverviewText::syncText (line), "L3 -0.50");
}

TEST (OverviewTextTest, MeterSegmentsRoundHalfToEven)
{
    struct MeterCase
    {
        float percent;
        int lit;
    };
    // The argument is a fraction of full scale mapped onto ten segments. For example, 0.73 gives
    // 7.3, which shows 7 lit; exact halves go to the even count.
    for (const auto& c : std::vector<MeterCase>{{73.0f, 7},
                                                {100.0f, 10},
                                                {0.0f, 0},
                                                {95.0f, 10}, // the feedback maximum: 9.5 rounds to even 10
                                                {45.0f, 4},  // 4.5 rounds to even 4
                                                {25.0f, 2},  // 2.5 rounds to even 2
                                                {10.0f, 1},
                                                {14.0f, 1},
                                                {16.0f, 2},
                                                {60.0f, 6}})
        EXPECT_EQ (OverviewText::litSegments (c.percent * 0.01f), c.lit) << c.percent;

    // NaN lights no segment rather than producing an undefined count.
    EXPECT_EQ (OverviewText::litSegments (std::nanf ("")), 0);
}

// ---- building the rows from parameters and topology ----------------------------------------

namespace
{
// A processor whose tree holds only some of the overview's parameters.
class PartialProcessor : public ParameterTreeHolder
{
  public:
    // Only line2Time and line2Enabled exist, so only row index 1 can read anything other than
    // zero.
    PartialProcessor() : ParameterTreeHolder (makeLayout()) {}

    static juce::AudioProcessorValueTreeState::ParameterLayout makeLayout()
    {
        juce::AudioProcessorValueTreeState::ParameterLayout layout;
        layout.add (std::make_unique<juce::AudioParameterFloat> (
            juce::ParameterID{"line2Time", 1}, "Time", juce::NormalisableRange<float> (1.0f, 2000.0f),
            123.0f));
        layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID{"line2Enabled", 1},
                                                                "Enabled", true));
        return layout;
    }
};
} // namespace

TEST (OverviewRowsTest, MissingParametersReadAsZero)
{
    PartialProcessor partial;
    // A missing parameter becomes a null pointer in the source, here the input gain.
    const auto source = OverviewParameterSource::fromTree (partial.tree);
    EXPECT_EQ (source.inputGain, nullptr);
    const auto rows = buildFieldLinePresentations (source, OstrelDelayTopology{});
    for (size_t i = 0; i < rows.size(); ++i)
    {
        // Row 1 is checked separately, since it owns the two parameters that exist.
        if (i == 1)
            continue;
        EXPECT_FALSE (rows[i].enabled);
        EXPECT_EQ (rows[i].time, 0.0f);
        EXPECT_EQ (rows[i].level, 0.0f);
        EXPECT_EQ (rows[i].pan, 0.0f);
        EXPECT_EQ (rows[i].feedback, 0.0f);
        EXPECT_EQ (rows[i].modRate, 0.0f);
        EXPECT_EQ (rows[i].modDepth, 0.0f);
    }
    EXPECT_TRUE (rows[1].enabled);
    EXPECT_FLOAT_EQ (rows[1].time, 123.0f);
    // Row 1's level stays zero because that parameter is absent, even though its time and enabled
    // state are present.
    EXPECT_EQ (rows[1].level, 0.0f);
    EXPECT_EQ (readRawValue (nullptr), 0.0f);
}

TEST (OverviewRowsTest, RowsFollowTheLiveParametersAndTopology)
{
    OstrelDelayAudioProcessor processor;
    auto& tree = processor.getParameterTree();
    // Converts a plain value to the parameter's normalised range before setting it, so the tree
    // then reads back the plain value within float tolerance.
    auto set = [&] (const juce::String& id, float plain)
    {
        auto* p = tree.getParameter (id);
        ASSERT_NE (p, nullptr) << id;
        p->setValueNotifyingHost (p->convertTo0to1 (plain));
    };
    set ("line4Enabled", 0.0f);
    set ("line4Time", 250.0f);
    set ("line4Level", 73.0f);
    set ("line4Pan", -35.0f);
    set ("line4Feedback", 45.0f);

    auto topology = processor.getTopology();
    topology.lines[3].input = 2;
    topology.lines[3].sync = 0;
    topology.lines[3].syncPhase = 0.25f;
    processor.setTopology (topology);

    const auto source = OverviewParameterSource::fromTree (tree);
    const auto rows = buildFieldLinePresentations (source, processor.getTopology());
    const auto& row = rows[3];
    EXPECT_FALSE (row.enabled);
    EXPECT_NEAR (row.time, 250.0f, 0.01f);
    EXPECT_NEAR (row.level, 73.0f, 0.01f);
    EXPECT_NEAR (row.pan, -35.0f, 0.01f);
    EXPECT_NEAR (row.feedback, 45.0f, 0.01f);
    EXPECT_EQ (row.connectText, "L3");
    EXPECT_EQ (row.syncText, "L1 +0.25");
    EXPECT_EQ (OverviewText::formatPan (row.pan), "L35");
}

// Each toggle moves a parameter away from its current side, so the change is certain whatever the
// default was.
TEST (OverviewRowsTest, ShownStateChangesOnlyWithWhatTheOverviewDraws)
{
    OstrelDelayAudioProcessor processor;
    auto& tree = processor.getParameterTree();
    const auto source = OverviewParameterSource::fromTree (tree);
    const auto first = captureOverviewState (source, processor.getTopology(), 0);
    EXPECT_EQ (captureOverviewState (source, processor.getTopology(), 0), first);

    // Not drawn by the overview: no change.
    auto* midi = tree.getParameter ("directMidiEnabled");
    midi->setValueNotifyingHost (midi->getValue() < 0.5f ? 1.0f : 0.0f);
    EXPECT_EQ (captureOverviewState (source, processor.getTopology(), 0), first);

    // The third argument is part of the snapshot, so the same parameters and topology with a
    // different value compare unequal.
    EXPECT_FALSE (captureOverviewState (source, processor.getTopology(), 1) == first);

    auto* gain = tree.getParameter ("outputGain");
    gain->setValueNotifyingHost (gain->getValue() > 0.5f ? 0.1f : 0.9f);
    EXPECT_FALSE (captureOverviewState (source, processor.getTopology(), 0) == first);

    const auto afterGain = captureOverviewState (source, processor.getTopology(), 0);
    auto topology = processor.getTopology();
    // A topology-only change, here a sync phase, must also alter the snapshot.
    topology.lines[5].syncPhase = 3.0f;
    processor.setTopology (topology);
    EXPECT_FALSE (captureOverviewState (source, processor.getTopology(), 0) == afterGain);
}
