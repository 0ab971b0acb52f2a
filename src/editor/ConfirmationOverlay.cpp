/*
 * ConfirmationOverlay fills the shared EditorOverlay card with a title, a message and one or two
 * buttons. show and showMessage set the texts and the form, store any callback and call present.
 * resolve is reached from a button click or from Return or Escape; it hides the overlay and hands
 * the stored callback the answer. resized sizes the card by form, stacks the title, the message
 * and the button row inside it, and reports the card so the base class can paint it.
 * EditorPopupMovementWatcher keeps the editor's screen position from startWatching and checks it
 * on each 16 ms tick and on movement callbacks; a move, a peer change or hiding runs the dismiss
 * callback and closes all popup menus.
 */
#include "ConfirmationOverlay.h"

#include "EditorStyle.h"

#include <algorithm>

namespace
{
constexpr int questionPanelWidth = 390;
constexpr int questionPanelHeight = 190;
constexpr int messagePanelWidth = 560;
constexpr int messagePanelHeight = 360;
constexpr int panelMargin = 20;

EditorOverlay::CardLook confirmationLook()
{
    // The fields follow CardLook's order: shade alpha, fill, outline, corner size 7, rule colour,
    // rule inset 22 and rule gap 5.
    return {0xb8, panelColour, outlineColour, 7.0f, accentColour.withAlpha ((juce::uint8)0xb2), 22, 5};
}
} // namespace

ConfirmationOverlay::ConfirmationOverlay() : EditorOverlay ("Ostrel Delay confirmation", confirmationLook())
{
    titleLabel.setFont (UiTypography::options (18.0f, 1));
    titleLabel.setColour (juce::Label::textColourId, accentColour);
    addAndMakeVisible (titleLabel);

    messageLabel.setFont (UiTypography::options (13.5f, 0));
    messageLabel.setColour (juce::Label::textColourId, textColour.withAlpha ((juce::uint8)0xeb));
    messageLabel.setJustificationType (juce::Justification::topLeft);
    addAndMakeVisible (messageLabel);

    configureDialogButton (confirmButton);
    // This is set after configureDialogButton, so it wins over any button colour that call sets.
    confirmButton.setColour (juce::TextButton::buttonColourId, accentColour.withAlpha ((juce::uint8)0xd1));
    configureDialogButton (cancelButton);
    // Both buttons go through resolve, which ignores a click once the overlay is hidden.
    confirmButton.onClick = [this] { resolve (true); };
    cancelButton.onClick = [this] { resolve (false); };
    addAndMakeVisible (confirmButton);
    addAndMakeVisible (cancelButton);
}

ConfirmationOverlay::~ConfirmationOverlay()
{
    // Clearing the handlers first means a late click cannot reach resolve while the overlay is
    // being torn down.
    confirmButton.onClick = nullptr;
    cancelButton.onClick = nullptr;
    confirmButton.setLookAndFeel (nullptr);
    cancelButton.setLookAndFeel (nullptr);
}

void ConfirmationOverlay::show (const juce::String& title, const juce::String& message,
                                const juce::String& confirmText, std::function<void (bool)> onResult)
{
    // The refused caller is answered false straight away, so it is never left waiting; the pending
    // question and its callback stay as they were.
    if (isVisible())
    {
        if (onResult)
            onResult (false);
        return;
    }

    titleLabel.setText (title, juce::dontSendNotification);
    messageLabel.setText (message, juce::dontSendNotification);
    confirmButton.setButtonText (confirmText);
    // messageForm must be set before present, because present calls resized, which picks the panel
    // size and the button layout from it.
    messageForm = false;
    cancelButton.setVisible (true);
    resultCallback = std::move (onResult);
    present();
}

void ConfirmationOverlay::showMessage (const juce::String& title, const juce::String& message,
                                       const juce::String& buttonText)
{
    if (isVisible())
        return;

    titleLabel.setText (title, juce::dontSendNotification);
    messageLabel.setText (message, juce::dontSendNotification);
    confirmButton.setButtonText (buttonText);
    messageForm = true;
    cancelButton.setVisible (false);
    resultCallback = nullptr; // a message has no answer; a stale question is dropped unanswered
    present();
}

void ConfirmationOverlay::focusDefaultControl (bool)
{
    confirmButton.grabKeyboardFocus();
}

