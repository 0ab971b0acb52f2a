#pragma once

#include "EditorOverlay.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The editor's in-window question or message: covers the editor, darkens it and shows
// a centred panel. A question answers through a callback; a message only closes.
// Appearing, it gives the keyboard to its confirm button, so Return confirms.
class ConfirmationOverlay : public EditorOverlay
{
  public:
    ConfirmationOverlay();
    ~ConfirmationOverlay() override;

    // The question form. While the overlay is already visible the request is refused:
    // the new callback is answered false at once and nothing else changes.
    void show (const juce::String& title, const juce::String& message, const juce::String& confirmText,
               std::function<void (bool)> onResult);
    // The message form; ignored while the overlay is already visible.
    void showMessage (const juce::String& title, const juce::String& message, const juce::String& buttonText);
    // Hides the overlay and answers the pending callback (taken out first, so it may
    // show the overlay again). Nothing happens while hidden.
    void resolve (bool result);

    bool isMessageForm() const noexcept { return messageForm; }
    juce::Rectangle<int> getPanelBounds() const noexcept { return getCardBounds(); }
    const juce::Label& getTitleLabel() const noexcept { return titleLabel; }
    const juce::Label& getMessageLabel() const noexcept { return messageLabel; }
    juce::TextButton& getConfirmButton() noexcept { return confirmButton; }
    juce::TextButton& getCancelButton() noexcept { return cancelButton; }

    void resized() override;

  private:
    void cancelFromKeyboard() override { resolve (false); }
    void confirmFromKeyboard() override { resolve (true); }
    void focusDefaultControl (bool initial) override;

    juce::Label titleLabel;
    juce::Label messageLabel;
    juce::TextButton confirmButton;
    juce::TextButton cancelButton{"Cancel"};
    std::function<void (bool)> resultCallback;
    bool messageForm = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ConfirmationOverlay)
};

// Closes the editor's popup menus as soon as the editor moves on screen, changes its
// native window or stops showing, so a menu is never left floating away from it.
class EditorPopupMovementWatcher : public juce::ComponentMovementWatcher, public juce::Timer
{
  public:
    // onDismiss clears the editor's popup state (active flag, generation).
    EditorPopupMovementWatcher (juce::Component& editorToWatch, std::function<void()> onDismiss);
    ~EditorPopupMovementWatcher() override;

    // Records the editor's screen position and starts watching at 16 ms.
    void startWatching();
    void clearCallback() { dismissCallback = nullptr; }

    void componentMovedOrResized (bool wasMoved, bool wasResized) override;
    void componentPeerChanged() override;
    void componentVisibilityChanged() override;
    void timerCallback() override;

    static constexpr int watchPeriodMs = 16;

  private:
    bool editorMoved() const;
    void dismiss();

    juce::Component& editor;
    juce::Point<int> recordedScreenPosition;
    std::function<void()> dismissCallback;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditorPopupMovementWatcher)
};
