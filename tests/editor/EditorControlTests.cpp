/*
 * Tests the plug-in editor against a live processor in both directions. The fixture builds a
 * processor with a default topology and an editor over it. Tests drive the editor's buttons, combo
 * boxes and sliders with synchronous notifications, then read the results back from the
 * processor's parameters and topology. Changes made on the processor side reach the editor only
 * after a `timerCallback` call. A parameterised suite sends program changes through
 * `processBlock`, optionally serves the message-thread side, and checks the readout text and
 * colours the editor then shows.
 */
#include "editor/PluginEditor.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class EditorControlTest : public ::testing::Test
{
  protected:
    // The topology is set before the editor exists, so the editor's first build of its boxes reads
    // this default topology.
    void SetUp() override
    {
        OstrelDelayTopology plain;
        processor.setTopology (plain);
        editor = std::make_unique<OstrelDelayAudioProcessorEditor> (processor);
    }

    // Returns the parameter's stored value in its own range, not normalised, which is why a line's
    // time can be compared with a millisecond value such as 345.
    float raw (const juce::String& id)
    {
        return processor.getParameterTree().getRawParameterValue (id)->load();
    }

    // Texts are collected in list order, so tests can check both content and order.
    juce::StringArray itemTexts (juce::ComboBox& box)
    {
        juce::StringArray texts;
        for (int i = 0; i < box.getNumItems(); ++i)
            texts.add (box.getItemText (i));
        return texts;
    }

    // Ids matter separately from texts because the boxes skip ids: for the first line the sync box
    // has no id 2.
    std::vector<int> itemIds (juce::ComboBox& box)
    {
        std::vector<int> ids;
        for (int i = 0; i < box.getNumItems(); ++i)
            ids.push_back (box.getItemId (i));
        return ids;
    }

    // Declared before `editor`, so the processor is built first and destroyed after the editor
    // that refers to it.
    OstrelDelayAudioProcessor processor;
    std::unique_ptr<OstrelDelayAudioProcessorEditor> editor;
};
} // namespace

TEST_F (EditorControlTest, SelectingALineRebindsTheControls)
{
    // Line indices are zero-based while parameter ids are one-based, so selecting 3 binds the
    // first line control to "line4Time".
    editor->selectLine (3);
    EXPECT_EQ (editor->getSelectedLine(), 3);
    EXPECT_TRUE (editor->getLineButton (3).getToggleState());
    EXPECT_FALSE (editor->getLineButton (0).getToggleState());
    EXPECT_EQ (editor->getLineButton (3).findColour (juce::TextButton::buttonColourId), accentDimColour);
    EXPECT_EQ (editor->getLineButton (0).findColour (juce::TextButton::buttonColourId), panelDarkColour);
    EXPECT_FLOAT_EQ ((float)editor->getLineControl (0).slider.getValue(), raw ("line4Time"));

    const float line1Before = raw ("line1Time");
    // A synchronous notification makes the slider's listener write the parameter before the next
    // line reads it. Only the selected line's parameter may change.
    editor->getLineControl (0).slider.setValue (345.0, juce::sendNotificationSync);
    EXPECT_NEAR (raw ("line4Time"), 345.0f, 0.5f);
    EXPECT_EQ (raw ("line1Time"), line1Before);

    // Out-of-range selections clamp.
    editor->selectLine (42);
    // Selections clamp to the range 0..7.
    EXPECT_EQ (editor->getSelectedLine(), 7);
    editor->selectLine (-3);
    EXPECT_EQ (editor->getSelectedLine(), 0);
}

TEST_F (EditorControlTest, LineButtonsSelectOnClickAndCarryAccessibleTitles)
{
    // Calling `onClick` directly runs the same handler a click would. Text and title use one-based
    // line numbers.
    editor->getLineButton (5).onClick();
    EXPECT_EQ (editor->getSelectedLine(), 5);
    EXPECT_EQ (editor->getLineButton (5).getButtonText(), "Line 6");
    EXPECT_EQ (editor->getLineButton (5).getTitle(), "Select Line 6");
}

