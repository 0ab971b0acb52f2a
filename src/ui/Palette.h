/*
 * Declares the editor's fixed colours as inline constants, so every file that includes this header
 * shares one definition of each.
 */
#pragma once

#include <juce_graphics/juce_graphics.h>

// The editor's fixed palette (ARGB). Where a drawing needs another alpha it keeps the
// colour and replaces only the alpha byte: accentColour.withAlpha ((juce::uint8) 0xad).
inline const juce::Colour blackColour{0xff020407};
// Each constant in this list carries a full alpha byte; any translucent shade is made where it is
// drawn, as the note above shows, rather than stored here.
inline const juce::Colour backgroundColour{0xff07090e};
inline const juce::Colour panelColour{0xff0e1219};
inline const juce::Colour panelDarkColour{0xff080b10};
inline const juce::Colour selectedPanelColour{0xff11141e};
inline const juce::Colour outlineColour{0xff2b313b};
inline const juce::Colour accentColour{0xff8e53ff};
// Kept as its own opaque colour, so it looks the same over any surface, unlike the accent with a
// lowered alpha, which blends with what lies beneath.
inline const juce::Colour accentDimColour{0xff533782};
inline const juce::Colour textColour{0xffeef0f5};
inline const juce::Colour mutedTextColour{0xff9a9ea7};
inline const juce::Colour disabledTextColour{0xff6c707a};
inline const juce::Colour enabledDotColour{0xff58da80};
inline const juce::Colour fieldWarmColour{0xffffd18a};
inline const juce::Colour connectColour{0xff9bbcff};
inline const juce::Colour groupColour{0xffcbb5ff};
inline const juce::Colour valueWellColour{0xff030509};
inline const juce::Colour controlInsetColour{0xff06090d};
inline const juce::Colour workspaceSurfaceColour{0xff06080d};
inline const juce::Colour sectionSurfaceColour{0xff08090f};
inline const juce::Colour raisedSurfaceColour{0xff0c0d14};
inline const juce::Colour selectedWashColour{0xff291c3d};
inline const juce::Colour disabledDotColour{0xffe84b59};
inline const juce::Colour midiPcOffActivityDotColour{0xff848a94};
