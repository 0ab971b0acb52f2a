/*
 * Prints a plain-text report of a built plug-in bundle to standard output: its description, MIDI
 * flags, tail, latency and buses, then a table of all its parameters and a list of its programs.
 * runInfo loads the bundle through HostedPlugin and prepares it before reading anything, so values
 * that depend on a running instance are filled in. All figures come from the hosted instance and
 * its description. The helpers in the anonymous namespace only format values for printing.
 */
#include "CliSupport.h"
#include "CommandFunctions.h"
#include "HostedPlugin.h"

#include <iostream>

namespace OstrelCli
{
namespace
{
// Rate the instance is prepared at for the report; the latency printed in samples is the one at
// this rate.
constexpr double infoSampleRate = 48000.0;
// Length limit passed to getName and getText; a parameter shortens longer text itself.
constexpr int maxTextLength = 64;

juce::String yesNo (bool value)
{
    return value ? "yes" : "no";
}

// Each bus of one direction reads as its quoted name, its current layout and, if switched off,
// "(disabled)", joined by commas; a processor with no bus in that direction reads "none".
juce::String describeBuses (juce::AudioProcessor& processor, bool isInput)
{
    juce::StringArray buses;
    for (int i = 0; i < processor.getBusCount (isInput); ++i)
        if (auto* bus = processor.getBus (isInput, i))
            buses.add ("\"" + bus->getName() + "\" " + bus->getCurrentLayout().getDescription() +
                       (bus->isEnabled() ? "" : " (disabled)"));
    return buses.isEmpty() ? juce::String ("none") : buses.joinIntoString (", ");
}

// Hosted parameters (the kind VST3 hosting gives) report their host-facing string ID; any other
// parameter falls back to its index as text.
juce::String parameterId (juce::AudioProcessorParameter& parameter)
{
    if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (&parameter))
        return hosted->getParameterID();
    return juce::String (parameter.getParameterIndex());
}

// Every cell but the last is padded to its column width plus two spaces; the last stays unpadded
// and the line is end-trimmed, so an empty label leaves no trailing blanks. paddedRight only pads,
// so an overlong cell pushes the later columns right. widths needs an entry for every cell but the
// last.
void printRow (const juce::StringArray& cells, const std::vector<int>& widths)
{
    juce::String line;
    for (int i = 0; i < cells.size(); ++i)
        line << (i + 1 < cells.size() ? cells[i].paddedRight (' ', widths[(size_t)i]) + "  " : cells[i]);
    std::cout << line.trimEnd() << "\n";
}
} // namespace

// Takes one positional argument, the bundle, and no options.
int runInfo (const juce::StringArray& rawArgs)
{
    const Arguments args (rawArgs, {});
    args.requirePositional (1);

    HostedPlugin hosted (fileArgument (args.positionalAt (0)), infoSampleRate, defaultBlockSize);
    hosted.prepare (infoSampleRate, defaultBlockSize); // the VST3 tail is reported for a running rate
    auto& plugin = hosted.instance();
    const auto& description = hosted.description();

    std::cout << "Plug-in\n"
              << "  name:           " << description.name << "\n"
              << "  vendor:         " << description.manufacturerName << "\n"
              << "  version:        " << description.version << "\n"
              << "  format:         " << description.pluginFormatName << "\n"
              << "  category:       " << description.category << "\n"
              << "  unique id:      0x"
              << juce::String::toHexString (description.uniqueId).paddedLeft ('0', 8) << "\n"
              << "  identifier:     " << description.createIdentifierString() << "\n"
              << "  instrument:     " << yesNo (description.isInstrument) << "\n"
              << "  accepts MIDI:   " << yesNo (plugin.acceptsMidi()) << "\n"
              << "  produces MIDI:  " << yesNo (plugin.producesMidi()) << "\n"
              << "  tail:           " << plugin.getTailLengthSeconds() << " s\n"
              << "  latency:        " << plugin.getLatencySamples() << " samples\n"
              << "  input buses:    " << describeBuses (plugin, true) << "\n"
              << "  output buses:   " << describeBuses (plugin, false) << "\n"
              << "  editor:         " << yesNo (plugin.hasEditor()) << "\n";

    const auto& parameters = plugin.getParameters();
    std::cout << "\nParameters (" << parameters.size() << ")\n";
    // Widths for the first six columns; the seventh, label, is last and is never padded.
    const std::vector<int> widths{5, 10, 22, 16, 16, 22, 5};
    printRow ({"index", "id", "name", "minimum", "maximum", "default", "label"}, widths);
    for (auto* parameter : parameters)
    {
        // Minimum and maximum are the texts the plug-in gives for normalised 0 and 1, not raw
        // plain values.
        const auto text = [parameter] (float normalised)
        { return parameter->getText (normalised, maxTextLength); };
        const float defaultValue = parameter->getDefaultValue();
        // The default cell shows both the text and the normalised value to four decimals; a
        // default of 0.5 ends in "(0.5000)".
        printRow ({juce::String (parameter->getParameterIndex()), parameterId (*parameter),
                   parameter->getName (maxTextLength), text (0.0f), text (1.0f),
                   text (defaultValue) + " (" + juce::String (defaultValue, 4) + ")", parameter->getLabel()},
                  widths);
    }
    // The bypass parameter is already a row of the table; this line only marks its index.
    if (auto* bypass = plugin.getBypassParameter())
        std::cout << "  (index " << bypass->getParameterIndex() << " is the host's bypass switch)\n";

    std::cout << "\nPrograms (" << plugin.getNumPrograms() << ", current " << plugin.getCurrentProgram()
              << ")\n";
    // Programs are numbered from 0 and right-aligned to three places, so program 7 prints as "
    // 7".
    for (int program = 0; program < plugin.getNumPrograms(); ++program)
        std::cout << "  " << juce::String (program).paddedLeft (' ', 3) << "  "
                  << plugin.getProgramName (program) << "\n";
    return exitOk;
}
} // namespace OstrelCli
