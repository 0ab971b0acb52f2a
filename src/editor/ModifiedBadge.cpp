/*
 * Paints the badge itself: a rounded panel-coloured background, then a leading mark and "Modified"
 * centred in the warm field colour, and draws nothing while the badge has no area.
 */
#include "ModifiedBadge.h"

#include "EditorStyle.h"

void ModifiedBadge::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds();
    if (bounds.getWidth() <= 0 || bounds.getHeight() <= 0)
        return;

    g.setColour (panelColour.withAlpha ((juce::uint8)0xf7));
    g.fillRoundedRectangle (bounds.toFloat(), 2.0f);
    g.setColour (fieldWarmColour);
    g.setFont (UiTypography::options (10.0f, 1));
    g.drawText (juce::String (juce::CharPointer_UTF8 ("\xe2\x80\xa2")) + " Modified", bounds,
                juce::Justification::centred, true);
}
