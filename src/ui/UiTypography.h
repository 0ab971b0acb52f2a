#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <ostream>

// Every piece of editor text is set in one of three embedded Inter weights, so the look
// does not depend on the fonts installed on the user's machine.
namespace UiTypography
{
// Values are indexes into Faces.
enum class Weight : int
{
    regular = 0,
    medium = 1,
    semiBold = 2
};

// The typeface set shared by the whole process, indexed by Weight.
struct Faces
{
    std::array<juce::Typeface::Ptr, 3> byWeight;
    bool usingFallback = false;

    juce::Typeface::Ptr get (Weight weight) const { return byWeight[(size_t)weight]; }
};

// A typeface from the bytes of a TrueType/OpenType file, or null when the block is not
// one (checked before JUCE sees it).
juce::Typeface::Ptr typefaceFromFontData (const void* data, size_t size);

// Builds a set from three candidate faces (Regular, Medium, SemiBold). When any is
// missing or is not of the family "Inter", every weight gets the platform's face for
// "Arial" (its default sans-serif face where the platform has no such family) and one
// line naming it goes to errorStream.
Faces buildFaces (const std::array<juce::Typeface::Ptr, 3>& candidates, std::ostream& errorStream);

// The process-wide set, built from the embedded faces on first use (thread-safe) and
// kept until exit; the fallback line goes to standard error.
const Faces& faces();

// The one way editor code obtains a font. Tabular figures are baked into the embedded
// faces (JUCE 7 cannot switch OpenType features on), so every font here has them.
juce::Font font (float height, Weight weight);

// JUCE 7 has no FontOptions; a Font built from the typeface, its style and the height is
// what JUCE 7 uses in their place. Selector 1 (or above) selects SemiBold, anything else
// Regular; the Medium face is not reachable here.
juce::Font options (float height, int weightSelector);

// font() for that weight at the given font's height, keeping its horizontal scale.
juce::Font restyle (const juce::Font& font, Weight weight);

// JUCE 7 draws a character that a typeface lacks as an empty box and has no automatic
// fallback. This is the small adapter in its place: the font itself when its typeface has
// every character of the text, otherwise a platform face at the same size and
// horizontal scale (bold for a SemiBold font) that has them, or the most of them. The
// choice is made once per set of missing characters and kept for the process. Text
// the embedded faces cover, which is nearly all of it, keeps them.
juce::Font fontForText (const juce::Font& font, const juce::String& text);

// Whether the typeface has a glyph of its own (not the empty box) for every character of
// the text; white space and control characters always count as covered.
bool typefaceCovers (juce::Typeface& face, const juce::String& text);

// The attributed, centred layout of a tooltip text: Regular 13 in the given colour,
// balanced lines no wider than 400.
juce::TextLayout tooltipLayout (const juce::String& text, juce::Colour colour);

// Base of every look-and-feel of the editor: redresses each stock font into one of the
// three weights and draws the tooltips.
class LookAndFeel : public juce::LookAndFeel_V4
{
  public:
    LookAndFeel() = default;

    juce::Typeface::Ptr getTypefaceForFont (const juce::Font&) override;

    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool shouldDrawButtonAsHighlighted,
                           bool shouldDrawButtonAsDown) override;
    void changeToggleButtonWidthToFitText (juce::ToggleButton&) override;

    juce::Font getAlertWindowTitleFont() override;
    juce::Font getAlertWindowMessageFont() override;
    juce::Font getAlertWindowFont() override;

    void fillTextEditorBackground (juce::Graphics&, int width, int height, juce::TextEditor&) override;

    juce::Font getPopupMenuFont() override;
    juce::Font getMenuBarFont (juce::MenuBarComponent&, int itemIndex, const juce::String& itemText) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    juce::Font getLabelFont (juce::Label&) override;
    juce::Font getSliderPopupFont (juce::Slider&) override;

    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                           juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;

    juce::Font getTabButtonFont (juce::TabBarButton&, float height) override;

    // Toggle-button label size for a button of that height: min(15, 0.75 x height).
    static float toggleFontSize (int buttonHeight);

  protected:
    // The tooltip colour for id, or black when this look-and-feel defines none.
    juce::Colour tooltipColour (int colourId) const;
    // Rounded background and inset outline shared by every tooltip drawing.
    void drawTooltipFrame (juce::Graphics&, int width, int height) const;

  private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LookAndFeel)
};
} // namespace UiTypography
