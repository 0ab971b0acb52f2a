#pragma once

#include "EditorStyle.h"

// The footer's "Support" button: the control button background with a single-line
// Medium label sized to the button.
class FooterButtonLookAndFeel : public ControlLookAndFeel
{
  public:
    juce::Font getTextButtonFont (juce::TextButton& button, int buttonHeight) override;
    void drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool down) override;
};

// Shared by every editor of the process; created on first use.
FooterButtonLookAndFeel& getFooterButtonLookAndFeel();
