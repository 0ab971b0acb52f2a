#pragma once

// What the host-level tests share: the built bundle loaded through JUCE's VST3
// hosting, the plug-in's own state unwrapped from the VST3 framing, waits that run
// the message loop until a condition holds, and the parameter layout built in-process
// for comparison.

#include "plugin/ParameterLayout.h"
#include "support/ParameterTreeHolder.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

namespace HostTest
{
inline juce::File bundle()
{
    return juce::File (OSTREL_VST3_BUNDLE);
}

struct LoadedPlugin
{
    juce::PluginDescription description;
    std::unique_ptr<juce::AudioPluginInstance> instance;
};

// Loads as a DAW does: the format manager's VST3 format scans the bundle, then
// creates an instance from the first description found.
inline LoadedPlugin load (double sampleRate = 48000.0, int blockSize = 512)
{
    juce::AudioPluginFormatManager formats;
    formats.addFormat (new juce::VST3PluginFormat());

    juce::OwnedArray<juce::PluginDescription> found;
    formats.getFormat (0)->findAllTypesForFile (found, bundle().getFullPathName());
    if (found.isEmpty())
        return {};

    juce::String error;
    LoadedPlugin loaded{*found.getFirst(), nullptr};
    loaded.instance = formats.createPluginInstance (loaded.description, sampleRate, blockSize, error);
    return loaded;
}

// Runs the message loop until `done` holds. The limit only keeps a broken plug-in
// from hanging the suite; callers assert on the result, never on the time taken.
inline bool pumpUntil (const std::function<bool()>& done, int limitMs = 20000)
{
    constexpr int sliceMs = 10;
    for (int waited = 0; waited < limitMs; waited += sliceMs)
    {
        if (done())
            return true;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (sliceMs);
    }
    return done();
}

// The plug-in's own state: JUCE's VST3 host frames each part of the state as base64
// text; the "IComponent" part is the plug-in's binary XML.
inline std::unique_ptr<juce::XmlElement> pluginState (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock hostData;
    plugin.getStateInformation (hostData);
    const auto framed = juce::AudioProcessor::getXmlFromBinary (hostData.getData(), (int)hostData.getSize());
    if (framed == nullptr)
        return nullptr;
    const auto* component = framed->getChildByName ("IComponent");
    juce::MemoryBlock pluginData;
    if (component == nullptr || !pluginData.fromBase64Encoding (component->getAllSubText()))
        return nullptr;
    return juce::AudioProcessor::getXmlFromBinary (pluginData.getData(), (int)pluginData.getSize());
}

// Plain value of one parameter as stored in the plug-in's state.
inline std::optional<double> stateValue (const juce::XmlElement& state, const juce::String& id)
{
    for (const auto* param : state.getChildWithTagNameIterator ("PARAM"))
        if (param->getStringAttribute ("id") == id)
            return param->getDoubleAttribute ("value");
    return std::nullopt;
}

inline void prepareStereo (juce::AudioPluginInstance& plugin, double sampleRate, int blockSize)
{
    plugin.releaseResources();
    juce::AudioProcessor::BusesLayout stereo;
    stereo.inputBuses.add (juce::AudioChannelSet::stereo());
    stereo.outputBuses.add (juce::AudioChannelSet::stereo());
    plugin.setBusesLayout (stereo);
    plugin.setRateAndBufferSizeDetails (sampleRate, blockSize);
    plugin.prepareToPlay (sampleRate, blockSize);
}

// Processes a copy of `input` in blocks and returns the output.
inline juce::AudioBuffer<float> process (juce::AudioPluginInstance& plugin,
                                         const juce::AudioBuffer<float>& input, int blockSize)
{
    juce::AudioBuffer<float> out (input);
    juce::MidiBuffer midi;
    for (int start = 0; start < out.getNumSamples(); start += blockSize)
    {
        const int n = juce::jmin (blockSize, out.getNumSamples() - start);
        juce::AudioBuffer<float> block (out.getArrayOfWritePointers(), out.getNumChannels(), start, n);
        plugin.processBlock (block, midi);
        midi.clear();
    }
    return out;
}

inline juce::AudioBuffer<float> noise (int channels, int samples, juce::int64 seed)
{
    juce::AudioBuffer<float> buffer (channels, samples);
    juce::Random random (seed);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < samples; ++i)
            buffer.setSample (c, i, (random.nextFloat() * 2.0f - 1.0f) * 0.25f);
    return buffer;
}

inline double rms (const juce::AudioBuffer<float>& buffer)
{
    double sum = 0.0;
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            sum += (double)buffer.getSample (c, i) * buffer.getSample (c, i);
    return std::sqrt (sum / juce::jmax (1, buffer.getNumChannels() * buffer.getNumSamples()));
}

// Owns the parameters of OstrelDelayParameters::createParameterLayout(), built in this
// process, so hosted parameters can be compared with the declaration.
class DeclaredParameters : public ParameterTreeHolder
{
  public:
    DeclaredParameters() : ParameterTreeHolder (OstrelDelayParameters::createParameterLayout()) {}

    juce::RangedAudioParameter& byId (const juce::String& id) { return *tree.getParameter (id); }
};
} // namespace HostTest
