#pragma once

// The factory bank. Data and pure rules only; the processor applies them.

#include "dsp/OstrelDelayTopology.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>

struct PresetLine
{
    bool enabled = false;
    float time = 1.0f;     // ms
    float level = 0.0f;    // %
    float pan = 0.0f;      // %
    float feedback = 0.0f; // %
    float modRate = 0.01f; // Hz
    float modDepth = 0.0f; // ms
    float lowCut = 0.0f;
    float highCut = 0.0f;
    bool phase = false; // true: "Reverse"
    int32_t wave = 0;   // choice index 0..3
    float tap = 100.0f; // %
};

struct OstrelDelayPreset
{
    juce::String name; // "NNN Title", NNN the 0-based slot number
    float inputGain = 0.0f;
    float mix = 100.0f;
    float outputGain = 0.0f;
    float timeScale = 100.0f;
    float feedbackScale = 100.0f;
    float modDepthScale = 100.0f;
    float stereoWidth = 100.0f;
    float effectLevel = 100.0f;
    float directLevel = 100.0f;
    float directPan = 0.0f;
    std::array<PresetLine, 8> lines{};
};

namespace OstrelDelayPresets
{
constexpr int numSlots = 128;

OstrelDelayPreset emptyPreset (const juce::String& name);

// Built once (thread-safe one-time initialisation) and read-only afterwards.
const std::array<OstrelDelayPreset, numSlots>& presets();
const std::array<OstrelDelayTopology, numSlots>& presetTopologies();

// Parses topology records ("slot line input groupStart groupEnd sync syncPhase;" ...)
// over the default topology and completes the groups. Exposed for tests.
std::array<OstrelDelayTopology, numSlots> parseTopologyRecords (const char* text);

// The slot number as three 0-based digits ("005"), and the factory display name
// (stored name without its "NNN " prefix; "Init" when nothing remains).
juce::String slotNumberText (int slot);
juce::String factoryDisplayName (int slot);
} // namespace OstrelDelayPresets
