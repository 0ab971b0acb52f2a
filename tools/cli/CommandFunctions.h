#pragma once

#include <juce_core/juce_core.h>

// One function per subcommand; each returns the exit code and reports failures by
// throwing OstrelCli::Failure.
namespace OstrelCli
{
int runInfo (const juce::StringArray& args);
int runRender (const juce::StringArray& args);
int runRenderAllPrograms (const juce::StringArray& args);
int runSaveState (const juce::StringArray& args);
int runGeneratePhrase (const juce::StringArray& args);
int runSnapshot (const juce::StringArray& args);
int runAnalyse (const juce::StringArray& args);
int runPlot (const juce::StringArray& args);

// A state file as the plug-in stores it in a host project; fails with exitProgramOrState
// when it is missing, not XML or not the plug-in's. `what` names it in the message.
std::unique_ptr<juce::XmlElement> readXmlFile (const juce::File& file, const juce::String& what);
// A preset file without the properties only the preset folder uses.
std::unique_ptr<juce::XmlElement> readPresetFile (const juce::File& file);

// Defaults shared by the commands that process audio.
constexpr int defaultBlockSize = 512;
constexpr int maxBlockSize = 65536;
constexpr double minSampleRate = 8000.0;
constexpr double maxSampleRate = 384000.0;
constexpr double defaultPhraseRate = 48000.0;

int blockSizeOption (const class Arguments& args);
// The --rate option, or `fallback` when it is absent.
double sampleRateOption (const Arguments& args, double fallback);
} // namespace OstrelCli
