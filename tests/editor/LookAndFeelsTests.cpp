/*
 * Checks the editor's palette and its look-and-feel classes. Most tests draw into blank ARGB
 * images and read pixels back, comparing them with colours recomputed from the same rules,
 * allowing a small per-channel tolerance for antialiasing. Helpers at the top build images,
 * compare colours and find the most opaque pixel. Each section then covers one class: control
 * buttons, dialog buttons, the preset popup menu, linear-slider rails and their value boxes,
 * warning tooltips, and the styling helpers that attach the shared instances. The static_asserts
 * fix the inheritance between these classes.
 */
#include "support/ImageComparison.h"
#include <gtest/gtest.h>

#include "ui/LookAndFeels.h"

#include <cstdlib>
#include <functional>
#include <string>
#include <type_traits>

using UiTypography::Weight;

namespace
{
// Cleared to transparent, so any non-transparent pixel was drawn by the code under test.
juce::Image blankImage (int width, int height)
{
    return juce::Image (juce::Image::ARGB, width, height, true);
}

juce::Colour alpha (juce::Colour colour, int alphaByte)
{
    return colour.withAlpha ((juce::uint8)alphaByte);
}

// Antialiasing and gradient tables leave a few units of rounding in each channel.
testing::AssertionResult near (juce::Colour actual, juce::Colour expected, int tolerance = 3)
{
    // Each channel, alpha included, may differ by at most tolerance units; the default of 3
    // absorbs rounding.
    const auto close = [tolerance] (int a, int b) { return std::abs (a - b) <= tolerance; };

    if (close (actual.getAlpha(), expected.getAlpha()) && close (actual.getRed(), expected.getRed()) &&
        close (actual.getGreen(), expected.getGreen()) && close (actual.getBlue(), expected.getBlue()))
        return testing::AssertionSuccess();

    // The failure message names both colours, so the mismatching channel is visible.
    return testing::AssertionFailure()
           << "pixel " << actual.toString() << ", expected " << expected.toString();
}

bool isTransparent (juce::Colour c)
{
    return c.getAlpha() == 0;
}

juce::Colour mostOpaquePixel (const juce::Image& image)
{
    // The default Colour is transparent black, and it stays the result if no pixel has an alpha
    // above 0.
    juce::Colour best;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > best.getAlpha())
                best = image.getPixelAt (x, y);
    return best;
}

juce::Typeface::Ptr face (Weight weight)
{
    // The shared typeface for a weight; fonts are compared against it by pointer.
    return UiTypography::faces().get (weight);
}
} // namespace

//==============================================================================
static_assert (std::is_base_of_v<UiTypography::LookAndFeel, ControlLookAndFeel>);
// Dialog and popup classes build on the control class, while rails and warning tooltips build only
// on the typography base.
static_assert (std::is_base_of_v<ControlLookAndFeel, DialogButtonLookAndFeel>);
static_assert (std::is_base_of_v<ControlLookAndFeel, PresetPopupLookAndFeel>);
static_assert (std::is_base_of_v<UiTypography::LookAndFeel, RailLookAndFeel>);
static_assert (std::is_base_of_v<UiTypography::LookAndFeel, WarningTooltipLookAndFeel>);
// The value box is a Label, so createSliderTextBox can return it.
static_assert (std::is_base_of_v<juce::Label, RailLookAndFeel::SliderValueLabel>);

TEST (Palette, NamedColoursHaveTheirArgbValues)
{
    const struct
    {
        const char* name;
        juce::Colour colour;
        juce::uint32 argb;
    } cases[]{
        {"black", blackColour, 0xff020407},
        {"background", backgroundColour, 0xff07090e},
        {"panel", panelColour, 0xff0e1219},
        {"panelDark", panelDarkColour, 0xff080b10},
        {"selectedPanel", selectedPanelColour, 0xff11141e},
        {"outline", outlineColour, 0xff2b313b},
        {"accent", accentColour, 0xff8e53ff},
        {"accentDim", accentDimColour, 0xff533782},
        {"text", textColour, 0xffeef0f5},
        {"mutedText", mutedTextColour, 0xff9a9ea7},
        {"disabledText", disabledTextColour, 0xff6c707a},
        {"enabledDot", enabledDotColour, 0xff58da80},
        {"fieldWarm", fieldWarmColour, 0xffffd18a},
        {"connect", connectColour, 0xff9bbcff},
        {"group", groupColour, 0xffcbb5ff},
        {"valueWell", valueWellColour, 0xff030509},
        {"controlInset", controlInsetColour, 0xff06090d},
        {"workspaceSurface", workspaceSurfaceColour, 0xff06080d},
        {"sectionSurface", sectionSurfaceColour, 0xff08090f},
        {"raisedSurface", raisedSurfaceColour, 0xff0c0d14},
        {"selectedWash", selectedWashColour, 0xff291c3d},
        {"disabledDot", disabledDotColour, 0xffe84b59},
        {"midiPcOffActivityDot", midiPcOffActivityDotColour, 0xff848a94},
    };

    // Exact ARGB values: any change to the palette must be repeated here.
    for (const auto& c : cases)
        EXPECT_EQ (c.colour.getARGB(), c.argb) << c.name;
}

TEST (SharedLookAndFeels, AccessorsReturnOneInstanceEach)
{
    // The same address on repeated calls: each accessor hands out one shared instance.
    EXPECT_EQ (&getControlLookAndFeel(), &getControlLookAndFeel());
    EXPECT_EQ (&getDialogButtonLookAndFeel(), &getDialogButtonLookAndFeel());
    EXPECT_EQ (&getPresetPopupLookAndFeel(), &getPresetPopupLookAndFeel());

    // Cast to the common base so that the different look-and-feel types are compared as the same
    // pointer type.
    EXPECT_NE (static_cast<juce::LookAndFeel*> (&getControlLookAndFeel()),
               static_cast<juce::LookAndFeel*> (&getDialogButtonLookAndFeel()));
    EXPECT_NE (static_cast<juce::LookAndFeel*> (&getControlLookAndFeel()),
               static_cast<juce::LookAndFeel*> (&getPresetPopupLookAndFeel()));
}

