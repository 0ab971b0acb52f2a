#pragma once

#include <juce_data_structures/juce_data_structures.h>

// A parameter's state inside a complete-state tree has two shapes: a direct child
// with an "id" property (current), or a root property named by the id (older states).
namespace ParameterStateTree
{
bool valueTreeHasParameterState (const juce::ValueTree& tree, const juce::String& parameterId);
void removeParameterState (juce::ValueTree& tree, const juce::String& parameterId);
void copyParameterState (juce::ValueTree& destination, const juce::ValueTree& source,
                         const juce::String& parameterId);
} // namespace ParameterStateTree
