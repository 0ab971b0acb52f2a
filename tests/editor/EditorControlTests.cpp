#include "editor/PluginEditor.h"

#include <gtest/gtest.h>

namespace
{
class EditorControlTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        OstrelDelayTopology plain;
        processor.setTopology (plain);
        editor = std::make_unique<OstrelDelayAudioProcessorEditor> (processor);
    }

    float raw (const juce::String& id)
    {
        return processor.getParameterTree().getRawParameterValue (id)->load();
    }

    juce::StringArray itemTexts (juce::ComboBox& box)
    {
        juce::StringArray texts;
        for (int i = 0; i < box.getNumItems(); ++i)
            texts.add (box.getItemText (i));
        return texts;
    }

    std::vector<int> itemIds (juce::ComboBox& box)
    {
        std::vector<int> ids;
        for (int i = 0; i < box.getNumItems(); ++i)
            ids.push_back (box.getItemId (i));
        return ids;
    }

    OstrelDelayAudioProcessor processor;
    std::unique_ptr<OstrelDelayAudioProcessorEditor> editor;
};
} // namespace

TEST_F (EditorControlTest, SelectingALineRebindsTheControls)
{
    editor->selectLine (3);
    EXPECT_EQ (editor->getSelectedLine(), 3);
    EXPECT_TRUE (editor->getLineButton (3).getToggleState());
    EXPECT_FALSE (editor->getLineButton (0).getToggleState());
    EXPECT_EQ (editor->getLineButton (3).findColour (juce::TextButton::buttonColourId), accentDimColour);
    EXPECT_EQ (editor->getLineButton (0).findColour (juce::TextButton::buttonColourId), panelDarkColour);
    EXPECT_FLOAT_EQ ((float)editor->getLineControl (0).slider.getValue(), raw ("line4Time"));

    const float line1Before = raw ("line1Time");
    editor->getLineControl (0).slider.setValue (345.0, juce::sendNotificationSync);
    EXPECT_NEAR (raw ("line4Time"), 345.0f, 0.5f);
    EXPECT_EQ (raw ("line1Time"), line1Before);

    // Out-of-range selections clamp.
    editor->selectLine (42);
    EXPECT_EQ (editor->getSelectedLine(), 7);
    editor->selectLine (-3);
    EXPECT_EQ (editor->getSelectedLine(), 0);
}

TEST_F (EditorControlTest, LineButtonsSelectOnClickAndCarryAccessibleTitles)
{
    editor->getLineButton (5).onClick();
    EXPECT_EQ (editor->getSelectedLine(), 5);
    EXPECT_EQ (editor->getLineButton (5).getButtonText(), "Line 6");
    EXPECT_EQ (editor->getLineButton (5).getTitle(), "Select Line 6");
}

