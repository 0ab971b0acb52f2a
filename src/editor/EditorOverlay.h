#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <utility>

// What the editor's in-window dialogs share: the overlay covers the editor and darkens
// it, a card in its centre holds the controls, and while it is visible it has the
// keyboard. It takes the focus when it appears and takes it back whenever the editor's
// window regains the focus with it somewhere else (a window manager hands the focus
// back to the control last clicked, not to the dialog); Escape cancels, Return reaches
// the focused control, whose own handling confirms.
class EditorOverlay : public juce::Component, private juce::Timer
{
  public:
    // The card's drawing; the two dialogs differ only in these.
    struct CardLook
    {
        juce::uint8 shadeAlpha; // black over the editor
        juce::Colour fill;
        juce::Colour outline;
        float cornerSize;
        juce::Colour rule; // the line under the title
        int ruleInset;     // from the card's left and right edges
        int ruleGap;       // below the title's bottom
    };

    ~EditorOverlay() override;

    // Escape without modifiers cancels and is consumed; every other key passes on.
    bool keyPressed (const juce::KeyPress& key) override;
    // For a key that reached the editor from one of its own controls while this overlay
    // is visible (the focus had not yet moved in): Escape cancels, Return confirms.
    bool handleKeyFromEditor (const juce::KeyPress& key);

    void paint (juce::Graphics& g) override;

    juce::Rectangle<int> getCardBounds() const noexcept { return card; }

    // How often the focus is checked while the overlay is visible.
    static constexpr int focusCheckPeriodMs = 50;

  protected:
    EditorOverlay (const juce::String& componentName, CardLook cardLook);

    // The centred card: at most maxWidth x maxHeight, leaving margin pixels of darkened
    // editor on each side, never smaller than 1 x 1 however small the overlay.
    static juce::Rectangle<int> centredCard (int width, int height, int margin, int maxWidth, int maxHeight);

    // The column of a form dialog's card: content 24 px in from the sides and 20 px from
    // the top and bottom. Each row taken is cut to what is left of the card, so a small
    // window squeezes the rows instead of spilling them over the card's edge.
    class CardColumn
    {
      public:
        explicit CardColumn (juce::Rectangle<int> cardBounds);
        // The next row's top and height.
        std::pair<int, int> take (int wanted);
        // The title and, below it, the subtitle every form dialog opens with.
        void placeHeading (juce::Component& title, juce::Component& subtitle);
        // Confirm and cancel on the card's bottom edge, 20 px in, cancel at the right.
        void placeButtons (juce::Component& confirm, juce::Component& cancel, int rowHeight) const;

        const int x;
        const int width;

      private:
        const juce::Rectangle<int> card;
        int y;
        int remaining;
    };

    // Called by resized with the card and the bottom of the title label.
    void setCardGeometry (juce::Rectangle<int> cardBounds, int titleBottom);

    // Makes the overlay visible above its siblings, lays it out and, when it is on
    // screen, gives the keyboard to its default control.
    void present();

    virtual void cancelFromKeyboard() = 0;
    virtual void confirmFromKeyboard() = 0;
    // Gives the keyboard to the control that Return should act on; initial is true when
    // the overlay has just appeared.
    virtual void focusDefaultControl (bool initial) = 0;

    void visibilityChanged() override;
    void focusGained (FocusChangeType cause) override;

  private:
    void timerCallback() override;
    void takeFocusIfWindowHasIt();

    CardLook look;
    juce::Rectangle<int> card;
    int ruleY = 0;

    JUCE_DECLARE_NON_COPYABLE (EditorOverlay)
};