//==============================================================================
TEST (ControlButtonBackground, CornerFollowsTheInsetHeightUpToSeven)
{
    const struct
    {
        int buttonHeight;
        float corner;
    } cases[]{{20, 5.55f}, {40, 7.0f}, {10, 2.55f}, {25, 7.0f}};

    // The argument is the inset height, the button height minus 1.5. The cases fit min(0.3 ×
    // inset, 7): a height of 20 gives 18.5 × 0.3 = 5.55 and 10 gives 2.55, while 40 and 25 (7.05)
    // hit the cap of 7.
    for (const auto& c : cases)
        EXPECT_NEAR (ControlLookAndFeel::cornerSizeFor ((float)c.buttonHeight - 1.5f), c.corner, 1.0e-5f)
            << c.buttonHeight;
}

namespace
{
struct BackgroundCase
{
    const char* name;
    bool toggled, highlighted, down;
};

// Every combination of the three flags except toggled with both down and highlighted.
const BackgroundCase backgroundCases[]{
    {"Plain", false, false, false},
    {"Highlighted", false, true, false},
    {"Down", false, false, true},
    {"DownAndHighlighted", false, true, true},
    {"Toggled", true, false, false},
    {"ToggledDown", true, false, true},
    {"ToggledHighlighted", true, true, false},
};

class ControlButtonBackgroundGradient : public testing::TestWithParam<BackgroundCase>
{
};
} // namespace

TEST_P (ControlButtonBackgroundGradient, FillsTheVerticalGradientOfItsBaseColour)
{
    const auto& c = GetParam();
    // An arbitrary base colour, used only when the button is not toggled.
    const juce::Colour given (0xff405068);
    ControlLookAndFeel lf;
    juce::TextButton button ("Save");
    button.setSize (100, 40);
    button.setToggleState (c.toggled, juce::dontSendNotification);

    auto image = blankImage (100, 40);
    {
        juce::Graphics g (image);
        lf.drawButtonBackground (g, button, given, c.highlighted, c.down);
    }

    // The rule, step by step.
    auto base = c.toggled ? alpha (accentColour, 0xad) : given;
    // Down takes precedence: a button that is both down and highlighted brightens by 0.1 only.
    if (c.down)
        base = base.brighter (0.1f);
    else if (c.highlighted)
        base = base.brighter (0.06f);
    // Toggled buttons get a flatter gradient: +0.08 / -0.12 against +0.04 / -0.2.
    const auto top = base.brighter (c.toggled ? 0.08f : 0.04f);
    const auto bottom = base.darker (c.toggled ? 0.12f : 0.2f);
    // The inset starts 0.75 below the top, half of the 1.5 taken off the height.
    const auto insetHeight = 40.0f - 1.5f;

    for (auto y : {4, 12, 20, 28, 35})
    {
        // The pixel centre's position within the inset. For y = 20: (20.5 - 0.75) / 38.5 ≈ 0.513
        // of the way from top to bottom.
        const auto proportion = ((float)y + 0.5f - 0.75f) / insetHeight;
        // Column 50 is the middle of the button, away from the corners and the side outline.
        EXPECT_TRUE (near (image.getPixelAt (50, y), top.interpolatedWith (bottom, proportion), 4))
            << "row " << y;
    }
}

INSTANTIATE_TEST_SUITE_P (States, ControlButtonBackgroundGradient, testing::ValuesIn (backgroundCases),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (ControlButtonBackground, OutlineTurnsToTheBrightenedAccentWhenToggled)
{
    ControlLookAndFeel lf;

    for (auto toggled : {false, true})
    {
        juce::TextButton button ("Save");
        button.setSize (100, 30);
        button.setToggleState (toggled, juce::dontSendNotification);

        auto image = blankImage (100, 30);
        {
            juce::Graphics g (image);
            // Black both under the button and as its colour, so the edge pixel is mostly the
            // outline colour.
            g.fillAll (juce::Colours::black);
            lf.drawButtonBackground (g, button, juce::Colours::black, false, false);
        }

        // The top edge at mid-width is mostly outline: accent brightened (blue far above
        // green) when toggled, the grey outline otherwise.
        const auto edge = image.getPixelAt (50, 0);
        // Brightened accent keeps blue more than 60 above green; the grey outline keeps the two
        // within 16.
        if (toggled)
            EXPECT_GT ((int)edge.getBlue() - (int)edge.getGreen(), 60) << edge.toString();
        else
            EXPECT_LT (std::abs ((int)edge.getBlue() - (int)edge.getGreen()), 16) << edge.toString();
    }
}

TEST (ControlButtonBackground, NothingIsDrawnWithoutAnInsetArea)
{
    ControlLookAndFeel lf;
    juce::TextButton button;
    // A width of 1 leaves no positive inset width once 1.5 is taken off, so nothing may be drawn.
    button.setSize (1, 30);

    auto image = blankImage (4, 30);
    {
        juce::Graphics g (image);
        lf.drawButtonBackground (g, button, juce::Colours::white, false, false);
    }

    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 4; ++x)
            ASSERT_TRUE (isTransparent (image.getPixelAt (x, y)));
}

