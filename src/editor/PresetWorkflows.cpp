// The header's preset controls: the slot box, saving (with the save overlay and the
// replace confirmation), restoring a slot or the bank, loading a file from anywhere and
// opening the preset folder. Failures become native warning boxes.

#include "PluginEditor.h"

#include "presets/OstrelDelayUserPresets.h"
#include "state/StateKeys.h"

namespace
{
// Highest valid slot index; every slot coming from the box, the processor or a callback goes
// through clampSlot to stay in 0..lastSlot.
constexpr int lastSlot = OstrelDelayAudioProcessor::numSlots - 1;

// Shows slots one-based and zero-padded to three digits: slot 4 gives "005".
juce::String slotNumber (int slot)
{
    return juce::String (slot + 1).paddedLeft ('0', 3);
}

int clampSlot (int slot)
{
    return juce::jlimit (0, lastSlot, slot);
}
} // namespace

// The box is filled before onChange is attached, and the filling sends no notification, so
// building the header never loads a preset.
void OstrelDelayAudioProcessorEditor::configurePresetControls()
{
    populatePresetBox();
    presetBox.setName ("Preset");
    presetBox.onChange = [this] { loadSelectedPreset(); };
    configureHeaderComboBox (presetBox);
    presetBox.setLookAndFeel (&getPresetPopupLookAndFeel());
    addAndMakeVisible (presetBox);

    for (auto* button : {&saveButton, &loadButton, &restoreButton, &folderButton})
    {
        configureHeaderButton (*button);
        addAndMakeVisible (button);
    }
    saveButton.onClick = [this] { onSaveClicked(); };
    loadButton.onClick = [this] { onLoadClicked(); };
    restoreButton.onClick = [this] { onRestoreClicked(); };
    folderButton.onClick = [this] { onFolderClicked(); };

    configureHeaderButton (moreButton);
    moreButton.setTooltip ("Show secondary global controls");
    moreButton.onClick = [this] { onMoreClicked(); };
    addAndMakeVisible (moreButton);

    configureHeaderButton (supportButton);
    supportButton.setLookAndFeel (&getFooterButtonLookAndFeel());
    supportButton.onClick = [this] { showSupportMenu(); };
    addAndMakeVisible (supportButton);
}

// The guard holds populatingPresetBox true only for this call and restores it on every exit, so
// loadSelectedPreset ignores changes made while the box is rebuilt.
void OstrelDelayAudioProcessorEditor::populatePresetBox()
{
    const juce::ScopedValueSetter<bool> guard (populatingPresetBox, true);

    presetBox.clear (juce::dontSendNotification);
    for (int slot = 0; slot <= lastSlot; ++slot)
        presetBox.addItem (slotNumber (slot) + "  " + processorRef.getPresetSlotName (slot), slot + 1);

    selectedPresetSlot = clampSlot (processorRef.getCurrentProgramIndex());
    presetBox.setSelectedId (selectedPresetSlot + 1, juce::dontSendNotification);

    if (!saveButton.isEnabled())
        saveButton.setEnabled (true);
    // A slot that already holds a user override is saved in place ("Save"); a built-in slot opens
    // the dialog ("Save As..."). The text and repaint change only when the label differs.
    const juce::String saveText =
        processorRef.presetSlotHasOverride (selectedPresetSlot) ? "Save" : "Save As...";
    if (saveButton.getButtonText() != saveText)
    {
        saveButton.setButtonText (saveText);
        saveButton.repaint();
    }
}

void OstrelDelayAudioProcessorEditor::loadSelectedPreset()
{
    const int id = presetBox.getSelectedId();
    // Id 0 means nothing is selected, for example right after the box is cleared.
    if (populatingPresetBox || id <= 0)
        return;

    const int slot = clampSlot (id - 1);
    selectedPresetSlot = slot;
    // The controls are refreshed only when the processor reports the slot loaded; on failure the
    // box shows the new slot while the sound stays as it was.
    if (processorRef.loadPresetSlot (slot))
    {
        updateSelectedLineControlsFromParameters();
        updateTopologyControlsFromProcessor();
        updateOverview();
    }
}

// Each entry reads like "005  Name  -  User", so the dialog shows which slots would be
// overwritten.
juce::StringArray OstrelDelayAudioProcessorEditor::getPresetSelectionLabels() const
{
    juce::StringArray labels;
    for (int slot = 0; slot <= lastSlot; ++slot)
        labels.add (slotNumber (slot) + "  " + processorRef.getPresetSlotName (slot) + "  -  " +
                    (processorRef.presetSlotHasOverride (slot) ? "User" : "Built-in"));
    return labels;
}

juce::String OstrelDelayAudioProcessorEditor::getDefaultPresetName() const
{
    const auto name =
        processorRef.getPresetSlotName (clampSlot (processorRef.getCurrentProgramIndex())).trim();
    return name.isEmpty() ? juce::String ("Untitled") : name;
}

