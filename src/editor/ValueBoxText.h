#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

// Reads a number typed into a value box the way people type it: spaces around it, a
// comma as the decimal separator ("1,5"), a leading sign, and one of the editor's units
// after it ("250 ms", "-6 dB", "50 %", "2 Hz"). Text that is not such a number gives
// nullopt, so the box can keep its value instead of dropping to the range's minimum.
// Pure: no locale, no state.
std::optional<double> parseTypedNumber (const juce::String& text);

// Turns value-box text into a value, or nullopt when the text is not one.
using ValueTextParser = std::function<std::optional<double> (const juce::String&)>;

// Makes the slider's value box read its text with the parser; text the parser refuses
// leaves the slider (and any parameter bound to it) unchanged and the box shows the old
// value again. A parameter attachment replaces the slider's text reading when it is
// created, so this is called after every attachment.
void useTypedNumberEntry (juce::Slider& slider, ValueTextParser parser = parseTypedNumber);
