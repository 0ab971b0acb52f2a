/*
 * Tests the editor's preset workflows end to end against a real processor and a fresh preset
 * folder under a temporary home. Saving, replacing, restoring one slot or the whole bank, choosing
 * slots and loading external files are driven through editor calls and overlay button handlers.
 * The tests then check the processor's slot state, the override files on disk and the editor's
 * labels. Failures appear only through the warning presenter hook, which the fixture records, so
 * each failure case checks one warning and an unchanged state. Several steps call timerCallback or
 * run the message loop because the editor refreshes labels and handles some notifications
 * asynchronously.
 */
#include "editor/PluginEditor.h"
#include "presets/OstrelDelayUserPresets.h"
#include "support/FolderPermissions.h"
#include "support/TestHome.h"

#include <gtest/gtest.h>

#include <functional>
#include <tuple>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
class EditorPresetWorkflowTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The preset folder is made fresh before the editor is built, so each test starts without
        // override files.
        folder = TestHome::freshPresetFolder();
        editor = std::make_unique<OstrelDelayAudioProcessorEditor> (processor);
        // Native boxes cannot be read headlessly; the editor's one hook records them.
        editor->setWarningPresenter (
            [this] (const juce::String& title, const juce::String& message) {
                warnings.push_back ({title, message});
            });
    }

    void TearDown() override
    {
        // The editor is destroyed first so that it never outlives its processor during teardown.
        // Write permission is then restored so the folder can be recreated and any stray directory
        // removed.
        editor.reset();
        ::chmod (folder.getFullPathName().toRawUTF8(), 0755); // a test may have locked it
        TestHome::freshPresetFolder();
        TestHome::directory().getChildFile ("Elsewhere").deleteRecursively();
    }

    // Reads the current plain value and sets plain + delta through the normalised range, which
    // marks the sound as modified. An ASSERT failure here leaves only this helper, not the calling
    // test.
    void nudge (const juce::String& id, float delta)
    {
        auto* parameter = processor.getParameterTree().getParameter (id);
        ASSERT_NE (parameter, nullptr);
        const float plain = processor.getParameterTree().getRawParameterValue (id)->load();
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain + delta));
    }

    float raw (const juce::String& id)
    {
        return processor.getParameterTree().getRawParameterValue (id)->load();
    }

    // A folder outside the preset bank, under the temporary home.
    juce::File elsewhere()
    {
        auto dir = TestHome::directory().getChildFile ("Elsewhere");
        dir.createDirectory();
        return dir;
    }

    struct Warning
    {
        juce::String title, message;
    };

    juce::File folder;
    std::vector<Warning> warnings;
    // Declared before the editor, so the processor is destroyed after it.
    OstrelDelayAudioProcessor processor;
    std::unique_ptr<OstrelDelayAudioProcessorEditor> editor;
};
} // namespace

// The selection-label check reads index 11 for the same slot, and the box text uses the one-based
// number 012 with the trimmed name. Exactly one file must exist for the slot after the save.
TEST_F (EditorPresetWorkflowTest, SavingIntoAFactorySlotMakesItAUserSlot)
{
    ASSERT_TRUE (processor.loadPresetSlot (11));
    // Runs the editor's periodic refresh so the save button text reflects the slot that was just
    // loaded.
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
    // Box IDs are slot + 1, so slot 3 is ID 4 and choosing ID 21 saves into slot 20.
    EXPECT_EQ (overlay.getSlotBox().getSelectedId(), 4);
    EXPECT_EQ (overlay.getNameField().getText(), editor->getDefaultPresetName());

    overlay.getSlotBox().setSelectedId (21, juce::dontSendNotification);
    // A blank name is saved as "Untitled".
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
    // The file's full text is kept so the test can show that Cancel left its bytes untouched.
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

// The last save leaves slot 40 current; restoring the bank keeps that slot and clears the modified
// state.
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
    // Synchronous notification makes choosing ID 41 load slot 40 at once.
    editor->getPresetBox().setSelectedId (41, juce::sendNotificationSync);
    EXPECT_EQ (processor.getCurrentProgramIndex(), 40);
    EXPECT_EQ (editor->getSelectedPresetSlot(), 40);

    nudge ("line2Level", -5.0f);
    ASSERT_TRUE (processor.isSoundModified());
    // Refilling the box and flushing posted messages must neither reload the slot nor drop the
    // edit, and the selection must stay on ID 41.
    editor->populatePresetBox();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_TRUE (processor.isSoundModified());
    EXPECT_EQ (editor->getPresetBox().getSelectedId(), 41);
}

