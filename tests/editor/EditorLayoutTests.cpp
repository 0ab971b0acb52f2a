#include "editor/PluginEditor.h"
#include "editor/ProductionLayout.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using R = juce::Rectangle<int>;

struct LayoutCase
{
    int width, height;
    int margin, gap;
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

TEST (ProductionLayoutTest, CompactnessRunsFromFullToMinimumSize)
{
    EXPECT_FLOAT_EQ (getProductionLayout (1320, 800).compactness, 0.0f);
    EXPECT_FLOAT_EQ (getProductionLayout (1040, 680).compactness, 1.0f);
    EXPECT_NEAR (getProductionLayout (1120, 720).compactness, 0.7143f, 1e-4f);
    // Below the minimum, c stays at 1.
    EXPECT_FLOAT_EQ (getProductionLayout (500, 300).compactness, 1.0f);
}

TEST (ProductionLayoutTest, FullSizeFillsEightHundredPixelsExactly)
{
    const auto l = getProductionLayout (1320, 800);
    EXPECT_EQ (l.footer.getBottom(), 800 - l.margin);
}

TEST (ProductionLayoutTest, ExtraWidthAtFullHeightGoesToEveryBand)
{
    const auto narrow = getProductionLayout (1320, 800);
    const auto wide = getProductionLayout (2000, 800);
    EXPECT_FLOAT_EQ (wide.compactness, 0.0f);
    const auto a = allRectangles (narrow);
    const auto b = allRectangles (wide);
    for (size_t i = 0; i < a.size(); ++i)
        EXPECT_EQ (b[i].getHeight(), a[i].getHeight()) << i;
    EXPECT_EQ (wide.content.getWidth() - narrow.content.getWidth(), 680);
    EXPECT_EQ (wide.overviewPanel.getWidth() - narrow.overviewPanel.getWidth(), 680);
    EXPECT_EQ (wide.inputColumn.getWidth(), 122);
}

TEST (ProductionLayoutTest, DegenerateSizesClampToZeroInsteadOfGoingNegative)
{
    for (auto [w, h] : std::vector<std::pair<int, int>>{
             {0, 0}, {-50, -80}, {1, 1}, {27, 27}, {30, 10000}, {10000, 30}, {200, 100}, {1040, 60}})
    {
        SCOPED_TRACE (juce::String (w) + "x" + juce::String (h));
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
    OstrelDelayAudioProcessor processor;
    std::unique_ptr<OstrelDelayAudioProcessorEditor> editor =
        std::make_unique<OstrelDelayAudioProcessorEditor> (processor);
};

TEST_F (ControlLayoutTest, HeaderAtDefaultSize)
{
    auto& e = *editor;
    EXPECT_EQ (e.getDirectMidiButton().getBounds(), (R{985, 14, 124, 25}));
    EXPECT_EQ (e.getPresetBox().getBounds(), (R{471, 45, 354, 25}));
    EXPECT_EQ (e.getSaveButton().getX(), 833);
    EXPECT_EQ (e.getModifiedBadge().getBounds(), (R{693, 48, 96, 18}));
    // Collapsed Direct MIDI section: nothing to show.
    EXPECT_TRUE (e.getMidiChannelBox().getBounds().isEmpty());
    EXPECT_FALSE (e.getMidiChannelBox().isVisible());
    EXPECT_TRUE (e.getMidiActivityToggle().getBounds().isEmpty());
    EXPECT_FALSE (e.getMidiActivityToggle().isVisible());
}

TEST_F (ControlLayoutTest, ExpandedDirectMidiSection)
{
    auto& e = *editor;
    e.getDirectMidiButton().onClick();
    EXPECT_TRUE (e.isDirectMidiExpanded());
    EXPECT_EQ (e.getMidiChannelBox().getBounds(), (R{845, 14, 132, 25}));
    EXPECT_EQ (e.getMidiActivityToggle().getBounds(), (R{679, 14, 158, 25}));
    EXPECT_TRUE (e.getMidiChannelBox().isVisible());
    EXPECT_TRUE (e.getMidiActivityToggle().isVisible());
    EXPECT_TRUE (e.getDirectMidiButton().getButtonText().endsWith (
        juce::String (juce::CharPointer_UTF8 ("\xe2\x96\xb4"))));

    e.getDirectMidiButton().onClick();
    EXPECT_FALSE (e.getMidiChannelBox().isVisible());
    EXPECT_TRUE (e.getDirectMidiButton().getButtonText().endsWith (
        juce::String (juce::CharPointer_UTF8 ("\xe2\x96\xbe"))));
}

TEST_F (ControlLayoutTest, GlobalStripAtDefaultSize)
{
    auto& e = *editor;
    EXPECT_EQ (e.getMoreButton().getBounds(), (R{1034, 371, 54, 28}));
    EXPECT_EQ (e.getGlobalControl (1).slider.getBounds(), (R{37, 364, 232, 43}));  // Mix
    EXPECT_EQ (e.getGlobalControl (6).slider.getBounds(), (R{285, 364, 232, 43})); // Width
    EXPECT_EQ (e.getGlobalControl (8).slider.getBounds(), (R{533, 364, 232, 43})); // Direct
    EXPECT_EQ (e.getGlobalControl (7).slider.getBounds(), (R{781, 364, 232, 43})); // Effect
    for (int secondary : {3, 4, 5, 9})
    {
        EXPECT_FALSE (e.getGlobalControl (secondary).slider.isVisible());
        EXPECT_TRUE (e.getGlobalControl (secondary).slider.getBounds().isEmpty());
    }
}

TEST_F (ControlLayoutTest, MoreShowsSecondaryControlsAndLessHidesThem)
{
    auto& e = *editor;
    e.getMoreButton().onClick();
    EXPECT_EQ (e.getMoreButton().getButtonText(), "Less");
    EXPECT_EQ (e.getMoreButton().getTooltip(), "Hide secondary global controls");
    // Primary part: 55 % of R = 1062 - 68 = 994, four columns of 546 / 4.
    const int P = 994 * 55 / 100;
    EXPECT_EQ (e.getGlobalControl (1).slider.getBounds(), (R{37, 364, P / 4 - 16, 43}));
    for (int secondary : {3, 4, 5, 9})
    {
        EXPECT_TRUE (e.getGlobalControl (secondary).slider.isVisible());
        EXPECT_FALSE (e.getGlobalControl (secondary).slider.getBounds().isEmpty());
        EXPECT_GE (e.getGlobalControl (secondary).slider.getX(), 29 + P + 12);
    }

    e.getMoreButton().onClick();
    EXPECT_EQ (e.getMoreButton().getButtonText(), "More");
    EXPECT_EQ (e.getMoreButton().getTooltip(), "Show secondary global controls");
    EXPECT_EQ (e.getGlobalControl (1).slider.getBounds(), (R{37, 364, 232, 43}));
    EXPECT_FALSE (e.getGlobalControl (3).slider.isVisible());
}

TEST_F (ControlLayoutTest, LinePanelAtDefaultSize)
{
    auto& e = *editor;
    EXPECT_EQ (e.getLineEnableToggle().getBounds(), (R{101, 438, 100, 26}));
    EXPECT_EQ (e.getTopologyCaption (0).getBounds(), (R{214, 436, 52, 30}));
    EXPECT_EQ (e.getConnectBox().getBounds(), (R{269, 436, 155, 30}));
    EXPECT_EQ (e.getTopologyCaption (1).getX(), 434);
    EXPECT_EQ (e.getGroupBox().getX(), 489);
    EXPECT_EQ (e.getTopologyCaption (2).getX(), 654);
    EXPECT_EQ (e.getSyncBox().getX(), 709);

    const int row1X[] = {35, 212, 389};
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ (e.getLineControl (k).slider.getBounds(), (R{row1X[k], 492, 165, 59}));
    const int row2X[] = {35, 247, 459};
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ (e.getLineControl (6 + k).slider.getBounds(), (R{row2X[k], 571, 200, 60}));

    EXPECT_EQ (e.getPhaseBox().getBounds(), (R{675, 593, 192, 30}));
    EXPECT_EQ (e.getWaveBox().getBounds(), (R{887, 593, 192, 30}));
}

TEST_F (ControlLayoutTest, CaptionsSitOnTheirSlidersOverlappingByOnePixel)
{
    auto& e = *editor;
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
        EXPECT_NEAR (button.getAlpha(), 0.01f, 1.0f / 255.0f);
        EXPECT_EQ (button.getX(), 123);
        EXPECT_EQ (button.getWidth(), 874);
        EXPECT_EQ (button.getY(), 81 + 32 + i * 29);
        EXPECT_EQ (button.getHeight(), i == 7 ? 233 - 7 * 29 : 29);
    }
}

TEST_F (ControlLayoutTest, FooterAndOverlays)
{
    auto& e = *editor;
    EXPECT_EQ (e.getSupportButton().getBounds(), (R{1109 - 14 - 76, 660 + 8 + (45 - 16) / 2 - 11, 76, 22}));
    EXPECT_EQ (e.getConfirmationOverlay().getBounds(), e.getLocalBounds());
    EXPECT_EQ (e.getPresetSaveOverlay().getBounds(), e.getLocalBounds());
}

TEST_F (ControlLayoutTest, LayoutIsTheSameWhenRunTwice)
{
    auto& e = *editor;
    std::vector<R> before;
    for (auto* child : e.getChildren())
        before.push_back (child->getBounds());
    e.layoutComponents();
    std::vector<R> after;
    for (auto* child : e.getChildren())
        after.push_back (child->getBounds());
    EXPECT_EQ (before, after);
}

TEST_F (ControlLayoutTest, EveryReachableSizeKeepsControlsNonNegative)
{
    for (auto [w, h] :
         std::vector<std::pair<int, int>>{{1040, 680}, {1120, 720}, {1320, 800}, {1760, 800}, {1500, 700}})
    {
        editor->setSize (w, h);
        for (auto* child : editor->getChildren())
        {
            EXPECT_GE (child->getWidth(), 0);
            EXPECT_GE (child->getHeight(), 0);
            EXPECT_LE (child->getRight(), w) << child->getName();
        }
    }
}

TEST_F (ControlLayoutTest, GlobalStripInsetFollowsTheWindowWidth)
{
    // Narrower than 1080: inset 18; at 1320: min(1320 / 60, 22) = 22.
    editor->setSize (1060, 720);
    auto l = getProductionLayout (1060, 720);
    EXPECT_EQ (editor->getGlobalControl (1).slider.getX(), l.globalStrip.getX() + 18 + 8);
    editor->setSize (1320, 800);
    l = getProductionLayout (1320, 800);
    EXPECT_EQ (editor->getGlobalControl (1).slider.getX(), l.globalStrip.getX() + 22 + 8);
}

TEST_F (ControlLayoutTest, BadgeHasNoRoomBesideANarrowPresetBox)
{
    // Set directly (below the limits) so the header row leaves the preset box under 260 pixels.
    editor->setSize (600, 680);
    EXPECT_LE (editor->getPresetBox().getWidth(), 259);
    EXPECT_TRUE (editor->getModifiedBadge().getBounds().isEmpty());
}
