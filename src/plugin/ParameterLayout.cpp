/*
 * Builds the parameter layout and its identifier list: the eleven globals in globalIds order,
 * then, line by line, the twelve per-line controls in lineSuffixes order. allParameterIds walks
 * the same two loops, so its list matches the order in which the layout adds the parameters. Every
 * identifier gets the same version hint, and the per-line defaults come from defaultLines.
 */
#include "ParameterLayout.h"

namespace OstrelDelayParameters
{
namespace
{
// Percent values snap to hundredths of a percent.
constexpr float percentStep = 0.01f;
constexpr float linearSkew = 1.0f;
// Time and modulation rate use a skewed range so the short end gets most of the travel.
constexpr float timeSkew = 0.35f;

// Every parameter, float, bool or choice, is created through this, so they all share
// parameterVersionHint.
juce::ParameterID versioned (const juce::String& id)
{
    return juce::ParameterID{id, parameterVersionHint};
}

std::unique_ptr<juce::AudioParameterFloat> makeFloat (const juce::String& id, const juce::String& name,
                                                      float minimum, float maximum, float step, float skew,
                                                      float defaultValue, const juce::String& label)
{
    // A step of 0.01 snaps the plain value; a skew of 1 keeps the range linear.
    return std::make_unique<juce::AudioParameterFloat> (
        versioned (id), name, juce::NormalisableRange<float> (minimum, maximum, step, skew), defaultValue,
        juce::AudioParameterFloatAttributes().withLabel (label));
}
} // namespace

juce::String lineParameterId (int lineIndex, LineParameter parameter)
{
    // The line index is 0-based and the enum value indexes lineSuffixes, so the enum and the array
    // must stay in the same order: (2, lineFeedback) gives "line3Feedback".
    return "line" + juce::String (lineIndex + 1) + lineSuffixes[(size_t)parameter];
}

juce::String lineName (int lineIndex, const juce::String& displaySuffix)
{
    return "Line " + juce::String (lineIndex + 1) + " " + displaySuffix;
}

std::unique_ptr<juce::AudioParameterFloat> makePercentParameter (const juce::String& id,
                                                                 const juce::String& name, float minimum,
                                                                 float maximum, float defaultValue)
{
    return makeFloat (id, name, minimum, maximum, percentStep, linearSkew, defaultValue, "%");
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    layout.add (makeFloat ("inputGain", "Input Gain", -24.0f, 24.0f, 0.01f, linearSkew, 0.0f, "dB"));
    layout.add (makePercentParameter ("mix", "Mix", 0.0f, 100.0f, 35.0f));
    layout.add (makeFloat ("outputGain", "Output Gain", -24.0f, 24.0f, 0.01f, linearSkew, 0.0f, "dB"));
    layout.add (makePercentParameter ("timeScale", "Time Scale", 25.0f, 400.0f, 100.0f));
    layout.add (makePercentParameter ("feedbackScale", "Feedback Scale", 0.0f, 150.0f, 100.0f));
    layout.add (makePercentParameter ("modDepthScale", "Mod Depth Scale", 0.0f, 200.0f, 100.0f));
    layout.add (makePercentParameter ("stereoWidth", "Stereo Width", 0.0f, 200.0f, 100.0f));
    layout.add (makePercentParameter ("effectLevel", "Effect Level", 0.0f, 125.0f, 100.0f));
    layout.add (makePercentParameter ("directLevel", "Direct Level", 0.0f, 125.0f, 100.0f));
    layout.add (makePercentParameter ("directPan", "Direct Pan", -100.0f, 100.0f, 0.0f));
    // Direct MIDI is added after the ten sound globals, defaulting to off; numSoundGlobals counts
    // on it being the last global.
    layout.add (
        std::make_unique<juce::AudioParameterBool> (versioned (directMidiEnabledId), "Direct MIDI", false));

    for (int line = 0; line < numLines; ++line)
    {
        const auto& d = defaultLines[(size_t)line];
        // The lambda captures the loop index so each identifier below carries this line's number.
        const auto id = [line] (LineParameter p) { return lineParameterId (line, p); };

        // Each line starts enabled.
        layout.add (std::make_unique<juce::AudioParameterBool> (versioned (id (lineEnabled)),
                                                                lineName (line, "Enabled"), true));
        // With a skew of 0.35 over 1 to 2000 ms, the slider's midpoint (0.5) maps to about 1 +
        // 1999 × 0.5^(1/0.35) ≈ 277 ms, so the short times get most of the travel.
        layout.add (makeFloat (id (lineTime), lineName (line, "Time"), 1.0f, 2000.0f, 0.01f, timeSkew,
                               d.timeMs, "ms"));
        layout.add (
            makePercentParameter (id (lineLevel), lineName (line, "Level"), 0.0f, 100.0f, d.levelPercent));
        layout.add (
            makePercentParameter (id (linePan), lineName (line, "Pan"), -100.0f, 100.0f, d.panPercent));
        // Line feedback stops at 95 %; Feedback Scale can still push the loop further, to its cap.
        layout.add (makePercentParameter (id (lineFeedback), lineName (line, "Feedback"), 0.0f, 95.0f,
                                          d.feedbackPercent));
        layout.add (makeFloat (id (lineModRate), lineName (line, "Mod Rate"), 0.01f, 10.0f, 0.001f, timeSkew,
                               d.modRateHz, "Hz"));
        layout.add (makeFloat (id (lineModDepth), lineName (line, "Mod Depth"), 0.0f, 50.0f, 0.01f,
                               linearSkew, d.modDepthMs, "ms"));
        // Low Cut and High Cut share the 0 to 10 range, have no unit label and default to 0 on
        // every line.
        layout.add (makeFloat (id (lineLowCut), lineName (line, "Low Cut"), 0.0f, 10.0f, 0.01f, linearSkew,
                               0.0f, {}));
        layout.add (makeFloat (id (lineHighCut), lineName (line, "High Cut"), 0.0f, 10.0f, 0.01f, linearSkew,
                               0.0f, {}));
        // Both choices default to index 0, "Normal" and "Sine".
        layout.add (std::make_unique<juce::AudioParameterChoice> (
            versioned (id (linePhase)), lineName (line, "Phase"), juce::StringArray{"Normal", "Reverse"}, 0));
        layout.add (std::make_unique<juce::AudioParameterChoice> (
            versioned (id (lineWave)), lineName (line, "Wave"),
            juce::StringArray{"Sine", "Triangle", "Saw Up", "Saw Down"}, 0));
        // Tap defaults to 100 % on every line rather than taking a value from defaultLines.
        layout.add (makePercentParameter (id (lineTap), lineName (line, "Tap"), 0.0f, 100.0f, 100.0f));
    }

    return layout;
}

juce::StringArray allParameterIds()
{
    juce::StringArray ids;
    // Globals first, then each line's parameters in enum order, the same order
    // createParameterLayout adds them; code that indexes parameters by host order relies on this
    // list.
    for (auto* id : globalIds)
        ids.add (id);
    for (int line = 0; line < numLines; ++line)
        for (int p = 0; p < numLineParameters; ++p)
            ids.add (lineParameterId (line, (LineParameter)p));
    return ids;
}
} // namespace OstrelDelayParameters
