/*
 * Checks the real parameter layout against a table written out by hand. expectedLayout lists 11
 * global rows, then 12 rows for each of the eight delay lines. The first test builds the layout
 * through a ParameterTreeHolder and compares each parameter with the row at the same index, so the
 * order has to match as well as the content. The other tests check the line name and identifier
 * helpers, and that line feedback tops out at 95 percent.
 */
#include "plugin/ParameterLayout.h"
#include "support/ParameterTreeHolder.h"

#include <gtest/gtest.h>

namespace
{
// Kind decides which JUCE parameter class a row must be, and whether its step, skew and choices
// are checked.
enum class Kind
{
    Float,
    Switch,
    Choice
};

struct Expected
{
    juce::String id, name;
    Kind kind;
    // Minimum, maximum and default are checked for every row; step and skew only for Float rows,
    // so Switch and Choice rows carry 1 there unused.
    float minimum, maximum, step, skew, defaultValue;
    juce::String label;
    // Compared only for Choice rows; every other row leaves it empty.
    juce::StringArray choices;
};

std::vector<Expected> expectedLayout()
{
    std::vector<Expected> rows{
        {"inputGain", "Input Gain", Kind::Float, -24, 24, 0.01f, 1, 0, "dB", {}},
        {"mix", "Mix", Kind::Float, 0, 100, 0.01f, 1, 35, "%", {}},
        {"outputGain", "Output Gain", Kind::Float, -24, 24, 0.01f, 1, 0, "dB", {}},
        {"timeScale", "Time Scale", Kind::Float, 25, 400, 0.01f, 1, 100, "%", {}},
        {"feedbackScale", "Feedback Scale", Kind::Float, 0, 150, 0.01f, 1, 100, "%", {}},
        {"modDepthScale", "Mod Depth Scale", Kind::Float, 0, 200, 0.01f, 1, 100, "%", {}},
        {"stereoWidth", "Stereo Width", Kind::Float, 0, 200, 0.01f, 1, 100, "%", {}},
        {"effectLevel", "Effect Level", Kind::Float, 0, 125, 0.01f, 1, 100, "%", {}},
        {"directLevel", "Direct Level", Kind::Float, 0, 125, 0.01f, 1, 100, "%", {}},
        {"directPan", "Direct Pan", Kind::Float, -100, 100, 0.01f, 1, 0, "%", {}},
        {"directMidiEnabled", "Direct MIDI", Kind::Switch, 0, 1, 1, 1, 0, "", {}},
    };

    // Time, Feedback, Level, Pan, ModRate, ModDepth per line, as a musician reads the table.
    const float lineDefaults[8][6] = {
        {22, 0, 60, -70, 0.18f, 3},    {29, 0, 60, 70, 0.23f, 3},    {41, 5, 45, -45, 0.31f, 4},
        {53, 5, 45, 45, 0.27f, 4},     {82, 10, 35, -25, 0.16f, 5},  {107, 10, 35, 25, 0.21f, 5},
        {241, 18, 25, -100, 0.11f, 6}, {327, 18, 25, 100, 0.13f, 6},
    };

    for (int n = 1; n <= 8; ++n)
    {
        // The table's columns run Time, Feedback, Level, Pan, ModRate, ModDepth, which is not the
        // order of the rows below, so Feedback reads d[1] while Level reads d[2].
        const auto* d = lineDefaults[n - 1];
        const juce::String id = "line" + juce::String (n), name = "Line " + juce::String (n) + " ";
        rows.push_back ({id + "Enabled", name + "Enabled", Kind::Switch, 0, 1, 1, 1, 1, "", {}});
        // Time and ModRate use skew 0.35 instead of 1, so their ranges are not linear; ModRate
        // also has the finer 0.001 step.
        rows.push_back ({id + "Time", name + "Time", Kind::Float, 1, 2000, 0.01f, 0.35f, d[0], "ms", {}});
        rows.push_back ({id + "Level", name + "Level", Kind::Float, 0, 100, 0.01f, 1, d[2], "%", {}});
        rows.push_back ({id + "Pan", name + "Pan", Kind::Float, -100, 100, 0.01f, 1, d[3], "%", {}});
        rows.push_back ({id + "Feedback", name + "Feedback", Kind::Float, 0, 95, 0.01f, 1, d[1], "%", {}});
        rows.push_back (
            {id + "ModRate", name + "Mod Rate", Kind::Float, 0.01f, 10, 0.001f, 0.35f, d[4], "Hz", {}});
        rows.push_back ({id + "ModDepth", name + "Mod Depth", Kind::Float, 0, 50, 0.01f, 1, d[5], "ms", {}});
        rows.push_back ({id + "LowCut", name + "Low Cut", Kind::Float, 0, 10, 0.01f, 1, 0, "", {}});
        rows.push_back ({id + "HighCut", name + "High Cut", Kind::Float, 0, 10, 0.01f, 1, 0, "", {}});
        rows.push_back (
            {id + "Phase", name + "Phase", Kind::Choice, 0, 1, 1, 1, 0, "", {"Normal", "Reverse"}});
        rows.push_back ({id + "Wave",
                         name + "Wave",
                         Kind::Choice,
                         0,
                         3,
                         1,
                         1,
                         0,
                         "",
                         {"Sine", "Triangle", "Saw Up", "Saw Down"}});
        rows.push_back ({id + "Tap", name + "Tap", Kind::Float, 0, 100, 0.01f, 1, 100, "%", {}});
    }
    return rows;
}

struct LayoutHolder : ParameterTreeHolder
{
    LayoutHolder() : ParameterTreeHolder (OstrelDelayParameters::createParameterLayout()) {}
};
} // namespace

