/*
 * Checks getProductionLayout's band rectangles and the editor's placement of its controls against
 * hand-worked numbers. The first group of tests calls getProductionLayout directly. It covers the
 * reference sizes, compactness, extra width at full height and degenerate sizes, where no
 * rectangle may go negative. The ControlLayoutTest fixture builds a fresh processor and editor at
 * the default 1120 x 720 for each test. Its tests read child bounds after clicks, a repeated
 * layoutComponents call, or setSize, and some compare them with getProductionLayout at the same
 * size. Most expected values are derived in comments from the inner areas of the bands.
 */
#include "editor/PluginEditor.h"
#include "editor/ProductionLayout.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using R = juce::Rectangle<int>;

// One reference window size with the margin, gap and every rectangle getProductionLayout must
// return for it, listed in the same order allRectangles uses.
struct LayoutCase
{
    int width, height;
    int margin, gap;
    // At 1120 x 720 the content is inset by the margin 11 on each side, 1098 x 698. The main band
    // starts at 81, the header's bottom 74 plus the gap 7, and the three columns 11..123, 123..997
    // and 997..1109 share it with no gap between them.
    R content, header, mainBand, inputColumn, overviewPanel, outputColumn, globalStrip, linePanel, footer;
};

// The rectangles stated for the reference sizes; the others follow the band rule
// (heights 76, 306, 92, 228, 46 at full size, 58, 248, 74, 218, 44 at the minimum).
const std::vector<LayoutCase> layoutCases{
    {1120, 720, 11, 7, R{11, 11, 1098, 698}, R{11, 11, 1098, 63}, R{11, 81, 1098, 265}, R{11, 81, 112, 265},
     R{123, 81, 874, 265}, R{997, 81, 112, 265}, R{11, 346, 1098, 79}, R{11, 432, 1098, 221},
     R{11, 660, 1098, 45}},
    {1320, 800, 14, 8, R{14, 14, 1292, 772}, R{14, 14, 1292, 76}, R{14, 98, 1292, 306}, R{14, 98, 122, 306},
     R{136, 98, 1048, 306}, R{1184, 98, 122, 306}, R{14, 404, 1292, 92}, R{14, 504, 1292, 228},
     R{14, 740, 1292, 46}},
    {1040, 680, 10, 6, R{10, 10, 1020, 660}, R{10, 10, 1020, 58}, R{10, 74, 1020, 248}, R{10, 74, 108, 248},
     R{118, 74, 804, 248}, R{922, 74, 108, 248}, R{10, 322, 1020, 74}, R{10, 402, 1020, 218},
     R{10, 626, 1020, 44}},
    {1760, 800, 14, 8, R{14, 14, 1732, 772}, R{14, 14, 1732, 76}, R{14, 98, 1732, 306}, R{14, 98, 122, 306},
     R{136, 98, 1488, 306}, R{1624, 98, 122, 306}, R{14, 404, 1732, 92}, R{14, 504, 1732, 228},
     R{14, 740, 1732, 46}},
};

// Flattens a layout in fixed order (0 content, 1 header, through 8 footer) so tests can loop over
// every band; an index printed on failure refers to this order.
std::vector<R> allRectangles (const ProductionLayout& l)
{
    return {l.content,      l.header,      l.mainBand,  l.inputColumn, l.overviewPanel,
            l.outputColumn, l.globalStrip, l.linePanel, l.footer};
}
} // namespace