//==============================================================================
namespace
{
struct ButtonTextCase
{
    const char* name;
    bool enabled, parentEnabled, toggled;
    juce::Colour expected;
};

// Distinct pure red and green text colours show which of the two the drawing picked.
const juce::Colour offText (0xffff2020), onText (0xff20ff20);

// Alpha is 0xf0 for enabled buttons and 0x66 when either the button or its parent is disabled; the
// colour follows the toggle state.
const ButtonTextCase buttonTextCases[]{
    {"EnabledOff", true, true, false, alpha (offText, 0xf0)},
    {"EnabledOn", true, true, true, alpha (onText, 0xf0)},
    {"DisabledOff", false, true, false, alpha (offText, 0x66)},
    {"DisabledByParentOn", true, false, true, alpha (onText, 0x66)},
};

class ControlButtonText : public testing::TestWithParam<ButtonTextCase>
{
};
} // namespace

TEST_P (ControlButtonText, UsesTheToggleStateColourAndEnablementAlpha)
{
    const auto& c = GetParam();
    ControlLookAndFeel lf;
    juce::Component parent;
    juce::TextButton button ("MW");
    // The button must be a child so that disabling the parent disables it too.
    parent.addAndMakeVisible (button);
    button.setBounds (0, 0, 100, 40);
    button.setColour (juce::TextButton::textColourOffId, offText);
    button.setColour (juce::TextButton::textColourOnId, onText);
    button.setToggleState (c.toggled, juce::dontSendNotification);
    button.setEnabled (c.enabled);
    parent.setEnabled (c.parentEnabled);

    auto image = blankImage (100, 40);
    {
        juce::Graphics g (image);
        lf.drawButtonText (g, button, false, false);
    }

    // The most opaque pixel is a solid glyph pixel, so its colour is the text colour itself.
    EXPECT_TRUE (near (mostOpaquePixel (image), c.expected));
    // Alpha is compared exactly, so a wrong enablement alpha cannot hide within the tolerance.
    EXPECT_EQ (mostOpaquePixel (image).getAlpha(), c.expected.getAlpha());
}

INSTANTIATE_TEST_SUITE_P (States, ControlButtonText, testing::ValuesIn (buttonTextCases),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (ControlButtonText, StaysInsideTheTextArea)
{
    ControlLookAndFeel lf;
    // Text far too long for 60 pixels, forcing it against the edges of the text area.
    juce::TextButton button ("A very long button text that cannot possibly fit on one line");
    button.setSize (60, 30);
    button.setColour (juce::TextButton::textColourOffId, juce::Colours::white);

    auto image = blankImage (60, 30);
    {
        juce::Graphics g (image);
        lf.drawButtonText (g, button, false, false);
    }

    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 60; ++x)
        {
            // Margins of eight pixels on both sides must stay empty whatever the text.
            if (x < 8 || x >= 52)
            {
                ASSERT_TRUE (isTransparent (image.getPixelAt (x, y))) << x << ", " << y;
            }
        }
}

TEST (ControlButtonFont, IsTheStockTextButtonFontInMedium)
{
    ControlLookAndFeel lf;
    juce::LookAndFeel_V4 stock;

    for (auto height : {16, 24, 30, 40})
    {
        juce::TextButton button ("Load");
        button.setSize (80, height);
        const auto f = lf.getTextButtonFont (button, height);

        EXPECT_EQ (f.getTypefacePtr(), face (Weight::medium)) << height;
        // The height matches what LookAndFeel_V4 gives; only the face differs.
        EXPECT_FLOAT_EQ (f.getHeight(), stock.getTextButtonFont (button, height).getHeight()) << height;
    }
}

TEST (DialogButtonFont, IsSemiBoldAtClampedFiftyEightPercentOfTheHeight)
{
    const struct
    {
        int buttonHeight;
        float fontHeight;
    } cases[]{{30, 13.5f}, {12, 10.0f}, {20, 11.6f}, {23, 13.34f}, {17, 10.0f}, {60, 13.5f}};
    DialogButtonLookAndFeel lf;

    for (const auto& c : cases)
    {
        juce::TextButton button ("OK");
        button.setSize (80, c.buttonHeight);
        const auto f = lf.getTextButtonFont (button, c.buttonHeight);

        EXPECT_EQ (f.getTypefacePtr(), face (Weight::semiBold)) << c.buttonHeight;
        EXPECT_NEAR (f.getHeight(), c.fontHeight, 1.0e-4f) << c.buttonHeight;
    }
}

TEST (DialogButtonFont, IsWhatItsButtonTextIsDrawnWith)
{
    juce::TextButton button ("Replace");
    button.setSize (100, 30);
    button.setColour (juce::TextButton::textColourOffId, juce::Colours::white);

    const auto render = [&] (juce::LookAndFeel& lf)
    {
        auto image = blankImage (100, 30);
        juce::Graphics g (image);
        lf.drawButtonText (g, button, false, false);
        return image;
    };

    // Rendering that differs from the control look-and-feel shows the dialog font is used when
    // drawing, not only reported.
    EXPECT_FALSE (sameImages (render (getDialogButtonLookAndFeel()), render (getControlLookAndFeel())));
}

//==============================================================================
TEST (PresetPopup, SetsTheMenuColours)
{
    const struct
    {
        int id;
        juce::Colour colour;
    } cases[]{
        {juce::PopupMenu::backgroundColourId, raisedSurfaceColour},
        {juce::PopupMenu::textColourId, textColour},
        {juce::PopupMenu::headerTextColourId, mutedTextColour},
        {juce::PopupMenu::highlightedBackgroundColourId, alpha (accentDimColour, 0xd1)},
        {juce::PopupMenu::highlightedTextColourId, textColour},
    };
    PresetPopupLookAndFeel lf;

    // The colours are set on the look-and-feel itself, not on a component.
    for (const auto& c : cases)
        EXPECT_EQ (lf.findColour (c.id), c.colour) << c.id;
}