// Saving into a factory slot through the card needs no confirmation and raises no warning; the
// name is stored trimmed.
TEST_F (EditorPresetWorkflowTest, SaveIntoANewSlotThroughTheOverlayAsksNothing)
{
    ASSERT_TRUE (processor.loadPresetSlot (11));
    editor->timerCallback();
    nudge ("line3Level", -7.0f);
    ASSERT_TRUE (processor.isSoundModified());

    editor->getSaveButton().onClick();
    auto& overlay = editor->getPresetSaveOverlay();
    ASSERT_TRUE (overlay.isVisible());
    overlay.getNameField().setText ("  Night Drive ", false);
    overlay.getSaveButton().onClick();

    EXPECT_FALSE (editor->getConfirmationOverlay().isVisible());
    EXPECT_TRUE (warnings.empty());
    EXPECT_EQ (processor.getPresetSlotName (11), "Night Drive");
    EXPECT_EQ (editor->getPresetBox().getText(), "012  Night Drive");
    EXPECT_EQ (editor->getSaveButton().getButtonText(), "Save");
    editor->timerCallback();
    EXPECT_FALSE (editor->getModifiedBadge().isVisible());
}

// On a user slot the Save button skips the card and asks to replace the slot under its stored
// name.
TEST_F (EditorPresetWorkflowTest, SaveButtonOnAUserSlotAsksToReplaceUnderItsName)
{
    editor->saveCurrentSoundToSlot (4, "Kept Name");
    nudge ("line1Time", 9.0f);
    editor->getSaveButton().onClick();
    EXPECT_FALSE (editor->getPresetSaveOverlay().isVisible());
    auto& overlay = editor->getConfirmationOverlay();
    ASSERT_TRUE (overlay.isVisible());
    EXPECT_EQ (overlay.getMessageLabel().getText(), "Replace \"Kept Name\"?");

    // Escape cancels: the file keeps the old sound.
    const auto before = OstrelDelayUserPresets::getPresetFilesForSlot (4)[0].loadFileAsString();
    overlay.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_EQ (OstrelDelayUserPresets::getPresetFilesForSlot (4)[0].loadFileAsString(), before);
    EXPECT_TRUE (processor.isSoundModified());
}

TEST_F (EditorPresetWorkflowTest, SaveFailureWarnsAndChangesNothing)
{
    // A plain file where the preset folder should be: nothing can be written.
    folder.getParentDirectory().createDirectory();
    ASSERT_TRUE (folder.replaceWithText ("not a folder"));
    ASSERT_TRUE (processor.loadPresetSlot (6));
    nudge ("line1Feedback", 3.0f);

    editor->saveCurrentSoundToSlot (6, "Never");
    ASSERT_EQ (warnings.size(), 1u);
    EXPECT_EQ (warnings[0].title, "Save Preset");
    EXPECT_EQ (warnings[0].message, "Could not save the preset.");
    EXPECT_TRUE (processor.isSoundModified());
    EXPECT_FALSE (processor.presetSlotHasOverride (6));
    EXPECT_EQ (folder.loadFileAsString(), "not a folder");
    folder.deleteFile();
}

TEST_F (EditorPresetWorkflowTest, RestoreCurrentReloadsAModifiedFactorySlot)
{
    // Line control 0 drives line1Time, so the slider check shows the editor picked up the reloaded
    // values.
    ASSERT_TRUE (processor.loadPresetSlot (9));
    const float factoryTime = raw ("line2Time");
    nudge ("line2Time", 40.0f);
    editor->confirmRestoreCurrentPreset();
    EXPECT_EQ (editor->getConfirmationOverlay().getMessageLabel().getText(),
               "Restore preset 010 to its original state?");
    editor->getConfirmationOverlay().getConfirmButton().onClick();
    EXPECT_TRUE (warnings.empty());
    EXPECT_FLOAT_EQ (raw ("line2Time"), factoryTime);
    EXPECT_FALSE (processor.isSoundModified());
    EXPECT_FLOAT_EQ ((float)editor->getLineControl (0).slider.getValue(), raw ("line1Time"));
}