TEST (ProductionLayoutTest, ReferenceSizesGiveTheStatedRectangles)
{
    for (const auto& c : layoutCases)
    {
        // Labels any failure with the size being checked, since every reference case shares the
        // same assertions.
        SCOPED_TRACE (juce::String (c.width) + "x" + juce::String (c.height));
        const auto l = getProductionLayout (c.width, c.height);
        EXPECT_EQ (l.margin, c.margin);
        EXPECT_EQ (l.gap, c.gap);
        EXPECT_EQ (l.content, c.content);
        EXPECT_EQ (l.header, c.header);
        EXPECT_EQ (l.mainBand, c.mainBand);
        EXPECT_EQ (l.inputColumn, c.inputColumn);
        EXPECT_EQ (l.overviewPanel, c.overviewPanel);
        EXPECT_EQ (l.outputColumn, c.outputColumn);
        EXPECT_EQ (l.globalStrip, c.globalStrip);
        EXPECT_EQ (l.linePanel, c.linePanel);
        EXPECT_EQ (l.footer, c.footer);
    }
}

// Compactness is 0 at the full 1320 x 800 and 1 at the minimum 1040 x 680.
TEST (ProductionLayoutTest, CompactnessRunsFromFullToMinimumSize)
{
    EXPECT_FLOAT_EQ (getProductionLayout (1320, 800).compactness, 0.0f);
    EXPECT_FLOAT_EQ (getProductionLayout (1040, 680).compactness, 1.0f);
    // At 1120 x 720 the width's fraction, (1320 - 1120) / 280 ≈ 0.7143, exceeds the height's, (800
    // - 720) / 120 ≈ 0.667, and the expected value is the width's.
    EXPECT_NEAR (getProductionLayout (1120, 720).compactness, 0.7143f, 1e-4f);
    // Below the minimum, c stays at 1.
    EXPECT_FLOAT_EQ (getProductionLayout (500, 300).compactness, 1.0f);
}

// At full size the bands use the whole height with nothing left over: from the table, the footer
// 740 + 46 ends at 786, which is 800 less the margin 14.
TEST (ProductionLayoutTest, FullSizeFillsEightHundredPixelsExactly)
{
    const auto l = getProductionLayout (1320, 800);
    EXPECT_EQ (l.footer.getBottom(), 800 - l.margin);
}

// A width past the editor's 1760 limit still lays out, because getProductionLayout is a plain
// function of width and height.
TEST (ProductionLayoutTest, ExtraWidthAtFullHeightGoesToEveryBand)
{
    const auto narrow = getProductionLayout (1320, 800);
    const auto wide = getProductionLayout (2000, 800);
    EXPECT_FLOAT_EQ (wide.compactness, 0.0f);
    const auto a = allRectangles (narrow);
    const auto b = allRectangles (wide);
    // Heights must match band by band, with i indexing allRectangles' order.
    for (size_t i = 0; i < a.size(); ++i)
        EXPECT_EQ (b[i].getHeight(), a[i].getHeight()) << i;
    // The margin stays 14 at both widths, so the content and the overview panel take all of 2000 -
    // 1320 = 680 extra pixels while the side columns stay 122.
    EXPECT_EQ (wide.content.getWidth() - narrow.content.getWidth(), 680);
    EXPECT_EQ (wide.overviewPanel.getWidth() - narrow.overviewPanel.getWidth(), 680);
    EXPECT_EQ (wide.inputColumn.getWidth(), 122);
}

TEST (ProductionLayoutTest, DegenerateSizesClampToZeroInsteadOfGoingNegative)
{
    // Covers zero, negative, tiny, extremely tall, extremely wide and far-below-minimum sizes.
    for (auto [w, h] : std::vector<std::pair<int, int>>{
             {0, 0}, {-50, -80}, {1, 1}, {27, 27}, {30, 10000}, {10000, 30}, {200, 100}, {1040, 60}})
    {
        SCOPED_TRACE (juce::String (w) + "x" + juce::String (h));
        // Each rectangle is checked for a negative width or height, not only the outer content.
        const auto l = getProductionLayout (w, h);
        for (const auto& r : allRectangles (l))
        {
            EXPECT_GE (r.getWidth(), 0);
            EXPECT_GE (r.getHeight(), 0);
        }
        // Bands never leave the content.
        EXPECT_LE (l.footer.getBottom(), std::max (l.content.getBottom(), l.content.getY()));
    }
}

