/*
 * Checks the shared Inter typography: the embedded face for each weight, how a broken set of faces
 * falls back to one platform face, the font and restyle helpers, and the LookAndFeel that
 * redresses stock control fonts, toggles and tooltips. UiTypography::faces() is one shared set,
 * and the helpers below compare font typeface pointers against it, so every weight check is an
 * identity check and not just a name check. Parameterised suites run each weight, each broken
 * candidate set, each stock control and each pointer quadrant through one test body. The image
 * tests draw into transparent ARGB images and compare pixels, or whole pictures rebuilt by hand
 * from the same layout rule.
 */
#include "support/ImageComparison.h"
#include <gtest/gtest.h>

#include "ui/UiTypography.h"

#include "OstrelDelayFonts.h"

#include <cmath>
#include <functional>
#include <sstream>
#include <string>

using UiTypography::Weight;

namespace
{
// Face of a weight from the shared set; a font built on an equal but separate typeface object
// would fail the pointer comparisons against it.
juce::Typeface::Ptr face (Weight weight)
{
    return UiTypography::faces().get (weight);
}

// Style name each embedded face reports for its weight, used both to check getStyle and to name
// the parameterised tests.
const char* weightName (Weight weight)
{
    switch (weight)
    {
    case Weight::regular:
        return "Regular";
    case Weight::medium:
        return "Medium";
    case Weight::semiBold:
        return "SemiBold";
    }
    // A value outside the three listed weights reads as "?" instead of leaving the function
    // without a return.
    return "?";
}

juce::Image blankImage (int width, int height)
{
    // The last argument clears the image, so every pixel starts transparent and anything opaque
    // was drawn by the code under test.
    return juce::Image (juce::Image::ARGB, width, height, true);
}
} // namespace

//==============================================================================
TEST (TypographyFaces, EmbeddedFacesAreUsedInTheirWeightOrder)
{
    const auto& set = UiTypography::faces();

    // The Inter faces are embedded, so the shared set must not be in its fallback state.
    EXPECT_FALSE (set.usingFallback);
    for (auto weight : {Weight::regular, Weight::medium, Weight::semiBold})
    {
        ASSERT_NE (set.get (weight), nullptr);
        EXPECT_EQ (set.get (weight)->getName(), "Inter");
        // Each slot holds the face matching its weight, in the order regular, medium, semi-bold.
        EXPECT_EQ (set.get (weight)->getStyle(), weightName (weight));
    }
    // A second call returns the very same object, so the set is built once and shared.
    EXPECT_EQ (&UiTypography::faces(), &set);
}

TEST (TypographyFaces, OnlyFontFilesBecomeTypefaces)
{
    static const char garbage[] = "not a font at all";
    // Bytes that are not a font give no typeface rather than a broken one, and a null pointer with
    // size zero does the same.
    EXPECT_EQ (UiTypography::typefaceFromFontData (garbage, sizeof (garbage)), nullptr);
    EXPECT_EQ (UiTypography::typefaceFromFontData (nullptr, 0), nullptr);
    // Only the first four bytes of a real font are still refused, so truncated data gives no
    // typeface either.
    EXPECT_EQ (UiTypography::typefaceFromFontData (OstrelDelayFonts::InterMedium_ttf, 4), nullptr);

    // The whole embedded buffer, with its declared size, yields a usable Inter Medium face.
    auto medium = UiTypography::typefaceFromFontData (OstrelDelayFonts::InterMedium_ttf,
                                                      (size_t)OstrelDelayFonts::InterMedium_ttfSize);
    ASSERT_NE (medium, nullptr);
    EXPECT_EQ (medium->getName(), "Inter");
    EXPECT_EQ (medium->getStyle(), "Medium");
}

TEST (TypographyFaces, CompleteInterSetIsKeptSilently)
{
    const std::array<juce::Typeface::Ptr, 3> inter{face (Weight::regular), face (Weight::medium),
                                                   face (Weight::semiBold)};
    std::ostringstream err;

    // buildFaces takes the three candidates in weight order and a stream for its one-line report.
    const auto set = UiTypography::buildFaces (inter, err);

    EXPECT_FALSE (set.usingFallback);
    // A complete Inter set is kept slot for slot, and nothing is written to the stream.
    EXPECT_EQ (set.byWeight, inter);
    EXPECT_TRUE (err.str().empty());
}