void ConfirmationOverlay::resolve (bool result)
{
    // This guard turns a second answer, such as a click followed by Return, into a no-op, so the
    // callback runs at most once.
    if (!isVisible())
        return;

    auto callback = std::move (resultCallback);
    resultCallback = nullptr;
    // The overlay is hidden before the call, so a show made inside the callback is not refused by
    // its isVisible check.
    setVisible (false);
    if (callback)
        callback (result);
}

void ConfirmationOverlay::resized()
{
    const int width = getWidth();
    const int height = getHeight();
    // The card is at most 390 x 190 for a question and 560 x 360 for a message, with a 20 px
    // margin around it.
    const auto panel =
        centredCard (width, height, panelMargin, messageForm ? messagePanelWidth : questionPanelWidth,
                     messageForm ? messagePanelHeight : questionPanelHeight);
    const int pw = panel.getWidth();
    const int ph = panel.getHeight();

    // Content sits 22 px in from the sides and 18 px from the top and bottom; the clamps keep the
    // sizes from going negative.
    const int ix = panel.getX() + 22;
    const int iw = std::max (pw - 44, 0);
    const int ih = std::max (ph - 36, 0);
    const int top = panel.getY() + 18;

    // The height splits into a title of up to 28, a gap of up to 12, a button row of up to 32, and
    // the rest for the message. For a 190 px panel: ih 154, th 28, g 12, r 114, bh 32, mh 82.
    const int th = std::min (ih, 28);
    titleLabel.setBounds (ix, top, iw, th);
    const int g = std::min (ih - th, 12);
    const int r = ih - th - g;
    const int bh = std::min (r, 32);
    const int mh = r - bh;
    // The message label gives up 12 px of its area, leaving space above the buttons (82 becomes 70
    // tall).
    messageLabel.setBounds (ix, top + th + g, iw, mh - std::min (mh, 12));

    const int rowY = top + th + g + mh;
    if (messageForm)
    {
        cancelButton.setBounds ({});
        const int bw = std::min (iw, 84);
        confirmButton.setBounds (ix + iw - bw, rowY, bw, bh);
    }
    else
    {
        // The row is placed from the right: cancel up to 84, then a gap of up to 8, then confirm
        // up to 120. For iw 346: cancel at ix+262, spare 262, confirm 120 wide at ix+134.
        const int cw = std::min (iw, 84);
        cancelButton.setBounds (ix + iw - cw, rowY, cw, bh);
        const int spare = iw - cw;
        const int gap = std::min (spare, 8);
        const int confirmWidth = std::min (spare - gap, 120);
        confirmButton.setBounds (ix + iw - cw - gap - confirmWidth, rowY, confirmWidth, bh);
    }

    // The title's bottom sets where the base class draws the rule.
    setCardGeometry (panel, titleLabel.getBottom());
}

// ---- EditorPopupMovementWatcher ------------------------------------------------------

EditorPopupMovementWatcher::EditorPopupMovementWatcher (juce::Component& editorToWatch,
                                                        std::function<void()> onDismiss)
    : juce::ComponentMovementWatcher (&editorToWatch), editor (editorToWatch),
      dismissCallback (std::move (onDismiss))
{
}

EditorPopupMovementWatcher::~EditorPopupMovementWatcher()
{
    stopTimer();
}

void EditorPopupMovementWatcher::startWatching()
{
    // This position is the reference that editorMoved compares against.
    recordedScreenPosition = editor.getScreenPosition();
    startTimer (watchPeriodMs);
}

bool EditorPopupMovementWatcher::editorMoved() const
{
    return editor.getScreenPosition() != recordedScreenPosition;
}

void EditorPopupMovementWatcher::dismiss()
{
    // The callback runs before the timer stops and the menus close.
    if (dismissCallback)
        dismissCallback();
    stopTimer();
    juce::PopupMenu::dismissAllActiveMenus();
}

// isTimerRunning serves as the watching flag: after dismiss, every event is ignored until
// startWatching runs again.
void EditorPopupMovementWatcher::componentMovedOrResized (bool wasMoved, bool)
{
    // A resize that keeps the top-left corner leaves the menu where it belongs.
    if (isTimerRunning() && wasMoved && editorMoved())
        dismiss();
}

void EditorPopupMovementWatcher::componentPeerChanged()
{
    if (isTimerRunning())
        dismiss();
}

void EditorPopupMovementWatcher::componentVisibilityChanged()
{
    if (isTimerRunning() && !editor.isShowing())
        dismiss();
}

// The poll also catches screen-position changes that no movement callback reported.
void EditorPopupMovementWatcher::timerCallback()
{
    if (editorMoved())
        dismiss();
}