// ---- placement of the controls -----------------------------------------------------------

class ControlLayoutTest : public ::testing::Test
{
  protected:
    // The processor is declared before the editor, so it is constructed first and destroyed last,
    // outliving the editor that refers to it.
    OstrelDelayAudioProcessor processor;
    std::unique_ptr<OstrelDelayAudioProcessorEditor> editor =
        std::make_unique<OstrelDelayAudioProcessorEditor> (processor);
};

TEST_F (ControlLayoutTest, WorkedPositionsAtDefaultSize)
{
    auto& e = *editor;
    // The expected bounds of one control. A null component means the control has no accessor and
    // is looked up by its button text, which equals name.
    struct Placement
    {
        const char* name;
        juce::Component* component;
        R bounds;
    };
    // The values hold at the default 1120 x 720 with secondary globals hidden and Direct MIDI
    // collapsed. Example for the Input fader: x 11 + 37 = 48, y 81 + 98 = 179, size 38 x 143.
    const std::vector<Placement> table{
        // Header: row 1 (349, 14), row 2 (349, 45), both 25 high.
        {"Direct MIDI", &e.getDirectMidiButton(), R{985, 14, 124, 25}},
        {"preset box", &e.getPresetBox(), R{471, 45, 354, 25}},
        {"Save", &e.getSaveButton(), R{833, 45, 58, 25}},
        {"Load", nullptr, R{899, 45, 58, 25}},
        {"Restore", nullptr, R{965, 45, 72, 25}},
        {"Folder", nullptr, R{1045, 45, 64, 25}},
        {"badge", &e.getModifiedBadge(), R{693, 48, 96, 18}},
        // Global strip, secondary controls hidden.
        {"More", &e.getMoreButton(), R{1034, 371, 54, 28}},
        {"Mix", &e.getGlobalControl (1).slider, R{37, 364, 232, 43}},
        {"Width", &e.getGlobalControl (6).slider, R{285, 364, 232, 43}},
        {"Direct", &e.getGlobalControl (8).slider, R{533, 364, 232, 43}},
        {"Effect", &e.getGlobalControl (7).slider, R{781, 364, 232, 43}},
        // Side columns (11 and 997, 112 wide): faders a third in, 98 down.
        {"Input", &e.getGlobalControl (0).slider, R{11 + 37, 81 + 98, 112 - 74, 265 - 122}},
        {"Output", &e.getGlobalControl (2).slider, R{997 + 37, 81 + 98, 112 - 74, 265 - 122}},
        // Line panel.
        {"Enabled", &e.getLineEnableToggle(), R{101, 438, 100, 26}},
        {"CONNECT", &e.getTopologyCaption (0), R{214, 436, 52, 30}},
        {"connect box", &e.getConnectBox(), R{269, 436, 155, 30}},
        {"GROUP", &e.getTopologyCaption (1), R{434, 436, 52, 30}},
        {"group box", &e.getGroupBox(), R{489, 436, 155, 30}},
        {"SYNC", &e.getTopologyCaption (2), R{654, 436, 52, 30}},
        {"sync box", &e.getSyncBox(), R{709, 436, 155, 30}},
        {"PHASE", &e.getTopologyCaption (3), R{874, 436, 52, 30}},
        {"sync phase", &e.getSyncPhaseSlider(), R{929, 436, 155, 30}},
        {"Time", &e.getLineControl (0).slider, R{35, 492, 165, 59}},
        {"Level", &e.getLineControl (1).slider, R{212, 492, 165, 59}},
        {"Pan", &e.getLineControl (2).slider, R{389, 492, 165, 59}},
        {"Feedback", &e.getLineControl (3).slider, R{566, 492, 165, 59}},
        {"Mod Rate", &e.getLineControl (4).slider, R{743, 492, 165, 59}},
        {"Mod Depth", &e.getLineControl (5).slider, R{920, 492, 165, 59}},
        {"Low Cut", &e.getLineControl (6).slider, R{35, 571, 200, 60}},
        {"High Cut", &e.getLineControl (7).slider, R{247, 571, 200, 60}},
        {"Tap", &e.getLineControl (8).slider, R{459, 571, 200, 60}},
        {"phase box", &e.getPhaseBox(), R{675, 593, 192, 30}},
        {"wave box", &e.getWaveBox(), R{887, 593, 192, 30}},
        // Footer (11, 660, 1098, 45): 22 high, centred in the band less 8 at the top.
        {"Support", &e.getSupportButton(), R{1019, 671, 76, 22}},
    };
    // The three header buttons without accessors are found by their texts.
    auto byText = [&] (const juce::String& text) -> juce::Component*
    {
        // Searches direct children only and returns the first TextButton whose text matches
        // exactly, so a renamed button text makes the lookup fail.
        for (auto* child : e.getChildren())
            if (auto* button = dynamic_cast<juce::TextButton*> (child))
                if (button->getButtonText() == text)
                    return button;
        // Returning null lets the ASSERT_NE below report the missing control instead of
        // dereferencing null.
        return nullptr;
    };
    // placement is taken by value, so filling in a looked-up component leaves the const table
    // untouched.
    for (auto placement : table)
    {
        SCOPED_TRACE (placement.name);
        if (placement.component == nullptr)
            placement.component = byText (placement.name);
        // ASSERT ends the test at the first unfound control, before getBounds is called on a null
        // pointer.
        ASSERT_NE (placement.component, nullptr);
        EXPECT_EQ (placement.component->getBounds(), placement.bounds);
    }

    // Collapsed Direct MIDI section: nothing to show.
    EXPECT_TRUE (e.getMidiChannelBox().getBounds().isEmpty());
    // While collapsed, both Direct MIDI controls are hidden and also have empty bounds, not just
    // stale ones.
    EXPECT_FALSE (e.getMidiChannelBox().isVisible());
    EXPECT_TRUE (e.getMidiActivityToggle().getBounds().isEmpty());
    EXPECT_FALSE (e.getMidiActivityToggle().isVisible());
    // Globals 3, 4, 5 and 9 are the ones the More button reveals in the strip's secondary cells.
    for (int secondary : {3, 4, 5, 9})
    {
        EXPECT_FALSE (e.getGlobalControl (secondary).slider.isVisible());
        EXPECT_TRUE (e.getGlobalControl (secondary).slider.getBounds().isEmpty());
    }
}