namespace
{
// One broken candidate set: a name for the test instance and a function that builds the candidates
// when the test runs rather than during static initialisation.
struct FallbackCase
{
    const char* name;
    std::function<std::array<juce::Typeface::Ptr, 3>()> candidates;
};

// Each case spoils the set a different way (one face missing, all missing, one unreadable, one
// from another family), and every one of them must lead to the same fallback.
const FallbackCase fallbackCases[]{
    {"MissingMedium",
     [] {
         return std::array<juce::Typeface::Ptr, 3>{face (Weight::regular), nullptr, face (Weight::semiBold)};
     }},
    {"AllMissing", [] { return std::array<juce::Typeface::Ptr, 3>{}; }},
    {"UnreadableSemiBold",
     []
     {
         static const char garbage[] = "not a font at all";
         // The garbage buffer gives a null typeface, as checked above, so this case behaves like a
         // missing semi-bold face.
         return std::array<juce::Typeface::Ptr, 3>{
             face (Weight::regular), face (Weight::medium),
             UiTypography::typefaceFromFontData (garbage, sizeof (garbage))};
     }},
    {"OtherFamily",
     []
     {
         // The platform's sans-serif face stands in for a face of another family.
         auto other = juce::Font::getDefaultTypefaceForFont (
             juce::Font (juce::Font::getDefaultSansSerifFontName(), "Regular", 14.0f));
         // Only the regular slot differs; the medium and semi-bold faces are genuine Inter.
         return std::array<juce::Typeface::Ptr, 3>{other, face (Weight::medium), face (Weight::semiBold)};
     }},
};

// Empty fixture that only carries the parameter type for TEST_P.
class TypographyFallback : public testing::TestWithParam<FallbackCase>
{
};
} // namespace

TEST_P (TypographyFallback, OnePlatformFaceServesAllWeightsAndOneLineNamesIt)
{
    std::ostringstream err;
    // candidates() is called here, so each case builds its faces inside the test.
    const auto set = UiTypography::buildFaces (GetParam().candidates(), err);

    EXPECT_TRUE (set.usingFallback);
    ASSERT_NE (set.byWeight[0], nullptr);
    // All three weights share the single fallback face rather than mixing Inter with another
    // family.
    EXPECT_EQ (set.byWeight[1], set.byWeight[0]);
    EXPECT_EQ (set.byWeight[2], set.byWeight[0]);

    const auto family = set.byWeight[0]->getName();
    EXPECT_TRUE (family.isNotEmpty());
    // The fallback never reports itself as Inter, even when two of the three candidates were Inter
    // faces.
    EXPECT_NE (family, "Inter");
    // The report is exactly one newline-terminated line naming the family actually used.
    EXPECT_EQ (err.str(), "Inter unavailable; UI fallback: " + family.toStdString() + "\n");
}

// Each instance is named after its case, so a failure reads as MissingMedium or OtherFamily.
INSTANTIATE_TEST_SUITE_P (BrokenSets, TypographyFallback, testing::ValuesIn (fallbackCases),
                          [] (const auto& info) { return std::string (info.param.name); });

//==============================================================================
namespace
{
class TypographyFontWeight : public testing::TestWithParam<Weight>
{
};
} // namespace

TEST_P (TypographyFontWeight, FontUsesTheFaceOfThatWeightAtThatHeight)
{
    const auto weight = GetParam();

    // Small, middle and large heights, two of them fractional, to show the height is passed
    // through unrounded.
    for (auto height : {8.5f, 11.5f, 21.0f})
    {
        const auto f = UiTypography::font (height, weight);
        EXPECT_FLOAT_EQ (f.getHeight(), height);
        EXPECT_EQ (f.getTypefacePtr(), face (weight));
        EXPECT_EQ (f.getTypefaceName(), "Inter");
        EXPECT_EQ (f.getTypefaceStyle(), weightName (weight));
        // font() leaves the horizontal scale at its normal 1.0.
        EXPECT_FLOAT_EQ (f.getHorizontalScale(), 1.0f);
    }
}

TEST_P (TypographyFontWeight, FontHasTabularDigits)
{
    const auto f = UiTypography::font (12.0f, GetParam());
    // With tabular digits every digit has the same advance, so "1:11" and "8:08", with the same
    // count of digits and colons, measure the same width; with proportional digits the narrow 1s
    // would make the first string shorter.
    EXPECT_FLOAT_EQ (f.getStringWidthFloat ("1:11"), f.getStringWidthFloat ("8:08"));
}

