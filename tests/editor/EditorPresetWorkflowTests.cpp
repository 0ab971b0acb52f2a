#include "editor/PluginEditor.h"
#include "presets/OstrelDelayUserPresets.h"
#include "support/TestHome.h"

#include <gtest/gtest.h>

namespace
{
class EditorPresetWorkflowTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        folder = TestHome::freshPresetFolder();
        editor = std::make_unique<OstrelDelayAudioProcessorEditor> (processor);
    }

    void TearDown() override
    {
        editor.reset();
        TestHome::freshPresetFolder();
    }

    void nudge (const juce::String& id, float delta)
    {
        auto* parameter = processor.getParameterTree().getParameter (id);
        ASSERT_NE (parameter, nullptr);
        const float plain = processor.getParameterTree().getRawParameterValue (id)->load();
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain + delta));
    }

    juce::File folder;
    OstrelDelayAudioProcessor processor;
    std::unique_ptr<OstrelDelayAudioProcessorEditor> editor;
};
} // namespace

TEST_F (EditorPresetWorkflowTest, SavingIntoAFactorySlotMakesItAUserSlot)
{
    ASSERT_TRUE (processor.loadPresetSlot (11));
    editor->timerCallback();
    EXPECT_EQ (editor->getSaveButton().getButtonText(), "Save As...");

    nudge ("line1Time", 9.0f);
    editor->saveCurrentSoundToSlot (11, "  My Sound  ");
    EXPECT_TRUE (processor.presetSlotHasOverride (11));
    EXPECT_EQ (processor.getCurrentProgramIndex(), 11);
    EXPECT_FALSE (processor.isSoundModified());
    EXPECT_EQ (editor->getSaveButton().getButtonText(), "Save");
    EXPECT_TRUE (editor->getPresetSelectionLabels()[11].endsWith ("  -  User"));
    EXPECT_EQ (editor->getPresetBox().getItemText (11), "012  My Sound");
    EXPECT_EQ (OstrelDelayUserPresets::getPresetFilesForSlot (11).size(), 1);
}

TEST_F (EditorPresetWorkflowTest, SaveAsOpensTheOverlayAndSavesTheChosenSlot)
{
    ASSERT_TRUE (processor.loadPresetSlot (3));
    editor->timerCallback();
    editor->getSaveButton().onClick();
    auto& overlay = editor->getPresetSaveOverlay();
    ASSERT_TRUE (overlay.isVisible());
    EXPECT_EQ (overlay.getSlotBox().getNumItems(), 128);
    EXPECT_EQ (overlay.getSlotBox().getSelectedId(), 4);
    EXPECT_EQ (overlay.getNameField().getText(), editor->getDefaultPresetName());

    overlay.getSlotBox().setSelectedId (21, juce::dontSendNotification);
    overlay.getNameField().setText ("   ", false);
    overlay.getSaveButton().onClick();
    EXPECT_FALSE (overlay.isVisible());
    EXPECT_TRUE (processor.presetSlotHasOverride (20));
    EXPECT_EQ (processor.getCurrentProgramIndex(), 20);
    EXPECT_EQ (processor.getPresetSlotName (20), "Untitled");
}

TEST_F (EditorPresetWorkflowTest, ReplacingAUserSlotAsksFirst)
{
    editor->saveCurrentSoundToSlot (7, "First");
    ASSERT_TRUE (processor.presetSlotHasOverride (7));
    const auto before = OstrelDelayUserPresets::getPresetFilesForSlot (7)[0].loadFileAsString();

    editor->requestPresetSave (7, "Second");
    auto& overlay = editor->getConfirmationOverlay();
    ASSERT_TRUE (overlay.isVisible());
    EXPECT_EQ (overlay.getTitleLabel().getText(), "Replace Preset");
    EXPECT_EQ (overlay.getMessageLabel().getText(), "Replace \"First\"?");
    EXPECT_EQ (overlay.getConfirmButton().getButtonText(), "Replace");

    overlay.getCancelButton().onClick();
    EXPECT_EQ (OstrelDelayUserPresets::getPresetFilesForSlot (7)[0].loadFileAsString(), before);

    editor->requestPresetSave (7, "Second");
    overlay.getConfirmButton().onClick();
    EXPECT_EQ (processor.getPresetSlotName (7), "Second");
}

TEST_F (EditorPresetWorkflowTest, RestoreCurrentPresetRemovesTheOverride)
{
    editor->saveCurrentSoundToSlot (5, "Mine");
    ASSERT_TRUE (processor.presetSlotHasOverride (5));
    editor->confirmRestoreCurrentPreset();
    auto& overlay = editor->getConfirmationOverlay();
    ASSERT_TRUE (overlay.isVisible());
    EXPECT_EQ (overlay.getTitleLabel().getText(), "Restore Current Preset");
    EXPECT_EQ (overlay.getMessageLabel().getText(), "Restore preset 006 to its original state?");
    overlay.getConfirmButton().onClick();
    EXPECT_FALSE (processor.presetSlotHasOverride (5));
    EXPECT_EQ (editor->getSaveButton().getButtonText(), "Save As...");
    EXPECT_TRUE (editor->getPresetSelectionLabels()[5].endsWith ("  -  Built-in"));
}

TEST_F (EditorPresetWorkflowTest, RestoreEntireBankReloadsTheCurrentSlot)
{
    editor->saveCurrentSoundToSlot (2, "A");
    editor->saveCurrentSoundToSlot (40, "B");
    ASSERT_EQ (OstrelDelayUserPresets::getAllPresetOverrideFiles().size(), 2);
    nudge ("mix", -10.0f);
    editor->confirmRestoreEntirePresetBank();
    auto& overlay = editor->getConfirmationOverlay();
    EXPECT_EQ (overlay.getConfirmButton().getButtonText(), "Restore All");
    overlay.getConfirmButton().onClick();
    EXPECT_TRUE (OstrelDelayUserPresets::getAllPresetOverrideFiles().isEmpty());
    EXPECT_EQ (processor.getCurrentProgramIndex(), 40);
    EXPECT_FALSE (processor.isSoundModified());
}

TEST_F (EditorPresetWorkflowTest, ChoosingASlotLoadsItButRefillingNever)
{
    editor->getPresetBox().setSelectedId (41, juce::sendNotificationSync);
    EXPECT_EQ (processor.getCurrentProgramIndex(), 40);
    EXPECT_EQ (editor->getSelectedPresetSlot(), 40);

    nudge ("line2Level", -5.0f);
    ASSERT_TRUE (processor.isSoundModified());
    editor->populatePresetBox();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_TRUE (processor.isSoundModified());
    EXPECT_EQ (editor->getPresetBox().getSelectedId(), 41);
}