TEST (PresetPopup, BackgroundIsRaisedSurfaceWithAnOutline)
{
    PresetPopupLookAndFeel lf;
    auto image = blankImage (120, 60);
    {
        juce::Graphics g (image);
        lf.drawPopupMenuBackground (g, 120, 60);
    }

    // Edge pixels are the surface with the outline at alpha 0xf2 laid over it.
    const auto edge = raisedSurfaceColour.overlaidWith (alpha (outlineColour, 0xf2));
    EXPECT_EQ (image.getPixelAt (60, 30), raisedSurfaceColour);
    EXPECT_TRUE (near (image.getPixelAt (0, 30), edge, 1));
    EXPECT_TRUE (near (image.getPixelAt (119, 30), edge, 1));
    EXPECT_TRUE (near (image.getPixelAt (60, 0), edge, 1));
    EXPECT_TRUE (near (image.getPixelAt (60, 59), edge, 1));
    // The outline is one pixel wide: x = 1 is already plain surface.
    EXPECT_EQ (image.getPixelAt (1, 30), raisedSurfaceColour);
}

namespace
{
// Draws one item into a fresh image. The four flags go to the framework parameters of the same
// names, with no sub-menu, shortcut, icon or text colour.
juce::Image drawItem (PresetPopupLookAndFeel& lf, juce::Rectangle<int> area, bool separator, bool active,
                      bool highlighted, bool ticked, const juce::String& text, int imageWidth = 240,
                      int imageHeight = 60)
{
    auto image = blankImage (imageWidth, imageHeight);
    juce::Graphics g (image);
    lf.drawPopupMenuItem (g, area, separator, active, highlighted, ticked, false, text, {}, nullptr, nullptr);
    return image;
}
} // namespace

TEST (PresetPopupItem, SeparatorIsAOnePixelLineTwentyShorterThanTheMenu)
{
    PresetPopupLookAndFeel lf;
    // An item at (5, 20), 220 by 10. The line should run from x = 15 to 214, 10 in from each side
    // for 200 pixels, on the middle row y = 20 + 10 / 2 = 25.
    const juce::Rectangle<int> area (5, 20, 220, 10);
    // All flags are set and text is given, showing that a separator ignores them.
    const auto image = drawItem (lf, area, true, true, true, true, "ignored");
    const auto lineColour = alpha (outlineColour, 0x8c);

    int lineLength = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto pixel = image.getPixelAt (x, y);
            if (y == 25 && x >= 15 && x < 215)
            {
                EXPECT_TRUE (near (pixel, lineColour)) << x;
                ++lineLength;
            }
            else
            {
                // Everything off the line must be transparent: no text, tick or highlight.
                ASSERT_TRUE (isTransparent (pixel)) << x << ", " << y;
            }
        }

    EXPECT_EQ (lineLength, 200);
}

TEST (PresetPopupItem, HighlightOnlyForActiveItems)
{
    PresetPopupLookAndFeel lf;
    const juce::Rectangle<int> area (0, 0, 200, 30);
    const struct
    {
        bool active, highlighted, expectHighlight;
    } cases[]{{true, true, true}, {false, true, false}, {true, false, false}, {false, false, false}};

    for (const auto& c : cases)
    {
        const auto image = drawItem (lf, area, false, c.active, c.highlighted, false, "Item");

        if (c.expectHighlight)
        {
            // The highlight is the dim accent at alpha 0xd1, checked at the top middle and at the
            // left middle.
            EXPECT_TRUE (near (image.getPixelAt (100, 2), alpha (accentDimColour, 0xd1)));
            EXPECT_TRUE (near (image.getPixelAt (3, 15), alpha (accentDimColour, 0xd1)));
        }
        else
        {
            EXPECT_TRUE (isTransparent (image.getPixelAt (100, 2)));
            EXPECT_TRUE (isTransparent (image.getPixelAt (3, 15)));
        }
        // The highlight leaves a two-pixel margin at the sides and one above and below.
        EXPECT_TRUE (isTransparent (image.getPixelAt (1, 15)));
        EXPECT_TRUE (isTransparent (image.getPixelAt (100, 0)));
    }
}

TEST (PresetPopupItem, TickIsADotInTheTickColumn)
{
    PresetPopupLookAndFeel lf;
    const struct
    {
        int width;
        float dotCentreX; // x + 10 + min(width - 20, 18) / 2
    } cases[]{{200, 19.0f}, {30, 15.0f}};

    for (const auto& c : cases)
    {
        const juce::Rectangle<int> area (0, 0, c.width, 30);
        const auto ticked = drawItem (lf, area, false, true, false, true, "");
        const auto unticked = drawItem (lf, area, false, true, false, false, "");
        // The pixel column at the dot's centre. For width 200 the centre is 10 + 18 / 2 = 19. For
        // width 30 it is 10 + 10 / 2 = 15, because the narrow item shrinks the tick column.
        const auto centre = juce::roundToInt (c.dotCentreX - 0.5f);

        EXPECT_TRUE (near (ticked.getPixelAt (centre, 14), accentColour, 8)) << c.width;
        // Pixels four to either side are already clear, so the dot is at most seven pixels wide.
        EXPECT_TRUE (isTransparent (ticked.getPixelAt (centre - 4, 14))) << c.width;
        EXPECT_TRUE (isTransparent (ticked.getPixelAt (centre + 4, 14))) << c.width;
        EXPECT_TRUE (isTransparent (unticked.getPixelAt (centre, 14))) << c.width;
    }
}

