#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// Loads the built VST3 bundle through the framework's VST3 hosting, the way a DAW does.
namespace HostedPlugin
{
inline juce::String bundlePath() { return OSTREL_VST3_BUNDLE; }

inline std::unique_ptr<juce::AudioPluginInstance> load (double sampleRate = 48000.0, int blockSize = 512)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, bundlePath());
    if (types.isEmpty())
        return nullptr;

    juce::String error;
    return format.createInstanceFromDescription (*types[0], sampleRate, blockSize, error);
}

// Runs the message loop so the plug-in's asynchronous work (program requests) is served.
inline void pumpMessages (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

// Selects a program as a host's program list does. The plug-in serves program requests
// on its message thread, so the message loop runs for a while afterwards.
inline void selectProgram (juce::AudioPluginInstance& plugin, int program, int settleMs = 150)
{
    plugin.setCurrentProgram (program);
    pumpMessages (settleMs);
}
} // namespace HostedPlugin
