#pragma once

#include "ui/Palette.h"
#include "ui/UiTypography.h"

#include <juce_gui_basics/juce_gui_basics.h>

// Header and dialog text buttons: a gradient pill with an outline, accent-filled while on.
class ControlLookAndFeel : public UiTypography::LookAndFeel
{
  public:
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;

    // Corner size of a button background whose inset rectangle is that high.
    static float cornerSizeFor (float insetHeight);
};

// Overlay buttons: the control style with a SemiBold label sized from the button height.
class DialogButtonLookAndFeel : public ControlLookAndFeel
{
  public:
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
};

// Popup menus of the combo boxes and of the editor's own menus: flat raised surface,
// rounded highlight, a dot for the ticked item.
class PresetPopupLookAndFeel : public ControlLookAndFeel
{
  public:
    PresetPopupLookAndFeel();

    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator,
                            bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                            const juce::String& text, const juce::String& shortcutKeyText,
                            const juce::Drawable* icon, const juce::Colour* itemTextColour) override;
    juce::Font getPopupMenuFont() override;
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;
    juce::PopupMenu::Options getOptionsForComboBoxPopupMenu (juce::ComboBox&, juce::Label&) override;
};

// Horizontal (and vertical) rail sliders with their editable value boxes.
class RailLookAndFeel : public UiTypography::LookAndFeel
{
  public:
    // A slider's value box: the wheel over it neither edits it nor reaches the slider, and
    // accessibility clients see the slider rather than the box.
    class SliderValueLabel : public juce::Label
    {
      public:
        void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
        bool hitTest (int x, int y) override;
        std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
    };

    juce::Font getLabelFont (juce::Label&) override;
    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle,
                           juce::Slider&) override;
    juce::Label* createSliderTextBox (juce::Slider&) override;
    juce::Slider::SliderLayout getSliderLayout (juce::Slider&) override;
};

// Tooltips whose text starts with warningTooltipMarker get an amber warning sign and the
// text after the marker; all others are drawn as plain tooltips.
class WarningTooltipLookAndFeel : public UiTypography::LookAndFeel
{
  public:
    static constexpr const char* warningTooltipMarker = "[warning]";

    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;
};

// The editor's warning boxes (the platform-independent alert windows the framework
// shows): the dialog card of the editor's own overlays, its palette and fonts, title in
// the accent colour, dialog buttons, and the warning sign drawn inside the box.
class AlertLookAndFeel : public DialogButtonLookAndFeel
{
  public:
    AlertLookAndFeel();

    void drawAlertBox (juce::Graphics&, juce::AlertWindow&, const juce::Rectangle<int>& textArea,
                       juce::TextLayout&) override;
    int getAlertWindowButtonHeight() override;

    // The sign's area: inside the column the alert window keeps free for an icon.
    static juce::Rectangle<float> iconArea();
    static constexpr juce::uint32 warningSignArgb = 0xffffc928;
};

// Shared instances, created on first use and kept until the process ends; components
// must drop them (setLookAndFeel (nullptr)) before they are destroyed.
ControlLookAndFeel& getControlLookAndFeel();
DialogButtonLookAndFeel& getDialogButtonLookAndFeel();
PresetPopupLookAndFeel& getPresetPopupLookAndFeel();
AlertLookAndFeel& getAlertLookAndFeel();

// Styling helpers that put a control into the editor's style.
void configureHeaderButton (juce::TextButton&);
void configureDialogButton (juce::TextButton&);
void configureHeaderComboBox (juce::ComboBox&);
void configureSectionLabel (juce::Label&, const juce::String& text);