TEST (PresetPopupItem, TextColourDependsOnActivityAndStartsAfterTheTickColumn)
{
    PresetPopupLookAndFeel lf;
    const juce::Rectangle<int> area (0, 0, 200, 30);

    const struct
    {
        bool active;
        juce::Colour expected;
    } cases[]{{true, alpha (textColour, 0xf5)}, {false, alpha (disabledTextColour, 0xb8)}};

    for (const auto& c : cases)
    {
        const auto image = drawItem (lf, area, false, c.active, false, false, "MW 001");
        EXPECT_TRUE (near (mostOpaquePixel (image), c.expected)) << c.active;
        EXPECT_EQ (mostOpaquePixel (image).getAlpha(), c.expected.getAlpha()) << c.active;

        int leftmost = 1000;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 200; ++x)
                if (!isTransparent (image.getPixelAt (x, y)))
                    leftmost = std::min (leftmost, x);

        EXPECT_GE (leftmost, 28); // x + t + 10 with t = 18
        // Allows up to three pixels before the first glyph's ink starts.
        EXPECT_LE (leftmost, 31);
    }
}

TEST (PresetPopupItem, FontIsRegularFourteen)
{
    PresetPopupLookAndFeel lf;
    EXPECT_EQ (lf.getPopupMenuFont(), UiTypography::options (14.0f, 0));
    EXPECT_EQ (lf.getPopupMenuFont().getTypefacePtr(), face (Weight::regular));
}

TEST (PresetPopupItem, IdealSizeIsTallerAndWider)
{
    PresetPopupLookAndFeel lf;

    const struct
    {
        const char* text;
        bool separator;
        int standardHeight;
    } cases[]{
        {"001 Init", false, 0}, {"A much longer preset name", false, 0}, {"", true, 0}, {"Tall", false, 40}};

    for (const auto& c : cases)
    {
        int stockWidth = 0, stockHeight = 0, width = 0, height = 0;
        // The qualified call reaches the stock implementation, giving the baseline that the
        // override is measured against.
        lf.LookAndFeel_V4::getIdealPopupMenuItemSize (c.text, c.separator, c.standardHeight, stockWidth,
                                                      stockHeight);
        lf.getIdealPopupMenuItemSize (c.text, c.separator, c.standardHeight, width, height);

        // Items are 16 pixels wider than stock and at least 30 high, except separators, which keep
        // the stock height.
        EXPECT_EQ (width, stockWidth + 16) << c.text;
        EXPECT_EQ (height, c.separator ? stockHeight : std::max (stockHeight, 30)) << c.text;
    }
}

TEST (PresetPopup, ComboBoxMenuUsesTheFrameworkOptions)
{
    PresetPopupLookAndFeel lf;
    juce::ComboBox box;
    box.setSize (180, 26);
    box.addItem ("One", 1);
    box.addItem ("Two", 2);
    box.setSelectedId (2, juce::dontSendNotification);
    juce::Label label;
    label.setSize (180, 26);

    const auto options = lf.getOptionsForComboBoxPopupMenu (box, label);

    EXPECT_EQ (options.getTargetComponent(), &box);
    // The minimum width and item height come from the box's 180 by 26 size, and the selected id 2
    // must be kept visible.
    EXPECT_EQ (options.getMinimumWidth(), 180);
    EXPECT_EQ (options.getStandardItemHeight(), 26);
    EXPECT_EQ (options.getItemThatMustBeVisible(), 2);
}

//==============================================================================
namespace
{
juce::Image drawRail (RailLookAndFeel& lf, juce::Slider& slider, int width, int height, float position,
                      juce::Slider::SliderStyle style = juce::Slider::LinearHorizontal)
{
    // At least 1 by 1, so that zero-size draws still get an image to inspect.
    auto image = blankImage (std::max (width, 1), std::max (height, 1));
    juce::Graphics g (image);
    lf.drawLinearSlider (g, 0, 0, width, height, position, 0.0f, 0.0f, style, slider);
    return image;
}

struct RailCase
{
    const char* name;
    float position;
    bool enabled;
    float expectedThumbX; // the position clamped into the track [4, 196]
};

// The thumb centre is clamped into the track [4, 196]: -50 gives 4 and 500 gives 196.
const RailCase railCases[]{
    {"AtMinimum", 4.0f, true, 4.0f},           {"BelowTrack", -50.0f, true, 4.0f},
    {"Middle", 100.0f, true, 100.0f},          {"BeyondTrack", 500.0f, true, 196.0f},
    {"DisabledMiddle", 100.0f, false, 100.0f},
};

class HorizontalRail : public testing::TestWithParam<RailCase>
{
};
} // namespace

TEST_P (HorizontalRail, FillsUpToTheClampedValueAndPutsTheThumbThere)
{
    const auto& c = GetParam();
    RailLookAndFeel lf;
    juce::Slider slider;
    slider.setEnabled (c.enabled);

    // 200 x 20: the track is (4, 8, 192, 5), its middle row is y = 10.
    const auto image = drawRail (lf, slider, 200, 20, c.position);
    // Disabled rails use lower alphas: track 0x6b instead of 0xeb, fill 0x5c instead of 0xf0.
    const auto track = alpha (outlineColour, c.enabled ? 0xeb : 0x6b);
    const auto filled = track.overlaidWith (alpha (accentColour, c.enabled ? 0xf0 : 0x5c));

    for (auto x : {8, 30, 60, 90, 110, 140, 170, 191})
    {
        // Pixels within 6 of the thumb centre lie under the thumb and are left out.
        if (std::abs ((float)x + 0.5f - c.expectedThumbX) < 6.0f)
            continue; // under the thumb
        // Pixel centres left of the thumb are filled; the rest are plain track.
        const auto expected = (float)x + 0.5f < c.expectedThumbX ? filled : track;
        EXPECT_TRUE (near (image.getPixelAt (x, 10), expected)) << "x " << x;
    }

    // Thumb: a 9-pixel circle in the text colour centred on the track's middle line.
    // A pixel under the thumb on its filled side (the track's side at the left end).
    const auto thumbX = c.expectedThumbX > 4.0f ? (int)c.expectedThumbX - 1 : (int)c.expectedThumbX;
    const auto thumbPixel = image.getPixelAt (thumbX, 10);
    // An enabled thumb is textColour at 0xfa and a disabled one at 0x73, over whatever lies
    // beneath it.
    if (c.enabled)
        EXPECT_TRUE (near (thumbPixel, filled.overlaidWith (alpha (textColour, 0xfa)), 6))
            << thumbPixel.toString();
    else
        EXPECT_TRUE (near (thumbPixel,
                           (c.expectedThumbX > 4.0f ? filled : track).overlaidWith (alpha (textColour, 0x73)),
                           6))
            << thumbPixel.toString();

    // Nothing outside the track and the thumb.
    EXPECT_TRUE (isTransparent (image.getPixelAt (100, 2)));
    // Rows 2 and 17 lie outside both the 5-pixel track and the 9-pixel thumb around y = 10.
    EXPECT_TRUE (isTransparent (image.getPixelAt (100, 17)));
    // Column 1 is left of the track. It is checked only when the thumb is far enough right not to
    // reach it.
    if (c.expectedThumbX > 10.0f)
    {
        EXPECT_TRUE (isTransparent (image.getPixelAt (1, 10)));
    }
}

