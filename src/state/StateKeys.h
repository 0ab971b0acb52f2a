#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <array>

// The names the complete state and preset files are written with. Saved projects and preset
// files depend on them, so they are defined once and never renamed.
namespace StateKeys
{
inline const juce::Identifier parametersType ("PARAMETERS");
inline const juce::Identifier topologyType ("TOPOLOGY");
inline const juce::Identifier selectedPresetIndex ("selectedPresetIndex");
inline const juce::Identifier midiPcChannel ("midiPcChannel");
inline const juce::Identifier presetBaselineSignature ("presetBaselineSignature");

// Preset files only.
inline const juce::Identifier formatVersion ("formatVersion");
inline const juce::Identifier slot ("slot");
inline const juce::Identifier name ("name");

// Each line's topology is five properties of the topology child, named field + line number
// counted from 1 ("input1" ... "syncPhase8").
inline constexpr std::array<const char*, 5> topologyFields {"input", "groupStart", "groupEnd", "sync", "syncPhase"};

inline juce::Identifier topologyProperty (const char* field, int lineIndex)
{
    return juce::Identifier (juce::String (field) + juce::String (lineIndex + 1));
}
} // namespace StateKeys