TEST_F (ControlLayoutTest, ExpandedDirectMidiSection)
{
    auto& e = *editor;
    // Calling onClick directly runs the button's handler without mouse events; the handler toggles
    // expansion and relayouts.
    e.getDirectMidiButton().onClick();
    EXPECT_TRUE (e.isDirectMidiExpanded());
    // The channel box ends at 977, 8 left of the Direct MIDI button at 985. The activity toggle
    // ends at 679 + 158 = 837, 8 left of the channel box.
    EXPECT_EQ (e.getMidiChannelBox().getBounds(), (R{845, 14, 132, 25}));
    EXPECT_EQ (e.getMidiActivityToggle().getBounds(), (R{679, 14, 158, 25}));
    EXPECT_TRUE (e.getMidiChannelBox().isVisible());
    EXPECT_TRUE (e.getMidiActivityToggle().isVisible());
    // Expanded and collapsed states end the button text with different suffixes, compared here as
    // UTF-8 byte sequences.
    EXPECT_TRUE (e.getDirectMidiButton().getButtonText().endsWith (
        juce::String (juce::CharPointer_UTF8 ("\xe2\x96\xb4"))));

    e.getDirectMidiButton().onClick();
    EXPECT_FALSE (e.getMidiChannelBox().isVisible());
    EXPECT_TRUE (e.getDirectMidiButton().getButtonText().endsWith (
        juce::String (juce::CharPointer_UTF8 ("\xe2\x96\xbe"))));
}