INSTANTIATE_TEST_SUITE_P (Values, HorizontalRail, testing::ValuesIn (railCases),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (VerticalRail, FillsBelowTheValueAndDrawsABarThumb)
{
    RailLookAndFeel lf;
    juce::Slider slider (juce::Slider::LinearVertical, juce::Slider::NoTextBox);

    // 20 x 200: the track is (9, 4, 2, 192).
    const auto image = drawRail (lf, slider, 20, 200, 100.0f, juce::Slider::LinearVertical);
    const auto track = alpha (outlineColour, 0xeb);
    const auto fill = alpha (accentColour, 0xf0);

    // Above the value (y = 50) is bare track; below it (y = 150) is track with the fill over it,
    // so vertical rails fill from the bottom.
    EXPECT_TRUE (near (image.getPixelAt (9, 50), track));
    EXPECT_TRUE (near (image.getPixelAt (10, 150), track.overlaidWith (fill)));
    // The bar thumb (1, 98.5, 18, 3) spans the width around the track.
    EXPECT_TRUE (near (image.getPixelAt (2, 99), fill));
    EXPECT_TRUE (near (image.getPixelAt (17, 100), fill));
    // Column 2 away from the thumb is outside the 2-pixel-wide track, so it stays empty.
    EXPECT_TRUE (isTransparent (image.getPixelAt (2, 50)));
    EXPECT_TRUE (isTransparent (image.getPixelAt (2, 150)));
}

TEST (Rail, NothingIsDrawnWithoutRoomForATrack)
{
    RailLookAndFeel lf;
    juce::Slider slider;

    const struct
    {
        int width, height;
        juce::Slider::SliderStyle style;
    } cases[]{{0, 20, juce::Slider::LinearHorizontal},
              {8, 20, juce::Slider::LinearHorizontal},
              {20, 8, juce::Slider::LinearVertical},
              {100, 0, juce::Slider::LinearHorizontal}};

    // Zero width or height leaves no track, and so does a length of 8, which the 4-pixel insets at
    // both ends use up. Either way nothing is drawn.
    for (const auto& c : cases)
    {
        const auto image = drawRail (lf, slider, c.width, c.height, 2.0f, c.style);
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                ASSERT_TRUE (isTransparent (image.getPixelAt (x, y))) << c.width << " x " << c.height;
    }
}

//==============================================================================
namespace
{
// A distinct colour for each text-box id, so each can be traced to where it lands.
juce::Slider& styledSlider (juce::Slider& slider)
{
    slider.setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xff111111));
    slider.setColour (juce::Slider::textBoxBackgroundColourId, juce::Colour (0xff222222));
    slider.setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0xff333333));
    slider.setColour (juce::Slider::textBoxHighlightColourId, juce::Colour (0xff444444));
    return slider;
}

juce::Label* valueBoxOf (juce::Slider& slider)
{
    // The slider's text box is its only Label child here.
    for (auto* child : slider.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            return label;
    return nullptr;
}

// A synthetic mouse event at (5, 5) on the target, with default pressure, orientation and tilt,
// for calling mouseWheelMove directly.
juce::MouseEvent wheelEventFor (juce::Component& target)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (
        juce::Desktop::getInstance().getMainMouseSource(), {5.0f, 5.0f}, juce::ModifierKeys(),
        juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
        juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
        juce::MouseInputSource::defaultTiltY, &target, &target, now, {5.0f, 5.0f}, now, 0, false);
}
} // namespace

TEST (RailValueBox, TakesTheSliderTextBoxColours)
{
    RailLookAndFeel lf;
    juce::Slider slider;
    styledSlider (slider);

    // The caller owns the returned label.
    std::unique_ptr<juce::Label> box (lf.createSliderTextBox (slider));
    ASSERT_NE (dynamic_cast<RailLookAndFeel::SliderValueLabel*> (box.get()), nullptr);

    // Each text-box colour lands on both the label id and the editor id; the highlight colour
    // lands only on the editor.
    const struct
    {
        int id;
        juce::uint32 argb;
    } cases[]{
        {juce::Label::textColourId, 0xff111111},
        {juce::Label::backgroundColourId, 0xff222222},
        {juce::Label::outlineColourId, 0xff333333},
        {juce::TextEditor::textColourId, 0xff111111},
        {juce::TextEditor::backgroundColourId, 0xff222222},
        {juce::TextEditor::outlineColourId, 0xff333333},
        {juce::TextEditor::highlightColourId, 0xff444444},
    };

    for (const auto& c : cases)
        EXPECT_EQ (box->findColour (c.id).getARGB(), c.argb) << c.id;

    EXPECT_EQ (box->getJustificationType(), juce::Justification::centred);
}