TEST_F (EditorControlTest, FirstLineOffersOnlyDirectAndSyncToTheOthers)
{
    editor->selectLine (0);
    EXPECT_EQ (itemTexts (editor->getConnectBox()), juce::StringArray ("Direct"));
    // Sync item ids are the source line index plus 2, and id 1 means free. A line cannot sync to
    // itself, so for the first line id 2 (L1) is absent.
    EXPECT_EQ (itemIds (editor->getSyncBox()), (std::vector<int>{1, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ (editor->getSyncBox().getItemText (1), "L2");
    // Free sync: the phase offset is dimmed and disabled.
    EXPECT_FALSE (editor->getSyncPhaseSlider().isEnabled());
    // The tolerance is one 8-bit alpha step, as alpha is compared after storage in a colour.
    EXPECT_NEAR (editor->getSyncPhaseSlider().getAlpha(), 0.36f, 1.0f / 255.0f);
    // Caption 3 is dimmed together with the phase slider when sync is free.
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
    // For the second line the order is "None", then the seven ranges L1-L2 to L1-L8 it would join,
    // then the six ranges L2-L3 to L2-L8 it would head.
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
    // Connect ids also use line index plus 2: id 3 is L2, stored as input 1.
    editor->getConnectBox().setSelectedId (3, juce::sendNotificationSync); // L2
    EXPECT_EQ (processor.getTopology().lines[3].input, 1);

    editor->getSyncBox().setSelectedId (2, juce::sendNotificationSync); // L1
    EXPECT_EQ (processor.getTopology().lines[3].sync, 0);
    // The phase slider is enabled once a sync source is chosen.
    EXPECT_TRUE (editor->getSyncPhaseSlider().isEnabled());

    editor->getSyncPhaseSlider().setValue (2.5, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (processor.getTopology().lines[3].syncPhase, 2.5f);

    // A topology change from elsewhere shows at the next tick.
    auto topology = processor.getTopology();
    // The edit bypasses the editor, so the box still shows the old input until the timer tick
    // rebuilds it. Id 1 is "Direct".
    topology.lines[3].input = -1;
    processor.setTopology (topology);
    editor->timerCallback();
    EXPECT_EQ (editor->getConnectBox().getSelectedId(), 1);
}

TEST_F (EditorControlTest, GroupChoiceSelectsTheRangeOfItsEntry)
{
    editor->selectLine (3);
    const auto groups = itemTexts (editor->getGroupBox());
    // The item is found by text because ids of group entries are not derived in these tests. The
    // one-based range L3-L5 is stored as 2..4.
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
    // Programs are zero-padded to three digits and channels to two. In the out-of-range cases here
    // both values are out of range together and both show dashes.
    EXPECT_EQ (E::formatDirectMidiReadout (5, 3), "PC#005 | Ch. 03");
    EXPECT_EQ (E::formatDirectMidiReadout (127, 16), "PC#127 | Ch. 16");
    EXPECT_EQ (E::formatDirectMidiReadout (-1, 0), "PC#--- | Ch. --");
    EXPECT_EQ (E::formatDirectMidiReadout (128, 17), "PC#--- | Ch. --");
    // A fresh editor has received nothing, so it shows the dashed readout.
    EXPECT_EQ (editor->getMidiActivityToggle().getButtonText(), "PC#--- | Ch. --");
}

TEST_F (EditorControlTest, ChannelBoxWritesTheProcessorChannel)
{
    auto& box = editor->getMidiChannelBox();
    // Seventeen items: "All" plus channels 1 to 16. Item id is the channel plus 1, so id 6 stores
    // channel 5 and id 1 stores 0 for all.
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
    // The switch parameter is read as on when its raw value is at least 0.5.
    const bool before = raw ("directMidiEnabled") >= 0.5f;
    editor->getMidiActivityToggle().onClick();
    EXPECT_EQ (raw ("directMidiEnabled") >= 0.5f, !before);
    EXPECT_EQ (editor->getMidiActivityToggle().getToggleState(), !before);
    editor->getMidiActivityToggle().onClick();
    EXPECT_EQ (raw ("directMidiEnabled") >= 0.5f, before);
}

TEST_F (EditorControlTest, DiagnosticsOfAnUnpreparedProcessor)
{
    // Unprepared, the sample-rate line only has its label checked. The preset line shows the
    // zero-based program index plus 1, padded to three digits.
    const auto text = editor->buildDiagnosticsText();
    const auto lines = juce::StringArray::fromLines (text);
    ASSERT_GE (lines.size(), 9);
    EXPECT_EQ (lines[0], "Ostrel Delay 1.0.2 Diagnostics");
    EXPECT_EQ (lines[1], "");
    // Built directly, outside any plug-in wrapper.
    EXPECT_EQ (lines[2], "Format: Undefined");
    EXPECT_TRUE (lines[3].startsWith ("Sample rate: "));
    EXPECT_EQ (lines[6].upToFirstOccurrenceOf (":", true, false), "Output channels:");
    EXPECT_EQ (lines[7], "Preset bank: Unified");
    EXPECT_EQ (lines[8],
               "Preset: " + juce::String (processor.getCurrentProgramIndex() + 1).paddedLeft ('0', 3));
    // The text ends without a trailing newline.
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
    // Pairs the `prepareToPlay` above so the processor leaves the test released.
    processor.releaseResources();
}

TEST_F (EditorControlTest, SaveButtonNamesTheSaveForAFactorySlot)
{
    // A factory slot cannot be overwritten, hence "Save As...". The labels cover 128 slots,
    // numbered from "001".
    EXPECT_EQ (editor->getSaveButton().getButtonText(), "Save As...");
    EXPECT_TRUE (editor->getSaveButton().isEnabled());
    const auto labels = editor->getPresetSelectionLabels();
    ASSERT_EQ (labels.size(), 128);
    EXPECT_TRUE (labels[0].startsWith ("001  "));
    EXPECT_TRUE (labels[0].endsWith ("  -  Built-in"));
}

TEST (EditorDiagnosticsTest, FormatNamesTheWrapperThatCreatedTheProcessor)
{
    struct FormatCase
    {
        juce::AudioProcessor::WrapperType type;
        const char* line;
    };
    for (const auto& c :
         std::vector<FormatCase>{{juce::AudioProcessor::wrapperType_VST3, "Format: VST3"},
                                 {juce::AudioProcessor::wrapperType_Standalone, "Format: Standalone"},
                                 {juce::AudioProcessor::wrapperType_LV2, "Format: LV2"}})
    {
        // What each plug-in wrapper does before it creates the processor.
        juce::AudioProcessor::setTypeOfNextNewPlugin (c.type);
        OstrelDelayAudioProcessor processor;
        // The wrapper type is static state. Resetting it right after construction keeps later
        // processors in the same run at "Undefined", which the unprepared diagnostics test
        // expects.
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        OstrelDelayAudioProcessorEditor editor (processor);
        // The format is the third diagnostics line, at index 2.
        EXPECT_EQ (juce::StringArray::fromLines (editor.buildDiagnosticsText())[2], c.line);
    }
}

TEST_F (EditorControlTest, GroupedMemberSeesItsGroupAndNoRangeOverlappingAnother)
{
    // Lines 1-2 and 3-5 grouped; line 4 is a member of the second group.
    ASSERT_TRUE (processor.setLineGroup (0, 0, 1));
    ASSERT_TRUE (processor.setLineGroup (3, 2, 4));
    editor->selectLine (3);
    EXPECT_EQ (editor->getGroupBox().getText(), "L3-L5 (Member)");

    // Its own group dissolves first; ranges reaching into lines 1-2 are refused.
    juce::StringArray expected{"None"};
    for (int e = 4; e <= 8; ++e)
        expected.add ("L3-L" + juce::String (e) + " (Member)");
    for (int e = 5; e <= 8; ++e)
        expected.add ("L4-L" + juce::String (e) + " (Head)");
    EXPECT_EQ (itemTexts (editor->getGroupBox()), expected);

    // "None" on a member dissolves the whole group, which carried one range throughout.
    editor->getGroupBox().setSelectedId (1, juce::sendNotificationSync);
    for (int line = 2; line <= 4; ++line)
    {
        EXPECT_EQ (processor.getTopology().lines[(size_t)line].groupStart, -1) << line;
        EXPECT_EQ (processor.getTopology().lines[(size_t)line].groupEnd, -1) << line;
    }
    EXPECT_EQ (processor.getTopology().lines[0].groupEnd, 1);
    EXPECT_EQ (editor->getGroupBox().getSelectedId(), 1);
}

TEST_F (EditorControlTest, RefusedChoicesStoreNothingAndShowTheTopologyAgain)
{
    editor->selectLine (5);
    ASSERT_TRUE (processor.setLineInput (5, 2));
    ASSERT_TRUE (processor.setLineSync (5, 1));
    editor->timerCallback();
    const auto before = processor.getTopology();

    // Ids the boxes do not offer: a later line as input, the line itself as sync source.
    editor->getConnectBox().setSelectedId (5 + 2 + 1, juce::sendNotificationSync);
    EXPECT_TRUE (processor.getTopology() == before);
    EXPECT_EQ (editor->getConnectBox().getText(), "L3");
    // Id 7 is line index 5, the line itself, so it is refused and L2 stays shown.
    editor->getSyncBox().setSelectedId (5 + 2, juce::sendNotificationSync);
    EXPECT_TRUE (processor.getTopology() == before);
    EXPECT_EQ (editor->getSyncBox().getText(), "L2");

    // A group item past the list only rebuilds.
    editor->getGroupBox().setSelectedId (99, juce::sendNotificationSync);
    EXPECT_TRUE (processor.getTopology() == before);
    EXPECT_EQ (editor->getGroupBox().getSelectedId(), 1);

    // A stale range: lines 7-8 were grouped elsewhere after the list was built.
    const auto groups = itemTexts (editor->getGroupBox());
    const int stale = groups.indexOf ("L6-L8 (Head)");
    ASSERT_GE (stale, 1);
    const int staleId = editor->getGroupBox().getItemId (stale);
    ASSERT_TRUE (processor.setLineGroup (6, 6, 7));
    const auto grouped = processor.getTopology();
    editor->getGroupBox().setSelectedId (staleId, juce::sendNotificationSync);
    EXPECT_TRUE (processor.getTopology() == grouped);
    EXPECT_EQ (editor->getGroupBox().getSelectedId(), 1);
    EXPECT_EQ (itemTexts (editor->getGroupBox()).indexOf ("L6-L8 (Head)"), -1);
}

TEST_F (EditorControlTest, EveryTopologyBoxEditReachesTheProcessor)
{
    editor->selectLine (4);
    // Id 4 is L3, stored as input index 2.
    editor->getConnectBox().setSelectedId (2 + 2, juce::sendNotificationSync); // L3
    EXPECT_EQ (processor.getTopology().lines[4].input, 2);
    editor->getConnectBox().setSelectedId (1, juce::sendNotificationSync);
    EXPECT_EQ (processor.getTopology().lines[4].input, -1);

    // Choosing a head range writes the same start and end, 4..6, to every line in it.
    const int index = itemTexts (editor->getGroupBox()).indexOf ("L5-L7 (Head)");
    ASSERT_GE (index, 1);
    editor->getGroupBox().setSelectedId (editor->getGroupBox().getItemId (index), juce::sendNotificationSync);
    for (int line = 4; line <= 6; ++line)
    {
        EXPECT_EQ (processor.getTopology().lines[(size_t)line].groupStart, 4);
        EXPECT_EQ (processor.getTopology().lines[(size_t)line].groupEnd, 6);
    }

    // Unlike inputs, a later line may be a sync source: id 9 is L8.
    editor->getSyncBox().setSelectedId (7 + 2, juce::sendNotificationSync); // L8
    EXPECT_EQ (processor.getTopology().lines[4].sync, 7);
    EXPECT_TRUE (editor->getSyncPhaseSlider().isEnabled());
    EXPECT_TRUE (editor->getTopologyCaption (3).isEnabled());
    editor->getSyncPhaseSlider().setValue (7.25, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (processor.getTopology().lines[4].syncPhase, 7.25f);

    // Returning to free sync disables the phase slider again.
    editor->getSyncBox().setSelectedId (1, juce::sendNotificationSync);
    EXPECT_EQ (processor.getTopology().lines[4].sync, -1);
    EXPECT_FALSE (editor->getSyncPhaseSlider().isEnabled());
}

// ---- Direct MIDI readout ---------------------------------------------------------------

namespace
{
// One program-change scenario with the readout, colours and report code expected afterwards.
struct ReadoutCase
{
    const char* name;
    bool enabled;
    int channelFilter;  // 0: all channels
    int messageChannel; // 1..16
    int program;
    bool serveRequest; // run the message-thread side that applies the slot
    uint32_t code;     // the report the editor then reads
    const char* readout;
    juce::Colour textColour;
    juce::Colour flash; // transparent: no flash
};

class DirectMidiReadoutTest : public ::testing::TestWithParam<ReadoutCase>
{
};

// The buffer takes the larger of the input and output channel counts so `processBlock` has room
// for either. Its 64 samples match the block size the tests prepare with. The event sits at sample
// 0, and the channel is one-based as `MidiMessage::programChange` takes it.
void sendProgramChange (OstrelDelayAudioProcessor& processor, int channel, int program)
{
    juce::AudioBuffer<float> audio (
        std::max (processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels()), 64);
    audio.clear();
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::programChange (channel, program), 0);
    processor.processBlock (audio, midi);
}
} // namespace

TEST_P (DirectMidiReadoutTest, ReadoutAndColoursFollowTheReport)
{
    const auto& c = GetParam();
    OstrelDelayAudioProcessor processor;
    // Prepared before the message is sent, so `processBlock` runs on a ready processor.
    processor.prepareToPlay (48000.0, 64);
    auto* enabled = processor.getParameterTree().getParameter ("directMidiEnabled");
    enabled->setValueNotifyingHost (c.enabled ? 1.0f : 0.0f);
    processor.setMidiPcChannel (c.channelFilter);
    OstrelDelayAudioProcessorEditor editor (processor);
    // The first tick shows the state before the message, so any flash seen later comes from the
    // new report.
    editor.timerCallback();

    sendProgramChange (processor, c.messageChannel, c.program);
    // Without this call the report stays at `receivedAndRequested` and no slot is applied.
    if (c.serveRequest)
        processor.handleAsyncUpdate();
    ASSERT_EQ (processor.getMidiPcReport().code, c.code);
    editor.timerCallback();

    auto& toggle = editor.getMidiActivityToggle();
    EXPECT_EQ (toggle.getButtonText(), c.readout);
    EXPECT_EQ (toggle.getReadoutColour(), c.textColour);
    EXPECT_EQ (toggle.getToggleState(), c.enabled);
    // The channel box id is the filter plus 1, and the box is usable only while direct MIDI is on.
    EXPECT_EQ (editor.getMidiChannelBox().getSelectedId(), c.channelFilter + 1);
    EXPECT_EQ (editor.getMidiChannelBox().isEnabled(), c.enabled);
    if (c.flash.isTransparent())
    {
        EXPECT_EQ (toggle.getFlashLevel(), 0.0f);
    }
    else
    {
        EXPECT_EQ (toggle.getFlashColour(), c.flash);
        EXPECT_GT (toggle.getFlashLevel(), 0.0f);
    }
    if (c.code == ProgramChangeReport::slotApplied)
    {
        // The program number and the program index are both zero-based, so they compare directly.
        EXPECT_EQ (processor.getCurrentProgramIndex(), c.program);
    }
    processor.releaseResources();
}

// Each case's name becomes the test's name suffix through the lambda at the end.
INSTANTIATE_TEST_SUITE_P (
    Codes, DirectMidiReadoutTest,
    ::testing::Values (
        ReadoutCase{"ReceivedOnTheChosenChannel", true, 5, 5, 12, false,
                    ProgramChangeReport::receivedAndRequested, "PC#012 | Ch. 05", textColour, juce::Colour()},
        ReadoutCase{"AppliedOnTheChosenChannel", true, 5, 5, 12, true, ProgramChangeReport::slotApplied,
                    "PC#012 | Ch. 05", textColour, enabledDotColour},
        ReadoutCase{"AppliedFromAnyChannel", true, 0, 16, 3, true, ProgramChangeReport::slotApplied,
                    "PC#003 | Ch. 16", textColour, enabledDotColour},
        ReadoutCase{"IgnoredOnAnotherChannel", true, 5, 7, 12, false, ProgramChangeReport::ignoredOrFailed,
                    "PC#012 | Ch. 07", disabledDotColour, disabledDotColour},
        ReadoutCase{"SwitchedOff", false, 5, 5, 12, false, ProgramChangeReport::switchedOff,
                    "PC#--- | Ch. --", mutedTextColour.withAlpha ((juce::uint8)0xc7),
                    midiPcOffActivityDotColour}),
    [] (const auto& info) { return std::string (info.param.name); });

// Even after a program change has been shown, switching direct MIDI off by the toggle at once
// clears the readout and disables the channel box.
TEST_F (EditorControlTest, SwitchingDirectMidiOffResetsTheReadout)
{
    processor.prepareToPlay (48000.0, 64);
    auto* enabled = processor.getParameterTree().getParameter ("directMidiEnabled");
    enabled->setValueNotifyingHost (1.0f);
    editor->timerCallback();
    sendProgramChange (processor, 1, 40);
    editor->timerCallback();
    ASSERT_EQ (editor->getMidiActivityToggle().getButtonText(), "PC#040 | Ch. 01");

    editor->getMidiActivityToggle().onClick(); // off
    EXPECT_EQ (editor->getMidiActivityToggle().getButtonText(), "PC#--- | Ch. --");
    EXPECT_FALSE (editor->getMidiChannelBox().isEnabled());
    processor.releaseResources();
}
