/*
 * Command-line handlers that load a hosted plug-in, choose its sound from the arguments and
 * analyse that sound with the analysis library's probes. analyseSound builds a ProbeRenderer that
 * plays each probe twice, once as set and once with the Mix parameter at 0, and hands both renders
 * to wetFromRenders; analyse calls it once for each probe. runAnalyse prints the resulting report
 * as text or JSON. runPlot draws the report into a PNG and prints where the echogram lies in it.
 * Both commands share the rate, block, program, state and preset options.
 */
#include "AnalysisPlot.h"
#include "AudioFiles.h"
#include "CliSupport.h"
#include "CommandFunctions.h"
#include "HostedPlugin.h"

#include "analysis/SoundAnalysis.h"

#include <iostream>

namespace OstrelCli
{
namespace
{
// Sample rate used when no --rate option is given.
constexpr double analysisRate = 48000.0;
// Matched exactly against each parameter's name, read at up to 64 characters, to find the control
// that mutes the wet signal for the dry render.
const juce::String mixParameterName = "Mix";

struct AnalysedSound
{
    juce::String title;
    OstrelAnalysis::Report report;
};

// Linear search that returns the first parameter whose name equals name, or nullptr when none
// matches.
juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, const juce::String& name)
{
    for (auto* parameter : plugin.getParameters())
        if (parameter->getName (64) == name)
            return parameter;
    return nullptr;
}

// Runs a mono input, fed to both sides, through the prepared instance for `total` samples.
juce::AudioBuffer<float> play (juce::AudioPluginInstance& plugin, const std::vector<float>& input,
                               size_t total, int blockSize)
{
    // The block works in place, so it needs as many channels as the plug-in has on either side,
    // and at least two to hold both copies of the input.
    const int channels =
        juce::jmax (2, plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels());
    juce::AudioBuffer<float> block (channels, blockSize);
    juce::AudioBuffer<float> output (2, (int)total);
    juce::MidiBuffer noMidi;
    for (int position = 0; position < (int)total; position += blockSize)
    {
        const int length = juce::jmin (blockSize, (int)total - position);
        // With avoidReallocating set, the last partial chunk shrinks the block without freeing it;
        // for example, total 1000 with blockSize 256 gives chunks of 256, 256, 256 and 232. clear
        // then zeroes channels beyond the first two.
        block.setSize (channels, length, false, false, true);
        block.clear();
        for (int i = 0; i < length; ++i)
        {
            // Input shorter than total is padded with silence, so the tail keeps rendering after
            // the probe ends.
            const float x = (size_t)(position + i) < input.size() ? input[(size_t)(position + i)] : 0.0f;
            block.setSample (0, i, x);
            block.setSample (1, i, x);
        }
        plugin.processBlock (block, noMidi);
        // Emptied after each block in case the plug-in wrote events into it, so every block again
        // starts with no MIDI.
        noMidi.clear();
        // Side ch is read from plug-in channel ch, or from the last output channel if there are
        // fewer, so a mono output fills both sides.
        for (int ch = 0; ch < 2; ++ch)
            output.copyFrom (ch, position, block, juce::jmin (ch, plugin.getTotalNumOutputChannels() - 1), 0,
                             length);
    }
    // A NaN or infinity anywhere is reported with a 1-based channel and a 0-based sample, before
    // it can reach the analysis.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < output.getNumSamples(); ++i)
            if (!std::isfinite (output.getSample (ch, i)))
                fail (exitProcessing, "the plug-in produced a non-finite sample (channel " +
                                          juce::String (ch + 1) + ", sample " + juce::String (i) + ")");
    return output;
}

// A preset's title is its root element's trimmed name attribute when the file parses and that name
// is non-blank; otherwise it is the file name without its extension.
juce::String presetFileName (const juce::File& file)
{
    if (auto xml = juce::XmlDocument::parse (file))
        if (xml->getStringAttribute ("name").trim().isNotEmpty())
            return xml->getStringAttribute ("name").trim();
    return file.getFileNameWithoutExtension();
}

// The sound the arguments name (a program, a state file, a preset file, or a fresh
// instance), analysed from renders through the hosted plug-in.
AnalysedSound analyseSound (const Arguments& args)
{
    if (args.has ("program") && args.has ("state"))
        fail (exitUsage, "--program and --state cannot be combined: a state names its own program");

    const auto bundle = fileArgument (args.positionalAt (0));
    const int blockSize = blockSizeOption (args);
    const double rate = sampleRateOption (args, analysisRate);
    const auto program = args.integer ("program");
    const auto stateFile = args.has ("state") ? fileArgument (*args.text ("state")) : juce::File();
    const auto presetFile = args.has ("preset") ? fileArgument (*args.text ("preset")) : juce::File();
    const auto state = args.has ("state") ? readXmlFile (stateFile, "state file") : nullptr;
    const auto preset = args.has ("preset") ? readPresetFile (presetFile) : nullptr;

    HostedPlugin hosted (bundle, rate, blockSize);
    auto& plugin = hosted.instance();
    hosted.chooseSound (program, state.get(), preset.get());

    // A preset's name replaces the program name outright, while a state file prefixes it, as in
    // "x.xml (Hall)"; the program index is clamped to at least 0.
    juce::String title = plugin.getProgramName (juce::jmax (0, plugin.getCurrentProgram()));
    if (state != nullptr)
        title = stateFile.getFileName() + " (" + title + ")";
    if (preset != nullptr)
        title = presetFileName (presetFile);

    auto* mix = findParameter (plugin, mixParameterName);
    if (mix == nullptr)
        fail (exitPluginLoad, "the plug-in has no \"" + mixParameterName + "\" parameter");

    // The wet signal is the output less the same render with the wet part muted; each
    // render starts from empty delay memory.
    const OstrelAnalysis::ProbeRenderer render = [&] (const std::vector<float>& input, size_t total)
    {
        // Mix is saved before the full render and restored after the dry one, so later probes and
        // their full renders still hear the chosen setting.
        const float mixValue = mix->getValue();
        hosted.prepare (rate, blockSize);
        const auto full = play (plugin, input, total, blockSize);
        // A normalised value of 0 sets Mix to 0, so the dry render carries only the direct signal.
        mix->setValueNotifyingHost (0.0f);
        hosted.prepare (rate, blockSize);
        const auto dry = play (plugin, input, total, blockSize);
        mix->setValueNotifyingHost (mixValue);

        return OstrelAnalysis::wetFromRenders (full.getReadPointer (0), full.getReadPointer (1),
                                               dry.getReadPointer (0), dry.getReadPointer (1), total);
    };

    OstrelAnalysis::Options options;
    options.sampleRate = rate;
    // Only the sample rate is overridden; the probe lengths keep the Options defaults.
    return {title, OstrelAnalysis::analyse (render, options)};
}

// Accepts WIDTHxHEIGHT with digit-only parts of at most five digits, so getIntValue cannot
// overflow, then range-checks the result, defaults included. For example, 960x540 passes, while
// 100x540 fails the 240 minimum.
std::pair<int, int> sizeOption (const Arguments& args, int width, int height)
{
    if (const auto size = args.text ("size"))
    {
        const auto parts = juce::StringArray::fromTokens (*size, "x", {});
        if (parts.size() != 2 || parts[0].isEmpty() || parts[1].isEmpty() ||
            !parts[0].containsOnly ("0123456789") || !parts[1].containsOnly ("0123456789") ||
            parts[0].length() > 5 || parts[1].length() > 5)
            fail (exitUsage, "--size takes WIDTHxHEIGHT, e.g. 960x540");
        width = parts[0].getIntValue();
        height = parts[1].getIntValue();
    }
    if (width < 240 || height < 160 || width > 4000 || height > 4000)
        fail (exitUsage, "--size must be from 240x160 to 4000x4000");
    return {width, height};
}
} // namespace

