#include "editor/EditorSnapshot.h"
#include "editor/PluginEditor.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
using R = juce::Rectangle<int>;

juce::uint32 argbAt (const juce::Image& image, int x, int y)
{
    return image.getPixelAt (x, y).withAlpha ((juce::uint8)0xff).getARGB();
}

bool isAccentLike (juce::Colour c)
{
    // The lit meter and markers are accent purple: strong blue, clearly above green.
    return c.getBlue() > 180 && c.getRed() > 100 && c.getGreen() < c.getRed();
}

class EditorSnapshotTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        auto topology = processor.getTopology();
        for (auto& line : topology.lines)
            line = LineTopology{};
        processor.setTopology (topology);
    }

    void setPlain (const juce::String& id, float plain)
    {
        auto* parameter = processor.getParameterTree().getParameter (id);
        ASSERT_NE (parameter, nullptr) << id;
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
    }

    OstrelDelayAudioProcessor processor;
};
} // namespace

TEST_F (EditorSnapshotTest, DefaultSizeIsNotBlank)
{
    const auto image = renderEditorSnapshot (processor, 1120, 720, 0);
    ASSERT_EQ (image.getWidth(), 1120);
    ASSERT_EQ (image.getHeight(), 720);
    std::set<juce::uint32> colours;
    for (int y = 0; y < image.getHeight(); y += 7)
        for (int x = 0; x < image.getWidth(); x += 7)
            colours.insert (argbAt (image, x, y));
    EXPECT_GT (colours.size(), 50u);
}

TEST_F (EditorSnapshotTest, PanelColoursSitWhereTheLayoutPutsThem)
{
    const auto image = renderEditorSnapshot (processor, 1120, 720, 0);
    // Workspace margin, outside every band.
    EXPECT_EQ (argbAt (image, 4, 4), workspaceSurfaceColour.getARGB());
    // Header (11, 11, 1098, 63): clear area between the title and the header rows.
    EXPECT_EQ (argbAt (image, 300, 70), sectionSurfaceColour.getARGB());
    // Overview panel (123, 81, 874, 265): above the column headers.
    EXPECT_EQ (argbAt (image, 600, 84), sectionSurfaceColour.getARGB());
    // Input column (11, 81, 112, 265): left of the fader.
    EXPECT_EQ (argbAt (image, 20, 300), 0xff0b0b12u);
    // Global strip (11, 346, 1098, 79): inside the side inset.
    EXPECT_EQ (argbAt (image, 20, 418), 0xff070b11u);
    // Line panel (11, 432, 1098, 221): accent bar of the title strip, then the body.
    EXPECT_EQ (argbAt (image, 14, 450), accentColour.getARGB());
    EXPECT_EQ (argbAt (image, 20, 645), 0xff060a10u);
    // Footer (11, 660, 1098, 45).
    EXPECT_EQ (argbAt (image, 100, 690), sectionSurfaceColour.getARGB());
}

TEST_F (EditorSnapshotTest, SelectedRowCarriesTheAccentMarker)
{
    // Overview rows start at 81 + 32 and are 29 high; the marker is 6 pixels wide at x 123.
    for (int line : {0, 4})
    {
        const auto image = renderEditorSnapshot (processor, 1120, 720, line);
        const int top = 113 + line * 29;
        // The near-invisible selector buttons lie over the rows, so compare loosely.
        EXPECT_TRUE (isAccentLike (image.getPixelAt (125, top + 14))) << line;
        const int otherTop = 113 + ((line + 2) % 8) * 29;
        EXPECT_FALSE (isAccentLike (image.getPixelAt (125, otherTop + 14))) << line;
    }
}

TEST_F (EditorSnapshotTest, LevelMeterLightsTheRoundedNumberOfSegments)
{
    // Row of line 2 (not selected, enabled): top 142, meter centre y 142 + 14.
    setPlain ("line2Enabled", 1.0f);
    setPlain ("line2Level", 73.0f);
    const auto image = renderEditorSnapshot (processor, 1120, 720, 0);

    // Table width 874 - 16 = 858; LEVEL spans edges round(858 * 1.96 / 9.13) = 184 and
    // round(858 * 2.96 / 9.13) = 278; the meter starts a third in: x = 123 + 8 + 184 + 31,
    // 63 wide, segments 3 wide at a pitch of 4.
    const int meterX = 123 + 8 + 184 + 31;
    const int y = 142 + 14;
    int lit = 0;
    for (int i = 0; i < 10; ++i)
        if (isAccentLike (image.getPixelAt (meterX + i * 4 + 1, y)))
            ++lit;
    EXPECT_EQ (lit, 7);
}

TEST_F (EditorSnapshotTest, EverySizeRendersWithinTheLimits)
{
    for (auto [w, h] : std::vector<std::pair<int, int>>{{1040, 680}, {1120, 720}, {1760, 800}})
    {
        const auto image = renderEditorSnapshot (processor, w, h, 3);
        EXPECT_EQ (image.getWidth(), w);
        EXPECT_EQ (image.getHeight(), h);
        // The footer band is always painted at the bottom of the content.
        const auto layout = getProductionLayout (w, h);
        EXPECT_EQ (argbAt (image, layout.footer.getX() + 30, layout.footer.getCentreY()),
                   sectionSurfaceColour.getARGB());
    }
}

TEST_F (EditorSnapshotTest, ModifiedBadgeTextIsPaintedOverTheChildren)
{
    setPlain ("line1Time", processor.getParameterTree().getRawParameterValue ("line1Time")->load() + 11.0f);
    OstrelDelayAudioProcessorEditor editor (processor);
    editor.timerCallback();
    const auto badge = editor.getModifiedBadge().getBounds();
    ASSERT_TRUE (editor.getModifiedBadge().isVisible());
    ASSERT_FALSE (badge.isEmpty());
    const auto image = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
    // Somewhere in the badge the warm text colour shows.
    bool warm = false;
    for (int y = badge.getY(); y < badge.getBottom() && !warm; ++y)
        for (int x = badge.getX(); x < badge.getRight() && !warm; ++x)
        {
            const auto c = image.getPixelAt (x, y);
            warm = c.getRed() > 200 && c.getGreen() > 150 && c.getBlue() < 160;
        }
    EXPECT_TRUE (warm);
}

TEST_F (EditorSnapshotTest, OptionsOpenTheSecondaryGlobalsAndTheDirectMidiSection)
{
    const EditorSnapshotOptions closed{1120, 720, 2, false, false};
    const EditorSnapshotOptions open{1120, 720, 2, true, true};
    const auto a = renderEditorSnapshot (processor, closed);
    const auto b = renderEditorSnapshot (processor, open);
    ASSERT_EQ (a.getBounds(), b.getBounds());

    auto differing = [&] (R area)
    {
        int count = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                count += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
        return count;
    };
    // The activity toggle and channel box (679 .. 977 in header row 1), the secondary
    // part of the global strip, and nothing in the footer.
    EXPECT_GT (differing (R{679, 14, 298, 25}), 500);
    EXPECT_GT (differing (R{587, 356, 436, 59}), 500);
    EXPECT_EQ (differing (R{11, 660, 900, 45}), 0);

    // The old entry point is the closed form.
    const auto same = renderEditorSnapshot (processor, 1120, 720, 2);
    int equal = 0;
    for (int y = 0; y < same.getHeight(); y += 5)
        for (int x = 0; x < same.getWidth(); x += 5)
            equal += same.getPixelAt (x, y) == a.getPixelAt (x, y) ? 1 : 0;
    EXPECT_EQ (equal, ((same.getWidth() + 4) / 5) * ((same.getHeight() + 4) / 5));
}