TEST_F (EditorControlTest, FirstLineOffersOnlyDirectAndSyncToTheOthers)
{
    editor->selectLine (0);
    EXPECT_EQ (itemTexts (editor->getConnectBox()), juce::StringArray ("Direct"));
    EXPECT_EQ (itemIds (editor->getSyncBox()), (std::vector<int>{1, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ (editor->getSyncBox().getItemText (1), "L2");
    // Free sync: the phase offset is dimmed and disabled.
    EXPECT_FALSE (editor->getSyncPhaseSlider().isEnabled());
    EXPECT_NEAR (editor->getSyncPhaseSlider().getAlpha(), 0.36f, 1.0f / 255.0f);
    EXPECT_FALSE (editor->getTopologyCaption (3).isEnabled());
    EXPECT_NEAR (editor->getTopologyCaption (3).getAlpha(), 0.42f, 1.0f / 255.0f);
}

TEST_F (EditorControlTest, LastLineOffersEveryEarlierLineAndOnlyMemberGroups)
{
    editor->selectLine (7);
    auto connect = itemTexts (editor->getConnectBox());
    EXPECT_EQ (connect.size(), 8);
    EXPECT_EQ (connect[0], "Direct");
    EXPECT_EQ (connect[7], "L7");

    const auto groups = itemTexts (editor->getGroupBox());
    ASSERT_EQ (groups.size(), 8);
    EXPECT_EQ (groups[0], "None");
    EXPECT_EQ (groups[1], "L1-L8 (Member)");
    EXPECT_EQ (groups[7], "L7-L8 (Member)");
    for (const auto& text : groups)
        EXPECT_FALSE (text.contains ("Head"));
}

TEST_F (EditorControlTest, SecondLineGroupListInOrder)
{
    editor->selectLine (1);
    juce::StringArray expected{"None"};
    for (int e = 2; e <= 8; ++e)
        expected.add ("L1-L" + juce::String (e) + " (Member)");
    for (int e = 3; e <= 8; ++e)
        expected.add ("L2-L" + juce::String (e) + " (Head)");
    EXPECT_EQ (itemTexts (editor->getGroupBox()), expected);
}

TEST_F (EditorControlTest, TopologyEditsReachTheProcessorAndTheBoxes)
{
    editor->selectLine (3);
    editor->getConnectBox().setSelectedId (3, juce::sendNotificationSync); // L2
    EXPECT_EQ (processor.getTopology().lines[3].input, 1);

    editor->getSyncBox().setSelectedId (2, juce::sendNotificationSync); // L1
    EXPECT_EQ (processor.getTopology().lines[3].sync, 0);
    EXPECT_TRUE (editor->getSyncPhaseSlider().isEnabled());

    editor->getSyncPhaseSlider().setValue (2.5, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (processor.getTopology().lines[3].syncPhase, 2.5f);

    // A topology change from elsewhere shows at the next tick.
    auto topology = processor.getTopology();
    topology.lines[3].input = -1;
    processor.setTopology (topology);
    editor->timerCallback();
    EXPECT_EQ (editor->getConnectBox().getSelectedId(), 1);
}

TEST_F (EditorControlTest, GroupChoiceSelectsTheRangeOfItsEntry)
{
    editor->selectLine (3);
    const auto groups = itemTexts (editor->getGroupBox());
    const int index = groups.indexOf ("L3-L5 (Member)");
    ASSERT_GE (index, 1);
    editor->getGroupBox().setSelectedId (editor->getGroupBox().getItemId (index), juce::sendNotificationSync);
    const auto line = processor.getTopology().lines[3];
    EXPECT_EQ (line.groupStart, 2);
    EXPECT_EQ (line.groupEnd, 4);
    EXPECT_EQ (editor->getGroupBox().getText(), "L3-L5 (Member)");
}

TEST_F (EditorControlTest, DirectMidiReadoutFormat)
{
    using E = OstrelDelayAudioProcessorEditor;
    EXPECT_EQ (E::formatDirectMidiReadout (5, 3), "PC#005 | Ch. 03");
    EXPECT_EQ (E::formatDirectMidiReadout (127, 16), "PC#127 | Ch. 16");
    EXPECT_EQ (E::formatDirectMidiReadout (-1, 0), "PC#--- | Ch. --");
    EXPECT_EQ (E::formatDirectMidiReadout (128, 17), "PC#--- | Ch. --");
    EXPECT_EQ (editor->getMidiActivityToggle().getButtonText(), "PC#--- | Ch. --");
}

TEST_F (EditorControlTest, ChannelBoxWritesTheProcessorChannel)
{
    auto& box = editor->getMidiChannelBox();
    ASSERT_EQ (box.getNumItems(), 17);
    EXPECT_EQ (box.getItemText (0), "Ch. All");
    EXPECT_EQ (box.getItemText (16), "Ch. 16");
    box.setSelectedId (6, juce::sendNotificationSync);
    EXPECT_EQ (processor.getMidiPcChannel(), 5);
    box.setSelectedId (1, juce::sendNotificationSync);
    EXPECT_EQ (processor.getMidiPcChannel(), 0);
}

TEST_F (EditorControlTest, ActivityToggleClickFlipsDirectMidi)
{
    const bool before = raw ("directMidiEnabled") >= 0.5f;
    editor->getMidiActivityToggle().onClick();
    EXPECT_EQ (raw ("directMidiEnabled") >= 0.5f, !before);
    EXPECT_EQ (editor->getMidiActivityToggle().getToggleState(), !before);
    editor->getMidiActivityToggle().onClick();
    EXPECT_EQ (raw ("directMidiEnabled") >= 0.5f, before);
}

TEST_F (EditorControlTest, DiagnosticsOfAnUnpreparedProcessor)
{
    const auto text = editor->buildDiagnosticsText();
    const auto lines = juce::StringArray::fromLines (text);
    ASSERT_GE (lines.size(), 9);
    EXPECT_EQ (lines[0], "Ostrel Delay 1.0.2 Diagnostics");
    EXPECT_EQ (lines[1], "");
    EXPECT_EQ (lines[2], "Format: AU");
    EXPECT_TRUE (lines[3].startsWith ("Sample rate: "));
    EXPECT_EQ (lines[6].upToFirstOccurrenceOf (":", true, false), "Output channels:");
    EXPECT_EQ (lines[7], "Preset bank: Unified");
    EXPECT_EQ (lines[8],
               "Preset: " + juce::String (processor.getCurrentProgramIndex() + 1).paddedLeft ('0', 3));
    EXPECT_FALSE (text.endsWithChar ('\n'));
}

TEST_F (EditorControlTest, DiagnosticsOfAPreparedProcessor)
{
    // As a host does: rate and block size first, then prepare.
    processor.setRateAndBufferSizeDetails (44100.0, 512);
    processor.prepareToPlay (44100.0, 512);
    const auto lines = juce::StringArray::fromLines (editor->buildDiagnosticsText());
    EXPECT_EQ (lines[3], "Sample rate: 44100.0 Hz");
    EXPECT_EQ (lines[4], "Block size: 512");
    processor.releaseResources();
}

TEST_F (EditorControlTest, SaveButtonNamesTheSaveForAFactorySlot)
{
    EXPECT_EQ (editor->getSaveButton().getButtonText(), "Save As...");
    EXPECT_TRUE (editor->getSaveButton().isEnabled());
    const auto labels = editor->getPresetSelectionLabels();
    ASSERT_EQ (labels.size(), 128);
    EXPECT_TRUE (labels[0].startsWith ("001  "));
    EXPECT_TRUE (labels[0].endsWith ("  -  Built-in"));
}
