/*
 * Checks how text typed into the editor's value boxes becomes a parameter value. parseTypedNumber
 * turns a string into a number or nothing, and one table of typed cases drives both the parser
 * test and a test that types every case into real slider boxes. The fixture builds an editor over
 * a fresh processor; each box is found as the slider's Label child and committed synchronously, so
 * the parameter can be read right after typing. Text that reads as nothing must leave both the
 * value and the shown text unchanged.
 */
#include "editor/PluginEditor.h"
#include "editor/ValueBoxText.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

namespace
{
// What a text should read as: a number, or nothing (the box keeps its value).
struct TypedCase
{
    const char* text;
    std::optional<double> number;
};

// Comma or dot as decimal point, a leading plus or minus, and the units ms, dB in either case, %
// and Hz are read; more than one separator, grouping, exponents, two numbers, a bare unit and the
// units s and kHz are refused.
const std::vector<TypedCase> typedCases{
    {"abc", std::nullopt},
    {"", std::nullopt},
    {"   ", std::nullopt},
    {"-", std::nullopt},
    {",", std::nullopt},
    {"1,5", 1.5},
    {"1.5", 1.5},
    {" 250 ms ", 250.0},
    {"250ms", 250.0},
    {"-6 dB", -6.0},
    {"-6 db", -6.0},
    {"50 %", 50.0},
    {"50%", 50.0},
    {"2 Hz", 2.0},
    {"+7", 7.0},
    {",5", 0.5},
    {"5,", 5.0},
    {"\xe2\x88\x92"
     "12",
     -12.0}, // typographic minus
    {"12.5.3", std::nullopt},
    {"1,000.5", std::nullopt},
    {"1.5 s", std::nullopt},
    {"2 kHz", std::nullopt},
    {"5 abc", std::nullopt},
    {"ms", std::nullopt},
    {"1e3", std::nullopt},
    {"12 34", std::nullopt},
    {"99999", 99999.0},
    {"-99999", -99999.0},
};

// Builds the string from UTF-8 so the multi-byte minus in the table stays one character.
juce::String utf8 (const char* text)
{
    return juce::String (juce::CharPointer_UTF8 (text));
}
} // namespace

TEST (TypedNumber, ReadsWhatPeopleTypeAndRefusesTheRest)
{
    for (const auto& c : typedCases)
    {
        SCOPED_TRACE (c.text);
        const auto parsed = parseTypedNumber (utf8 (c.text));
        ASSERT_EQ (parsed.has_value(), c.number.has_value());
        if (c.number)
        {
            EXPECT_DOUBLE_EQ (*parsed, *c.number);
        }
    }
}

TEST (TypedNumber, DoesNotDependOnTheLocaleDecimalPoint)
{
    // Exactly representable halves read the same through both separators.
    for (double v : {0.5, 12.25, 1999.75})
    {
        // juce::String with two decimals writes a dot; swapping it for a comma must give the same
        // value, and these halves and quarters are exact in binary so EXPECT_EQ compares them
        // directly.
        const auto dot = juce::String (v, 2);
        EXPECT_EQ (parseTypedNumber (dot), v);
        EXPECT_EQ (parseTypedNumber (dot.replaceCharacter ('.', ',')), v);
    }
}

namespace
{
class ValueBoxEntryTest : public ::testing::Test
{
  protected:
    void SetUp() override { editor = std::make_unique<OstrelDelayAudioProcessorEditor> (processor); }