TEST_P (TypographyFontWeight, RestyleKeepsHeightAndHorizontalScale)
{
    const auto weight = GetParam();
    // An unrelated family and a bold italic style, so the check shows restyle swaps the face
    // whatever the original typeface was.
    auto original = juce::Font ("Some Family", "Bold Italic", 17.25f);
    original.setHorizontalScale (0.8f);

    const auto f = UiTypography::restyle (original, weight);

    // Height and horizontal scale survive the restyle while the face becomes that of the chosen
    // weight.
    EXPECT_FLOAT_EQ (f.getHeight(), 17.25f);
    EXPECT_FLOAT_EQ (f.getHorizontalScale(), 0.8f);
    EXPECT_EQ (f.getTypefacePtr(), face (weight));
}

INSTANTIATE_TEST_SUITE_P (ThreeWeights, TypographyFontWeight,
                          testing::Values (Weight::regular, Weight::medium, Weight::semiBold),
                          [] (const auto& info) { return std::string (weightName (info.param)); });

TEST (TypographyOptions, SelectorOneIsSemiBoldAndZeroIsRegular)
{
    const struct
    {
        int selector;
        Weight weight;
    } cases[]{{0, Weight::regular}, {1, Weight::semiBold}};

    for (const auto& c : cases)
    {
        // options takes a height and an integer selector: 0 gives regular and 1 gives semi-bold,
        // and the result must compare equal to font() at that height and weight, not just share
        // its face.
        const auto f = UiTypography::options (12.5f, c.selector);
        EXPECT_EQ (f.getTypefacePtr(), face (c.weight)) << c.selector;
        EXPECT_FLOAT_EQ (f.getHeight(), 12.5f) << c.selector;
        EXPECT_EQ (f, UiTypography::font (12.5f, c.weight)) << c.selector;
    }
}

//==============================================================================
// Each font override returns the stock LookAndFeel_V4 font of that control, at its
// height and horizontal scale, in the weight the table gives.
namespace
{
struct StockFontCase
{
    const char* name;
    Weight weight;
    std::function<juce::Font (juce::LookAndFeel_V4&)> fontOf;
};

// Weights from the override table: medium for buttons, menu bar, combo box and slider popup,
// semi-bold for alert titles and tabs, regular for alert text and popup menus.
const StockFontCase stockFontCases[]{
    {"TextButton", Weight::medium,
     [] (auto& lf)
     {
         juce::TextButton button ("Save");
         button.setSize (80, 26);
         // The button is sized and its height passed, so both look-and-feels compute the font from
         // the same dimensions.
         return lf.getTextButtonFont (button, 26);
     }},
    {"AlertWindowTitle", Weight::semiBold, [] (auto& lf) { return lf.getAlertWindowTitleFont(); }},
    {"AlertWindowMessage", Weight::regular, [] (auto& lf) { return lf.getAlertWindowMessageFont(); }},
    {"AlertWindow", Weight::regular, [] (auto& lf) { return lf.getAlertWindowFont(); }},
    {"PopupMenu", Weight::regular, [] (auto& lf) { return lf.getPopupMenuFont(); }},
    {"MenuBar", Weight::medium,
     [] (auto& lf)
     {
         juce::MenuBarComponent bar;
         // The stock menu bar and combo box fonts follow the component's height, so both
         // look-and-feels must see the same size.
         bar.setSize (300, 22);
         return lf.getMenuBarFont (bar, 0, "File");
     }},
    {"ComboBox", Weight::medium,
     [] (auto& lf)
     {
         juce::ComboBox box;
         box.setSize (120, 24);
         return lf.getComboBoxFont (box);
     }},
    {"SliderPopup", Weight::medium,
     [] (auto& lf)
     {
         juce::Slider slider;
         return lf.getSliderPopupFont (slider);
     }},
    {"TabButton", Weight::semiBold,
     [] (auto& lf)
     {
         juce::TabbedButtonBar bar (juce::TabbedButtonBar::TabsAtTop);
         juce::TabBarButton button ("Tab", bar);
         // The tab font is asked for at a depth of 24 for both look-and-feels.
         return lf.getTabButtonFont (button, 24.0f);
     }},
};

class TypographyStockFont : public testing::TestWithParam<StockFontCase>
{
};
} // namespace

TEST_P (TypographyStockFont, IsRedressedInItsWeight)
{
    const auto& c = GetParam();
    juce::LookAndFeel_V4 stock;
    UiTypography::LookAndFeel typography;

    // The same function runs on the stock look-and-feel and on the typography one, so the stock
    // result fixes the expected height and scale.
    const auto expected = c.fontOf (stock);
    const auto actual = c.fontOf (typography);

    // Only the face changes: the override returns the shared face of the weight the table gives.
    EXPECT_EQ (actual.getTypefacePtr(), face (c.weight));
    EXPECT_FLOAT_EQ (actual.getHeight(), expected.getHeight());
    EXPECT_FLOAT_EQ (actual.getHorizontalScale(), expected.getHorizontalScale());
}

