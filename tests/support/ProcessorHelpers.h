/*
 * Helpers for tests that drive the plug-in processor directly. They set and read parameters in
 * plain units, compare two saved states, build a program-change MIDI buffer, make repeatable
 * noise, render a buffer through processBlock in blocks, and run a function on its own thread.
 */
#pragma once

#include "plugin/PluginProcessor.h"

#include <functional>
#include <thread>

namespace TestHelpers
{
inline void setParameter (OstrelDelayAudioProcessor& p, const juce::String& id, float plainValue)
{
    auto* parameter = p.getParameterTree().getParameter (id);
    jassert (parameter != nullptr);
    // The plain value is mapped to the parameter's normalised 0 to 1 range first, and setting it
    // this way notifies the host and listeners.
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

inline float getParameter (OstrelDelayAudioProcessor& p, const juce::String& id)
{
    // Reads the raw value, which is in plain units, not normalised.
    return p.getParameterTree().getRawParameterValue (id)->load();
}

// The parameters whose values differ between two complete states, plus "other" when anything
// besides parameter values differs.
inline juce::StringArray stateDifferences (const juce::ValueTree& before, const juce::ValueTree& after)
{
    juce::StringArray changed;
    auto withoutParameters = [] (juce::ValueTree state)
    {
        // ValueTree copies share one underlying tree, so a deep copy is needed before removing
        // children; otherwise the caller's state would lose its parameters.
        state = state.createCopy();
        // Walking from the last child down keeps the indices of children not yet visited unchanged
        // after each removal.
        for (int i = state.getNumChildren(); --i >= 0;)
            if (state.getChild (i).hasType ("PARAM"))
                state.removeChild (i, nullptr);
        return state;
    };
    if (!withoutParameters (before).isEquivalentTo (withoutParameters (after)))
        changed.add ("other");

    // Only parameters present in before are checked: an id missing from after is reported, but an
    // id only in after is neither listed nor seen as "other".
    for (const auto& param : before)
    {
        if (!param.hasType ("PARAM"))
            continue;
        const auto id = param.getProperty ("id").toString();
        const auto other = after.getChildWithProperty ("id", id);
        if (!other.isValid() || other.getProperty ("value") != param.getProperty ("value"))
            changed.add (id);
    }
    return changed;
}

inline juce::MidiBuffer programChange (int channel, int program, int samplePosition = 0)
{
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::programChange (channel, program), samplePosition);
    return midi;
}

// Deterministic noise at about -12 dBFS.
inline juce::AudioBuffer<float> noise (int channels, int samples, juce::uint32 seed = 1)
{
    juce::AudioBuffer<float> buffer (channels, samples);
    juce::Random random ((juce::int64)seed);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < samples; ++i)
            buffer.setSample (c, i, (random.nextFloat() * 2.0f - 1.0f) * 0.25f);
    return buffer;
}

// Runs a stereo block of the given input through the processor in blocks.
inline juce::AudioBuffer<float> render (OstrelDelayAudioProcessor& p, const juce::AudioBuffer<float>& input,
                                        int blockSize = 512)
{
    juce::AudioBuffer<float> out (input);
    juce::MidiBuffer midi;
    for (int start = 0; start < out.getNumSamples(); start += blockSize)
    {
        const int n = juce::jmin (blockSize, out.getNumSamples() - start);
        // This buffer refers to out's channel data from start onwards instead of copying it, so
        // processBlock writes its result straight into out; 1000 samples with the default block
        // size run as 512 and then 488.
        juce::AudioBuffer<float> block (out.getArrayOfWritePointers(), out.getNumChannels(), start, n);
        p.processBlock (block, midi);
    }
    return out;
}

// The audio thread of a test: runs the function on its own thread, as a host would.
inline void onAudioThread (const std::function<void()>& work)
{
    std::thread audio (work);
    // Joins before returning, so the work has finished when the caller continues.
    audio.join();
}
} // namespace TestHelpers