TEST_F (ControlLayoutTest, MoreShowsSecondaryControlsAndLessHidesThem)
{
    auto& e = *editor;
    e.getMoreButton().onClick();
    EXPECT_EQ (e.getMoreButton().getButtonText(), "Less");
    EXPECT_EQ (e.getMoreButton().getTooltip(), "Hide secondary global controls");

    // Strip inner area: x0 29, width 1062, y0 356, height 59; R = 1062 - 68 = 994.
    // Primary part P = 994 * 55 / 100 = 546, four columns of 136.
    const int P = 994 * 55 / 100;
    // Guards the test's own arithmetic before the numbers below are built on P.
    ASSERT_EQ (P, 546);
    // The 546-wide part splits into four columns of 546 / 4 = 136 (integer), each slider inset 8
    // on every side: 136 - 16 = 120 wide, 356 + 8 = 364 down, 59 - 16 = 43 high.
    EXPECT_EQ (e.getGlobalControl (1).slider.getBounds(), (R{29 + 8, 364, 120, 43}));       // Mix
    EXPECT_EQ (e.getGlobalControl (6).slider.getBounds(), (R{29 + 136 + 8, 364, 120, 43})); // Width
    EXPECT_EQ (e.getGlobalControl (8).slider.getBounds(), (R{29 + 272 + 8, 364, 120, 43})); // Direct
    EXPECT_EQ (e.getGlobalControl (7).slider.getBounds(), (R{29 + 408 + 8, 364, 120, 43})); // Effect

    // Secondary part from 29 + 546 + 12 = 587, 994 - 546 - 12 = 436 wide: cells 218 x 29.
    // f = 204, caption cell e = min(204 * 42 / 100, 92) = 85, slider from cx + 7 + 85 + 4,
    // 204 - 85 - 4 = 115 wide, 22 high, centred below a one-pixel margin.
    struct Cell
    {
        // The control's index and the top-left corner of its cell in the secondary grid.
        int index, cx, cy;
    };
    // A 2 x 2 grid of 218 x 29 cells (436 / 2 and 59 / 2, truncated): 3 top-left, 4 top-right, 5
    // bottom-left, 9 bottom-right.
    for (const auto& cell :
         std::vector<Cell>{{3, 587, 356}, {4, 587 + 218, 356}, {5, 587, 356 + 29}, {9, 587 + 218, 356 + 29}})
    {
        SCOPED_TRACE (cell.index);
        const auto& control = e.getGlobalControl (cell.index);
        EXPECT_TRUE (control.slider.isVisible());
        EXPECT_TRUE (control.label.isVisible());
        // The x offset 96 is 7 + 85 + 4, and y adds 1 + (29 - 1 - 22) / 2 = 4. For control 3 this
        // gives (683, 360, 115, 22).
        EXPECT_EQ (control.slider.getBounds(), (R{cell.cx + 96, cell.cy + 1 + (29 - 1 - 22) / 2, 115, 22}));
        // The caption's bottom sits one pixel below the slider's top, so the two overlap by one
        // pixel.
        EXPECT_EQ (control.label.getBottom(), control.slider.getY() + 1);
        EXPECT_EQ (control.label.getX(), control.slider.getX());
    }

    // A second click must restore the four-column primary layout, with Mix back to 232 wide, and
    // hide both sliders and captions.
    e.getMoreButton().onClick();
    EXPECT_EQ (e.getMoreButton().getButtonText(), "More");
    EXPECT_EQ (e.getMoreButton().getTooltip(), "Show secondary global controls");
    EXPECT_EQ (e.getGlobalControl (1).slider.getBounds(), (R{37, 364, 232, 43}));
    for (int secondary : {3, 4, 5, 9})
    {
        EXPECT_FALSE (e.getGlobalControl (secondary).slider.isVisible());
        EXPECT_FALSE (e.getGlobalControl (secondary).label.isVisible());
    }
}