INSTANTIATE_TEST_SUITE_P (Overrides, TypographyStockFont, testing::ValuesIn (stockFontCases),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (TypographyLookAndFeel, TypefaceForFontIsSemiBoldOnlyForTheWordBold)
{
    // Only the word Bold, in any case and also with Italic, maps to semi-bold; SemiBold, ExtraBold
    // and Medium fall to regular, so the match is on the word and not on the substring "bold".
    const struct
    {
        const char* style;
        Weight weight;
    } cases[]{
        {"Bold", Weight::semiBold},     {"bold", Weight::semiBold},  {"Bold Italic", Weight::semiBold},
        {"Regular", Weight::regular},   {"Italic", Weight::regular}, {"SemiBold", Weight::regular},
        {"ExtraBold", Weight::regular}, {"Medium", Weight::regular},
    };
    UiTypography::LookAndFeel lf;

    for (const auto& c : cases)
        EXPECT_EQ (lf.getTypefaceForFont (juce::Font ("Any Family", c.style, 13.0f)), face (c.weight))
            << c.style;
}

TEST (TypographyLookAndFeel, LabelFontKeepsItsWeightAndSize)
{
    // A regular face with a horizontal scale of 0.8, to show getLabelFont keeps a label's own
    // scale.
    auto scaled = UiTypography::font (12.0f, Weight::regular);
    scaled.setHorizontalScale (0.8f);

    // Bold given by style name or by the bold flag becomes semi-bold; a font already on a shared
    // face keeps that weight; a plain default font becomes regular.
    const struct
    {
        const char* name;
        juce::Font labelFont;
        Weight weight;
    } cases[]{
        {"bold style", juce::Font ("Some Family", "Bold", 17.0f), Weight::semiBold},
        {"bold flag", juce::Font (11.0f, juce::Font::bold), Weight::semiBold},
        {"SemiBold face", UiTypography::font (9.5f, Weight::semiBold), Weight::semiBold},
        {"Medium face", UiTypography::font (12.0f, Weight::medium), Weight::medium},
        {"Regular face", scaled, Weight::regular},
        {"plain default font", juce::Font (15.0f), Weight::regular},
    };
    UiTypography::LookAndFeel lf;

    for (const auto& c : cases)
    {
        juce::Label label;
        label.setFont (c.labelFont);
        const auto f = lf.getLabelFont (label);

        // Height and horizontal scale come from the label's font in every case; only the face is
        // replaced.
        EXPECT_EQ (f.getTypefacePtr(), face (c.weight)) << c.name;
        EXPECT_FLOAT_EQ (f.getHeight(), c.labelFont.getHeight()) << c.name;
        EXPECT_FLOAT_EQ (f.getHorizontalScale(), c.labelFont.getHorizontalScale()) << c.name;
    }
}

TEST (TypographyLookAndFeel, TextEditorTextMovesToTheRegularFace)
{
    UiTypography::LookAndFeel lf;
    juce::TextEditor editor;
    editor.setSize (120, 24);
    editor.setFont (juce::Font ("Some Family", "Regular", 16.0f));
    editor.setText ("12.5 ms", false);

    auto image = blankImage (120, 24);
    juce::Graphics g (image);
    // Only the background fill is called, and afterwards the editor itself carries the regular
    // face at its 16 height.
    lf.fillTextEditorBackground (g, 120, 24, editor);

    EXPECT_EQ (editor.getFont().getTypefacePtr(), face (Weight::regular));
    EXPECT_FLOAT_EQ (editor.getFont().getHeight(), 16.0f);
}

TEST (TypographyLookAndFeel, ToggleWidthFitsTheRegularLabelAndTheTick)
{
    UiTypography::LookAndFeel lf;

    // The font size is 0.75 of the height, capped at 15: 12 gives 9, 16 gives 12, 18 gives 13.5,
    // and 30 hits the cap.
    for (auto height : {12, 16, 18, 30})
    {
        juce::ToggleButton button ("Enable line");
        button.setSize (10, height);
        lf.changeToggleButtonWidthToFitText (button);

        const auto fontSize = std::min (15.0f, 0.75f * (float)height);
        const auto textWidth =
            UiTypography::font (fontSize, Weight::regular).getStringWidthFloat ("Enable line");
        // Width is the text width rounded up, plus the tick box of 1.1 times the font size
        // rounded, plus 14; at height 16 the font is 12 and the tick 13.2 rounds to 13, so the
        // width is the text width plus 27.
        const auto expected = (int)std::ceil (textWidth) + juce::roundToInt (1.1f * fontSize) + 14;

        EXPECT_EQ (button.getWidth(), expected) << height;
        // Only the width is changed; the height stays as set.
        EXPECT_EQ (button.getHeight(), height);
    }
}

TEST (TypographyLookAndFeel, ToggleIsTheStockDrawingWithARegularLabel)
{
    for (auto enabled : {true, false})
    {
        UiTypography::LookAndFeel lf;
        juce::ToggleButton button ("Enabled");
        button.setSize (120, 24);
        // Ticked, with white text, and run enabled and disabled, so both the tick state and the
        // dimmed label enter the comparison.
        button.setToggleState (true, juce::dontSendNotification);
        button.setColour (juce::ToggleButton::textColourId, juce::Colours::white);
        button.setEnabled (enabled);

        auto drawn = blankImage (120, 24);
        {
            juce::Graphics g (drawn);
            lf.drawToggleButton (g, button, false, false);
        }

        // The same picture from the rule: tick box at x 4, then the label after it.
        const auto reference = [&] (Weight labelWeight)
        {
            auto image = blankImage (120, 24);
            juce::Graphics g (image);
            // At height 24 the font is min(15, 18) = 15, so the square tick box is 16.5 wide and
            // sits at y 3.75.
            const auto fontSize = std::min (15.0f, 0.75f * 24.0f);
            const auto tick = 1.1f * fontSize;
            lf.drawTickBox (g, button, 4.0f, (24.0f - tick) / 2.0f, tick, tick, true, enabled, false, false);
            g.setColour (juce::Colours::white);
            g.setFont (UiTypography::font (fontSize, labelWeight));
            // A disabled toggle draws its label at half opacity.
            if (!enabled)
                g.setOpacity (0.5f);
            g.drawFittedText ("Enabled",
                              juce::Rectangle<int> (120, 24)
                                  .withTrimmedLeft (juce::roundToInt (tick) + 10)
                                  .withTrimmedRight (2),
                              juce::Justification::centredLeft, 10);
            return image;
        };

        EXPECT_TRUE (sameImages (drawn, reference (Weight::regular))) << enabled;
        // The semi-bold picture must differ, which shows the comparison really depends on the
        // label's weight.
        EXPECT_FALSE (sameImages (drawn, reference (Weight::semiBold))) << enabled;
    }
}

//==============================================================================
namespace
{
const juce::String tipText{"Choose Free or another line's modulation phase."};

// The layout the tooltip rule describes, built here independently of the look-and-feel.
juce::Point<int> expectedTipSize (const juce::String& text)
{
    // Centred 13-point regular text wrapped with balanced line lengths at 400 wide; the colour
    // does not affect the size.
    juce::AttributedString s;
    s.setJustification (juce::Justification::centred);
    s.append (text, UiTypography::font (13.0f, Weight::regular), juce::Colours::black);
    juce::TextLayout layout;
    layout.createLayoutWithBalancedLineLengths (s, 400.0f);
    // The layout's size is truncated to whole pixels before the tests add the padding.
    return {(int)layout.getWidth(), (int)layout.getHeight()};
}

struct PlacementCase
{
    const char* name;
    juce::Point<int> mouse;
    bool leftOfPointer;
    bool abovePointer;
};

// On the 1000 by 800 screen the middle is (500, 400): a pointer right of it puts the tip on its
// left, one below it puts the tip above; the exact centre counts as neither, so the tip goes right
// and below.
const PlacementCase placementCases[]{
    {"RightBelowCentre", {700, 600}, true, true},  {"LeftBelowCentre", {300, 600}, false, true},
    {"RightAboveCentre", {700, 200}, true, false}, {"LeftAboveCentre", {300, 200}, false, false},
    {"AtCentre", {500, 400}, false, false},
};

class TooltipPlacement : public testing::TestWithParam<PlacementCase>
{
};
} // namespace

TEST_P (TooltipPlacement, TipSitsOnTheSideFacingTheMiddle)
{
    const auto& c = GetParam();
    const juce::Rectangle<int> screen (0, 0, 1000, 800);
    UiTypography::LookAndFeel lf;

    const auto size = expectedTipSize (tipText);
    const auto bounds = lf.getTooltipBounds (tipText, c.mouse, screen);

    // The text layout is padded by 14 across and 6 down.
    EXPECT_EQ (bounds.getWidth(), size.x + 14);
    EXPECT_EQ (bounds.getHeight(), size.y + 6);
    // At (700, 600) with tip text width w, x = 700 - w - 26 and the right edge is x + w + 14 =
    // 688, left of the pointer; on the right side the tip starts 24 past the pointer.
    EXPECT_EQ (bounds.getX(), c.leftOfPointer ? c.mouse.x - size.x - 26 : c.mouse.x + 24);
    // Above, y = 600 - h - 12 and the bottom lands at 594; below, the tip starts 6 under the
    // pointer.
    EXPECT_EQ (bounds.getY(), c.abovePointer ? c.mouse.y - size.y - 12 : c.mouse.y + 6);
    EXPECT_EQ (bounds.getRight() < c.mouse.x, c.leftOfPointer);
    EXPECT_EQ (bounds.getBottom() < c.mouse.y, c.abovePointer);
}

INSTANTIATE_TEST_SUITE_P (Quadrants, TooltipPlacement, testing::ValuesIn (placementCases),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (TooltipPlacementLimits, TipIsKeptInsideTheParentArea)
{
    UiTypography::LookAndFeel lf;
    const juce::Rectangle<int> area (0, 0, 300, 200);
    const auto size = expectedTipSize (tipText);
    // Placed right of the pointer it would start at x 164 and run past the 300-wide area; this is
    // confirmed before the real check.
    ASSERT_GT (140 + 24 + size.x + 14, 300); // would stick out on the right

    const auto bounds = lf.getTooltipBounds (tipText, {140, 10}, area);

    EXPECT_TRUE (area.contains (bounds));
    // The tip is pushed left until its right edge meets the area's edge, not flipped to the
    // pointer's left side.
    EXPECT_EQ (bounds.getRight(), 300);
    // The pointer at y 10 is above the middle, so the tip goes below at 10 + 6 = 16, untouched by
    // the clamping.
    EXPECT_EQ (bounds.getY(), 16);
}

TEST (TooltipLayout, LongTextWrapsWithinFourHundred)
{
    // Four copies of a long sentence, far wider than 400 on one line.
    const auto longText = juce::String::repeatedString (
        "Controls MIDI Program Change messages sent directly to Ostrel Delay. ", 4);
    const auto layout = UiTypography::tooltipLayout (longText, juce::Colours::white);
    const auto oneLine = UiTypography::tooltipLayout ("Controls", juce::Colours::white);

    // The wrapped layout stays within 400 wide, so it needs several lines and is taller than a
    // one-word layout.
    EXPECT_LE (layout.getWidth(), 400.0f);
    EXPECT_GT (layout.getNumLines(), 1);
    EXPECT_GT (layout.getHeight(), oneLine.getHeight());
}

TEST (TooltipDrawing, RoundedFrameInTheTooltipColours)
{
    UiTypography::LookAndFeel lf;
    // Three distinct colours, so each pixel probe can tell outline, background and text apart.
    const juce::Colour background (0xff17131d), outline (0xff51415f), text (0xebffffff);
    lf.setColour (juce::TooltipWindow::backgroundColourId, background);
    lf.setColour (juce::TooltipWindow::outlineColourId, outline);
    lf.setColour (juce::TooltipWindow::textColourId, text);

    auto image = blankImage (200, 40);
    {
        juce::Graphics g (image);
        lf.drawTooltip (g, "Tip", 200, 40);
    }

    EXPECT_EQ (image.getPixelAt (100, 0), outline);       // top edge, clear of the corners
    EXPECT_EQ (image.getPixelAt (0, 20), outline);        // left edge
    EXPECT_EQ (image.getPixelAt (100, 2), background);    // inside, above the text
    EXPECT_EQ (image.getPixelAt (10, 20), background);    // inside, left of the text
    EXPECT_LT (image.getPixelAt (0, 0).getAlpha(), 0x80); // rounded corner

    // The text is drawn, centred, in the text colour.
    bool textFound = false;
    // Any bright pixel in x 80 to 119 and y 10 to 29, around the centre of the 200 by 40 tip,
    // counts as drawn text.
    for (int x = 80; x < 120; ++x)
        for (int y = 10; y < 30; ++y)
            textFound = textFound || image.getPixelAt (x, y).getBrightness() > 0.8f;
    EXPECT_TRUE (textFound);
}