TEST (RailValueBox, EditsWithTheDecimalKeyboard)
{
    RailLookAndFeel lf;
    juce::Slider slider;
    slider.setLookAndFeel (&lf);
    // Not read-only, so the box can open an editor.
    slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 88, 22);
    slider.setSize (200, 60);

    auto* box = valueBoxOf (slider);
    ASSERT_NE (box, nullptr);
    box->showEditor();
    ASSERT_NE (box->getCurrentTextEditor(), nullptr);
    EXPECT_EQ (box->getCurrentTextEditor()->getKeyboardType(), juce::TextInputTarget::decimalKeyboard);
    // true discards the edit.
    box->hideEditor (true);

    // Detaches the look-and-feel from the slider before both go out of scope.
    slider.setLookAndFeel (nullptr);
}

TEST (RailValueBox, IsHiddenFromAccessibilityClients)
{
    RailLookAndFeel::SliderValueLabel box;
    const auto handler = box.createAccessibilityHandler();

    ASSERT_NE (handler, nullptr);
    EXPECT_EQ (handler->getRole(), juce::AccessibilityRole::ignored);
}

TEST (RailValueBox, MouseWheelNeitherEditsNorReachesTheSlider)
{
    // A vertical delta of 0.5, not reversed, not smooth, not inertial.
    const juce::MouseWheelDetails wheel{0.0f, 0.5f, false, false, false};

    // A plain label inside a slider hands the wheel on to it: this shows the event is real.
    {
        juce::Slider slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
        slider.setRange (0.0, 100.0);
        slider.setValue (50.0, juce::dontSendNotification);
        slider.setSize (200, 60);
        juce::Label plain;
        slider.addAndMakeVisible (plain);

        plain.mouseWheelMove (wheelEventFor (plain), wheel);
        // The plain label passed the wheel on, and the value moved.
        EXPECT_NE (slider.getValue(), 50.0);
        // Removed here because the label, declared after the slider, is destroyed first.
        slider.removeChildComponent (&plain);
    }

    RailLookAndFeel lf;
    juce::Slider slider;
    slider.setLookAndFeel (&lf);
    slider.setRange (0.0, 100.0);
    slider.setValue (50.0, juce::dontSendNotification);
    slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 88, 22);
    slider.setSize (200, 60);

    auto* box = valueBoxOf (slider);
    ASSERT_NE (dynamic_cast<RailLookAndFeel::SliderValueLabel*> (box), nullptr);
    box->mouseWheelMove (wheelEventFor (*box), wheel);

    // The value box swallows the wheel: neither the slider value nor the box text changes.
    EXPECT_EQ (slider.getValue(), 50.0);
    EXPECT_EQ (box->getText(), slider.getTextFromValue (50.0));

    slider.setLookAndFeel (nullptr);
}

TEST (RailLabelFont, SliderValueBoxesAreMediumOtherLabelsKeepTheTypographyFont)
{
    RailLookAndFeel lf;
    UiTypography::LookAndFeel typography;

    juce::Slider slider;
    juce::Label inSlider, alone, boldAlone;
    slider.addAndMakeVisible (inSlider);
    // Both plain labels have the same height; only the one inside a slider becomes medium.
    inSlider.setFont (juce::Font (15.0f));
    alone.setFont (juce::Font (15.0f));
    boldAlone.setFont (juce::Font (12.0f, juce::Font::bold));

    const auto valueFont = lf.getLabelFont (inSlider);
    EXPECT_EQ (valueFont.getTypefacePtr(), face (Weight::medium));
    EXPECT_FLOAT_EQ (valueFont.getHeight(), 15.0f);

    // Labels outside a slider get exactly what the typography base gives, and a bold font maps to
    // the semi-bold face.
    EXPECT_EQ (lf.getLabelFont (alone), typography.getLabelFont (alone));
    EXPECT_EQ (lf.getLabelFont (alone).getTypefacePtr(), face (Weight::regular));
    EXPECT_EQ (lf.getLabelFont (boldAlone).getTypefacePtr(), face (Weight::semiBold));

    slider.removeChildComponent (&inSlider);
}

TEST (Rail, SliderLayoutIsTheFrameworkDefault)
{
    RailLookAndFeel lf;
    juce::LookAndFeel_V4 stock;
    juce::Slider slider;
    slider.setTextBoxStyle (juce::Slider::TextBoxRight, false, 50, 24);
    slider.setSize (240, 30);

    const auto ours = lf.getSliderLayout (slider);
    const auto theirs = stock.getSliderLayout (slider);

    // Only the drawing is restyled: the bounds of the rail and the text box match the stock ones.
    EXPECT_EQ (ours.sliderBounds, theirs.sliderBounds);
    EXPECT_EQ (ours.textBoxBounds, theirs.textBoxBounds);
}

//==============================================================================
namespace
{
void giveTooltipColours (juce::LookAndFeel& lf)
{
    // The colours are set on the look-and-feel, where drawTooltip looks them up.
    lf.setColour (juce::TooltipWindow::backgroundColourId, juce::Colour (0xff17131d));
    lf.setColour (juce::TooltipWindow::textColourId, juce::Colour (0xebffffff));
    lf.setColour (juce::TooltipWindow::outlineColourId, juce::Colour (0xff51415f));
}

juce::Image drawTip (juce::LookAndFeel& lf, const juce::String& text, int width = 320, int height = 40)
{
    auto image = blankImage (width, height);
    juce::Graphics g (image);
    lf.drawTooltip (g, text, width, height);
    return image;
}

bool isAmber (juce::Colour c)
{
    // Opaque, strongly red, medium green and low blue. The text, background and outline colours
    // all fail this test.
    return c.getAlpha() > 0xc0 && c.getRed() > 0xd0 && c.getGreen() > 0x90 && c.getGreen() < 0xe0 &&
           c.getBlue() < 0x70;
}

int amberPixels (const juce::Image& image, int fromX, int toX)
{
    int count = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = fromX; x < toX; ++x)
            count += isAmber (image.getPixelAt (x, y)) ? 1 : 0;
    return count;
}

