#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The Direct MIDI activity toggle: a pill with a status dot and the program-change
// readout; the dot flashes when a report arrives.
class PerformanceMidiToggle : public juce::Button
{
  public:
    PerformanceMidiToggle();

    // Each setter repaints only when the value changes.
    void setFlashColour (juce::Colour colour);
    void setReadoutColour (juce::Colour colour);
    void setFlashLevel (float level);

    juce::Colour getFlashColour() const noexcept { return flashColour; }
    juce::Colour getReadoutColour() const noexcept { return readoutColour; }
    float getFlashLevel() const noexcept { return flashLevel; }

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

    static juce::String initialText() { return "PC#--- | Ch. --"; }

  private:
    juce::Colour flashColour{0x00000000};
    juce::Colour readoutColour{0x00000000};
    float flashLevel = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PerformanceMidiToggle)
};
