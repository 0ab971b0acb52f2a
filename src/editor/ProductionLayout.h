#pragma once

#include <juce_graphics/juce_graphics.h>

// The bands of the editor window, computed from its size. Every position in the window
// derives from these rectangles; they scale smoothly between the minimum and the full
// window size.
struct ProductionLayout
{
    float compactness = 0.0f; // 0 at 1320 x 800 and above, 1 at the minimum size or below
    int margin = 0;
    int gap = 0;
    juce::Rectangle<int> content;
    juce::Rectangle<int> header;
    juce::Rectangle<int> mainBand;
    juce::Rectangle<int> inputColumn;
    juce::Rectangle<int> overviewPanel;
    juce::Rectangle<int> outputColumn;
    juce::Rectangle<int> globalStrip;
    juce::Rectangle<int> linePanel;
    juce::Rectangle<int> footer;
};

ProductionLayout getProductionLayout (int width, int height);
