#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The "Modified" badge over the preset box. It paints itself, as a child in its place
// in the editor's z-order, so the tooltip window and the dialogs lie above it; painted
// over all the children it would cover them.
class ModifiedBadge : public juce::Label
{
  public:
    void paint (juce::Graphics& g) override;
};
