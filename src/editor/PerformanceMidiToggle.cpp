/*
 * Draws the Direct MIDI toggle as a pill whose fill and outline follow the toggle state and the
 * mouse. A ringed status dot sits at the left, the readout text is fitted beside it, and a flash
 * dot is drawn over the status dot at the current flash level. The editor sets the toggle state
 * and the three values; a click alone does not toggle.
 */
#include "PerformanceMidiToggle.h"

#include "EditorStyle.h"

#include <algorithm>
#include <cmath>

PerformanceMidiToggle::PerformanceMidiToggle() : juce::Button (initialText())
{
    setClickingTogglesState (false); // the state mirrors the parameter, set by the editor
}

void PerformanceMidiToggle::setFlashColour (juce::Colour colour)
{
    if (colour != flashColour)
    {
        flashColour = colour;
        repaint();
    }
}

void PerformanceMidiToggle::setReadoutColour (juce::Colour colour)
{
    if (colour != readoutColour)
    {
        readoutColour = colour;
        repaint();
    }
}

void PerformanceMidiToggle::setFlashLevel (float level)
{
    if (level != flashLevel)
    {
        flashLevel = level;
        repaint();
    }
}

void PerformanceMidiToggle::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const float w = (float)getWidth();
    const float h = (float)getHeight();
    const bool on = getToggleState();

    // A one-pixel inset keeps the 1px outline inside the bounds, and the size is clamped at zero
    // so tiny sizes never go negative.
    const juce::Rectangle<float> pill{1.0f, 1.0f, std::max (0.0f, w - 2.0f), std::max (0.0f, h - 2.0f)};
    auto fill = on ? accentColour.withAlpha ((juce::uint8)0x4c) : panelDarkColour;
    if (down)
        fill = fill.brighter (0.1f);
    else if (highlighted)
        fill = fill.brighter (0.06f);
    // A radius of half the height rounds the ends fully into a pill.
    const float corner = pill.getHeight() * 0.5f;
    g.setColour (fill);
    g.fillRoundedRectangle (pill, corner);
    g.setColour (on ? accentColour.withAlpha ((juce::uint8)0xf2)
                    : outlineColour.withAlpha ((juce::uint8)0xd9));
    g.drawRoundedRectangle (pill, corner, 1.0f);

    // The dot centre sits a fixed 14 px from the left; the text area starting at x 27 leaves room
    // for it.
    const juce::Point<float> centre{14.0f, h * 0.5f};
    auto circle = [&] (float diameter, juce::Colour colour)
    {
        g.setColour (colour);
        g.fillEllipse (centre.x - diameter * 0.5f, centre.y - diameter * 0.5f, diameter, diameter);
    };
    circle (10.0f, blackColour.withAlpha ((juce::uint8)0x8a));
    circle (6.4f,
            on ? accentColour.withAlpha ((juce::uint8)0xe0) : outlineColour.withAlpha ((juce::uint8)0xb8));

    // A transparent readout colour, which is the initial value, falls back to the muted text
    // colour.
    const auto text =
        readoutColour.isTransparent() ? mutedTextColour.withAlpha ((juce::uint8)0xc7) : readoutColour;
    g.setColour (text);
    g.setFont (UiTypography::options (12.0f, 1));
    g.drawFittedText (
        getButtonText(),
        juce::Rectangle<int>{27, 1, std::max (0, getWidth() - 36), std::max (0, getHeight() - 2)},
        juce::Justification::centredLeft, 1, 0.68f);

    // Levels at or below 0.01 draw no flash, and levels above 1 cap the alpha at 255; for example,
    // 0.5 gives alpha 128.
    if (flashLevel > 0.01f)
        circle (7.6f,
                flashColour.withAlpha ((juce::uint8)std::lround (std::min (flashLevel, 1.0f) * 255.0f)));
}
