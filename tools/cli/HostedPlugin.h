#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <optional>

namespace OstrelCli
{
// One instance of the plug-in loaded from a built VST3 bundle, the way a host loads
// it: through JUCE's VST3 hosting, never by linking the processor. Lives on the
// message thread; the plug-in serves program requests on a message thread of its
// own, so the waits below keep this thread's loop running meanwhile.
class HostedPlugin
{
  public:
    // Loads the first plug-in in the bundle; fails with exitPluginLoad.
    HostedPlugin (const juce::File& bundle, double sampleRate, int blockSize);
    ~HostedPlugin();

    juce::AudioPluginInstance& instance() { return *plugin; }
    const juce::PluginDescription& description() const { return pluginDescription; }

    // Host-level program selection. Fails with exitProgramOrState for a program the
    // plug-in does not list, or when the plug-in has not applied it in time.
    void selectProgram (int program);

    // The plug-in's own state, unwrapped from the VST3 host framing: the XML the
    // plug-in stores in a host project. Fails with exitProgramOrState.
    std::unique_ptr<juce::XmlElement> readState();
    // Gives the plug-in a state as a host restoring a project would.
    void writeState (const juce::XmlElement& pluginState);

    // The sound the command line chose, each on top of the one before: a program, then a state,
    // then a preset file's state (any of them may be missing).
    void chooseSound (std::optional<int> program, const juce::XmlElement* state,
                      const juce::XmlElement* preset);

    // Sets the parameter shown to the host as `name` to a plain value, as a host's automation
    // does (one gesture, the text converted by the plug-in), and waits until the plug-in's
    // state carries it under `stateId`. Fails with exitProgramOrState.
    void setParameter (const juce::String& name, const juce::String& stateId, double plainValue);

    // Stereo in, stereo out, prepared and with empty delay memory.
    void prepare (double sampleRate, int blockSize);

  private:
    juce::AudioPluginFormatManager formats;
    juce::PluginDescription pluginDescription;
    std::unique_ptr<juce::AudioPluginInstance> plugin;
};

// The 0-based program a state names ("selectedPresetIndex"), or -1.
int selectedProgramOf (const juce::XmlElement& pluginState);
} // namespace OstrelCli
