#pragma once

#include <juce_graphics/juce_graphics.h>

class OstrelDelayAudioProcessor;

// Renders the editor headlessly: creates it in-process for the processor, gives it the
// size (clamped to the editor's limits) with the given line selected (0-7, clamped),
// paints it with its children into an image and destroys it again. Message thread only.
juce::Image renderEditorSnapshot (OstrelDelayAudioProcessor& processor, int width, int height,
                                  int selectedLine);