    // The slider's editable value box, the label the user types into.
    static juce::Label* valueBox (juce::Slider& slider)
    {
        // The first Label child is taken as the value box; null if the slider has none.
        for (auto* child : slider.getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                return label;
        return nullptr;
    }

    // Types the text into the box and commits it, as Return does.
    static void type (juce::Slider& slider, const juce::String& text)
    {
        auto* box = valueBox (slider);
        ASSERT_NE (box, nullptr);
        // sendNotificationSync runs the label's change handling before setText returns, as
        // pressing Return would.
        box->setText (text, juce::sendNotificationSync);
    }

    OstrelDelayAudioProcessor processor;
    // Declared after processor, so the editor is destroyed before the processor it refers to.
    std::unique_ptr<OstrelDelayAudioProcessorEditor> editor;
};

struct BoundControl
{
    const char* parameterId;
    std::function<juce::Slider&(OstrelDelayAudioProcessorEditor&)> slider;
};
} // namespace

TEST_F (ValueBoxEntryTest, EveryKindOfBoxTakesNumbersAndIgnoresText)
{
    auto line = [] (int index)
    {
        return [index] (OstrelDelayAudioProcessorEditor& e) -> juce::Slider&
        { return e.getLineControl (index).slider; };
    };
    // line(i) and global(i) pick the i-th control slider of the selected line or of the global
    // strip.
    auto global = [] (int index)
    {
        return [index] (OstrelDelayAudioProcessorEditor& e) -> juce::Slider&
        { return e.getGlobalControl (index).slider; };
    };
    // Milliseconds (skewed and linear), percent (positive and signed), hertz with three
    // decimals, a unitless filter, and the global and secondary boxes.
    const std::vector<BoundControl> controls{
        {"line1Time", line (0)},     {"line1Level", line (1)},   {"line1Pan", line (2)},
        {"line1Feedback", line (3)}, {"line1ModRate", line (4)}, {"line1ModDepth", line (5)},
        {"line1LowCut", line (6)},   {"line1HighCut", line (7)}, {"line1Tap", line (8)},
        {"mix", global (1)},         {"timeScale", global (3)},  {"directPan", global (9)},
    };

    auto& tree = processor.getParameterTree();
    for (const auto& control : controls)
    {
        // Only ranged parameters work here, since the expected value is clamped and snapped with
        // the parameter's own range.
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (tree.getParameter (control.parameterId));
        ASSERT_NE (parameter, nullptr) << control.parameterId;
        const auto range = parameter->getNormalisableRange();
        auto& slider = control.slider (*editor);

        for (const auto& c : typedCases)
        {
            SCOPED_TRACE (juce::String (control.parameterId) + " <- \"" + utf8 (c.text) + "\"");
            // A start value inside the range that none of the cases lands on.
            const float start = range.snapToLegalValue (range.start + 0.37f * (range.end - range.start));
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (start));
            const auto shownBefore = valueBox (slider)->getText();

            type (slider, utf8 (c.text));

            const float now = tree.getRawParameterValue (control.parameterId)->load();
            if (!c.number)
            {
                EXPECT_EQ (now, start);
                // Refused text brings back the text shown before, not the refused input.
                EXPECT_EQ (valueBox (slider)->getText(), shownBefore); // the old value is shown again
            }
            else
            {
                // Accepted numbers are clamped to the range, then snapped, so "99999" ends at the
                // top of any range.
                const float expected =
                    range.snapToLegalValue (juce::jlimit (range.start, range.end, (float)*c.number));
                // The tolerance is 0.1 percent of the expected value with a floor of one: 0.25 for
                // 250, 0.001 for anything up to 1.
                EXPECT_NEAR (now, expected, 1.0e-3f * std::max (1.0f, std::abs (expected)));
            }
        }
    }
}

TEST_F (ValueBoxEntryTest, ReboundLineBoxesKeepReadingTypedNumbers)
{
    // Selecting another line creates new attachments, which bring their own text reading.
    editor->selectLine (5);
    auto& slider = editor->getLineControl (0).slider;
    const float before = processor.getParameterTree().getRawParameterValue ("line6Time")->load();
    type (slider, "abc");
    EXPECT_EQ (processor.getParameterTree().getRawParameterValue ("line6Time")->load(), before);
    // A comma decimal together with the ms unit reads as 312.5.
    type (slider, "312,5 ms");
    EXPECT_NEAR (processor.getParameterTree().getRawParameterValue ("line6Time")->load(), 312.5f, 0.01f);
}

TEST_F (ValueBoxEntryTest, SyncPhaseBoxIgnoresTextAndReadsCommas)
{
    // The sync phase lives in the topology, not the parameter tree, so it is set and read back
    // through getTopology.
    auto topology = processor.getTopology();
    topology.lines[0].sync = 1;
    topology.lines[0].syncPhase = 2.5f;
    processor.setTopology (topology);
    editor->updateTopologyControlsFromProcessor();

    auto& slider = editor->getSyncPhaseSlider();
    type (slider, "abc");
    EXPECT_FLOAT_EQ (processor.getTopology().lines[0].syncPhase, 2.5f);
    // Refused text leaves both the topology value and the slider at 2.5.
    EXPECT_DOUBLE_EQ (slider.getValue(), 2.5);
    type (slider, "3,25");
    EXPECT_FLOAT_EQ (processor.getTopology().lines[0].syncPhase, 3.25f);
}
