/*
 * Finds, removes and copies one parameter's state in a complete-state tree, in either shape: a
 * direct child whose "id" property matches, or a root property named by the id. Copying first
 * clears both shapes from the destination, then takes the first matching child of the source, and
 * falls back to the source's root property only when no child matches.
 */
#include "ParameterStateTree.h"

namespace ParameterStateTree
{
static const juce::Identifier idProperty ("id");

bool valueTreeHasParameterState (const juce::ValueTree& tree, const juce::String& parameterId)
{
    for (const auto& child : tree)
        if (child.hasProperty (idProperty) && child.getProperty (idProperty).toString() == parameterId)
            return true;

    // An empty id never matches a root property; the check also keeps an Identifier from being
    // built from empty text.
    return parameterId.isNotEmpty() && tree.hasProperty (juce::Identifier (parameterId));
}

void removeParameterState (juce::ValueTree& tree, const juce::String& parameterId)
{
    // Walks backwards so that removing a child does not shift the indices still to visit; every
    // matching child goes, not only the first.
    for (int i = tree.getNumChildren(); --i >= 0;)
    {
        const auto child = tree.getChild (i);
        if (child.hasProperty (idProperty) && child.getProperty (idProperty).toString() == parameterId)
            tree.removeChild (i, nullptr);
    }

    if (parameterId.isNotEmpty())
        tree.removeProperty (juce::Identifier (parameterId), nullptr);
}

void copyParameterState (juce::ValueTree& destination, const juce::ValueTree& source,
                         const juce::String& parameterId)
{
    removeParameterState (destination, parameterId);

    for (const auto& child : source)
    {
        if (child.hasProperty (idProperty) && child.getProperty (idProperty).toString() == parameterId)
        {
            destination.appendChild (child.createCopy(), nullptr);
            return;
        }
    }

    if (parameterId.isNotEmpty() && source.hasProperty (juce::Identifier (parameterId)))
        destination.setProperty (juce::Identifier (parameterId),
                                 source.getProperty (juce::Identifier (parameterId)), nullptr);
}
} // namespace ParameterStateTree
