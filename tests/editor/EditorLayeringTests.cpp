#include "editor/PluginEditor.h"

#include <gtest/gtest.h>

namespace
{
bool isBadgeText (juce::Colour c)
{
    // fieldWarmColour, the badge's text, or its antialiased edges: warm and bright.
    return c.getRed() > 200 && c.getGreen() > 150 && c.getBlue() < 160;
}

juce::TooltipWindow* tooltipWindowOf (juce::Component& editor)
{
    for (auto* child : editor.getChildren())
        if (auto* window = dynamic_cast<juce::TooltipWindow*> (child))
            return window;
    return nullptr;
}
} // namespace

TEST (EditorLayering, TheTooltipCoversTheModifiedBadge)
{
    OstrelDelayAudioProcessor processor;
    auto* time = processor.getParameterTree().getParameter ("line1Time");
    time->setValueNotifyingHost (time->getValue() * 0.5f); // modified: the badge shows
    OstrelDelayAudioProcessorEditor editor (processor);
    editor.setDirectMidiSectionExpanded (false);
    editor.timerCallback();
    const auto badge = editor.getModifiedBadge().getBounds();
    ASSERT_TRUE (editor.getModifiedBadge().isVisible());
    ASSERT_FALSE (badge.isEmpty());

    // The Direct MIDI tooltip, three lines, shown where it reaches over the badge.
    auto* tooltip = tooltipWindowOf (editor);
    ASSERT_NE (tooltip, nullptr);
    const auto tip = editor.getDirectMidiButton().getTooltip();
    tooltip->displayTip (editor.localPointToGlobal (badge.getCentre()), tip);
    tooltip->setBounds (tooltip->getBounds().withPosition (badge.getX() - 20, badge.getY() - 10));
    ASSERT_TRUE (tooltip->isVisible());
    const auto overlap = tooltip->getBounds().getIntersection (badge);
    ASSERT_FALSE (overlap.isEmpty());

    // Over the overlap the editor shows exactly the tooltip as it draws itself alone,
    // wherever the tooltip is opaque: nothing of the badge comes through.
    const auto image = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
    const auto alone = tooltip->createComponentSnapshot (tooltip->getLocalBounds(), true, 1.0f);
    int compared = 0, differing = 0;
    for (int y = overlap.getY(); y < overlap.getBottom(); ++y)
        for (int x = overlap.getX(); x < overlap.getRight(); ++x)
        {
            const auto own = alone.getPixelAt (x - tooltip->getX(), y - tooltip->getY());
            if (own.getAlpha() != 0xff)
                continue; // a rounded corner
            ++compared;
            if (image.getPixelAt (x, y) != own)
                ++differing;
        }
    EXPECT_GT (compared, overlap.getWidth() * overlap.getHeight() / 2);
    EXPECT_EQ (differing, 0);

    // Once the tooltip is gone the badge shows again.
    tooltip->hideTip();
    const auto after = editor.createComponentSnapshot (badge, true, 1.0f);
    bool warm = false;
    for (int y = 0; y < after.getHeight() && !warm; ++y)
        for (int x = 0; x < after.getWidth() && !warm; ++x)
            warm = isBadgeText (after.getPixelAt (x, y));
    EXPECT_TRUE (warm);
}

TEST (EditorLayering, DialogsCoverTheModifiedBadgeAfterALayoutPass)
{
    OstrelDelayAudioProcessor processor;
    auto* time = processor.getParameterTree().getParameter ("line1Time");
    time->setValueNotifyingHost (time->getValue() * 0.5f);
    OstrelDelayAudioProcessorEditor editor (processor);
    editor.timerCallback();
    const auto badge = editor.getModifiedBadge().getBounds();
    ASSERT_TRUE (editor.getModifiedBadge().isVisible());

    editor.getConfirmationOverlay().show ("T", "M", "OK", [] (bool) {});
    editor.layoutComponents(); // a layout while the dialog is open (a resize, a line click)
    const auto image = editor.createComponentSnapshot (badge, true, 1.0f);
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            EXPECT_FALSE (isBadgeText (image.getPixelAt (x, y))) << x << "," << y;
    editor.getConfirmationOverlay().resolve (false);
}
