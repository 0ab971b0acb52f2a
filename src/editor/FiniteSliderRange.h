#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>

// A slider attachment hands the slider whatever the parameter sent, NaN included, and a
// slider holding NaN never compares equal to itself, so it re-sends the value to itself
// for as long as the window is open. Called after the attachment is made, this gives the
// slider the attachment's own range with one change: a value that is not finite keeps the
// slider where it is (at the default when it already held one).
inline void keepSliderValueFinite (juce::Slider& slider, const juce::RangedAudioParameter& parameter)
{
    const auto range = parameter.getNormalisableRange();
    juce::NormalisableRange<double> finiteRange{
        (double)range.start, (double)range.end,
        [range] (double, double, double normalised)
        { return (double)range.convertFrom0to1 ((float)normalised); },
        [range] (double, double, double plain) { return (double)range.convertTo0to1 ((float)plain); },
        [range, &slider] (double, double, double plain) {
            return std::isfinite (plain) ? (double)range.snapToLegalValue ((float)plain) : slider.getValue();
        }};
    finiteRange.interval = range.interval;
    finiteRange.skew = range.skew;
    finiteRange.symmetricSkew = range.symmetricSkew;
    slider.setNormalisableRange (finiteRange);

    if (!std::isfinite (slider.getValue()))
        slider.setValue (parameter.convertFrom0to1 (parameter.getDefaultValue()), juce::dontSendNotification);
}