// For an overridden slot this skips the dialog and saves under the current name, but
// requestPresetSave still asks before replacing it.
void OstrelDelayAudioProcessorEditor::onSaveClicked()
{
    const int slot = clampSlot (selectedPresetSlot);
    if (processorRef.presetSlotHasOverride (slot))
    {
        requestPresetSave (slot, getDefaultPresetName());
        return;
    }
    // A second click while the dialog is showing returns here instead of refilling it and
    // replacing its pending callback.
    if (presetSaveOverlay.isVisible())
        return;

    const auto labels = getPresetSelectionLabels();
    presetSaveOverlay.setSlotLabels (labels, std::min (slot, labels.size() - 1));
    presetSaveOverlay.setPresetName (getDefaultPresetName());
    // The dialog may finish after the editor is gone, so the callback checks the SafePointer
    // before using it; declining does nothing.
    juce::Component::SafePointer<OstrelDelayAudioProcessorEditor> safeThis (this);
    presetSaveOverlay.setResultCallback (
        [safeThis] (bool accepted, int slotIndex, juce::String name)
        {
            if (accepted && safeThis != nullptr)
                safeThis->requestPresetSave (slotIndex, name);
        });
    presetSaveOverlay.setVisible (true);
    presetSaveOverlay.toFront (false);
    presetSaveOverlay.resized();
    presetSaveOverlay.focusName();
}

// A blank name becomes "Untitled". Slots without an override are written at once; overridden slots
// first ask for confirmation, with slot and name captured by value for the callback.
void OstrelDelayAudioProcessorEditor::requestPresetSave (int slot, juce::String name)
{
    name = name.trim();
    if (name.isEmpty())
        name = "Untitled";
    slot = clampSlot (slot);

    if (!processorRef.presetSlotHasOverride (slot))
    {
        saveCurrentSoundToSlot (slot, name);
        return;
    }

    juce::Component::SafePointer<OstrelDelayAudioProcessorEditor> safeThis (this);
    confirmationOverlay.show ("Replace Preset",
                              "Replace \"" + processorRef.getPresetSlotName (slot).trim() + "\"?", "Replace",
                              [safeThis, slot, name] (bool confirmed)
                              {
                                  if (confirmed && safeThis != nullptr)
                                      safeThis->saveCurrentSoundToSlot (slot, name);
                              });
}

void OstrelDelayAudioProcessorEditor::saveCurrentSoundToSlot (int slot, const juce::String& name)
{
    slot = clampSlot (slot);
    selectedPresetSlot = slot;
    const auto trimmed = name.trim();

    // The slot index is stored in the tree so the saved state records which slot it belongs to. An
    // invalid tree or a failed write leaves saved false and only shows a warning; processor state
    // stays untouched.
    auto tree = processorRef.createCompleteState (false);
    bool saved = false;
    if (tree.isValid())
    {
        tree.setProperty (StateKeys::selectedPresetIndex, slot, nullptr);
        saved = OstrelDelayUserPresets::savePresetToSlot (slot, trimmed, tree);
    }

    if (!saved)
    {
        showWarning ("Save Preset", "Could not save the preset.");
        return;
    }

    // The sound is not reloaded; it now counts as saved into the slot.
    processorRef.markCurrentSoundSavedToSlot (slot);
    // Rebuilding the box picks up the new name and turns the button label to "Save" for this slot.
    populatePresetBox();
    updateModifiedUi();
}

juce::PopupMenu OstrelDelayAudioProcessorEditor::buildRestoreMenu() const
{
    const int current = clampSlot (processorRef.getCurrentProgramIndex());
    juce::PopupMenu menu;
    menu.setLookAndFeel (&getPresetPopupLookAndFeel());
    // Item ids 1 and 2 match the cases in onRestoreClicked; a dismissed menu reports 0 and does
    // nothing. Restoring the current slot is offered only when it has an override or the sound has
    // been edited, and the bank only when override files exist.
    menu.addItem (1, "Restore Current Preset",
                  processorRef.presetSlotHasOverride (current) || processorRef.isSoundModified());
    menu.addItem (2, "Restore Entire Bank...",
                  !OstrelDelayUserPresets::getAllPresetOverrideFiles().isEmpty());
    return menu;
}

void OstrelDelayAudioProcessorEditor::onRestoreClicked()
{
    auto menu = buildRestoreMenu();
    juce::Component::SafePointer<OstrelDelayAudioProcessorEditor> safeThis (this);
    showEditorPopupMenu (std::move (menu), restoreButton,
                         [safeThis] (int chosen)
                         {
                             if (safeThis == nullptr)
                                 return;
                             if (chosen == 1)
                                 safeThis->confirmRestoreCurrentPreset();
                             else if (chosen == 2)
                                 safeThis->confirmRestoreEntirePresetBank();
                         });
}

