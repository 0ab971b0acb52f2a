/*
 * EditorOverlay is the shared base for the editor's modal cards. A subclass's resized reports the
 * card and the title bottom through setCardGeometry, and paint draws the shade, the card and the
 * rule from those values. present shows the overlay, lays it out and focuses the default control.
 * While it is visible, a 50 ms timer hands the keyboard back to the default control whenever the
 * window holds the focus but the overlay's subtree does not, and focusGained redirects focus that
 * lands on the overlay itself. Escape and Return reach the subclass through cancelFromKeyboard and
 * confirmFromKeyboard.
 */
#include "EditorOverlay.h"

#include <algorithm>

namespace
{
bool isPlainKey (const juce::KeyPress& key, int keyCode)
{
    // Any modifier disqualifies the key, so Shift+Escape passes on.
    return key.getKeyCode() == keyCode && !key.getModifiers().isAnyModifierKeyDown();
}

// Leaves margin on both sides; an overlay too small for that still gets a one-pixel
// card rather than a negative one.
int cardExtent (int available, int margin, int largest)
{
    // With a margin of 20 and a largest size of 390, an available 100 gives 60 and an available 41
    // gives 1.
    return available <= 2 * margin + 1 ? 1 : std::min (available - 2 * margin, largest);
}
} // namespace

EditorOverlay::EditorOverlay (const juce::String& componentName, CardLook cardLook) : look (cardLook)
{
    setName (componentName);
    // Clicks on the darkened area stop here and never reach the editor controls beneath.
    setInterceptsMouseClicks (true, true);
    setWantsKeyboardFocus (true);
    // Keyboard focus traversal is scoped to the overlay's own children.
    setFocusContainerType (juce::Component::FocusContainerType::keyboardFocusContainer);
}

EditorOverlay::~EditorOverlay()
{
    stopTimer();
}

juce::Rectangle<int> EditorOverlay::centredCard (int width, int height, int margin, int maxWidth,
                                                 int maxHeight)
{
    const int w = cardExtent (width, margin, maxWidth);
    const int h = cardExtent (height, margin, maxHeight);
    // Integer halving puts any odd leftover pixel on the right or the bottom.
    return {(width - w) / 2, (height - h) / 2, w, h};
}

EditorOverlay::CardColumn::CardColumn (juce::Rectangle<int> cardBounds)
    : x (cardBounds.getX() + 24), width (std::max (cardBounds.getWidth() - 48, 0)), card (cardBounds),
      y (cardBounds.getY() + 20), remaining (std::max (cardBounds.getHeight() - 40, 0))
{
}

std::pair<int, int> EditorOverlay::CardColumn::take (int wanted)
{
    // Once remaining runs out, later rows get zero height at the current y.
    const int h = std::min (wanted, remaining);
    const int top = y;
    y += h;
    remaining -= h;
    return {top, h};
}

void EditorOverlay::CardColumn::placeHeading (juce::Component& title, juce::Component& subtitle)
{
    // The heading is a 28 px title, a 14 px spacer and a 22 px subtitle.
    const auto [titleY, titleH] = take (28);
    title.setBounds (x, titleY, width, titleH);
    take (14);
    const auto [subtitleY, subtitleH] = take (22);
    subtitle.setBounds (x, subtitleY, width, subtitleH);
}

void EditorOverlay::CardColumn::placeButtons (juce::Component& confirm, juce::Component& cancel,
                                              int rowHeight) const
{
    // Buttons sit on the card's bottom edge, whatever rows were taken: cancel up to 92 at the
    // right, an 8 px gap, then confirm up to 110.
    const int buttonHeight = std::min (rowHeight, std::max (0, card.getHeight() - 40));
    const int buttonY = card.getBottom() - 20 - buttonHeight;
    const int cancelWidth = std::min (width, 92);
    cancel.setBounds (x + width - cancelWidth, buttonY, cancelWidth, buttonHeight);
    const int available = std::max (0, width - cancelWidth - 8);
    const int confirmWidth = std::min (available, 110);
    confirm.setBounds (x + width - cancelWidth - 8 - confirmWidth, buttonY, confirmWidth, buttonHeight);
}

void EditorOverlay::setCardGeometry (juce::Rectangle<int> cardBounds, int titleBottom)
{
    card = cardBounds;
    ruleY = titleBottom + look.ruleGap;
}

void EditorOverlay::present()
{
    // The overlay becomes visible before toFront, and resized is called directly because showing
    // it does not trigger a resize. Focus is given only when the overlay is on screen.
    setVisible (true);
    toFront (false);
    resized();
    if (isShowing())
        focusDefaultControl (true);
}

bool EditorOverlay::keyPressed (const juce::KeyPress& key)
{
    // Only Escape is handled here; Return goes to the focused control.
    if (isPlainKey (key, juce::KeyPress::escapeKey))
    {
        cancelFromKeyboard();
        return true;
    }
    return false;
}

bool EditorOverlay::handleKeyFromEditor (const juce::KeyPress& key)
{
    // A hidden overlay consumes no keys.
    if (!isVisible())
        return false;
    if (isPlainKey (key, juce::KeyPress::escapeKey))
    {
        cancelFromKeyboard();
        return true;
    }
    if (isPlainKey (key, juce::KeyPress::returnKey))
    {
        confirmFromKeyboard();
        return true;
    }
    return false;
}

void EditorOverlay::visibilityChanged()
{
    // The focus timer runs only while the overlay is visible.
    if (isVisible())
        startTimer (focusCheckPeriodMs);
    else
        stopTimer();
}

void EditorOverlay::focusGained (FocusChangeType)
{
    // A click on the darkened area focuses the overlay itself, where Return would do
    // nothing: the default control takes it over.
    if (isVisible() && hasKeyboardFocus (false))
        focusDefaultControl (false);
}

void EditorOverlay::timerCallback()
{
    // A tick can arrive after hiding, so the timer stops itself.
    if (!isVisible())
    {
        stopTimer();
        return;
    }
    takeFocusIfWindowHasIt();
}

void EditorOverlay::takeFocusIfWindowHasIt()
{
    // Only ever within our own window: the focus is never pulled from another
    // application while the overlay waits.
    auto* peer = getPeer();
    // hasKeyboardFocus(true) counts focus held by any child, so a control inside the overlay keeps
    // it.
    if (isShowing() && peer != nullptr && peer->isFocused() && !hasKeyboardFocus (true))
        focusDefaultControl (false);
}

void EditorOverlay::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black.withAlpha (look.shadeAlpha));

    const auto c = card.toFloat();
    // The half-pixel inset keeps the one-pixel outline inside the card on whole pixels.
    const juce::Rectangle<float> inset{c.getX() + 0.5f, c.getY() + 0.5f, std::max (c.getWidth() - 1.0f, 0.0f),
                                       std::max (c.getHeight() - 1.0f, 0.0f)};
    g.setColour (look.fill);
    g.fillRoundedRectangle (inset, look.cornerSize);
    g.setColour (look.outline);
    g.drawRoundedRectangle (inset, look.cornerSize, 1.0f);

    // The rule is drawn only when the card is wider than both insets.
    if (card.getWidth() > 2 * look.ruleInset)
    {
        g.setColour (look.rule);
        g.fillRect (card.getX() + look.ruleInset, ruleY, card.getWidth() - 2 * look.ruleInset, 1);
    }
}