int runAnalyse (const juce::StringArray& rawArgs)
{
    const Arguments args (rawArgs, {"rate", "block", "program", "state", "preset"}, {"json"});
    args.requirePositional (1);
    const auto sound = analyseSound (args);
    const auto title = sound.title.toStdString();
    std::cout << (args.isSet ("json") ? OstrelAnalysis::formatJson (sound.report, title)
                                      : OstrelAnalysis::formatText (sound.report, title))
              << std::flush;
    return exitOk;
}

int runPlot (const juce::StringArray& rawArgs)
{
    const Arguments args (rawArgs, {"rate", "block", "program", "state", "preset", "size"});
    args.requirePositional (2);
    // The second positional names the PNG; it and --size are checked before analyseSound runs the
    // slow renders.
    const auto target = fileArgument (args.positionalAt (1));
    const auto [width, height] = sizeOption (args, 960, 540);
    checkOutputTarget (target);

    const auto sound = analyseSound (args);
    PlotLayout layout;
    const auto image = drawAnalysisPlot (sound.report, sound.title, width, height, layout);

    juce::MemoryOutputStream png;
    // Nothing is written unless the image is valid and encodes to PNG.
    if (!image.isValid() || !juce::PNGImageFormat().writeImageToStream (image, png))
        fail (exitOutput, "the picture could not be encoded");
    writeAtomically (target, [&] (const juce::File& file)
                     { return file.replaceWithData (png.getData(), png.getDataSize()); });

    // The echogram's place in the picture, so times can be read back from its pixels.
    std::cout << target.getFileName() << ": " << width << "x" << height << ", echogram x "
              << layout.echogram.getX() << "-" << layout.echogram.getRight() << " y "
              << layout.echogram.getY() << "-" << layout.echogram.getBottom() << " for 0-"
              << layout.echogramMs << " ms" << std::endl;
    return exitOk;
}
} // namespace OstrelCli
