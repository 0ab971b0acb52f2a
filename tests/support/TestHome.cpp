/*
 * Resolves the test home folder from the HOME variable and builds the preset bank path beneath it,
 * deleting that folder and its contents first so each caller starts without one.
 */
#include "TestHome.h"

namespace TestHome
{
juce::File directory()
{
    return juce::File (juce::SystemStats::getEnvironmentVariable ("HOME", {}));
}

juce::File freshPresetFolder()
{
    auto folder = directory()
                      .getChildFile ("Music")
                      .getChildFile ("Audio Music Apps")
                      .getChildFile ("Presets")
                      .getChildFile ("Kelvarin")
                      .getChildFile ("Ostrel Delay")
                      .getChildFile ("Preset Bank");
    folder.deleteRecursively();
    return folder;
}
} // namespace TestHome
