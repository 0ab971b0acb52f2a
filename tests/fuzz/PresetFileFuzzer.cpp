// Writes arbitrary bytes as a preset file and runs every reader of preset files on it:
// the external-file check and apply, and the slot override load and name lookup.

#include "plugin/PluginProcessor.h"
#include "presets/OstrelDelayUserPresets.h"

#include <cstdint>
#include <cstdlib>

namespace
{
OstrelDelayAudioProcessor* processor = nullptr;
constexpr int fuzzedSlot = 3;
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    setenv ("HOME", "/tmp/ostrel-fuzz-home", 1);
    // Kept alive to the end and never destroyed: static destruction order would otherwise
    // tear JUCE down before the processor.
    struct Harness
    {
        juce::ScopedJuceInitialiser_GUI juce;
        OstrelDelayAudioProcessor instance;
    };
    static auto* harness = new Harness();
    processor = &harness->instance;
    OstrelDelayUserPresets::getPresetDirectory().createDirectory();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size > 1 << 16)
        return 0;

    const auto folder = OstrelDelayUserPresets::getPresetDirectory();
    const auto external = folder.getParentDirectory().getChildFile ("external.ostreldelaypreset");
    external.replaceWithData (data, size);

    const auto check =
        OstrelDelayUserPresets::checkExternalPresetFile (external, processor->createCompleteState (false));
    if (check.ok)
        processor->applyExternalPreset (check.tree, check.name);
    else if (check.message.isEmpty())
        std::abort();

    const auto overrideFile = folder.getChildFile ("003 - Fuzz.ostreldelaypreset");
    overrideFile.replaceWithData (data, size);
    (void)processor->getPresetSlotName (fuzzedSlot);
    if (!processor->loadPresetSlot (fuzzedSlot))
        std::abort();
    return 0;
}
