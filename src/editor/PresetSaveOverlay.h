#pragma once

#include "EditorOverlay.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The in-editor dialog that asks for a slot and a name before the current sound is
// saved. Covers the editor; the card in its centre holds the controls. Appearing, it
// gives the keyboard to the name field, where Return saves.
class PresetSaveOverlay : public EditorOverlay
{
  public:
    using ResultCallback = std::function<void (bool accepted, int slotIndex, juce::String name)>;

    // The longest name the dialog accepts, in characters: long enough for any real
    // title, short enough that menus listing it stay on the screen.
    static constexpr int maxNameLength = 64;
    // A name as menus and labels show it: names longer than maxNameLength are cut and end
    // in an ellipsis. Files keep the full name; only its display is shortened.
    static juce::String elideName (const juce::String& name);

    // The card's drawing, shared by the dialogs that look like this one.
    static EditorOverlay::CardLook cardLook();

    PresetSaveOverlay();
    ~PresetSaveOverlay() override;

    // Fills the slot box with the labels (ids 1..n) and selects the given index.
    void setSlotLabels (const juce::StringArray& labels, int selectedIndex);
    // Longer names are cut to maxNameLength, as typing would have stopped there.
    void setPresetName (const juce::String& name);
    void setResultCallback (ResultCallback callback) { resultCallback = std::move (callback); }
    // Makes the overlay visible on top, lays it out and gives the name field the
    // keyboard focus with all its text selected.
    void open();

    // Hands (accepted, slot, name) to the pending callback after hiding the overlay.
    void resolve (bool accepted);

    juce::ComboBox& getSlotBox() noexcept { return slotBox; }
    juce::TextEditor& getNameField() noexcept { return nameField; }
    juce::TextButton& getSaveButton() noexcept { return saveButton; }
    juce::TextButton& getCancelButton() noexcept { return cancelButton; }

    void resized() override;

  private:
    void cancelFromKeyboard() override { resolve (false); }
    void confirmFromKeyboard() override { resolve (true); }
    void focusDefaultControl (bool initial) override;

    juce::Label titleLabel;
    juce::Label subtitleLabel;
    juce::Label slotCaption;
    juce::Label nameCaption;
    juce::ComboBox slotBox{"Preset slot"};
    juce::TextEditor nameField{"Preset name"};
    juce::TextButton saveButton{"Save"};
    juce::TextButton cancelButton{"Cancel"};
    juce::StringArray slotLabels;
    int selectedIndex = 0;
    ResultCallback resultCallback;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetSaveOverlay)
};