TEST_F (EditorPresetWorkflowTest, RestoreBankWhileAnotherSlotIsCurrentReloadsThatSlotFromTheFactory)
{
    // The factory name and mix are captured before any override exists, so they are the baseline
    // the bank restore must return to.
    ASSERT_TRUE (processor.loadPresetSlot (40));
    const auto factoryName = processor.getPresetSlotName (40);
    const float factoryMix = raw ("mix");
    editor->saveCurrentSoundToSlot (2, "Two");
    editor->saveCurrentSoundToSlot (7, "Seven");
    ASSERT_TRUE (processor.loadPresetSlot (40));
    nudge ("mix", -12.0f);
    editor->timerCallback();

    editor->confirmRestoreEntirePresetBank();
    auto& overlay = editor->getConfirmationOverlay();
    EXPECT_EQ (overlay.getTitleLabel().getText(), "Restore Entire Bank");
    EXPECT_EQ (overlay.getMessageLabel().getText(), "Restore all 128 preset slots to their original states? "
                                                    "This will remove all saved preset overrides.");
    overlay.getConfirmButton().onClick();

    EXPECT_TRUE (warnings.empty());
    EXPECT_TRUE (OstrelDelayUserPresets::getAllPresetOverrideFiles().isEmpty());
    EXPECT_EQ (processor.getCurrentProgramIndex(), 40);
    EXPECT_EQ (processor.getPresetSlotName (40), factoryName);
    EXPECT_FLOAT_EQ (raw ("mix"), factoryMix);
    EXPECT_FALSE (processor.isSoundModified());
    EXPECT_FALSE (editor->getModifiedBadge().isVisible());
    EXPECT_TRUE (editor->getPresetSelectionLabels()[2].endsWith ("  -  Built-in"));
    EXPECT_TRUE (editor->getPresetSelectionLabels()[7].endsWith ("  -  Built-in"));
}

TEST_F (EditorPresetWorkflowTest, ExternalFileFailuresEachGiveTheirMessageAndChangeNothing)
{
    // The good text comes from a real save of slot 0, so every failure case differs from a valid
    // file in just one way.
    const auto dir = elsewhere();
    const auto goodText = [&]
    {
        editor->saveCurrentSoundToSlot (0, "Source");
        return OstrelDelayUserPresets::getPresetFilesForSlot (0)[0].loadFileAsString();
    }();
    ASSERT_TRUE (goodText.isNotEmpty());

    // An incomplete preset: a well-formed preset file without its parameter values.
    auto incomplete = juce::parseXML (goodText);
    ASSERT_NE (incomplete, nullptr);
    incomplete->deleteAllChildElementsWithTagName ("PARAM");

    struct FailureCase
    {
        juce::String fileName;
        juce::String content;
        juce::String message;
    };
    // Four failures, each with its own message: a wrong extension, a file that does not exist,
    // truncated XML, and well-formed XML with no PARAM elements.
    const std::vector<FailureCase> cases{
        {"other.txt", goodText, "Select a readable Ostrel Delay preset file."},
        {"missing.ostreldelaypreset", {}, "Select a readable Ostrel Delay preset file."},
        {"broken.ostreldelaypreset", "<PARAMETERS formatVersion=\"1\"><PARAM",
         "The preset file is malformed or unreadable."},
        {"incomplete.ostreldelaypreset", incomplete->toString(),
         "The file is not a complete Ostrel Delay preset."},
    };

    ASSERT_TRUE (processor.loadPresetSlot (3));
    nudge ("line5Level", -9.0f);
    const auto stateBefore = processor.createCompleteState (false).toXmlString();
    const auto signatureBefore = processor.calculateCurrentSoundSignature();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.fileName);
        const auto file = dir.getChildFile (c.fileName);
        // Empty content means the file is never written, which is how the missing-file case
        // arises.
        if (c.content.isNotEmpty())
        {
            ASSERT_TRUE (file.replaceWithText (c.content));
        }
        warnings.clear();
        editor->loadExternalPresetFile (file);
        ASSERT_EQ (warnings.size(), 1u);
        EXPECT_EQ (warnings[0].title, "Load Preset");
        EXPECT_EQ (warnings[0].message, c.message);
        // Both the full state XML and the sound signature must match, and the current slot must
        // stay 3.
        EXPECT_EQ (processor.createCompleteState (false).toXmlString(), stateBefore);
        EXPECT_EQ (processor.calculateCurrentSoundSignature(), signatureBefore);
        EXPECT_FALSE (processor.isExternalPresetLoaded());
        EXPECT_EQ (processor.getCurrentProgramIndex(), 3);
    }
}

