#pragma once

#include <juce_core/juce_core.h>

// The test process runs with HOME pointed at a fresh temporary folder (set in
// TestMain before JUCE starts), so preset folders and settings never touch the
// user's real ones.
namespace TestHome
{
juce::File directory();
// The preset bank folder under the temporary home, emptied.
juce::File freshPresetFolder();
} // namespace TestHome