int brightPixels (const juce::Image& image, int fromX, int toX)
{
    int count = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = fromX; x < toX; ++x)
            count += image.getPixelAt (x, y).getBrightness() > 0.7f ? 1 : 0;
    return count;
}
} // namespace

TEST (WarningTooltip, MarkedTextGetsTheSignAndTheSentenceAlone)
{
    WarningTooltipLookAndFeel lf;
    giveTooltipColours (lf);

    // The "[warning]" prefix, once followed by spaces and once without any.
    const auto spaced = drawTip (lf, "[warning]    Host-managed program changes may operate independently.");
    const auto tight = drawTip (lf, "[warning]Host-managed program changes may operate independently.");

    EXPECT_TRUE (sameImages (spaced, tight)); // leading white space is dropped
    // The sign lies within x 8 to 32, and the sentence from 34 on is drawn without amber.
    EXPECT_GT (amberPixels (spaced, 8, 32), 10);
    EXPECT_EQ (amberPixels (spaced, 34, 320), 0);
    // Bright pixels past the sign show that the sentence text itself is drawn.
    EXPECT_GT (brightPixels (spaced, 34, 320), 50);
}

TEST (WarningTooltip, OtherTextsAreDrawnAsPlainTooltips)
{
    WarningTooltipLookAndFeel lf;
    UiTypography::LookAndFeel plain;
    giveTooltipColours (lf);
    giveTooltipColours (plain);

    // Only the exact lower-case "[warning]" at the very start counts. Other letter case, a leading
    // space, a warning mentioned inside the text and an unclosed bracket are all drawn as plain
    // tooltips.
    for (const char* text : {"Show secondary global controls", "Careful: a warning inside the text",
                             "[Warning] other letter case", " [warning] after a space", "[warning"})
    {
        const auto drawn = drawTip (lf, text);
        EXPECT_TRUE (sameImages (drawn, drawTip (plain, text))) << text;
        EXPECT_EQ (amberPixels (drawn, 0, 320), 0) << text;
    }
}

TEST (WarningTooltip, FrameIsThePlainTooltipFrame)
{
    WarningTooltipLookAndFeel lf;
    giveTooltipColours (lf);
    const auto image = drawTip (lf, "[warning] Careful.", 200, 40);

    // Marked tooltips keep the plain frame: a one-pixel outline with the background inside.
    EXPECT_EQ (image.getPixelAt (100, 0), juce::Colour (0xff51415f));
    EXPECT_EQ (image.getPixelAt (0, 20), juce::Colour (0xff51415f));
    EXPECT_EQ (image.getPixelAt (100, 2), juce::Colour (0xff17131d));
    // The frame does not fill its corner pixel.
    EXPECT_LT (image.getPixelAt (0, 0).getAlpha(), 0x80);
}

//==============================================================================
TEST (StylingHelpers, HeaderAndDialogButtons)
{
    // Each helper must set the same colours and attach its own shared look-and-feel.
    const struct
    {
        const char* name;
        std::function<void (juce::TextButton&)> configure;
        juce::LookAndFeel* lookAndFeel;
    } cases[]{
        {"header", configureHeaderButton, &getControlLookAndFeel()},
        {"dialog", configureDialogButton, &getDialogButtonLookAndFeel()},
    };

    for (const auto& c : cases)
    {
        juce::TextButton button ("Save");
        c.configure (button);

        EXPECT_EQ (button.findColour (juce::TextButton::buttonColourId), controlInsetColour) << c.name;
        EXPECT_EQ (button.findColour (juce::TextButton::buttonOnColourId), alpha (accentColour, 0xad))
            << c.name;
        EXPECT_EQ (button.findColour (juce::TextButton::textColourOffId), textColour) << c.name;
        EXPECT_EQ (button.findColour (juce::TextButton::textColourOnId), textColour) << c.name;
        EXPECT_EQ (&button.getLookAndFeel(), c.lookAndFeel) << c.name;

        // Detaches the look-and-feel before the button is destroyed.
        button.setLookAndFeel (nullptr);
    }
}

TEST (StylingHelpers, HeaderComboBox)
{
    juce::ComboBox box;
    configureHeaderComboBox (box);

    EXPECT_EQ (box.findColour (juce::ComboBox::backgroundColourId), controlInsetColour);
    EXPECT_EQ (box.findColour (juce::ComboBox::outlineColourId), alpha (outlineColour, 0x9e));
    EXPECT_EQ (box.findColour (juce::ComboBox::textColourId), textColour);
    // Cast to the base because getLookAndFeel returns a juce::LookAndFeel reference.
    EXPECT_EQ (&box.getLookAndFeel(), static_cast<juce::LookAndFeel*> (&getControlLookAndFeel()));

    box.setLookAndFeel (nullptr);
}

TEST (StylingHelpers, SectionLabelIsQuietSemiBold)
{
    struct Counter : juce::Label::Listener
    {
        int changes = 0;
        void labelTextChanged (juce::Label*) override { ++changes; }
    } counter;

    juce::Label label;
    label.addListener (&counter);
    // The counter shows that the text is set without notifying listeners.
    configureSectionLabel (label, "DIRECT MIDI");

    EXPECT_EQ (label.getText(), "DIRECT MIDI");
    EXPECT_EQ (counter.changes, 0);
    EXPECT_EQ (label.getJustificationType(), juce::Justification::centredLeft);
    EXPECT_EQ (label.findColour (juce::Label::textColourId), mutedTextColour);
    EXPECT_EQ (label.getFont(), UiTypography::options (12.5f, 1));
    EXPECT_EQ (label.getFont().getTypefacePtr(), face (Weight::semiBold));

    label.removeListener (&counter);
}
