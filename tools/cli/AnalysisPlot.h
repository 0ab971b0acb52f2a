#pragma once

#include "analysis/SoundAnalysis.h"

#include <juce_graphics/juce_graphics.h>

namespace OstrelCli
{
// Where the echogram sits in a plot, so a reader (or a test) can map its pixels back to
// times: x from echogram.getX() (0 ms) to echogram.getRight() (echogramMs).
struct PlotLayout
{
    juce::Rectangle<int> echogram;
    double echogramMs = 0.0;
    juce::Rectangle<int> spectrogram;
};

// The echogram (impulse response envelope in dB over time, left and right) above a
// spectrogram of the wet plucked note, titled.
juce::Image drawAnalysisPlot (const OstrelAnalysis::Report& report, const juce::String& title, int width,
                              int height, PlotLayout& layout);
} // namespace OstrelCli