TEST_F (ControlLayoutTest, CaptionsSitOnTheirSlidersOverlappingByOnePixel)
{
    auto& e = *editor;
    // All nine line controls follow the same rule: same x and width as the slider, bottom one
    // pixel into it.
    for (int k = 0; k < 9; ++k)
    {
        const auto& control = e.getLineControl (k);
        EXPECT_EQ (control.label.getX(), control.slider.getX());
        EXPECT_EQ (control.label.getWidth(), control.slider.getWidth());
        EXPECT_EQ (control.label.getBottom(), control.slider.getY() + 1);
    }
}

TEST_F (ControlLayoutTest, LineButtonsCoverTheOverviewRows)
{
    auto& e = *editor;
    // Overview panel (123, 81, 874, 265): 32-pixel title strip, rows of (265 - 32) / 8.
    for (int i = 0; i < 8; ++i)
    {
        const auto& button = e.getLineButton (i);
        // The buttons are nearly transparent, with alpha 0.01 within one 8-bit step, so the
        // overview drawn beneath them still shows.
        EXPECT_NEAR (button.getAlpha(), 0.01f, 1.0f / 255.0f);
        EXPECT_EQ (button.getX(), 123);
        EXPECT_EQ (button.getWidth(), 874);
        // Rows are (265 - 32) / 8 = 29 high by integer division, starting below the title strip at
        // 81 + 32 = 113.
        EXPECT_EQ (button.getY(), 81 + 32 + i * 29);
        // The last row absorbs the remainder: 233 - 7 * 29 = 30.
        EXPECT_EQ (button.getHeight(), i == 7 ? 233 - 7 * 29 : 29);
    }
}

TEST_F (ControlLayoutTest, FooterAndOverlays)
{
    auto& e = *editor;
    // This works out to x 1109 - 14 - 76 = 1019 and y 660 + 8 + 14 - 11 = 671, the same bounds as
    // in the worked-positions table.
    EXPECT_EQ (e.getSupportButton().getBounds(), (R{1109 - 14 - 76, 660 + 8 + (45 - 16) / 2 - 11, 76, 22}));
    // Both overlays span the whole editor, whether shown or not.
    EXPECT_EQ (e.getConfirmationOverlay().getBounds(), e.getLocalBounds());
    EXPECT_EQ (e.getPresetSaveOverlay().getBounds(), e.getLocalBounds());
}

TEST_F (ControlLayoutTest, LayoutIsTheSameWhenRunTwice)
{
    auto& e = *editor;
    std::vector<R> before;
    // Bounds are recorded in child order, so the comparison pairs each child with itself.
    for (auto* child : e.getChildren())
        before.push_back (child->getBounds());
    // A second layout with nothing changed must move nothing, so the layout must not build on
    // positions left by an earlier pass.
    e.layoutComponents();
    std::vector<R> after;
    for (auto* child : e.getChildren())
        after.push_back (child->getBounds());
    EXPECT_EQ (before, after);
}

TEST_F (ControlLayoutTest, EveryReachableSizeKeepsVisibleControlsInsideTheWindow)
{
    // All but 1500 x 700 are the reference sizes; each lies within the editor's limits of
    // 1040..1760 by 680..800.
    for (auto [w, h] :
         std::vector<std::pair<int, int>>{{1040, 680}, {1120, 720}, {1320, 800}, {1760, 800}, {1500, 700}})
    {
        // The checks expect the children to be laid out for the new size as soon as setSize
        // returns.
        editor->setSize (w, h);
        for (auto* child : editor->getChildren())
            if (child->isVisible())
            {
                // Prints the child's name and bounds so an offending control can be identified.
                EXPECT_TRUE (editor->getLocalBounds().contains (child->getBounds()))
                    << child->getName() << " " << child->getBounds().toString();
            }
    }
}