void OstrelDelayAudioProcessorEditor::confirmRestoreCurrentPreset()
{
    const int current = clampSlot (processorRef.getCurrentProgramIndex());
    juce::Component::SafePointer<OstrelDelayAudioProcessorEditor> safeThis (this);
    confirmationOverlay.show ("Restore Current Preset",
                              "Restore preset " + slotNumber (current) + " to its original state?", "Restore",
                              [safeThis] (bool confirmed)
                              {
                                  auto* editor = safeThis.getComponent();
                                  if (!confirmed || editor == nullptr)
                                      return;
                                  auto& processor = editor->processorRef;
                                  // The slot is read again here, since the current program may
                                  // change while the confirmation is open. The && runs the reload
                                  // only after the files are removed, and either failure shows the
                                  // warning.
                                  const int slot = clampSlot (processor.getCurrentProgramIndex());
                                  if (OstrelDelayUserPresets::removePresetFilesAsOneOperation (
                                          OstrelDelayUserPresets::getPresetFilesForSlot (slot)) &&
                                      processor.loadPresetSlot (slot))
                                  {
                                      editor->populatePresetBox();
                                      editor->updateSelectedLineControlsFromParameters();
                                      editor->refreshAfterSoundChange();
                                  }
                                  else
                                  {
                                      editor->showWarning ("Restore Preset",
                                                           "Could not restore the current preset.");
                                  }
                              });
}

void OstrelDelayAudioProcessorEditor::confirmRestoreEntirePresetBank()
{
    juce::Component::SafePointer<OstrelDelayAudioProcessorEditor> safeThis (this);
    confirmationOverlay.show (
        "Restore Entire Bank",
        "Restore all 128 preset slots to their original states? This will remove all saved preset overrides.",
        "Restore All",
        [safeThis] (bool confirmed)
        {
            auto* editor = safeThis.getComponent();
            if (!confirmed || editor == nullptr)
                return;
            auto& processor = editor->processorRef;
            // After all overrides are removed, the current program is reloaded so its built-in
            // state replaces the sound in use.
            const int program = clampSlot (processor.getCurrentProgramIndex());
            if (OstrelDelayUserPresets::removePresetFilesAsOneOperation (
                    OstrelDelayUserPresets::getAllPresetOverrideFiles()) &&
                processor.loadPresetSlot (program))
            {
                editor->populatePresetBox();
                editor->updateSelectedLineControlsFromParameters();
                editor->refreshAfterSoundChange();
            }
            else
            {
                editor->showWarning ("Restore Preset Bank", "Could not restore the entire preset bank.");
            }
        });
}

void OstrelDelayAudioProcessorEditor::onLoadClicked()
{
    // The chooser is kept in a member because launchAsync returns at once and the chooser must
    // live until its callback runs.
    externalFileChooser = std::make_unique<juce::FileChooser> (
        "Load Ostrel Delay Preset", OstrelDelayUserPresets::getPresetDirectory(),
        "*" + OstrelDelayUserPresets::fileExtension, true);
    juce::Component::SafePointer<OstrelDelayAudioProcessorEditor> safeThis (this);
    externalFileChooser->launchAsync (juce::FileBrowserComponent::openMode |
                                          juce::FileBrowserComponent::canSelectFiles,
                                      [safeThis] (const juce::FileChooser& chooser)
                                      {
                                          auto* editor = safeThis.getComponent();
                                          if (editor == nullptr)
                                              return;

                                          juce::File file;
                                          // Only the first local result is used; an empty File,
                                          // from cancelling or from only non-local results, loads
                                          // nothing.
                                          for (const auto& url : chooser.getURLResults())
                                              if (url.isLocalFile())
                                              {
                                                  file = url.getLocalFile();
                                                  break;
                                              }
                                          // No local file means the user cancelled.
                                          if (file != juce::File())
                                              editor->loadExternalPresetFile (file);
                                      });
}

void OstrelDelayAudioProcessorEditor::loadExternalPresetFile (const juce::File& file)
{
    // The file is checked against the current complete state. An empty failure message falls back
    // to a generic text, and a file that passes the check but cannot be applied gets its own
    // message.
    const auto check =
        OstrelDelayUserPresets::checkExternalPresetFile (file, processorRef.createCompleteState (false));
    juce::String message;
    if (!check.ok)
        message = check.message.isNotEmpty() ? check.message : juce::String ("Could not load the preset.");
    else if (!processorRef.applyExternalPreset (check.tree, check.name.trim()))
        message = "The preset could not be applied.";

    if (message.isNotEmpty())
    {
        showWarning ("Load Preset", message);
        return;
    }

    populatePresetBox();
    updateSelectedLineControlsFromParameters();
    refreshAfterSoundChange();
}

void OstrelDelayAudioProcessorEditor::onFolderClicked()
{
    const auto folder = OstrelDelayUserPresets::getPresetDirectory();
    // A missing preset folder is created first so there is something to reveal.
    if (!folder.isDirectory())
        folder.createDirectory();
    folder.revealToUser();
}
