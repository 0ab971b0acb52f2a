#pragma once

#include "dsp/LineCount.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

// The one place that declares the plug-in's 107 automatable parameters.
namespace OstrelDelayParameters
{
constexpr int numGlobalParameters = 11;
constexpr int numLineParameters = 12;
constexpr int numParameters = numGlobalParameters + numLines * numLineParameters;
constexpr int parameterVersionHint = 1;

// The globals in host order; the value of each is its index in globalIds.
enum class GlobalParameter
{
    inputGain = 0,
    mix,
    outputGain,
    timeScale,
    feedbackScale,
    modDepthScale,
    stereoWidth,
    effectLevel,
    directLevel,
    directPan,
    directMidiEnabled
};

inline constexpr std::array<const char*, numGlobalParameters> globalIds{
    "inputGain",   "mix",         "outputGain",  "timeScale", "feedbackScale",    "modDepthScale",
    "stereoWidth", "effectLevel", "directLevel", "directPan", "directMidiEnabled"};

constexpr size_t globalIndex (GlobalParameter parameter)
{
    return (size_t)parameter;
}

// The globals that shape the sound come first; Direct MIDI, which only decides whether
// program changes are heard, comes last and stays out of presets and the signature.
constexpr int numSoundGlobals = (int)GlobalParameter::directMidiEnabled;
static_assert (numSoundGlobals + 1 == numGlobalParameters, "Direct MIDI must be the last global");
inline constexpr const char* directMidiEnabledId =
    globalIds[globalIndex (GlobalParameter::directMidiEnabled)];

// Per-line identifier suffixes in host order; the identifier is "line" + n + suffix.
inline constexpr std::array<const char*, numLineParameters> lineSuffixes{
    "Enabled",  "Time",   "Level",   "Pan",   "Feedback", "ModRate",
    "ModDepth", "LowCut", "HighCut", "Phase", "Wave",     "Tap"};

enum LineParameter
{
    lineEnabled = 0,
    lineTime,
    lineLevel,
    linePan,
    lineFeedback,
    lineModRate,
    lineModDepth,
    lineLowCut,
    lineHighCut,
    linePhase,
    lineWave,
    lineTap
};

// Defaults of the per-line values, per line: Time ms, Feedback %, Level %, Pan %,
// ModRate Hz, ModDepth ms. Paired lines mirror their pans.
struct LineDefaults
{
    float timeMs, feedbackPercent, levelPercent, panPercent, modRateHz, modDepthMs;
};
inline constexpr std::array<LineDefaults, numLines> defaultLines{{
    {22.0f, 0.0f, 60.0f, -70.0f, 0.18f, 3.0f},
    {29.0f, 0.0f, 60.0f, 70.0f, 0.23f, 3.0f},
    {41.0f, 5.0f, 45.0f, -45.0f, 0.31f, 4.0f},
    {53.0f, 5.0f, 45.0f, 45.0f, 0.27f, 4.0f},
    {82.0f, 10.0f, 35.0f, -25.0f, 0.16f, 5.0f},
    {107.0f, 10.0f, 35.0f, 25.0f, 0.21f, 5.0f},
    {241.0f, 18.0f, 25.0f, -100.0f, 0.11f, 6.0f},
    {327.0f, 18.0f, 25.0f, 100.0f, 0.13f, 6.0f},
}};

// "line" + (index + 1) + suffix, for a 0-based line index.
juce::String lineParameterId (int lineIndex, LineParameter parameter);
// "Line " + (index + 1) + " " + display suffix, for a 0-based line index.
juce::String lineName (int lineIndex, const juce::String& displaySuffix);

std::unique_ptr<juce::AudioParameterFloat> makePercentParameter (const juce::String& id,
                                                                 const juce::String& name, float minimum,
                                                                 float maximum, float defaultValue);

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

// All 107 identifiers in host order.
juce::StringArray allParameterIds();
} // namespace OstrelDelayParameters