// The external file is a copy of a real save, after which all overrides are removed so that slot
// 20 no longer holds that sound in the bank.
TEST_F (EditorPresetWorkflowTest, ExternalFileLoadsIntoTheCurrentSlotAsModified)
{
    // Make a preset file with a recognisable sound, then move it out of the bank.
    ASSERT_TRUE (processor.loadPresetSlot (20));
    nudge ("line1Time", 33.0f);
    const float savedTime = raw ("line1Time");
    editor->saveCurrentSoundToSlot (20, "Far Away");
    const auto external = elsewhere().getChildFile ("far away.ostreldelaypreset");
    ASSERT_TRUE (OstrelDelayUserPresets::getPresetFilesForSlot (20)[0].copyFileTo (external));
    ASSERT_TRUE (OstrelDelayUserPresets::removePresetFilesAsOneOperation (
        OstrelDelayUserPresets::getAllPresetOverrideFiles()));

    ASSERT_TRUE (processor.loadPresetSlot (3));
    const auto factoryName = processor.getPresetSlotName (3);
    editor->timerCallback();

    // Loading keeps slot 3 current but takes the file's values and name, shows the modified badge
    // and colours the box text with fieldWarmColour.
    editor->loadExternalPresetFile (external);
    EXPECT_TRUE (warnings.empty());
    EXPECT_EQ (processor.getCurrentProgramIndex(), 3);
    EXPECT_FLOAT_EQ (raw ("line1Time"), savedTime);
    EXPECT_FLOAT_EQ ((float)editor->getLineControl (0).slider.getValue(), savedTime);
    EXPECT_TRUE (processor.isExternalPresetLoaded());
    EXPECT_TRUE (processor.isSoundModified());
    EXPECT_EQ (editor->getPresetBox().getText(), "004  Far Away");
    EXPECT_TRUE (editor->getModifiedBadge().isVisible());
    EXPECT_EQ (editor->getPresetBox().findColour (juce::ComboBox::textColourId), fieldWarmColour);

    // The refill that ended the load never reloads the slot behind the user's back.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    editor->timerCallback();
    EXPECT_FLOAT_EQ (raw ("line1Time"), savedTime);
    EXPECT_TRUE (processor.isExternalPresetLoaded());

    // Restoring the current preset ends the use of the file.
    editor->confirmRestoreCurrentPreset();
    editor->getConfirmationOverlay().getConfirmButton().onClick();
    EXPECT_FALSE (processor.isExternalPresetLoaded());
    EXPECT_EQ (processor.getPresetSlotName (3), factoryName);
    EXPECT_FALSE (editor->getModifiedBadge().isVisible());
}

TEST_F (EditorPresetWorkflowTest, RestoreFailuresWarnAndKeepEveryOverride)
{
    // Skips the test where folder permissions do not take effect.
    OSTREL_SKIP_UNLESS_FOLDER_PERMISSIONS_APPLY();

    editor->saveCurrentSoundToSlot (5, "Mine");
    editor->saveCurrentSoundToSlot (9, "Also Mine");
    nudge ("line1Time", 21.0f);
    const auto stateBefore = processor.createCompleteState (false).toXmlString();
    // A folder whose files cannot be moved away: no removal can start.
    ::chmod (folder.getFullPathName().toRawUTF8(), 0555);

    struct RestoreCase
    {
        std::function<void()> ask;
        juce::String title, message;
    };
    const std::vector<RestoreCase> cases{
        {[this] { editor->confirmRestoreCurrentPreset(); }, "Restore Preset",
         "Could not restore the current preset."},
        {[this] { editor->confirmRestoreEntirePresetBank(); }, "Restore Preset Bank",
         "Could not restore the entire preset bank."},
    };
    // Both restore kinds must warn once with their own title and keep both override files and the
    // edited state.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.title);
        warnings.clear();
        c.ask();
        editor->getConfirmationOverlay().getConfirmButton().onClick();
        ASSERT_EQ (warnings.size(), 1u);
        EXPECT_EQ (warnings[0].title, c.title);
        EXPECT_EQ (warnings[0].message, c.message);
        EXPECT_EQ (OstrelDelayUserPresets::getAllPresetOverrideFiles().size(), 2);
        EXPECT_EQ (processor.createCompleteState (false).toXmlString(), stateBefore);
    }
}

TEST_F (EditorPresetWorkflowTest, RestoreMenuEnablesWhatThereIsToRestore)
{
    // Flattens the built menu into (ID, text, enabled) triples for comparison.
    auto items = [this]
    {
        std::vector<std::tuple<int, juce::String, bool>> result;
        auto menu = editor->buildRestoreMenu();
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            result.emplace_back (it.getItem().itemID, it.getItem().text, it.getItem().isEnabled);
        return result;
    };
    using Items = std::vector<std::tuple<int, juce::String, bool>>;
    auto expected = [] (bool current, bool bank) {
        return Items{{1, "Restore Current Preset", current}, {2, "Restore Entire Bank...", bank}};
    };

    // A factory slot as loaded, no overrides anywhere: nothing to restore.
    ASSERT_TRUE (processor.loadPresetSlot (12));
    EXPECT_EQ (items(), expected (false, false));

    // Edited: the slot can be reloaded.
    nudge ("line1Time", 5.0f);
    EXPECT_EQ (items(), expected (true, false));

    // Another slot has an override: the bank can be restored, this slot only when edited.
    editor->saveCurrentSoundToSlot (30, "Elsewhere");
    ASSERT_TRUE (processor.loadPresetSlot (12));
    EXPECT_EQ (items(), expected (false, true));

    // The current slot is a user slot.
    ASSERT_TRUE (processor.loadPresetSlot (30));
    EXPECT_EQ (items(), expected (true, true));
}