TEST_F (ControlLayoutTest, GlobalStripInsetFollowsTheWindowWidth)
{
    // Narrower than 1080: 18; otherwise min(W / 60, 22).
    struct InsetCase
    {
        int width, inset;
    };
    // Worked values: 1200 / 60 = 20, 1290 / 60 = 21 (truncated), 1320 / 60 = 22, and 1760 / 60 =
    // 29 is capped at 22.
    for (const auto& c :
         std::vector<InsetCase>{{1040, 18}, {1079, 18}, {1200, 20}, {1290, 21}, {1320, 22}, {1760, 22}})
    {
        SCOPED_TRACE (c.width);
        editor->setSize (c.width, 720);
        const auto l = getProductionLayout (c.width, 720);
        // With inset 18 at 1120 this is 11 + 18 + 8 = 37, the Mix x from the worked-positions
        // table.
        EXPECT_EQ (editor->getGlobalControl (1).slider.getX(), l.globalStrip.getX() + c.inset + 8);
        EXPECT_EQ (editor->getMoreButton().getRight(), l.globalStrip.getRight() - c.inset - 3);
    }
}

TEST_F (ControlLayoutTest, BadgeNeedsAPresetBoxWiderThan259)
{
    // At the minimum compactness the preset box is min(W - 20, 720) - 366 wide.
    struct BadgeCase
    {
        int width, boxWidth;
        bool placed;
    };
    // The box widths are 645 - 20 - 366 = 259, 646 - 20 - 366 = 260, and at 1040 the cap 720 - 366
    // = 354. setSize bypasses the constrainer, so widths below 1040 reach the layout.
    for (const auto& c : std::vector<BadgeCase>{{645, 259, false}, {646, 260, true}, {1040, 354, true}})
    {
        SCOPED_TRACE (c.width);
        editor->setSize (c.width, 680);
        const auto box = editor->getPresetBox().getBounds();
        ASSERT_EQ (box.getWidth(), c.boxWidth);
        const auto badge = editor->getModifiedBadge().getBounds();
        // At the default size this places the badge at 825 - 132 = 693 and 45 + 12 - 9 = 48, as in
        // the worked table.
        if (c.placed)
            EXPECT_EQ (badge, (R{box.getRight() - 132, box.getY() + box.getHeight() / 2 - 9, 96, 18}));
        else
            EXPECT_TRUE (badge.isEmpty());
    }
}

TEST_F (ControlLayoutTest, OverviewTitleStripGrowsAtPanelHeight285)
{
    // At full width the main band is round(306 - 58 c) high with c = (800 - H) / 120.
    struct StripCase
    {
        int height, panelHeight, strip;
    };
    // For H = 755, c = 0.375 and 306 - 21.75 rounds to 284. For H = 756, c ≈ 0.367 and 306 - 21.27
    // rounds to 285. The strip grows from 32 to 42 between them.
    for (const auto& c :
         std::vector<StripCase>{{755, 284, 32}, {756, 285, 42}, {800, 306, 42}, {680, 248, 32}})
    {
        SCOPED_TRACE (c.height);
        editor->setSize (1320, c.height);
        const auto panel = getProductionLayout (1320, c.height).overviewPanel;
        ASSERT_EQ (panel.getHeight(), c.panelHeight);
        // Row height comes from integer division. For example, at height 755 it is (284 - 32) / 8
        // = 31 and the last row takes 252 - 217 = 35.
        const int q = (c.panelHeight - c.strip) / 8;
        for (int i = 0; i < 8; ++i)
        {
            const auto& button = editor->getLineButton (i);
            EXPECT_EQ (button.getY(), panel.getY() + c.strip + i * q) << i;
            EXPECT_EQ (button.getHeight(), i == 7 ? c.panelHeight - c.strip - 7 * q : q) << i;
        }
    }
}