TEST (ParameterLayout, EveryParameterMatchesItsTableRowInHostOrder)
{
    LayoutHolder holder;
    const auto& params = holder.getParameters();
    const auto expected = expectedLayout();
    // Both counts are asserted before the loop, so expected[i] cannot run past the table.
    ASSERT_EQ (params.size(), 107);
    ASSERT_EQ ((int)expected.size(), 107);

    for (int i = 0; i < params.size(); ++i)
    {
        const auto& e = expected[(size_t)i];
        SCOPED_TRACE (e.id.toStdString());
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (params[i]);
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p->getParameterID(), e.id);
        // A length limit of 100 keeps every name whole, so it can be compared with the table's
        // full name.
        EXPECT_EQ (p->getName (100), e.name);
        EXPECT_EQ (p->getVersionHint(), 1);
        EXPECT_EQ (p->getLabel(), e.label);

        const auto& range = p->getNormalisableRange();
        EXPECT_FLOAT_EQ (range.start, e.minimum);
        EXPECT_FLOAT_EQ (range.end, e.maximum);
        // The default is held normalised; converting it back gives the table's plain value, for
        // example 35 for mix.
        EXPECT_FLOAT_EQ (p->convertFrom0to1 (p->getDefaultValue()), e.defaultValue);

        switch (e.kind)
        {
        case Kind::Float:
            ASSERT_NE (dynamic_cast<juce::AudioParameterFloat*> (p), nullptr);
            EXPECT_FLOAT_EQ (range.interval, e.step);
            EXPECT_FLOAT_EQ (range.skew, e.skew);
            break;
        case Kind::Switch:
            EXPECT_NE (dynamic_cast<juce::AudioParameterBool*> (p), nullptr);
            break;
        case Kind::Choice:
            auto* choice = dynamic_cast<juce::AudioParameterChoice*> (p);
            ASSERT_NE (choice, nullptr);
            EXPECT_EQ (choice->choices, e.choices);
            break;
        }
    }
}

TEST (ParameterLayout, LineNamesAndIdentifiers)
{
    EXPECT_EQ (OstrelDelayParameters::lineName (0, "Time"), "Line 1 Time");
    EXPECT_EQ (OstrelDelayParameters::lineName (2, "Mod Depth"), "Line 3 Mod Depth");
    EXPECT_EQ (OstrelDelayParameters::lineName (7, "Mod Depth"), "Line 8 Mod Depth");

    const auto ids = OstrelDelayParameters::allParameterIds();
    ASSERT_EQ (ids.size(), 107);
    EXPECT_EQ (ids[0], "inputGain");
    EXPECT_EQ (ids[11], "line1Enabled");
    EXPECT_EQ (ids[106], "line8Tap");
}

TEST (ParameterLayout, LineFeedbackStopsAt95Percent)
{
    LayoutHolder holder;
    auto* feedback = holder.tree.getParameter ("line4Feedback");
    ASSERT_NE (feedback, nullptr);
    // The normalised maximum 1.0 must map to 95, the end of the feedback range, not 100.
    feedback->setValueNotifyingHost (1.0f);
    EXPECT_FLOAT_EQ (feedback->convertFrom0to1 (feedback->getValue()), 95.0f);
}
