/*
 * Renders audio through the hosted plug-in and saves its state, for three commands. readXmlFile
 * and readPresetFile load and check state XML. runRender reads the input, state and preset before
 * loading the plug-in. It then has HostedPlugin choose the sound in the order program, state,
 * preset, applies a Time Scale derived from the tempo options last, and prepares and processes.
 * runRenderAllPrograms keeps one hosted instance, selecting and re-preparing it for each program.
 * process feeds the stereo input block by block, then the reported tail, and stops on any
 * non-finite output sample.
 */
#include "AudioFiles.h"
#include "CliSupport.h"
#include "CommandFunctions.h"
#include "HostedPlugin.h"

#include "dsp/TempoMath.h"

#include <iostream>

namespace OstrelCli
{
namespace
{
// Longer than any tail the plug-in could sensibly report; guards against a bogus one.
constexpr double maxTailSeconds = 60.0;
// Root tag of the plug-in's state XML; a file with any other root is refused.
const juce::String pluginStateTag = "PARAMETERS";
// Child element a preset file must hold next to the state itself.
const juce::String topologyTag = "TOPOLOGY";
// Root properties a preset file carries for the preset folder, not for the sound.
const char* const presetFileOnlyProperties[] = {"formatVersion", "slot", "name"};
} // namespace

// Returns the parsed root; a missing file, unparsable XML or a root other than PARAMETERS each go
// to fail with exitProgramOrState. `what` names the kind of file in the message.
std::unique_ptr<juce::XmlElement> readXmlFile (const juce::File& file, const juce::String& what)
{
    if (!file.existsAsFile())
        fail (exitProgramOrState, what + " not found: " + file.getFullPathName());

    juce::XmlDocument document (file);
    auto xml = document.getDocumentElement();
    // The parser's own error is appended in parentheses only when it reports one.
    if (xml == nullptr)
        fail (exitProgramOrState,
              what + " is not XML: " + file.getFullPathName() +
                  (document.getLastParseError().isNotEmpty() ? " (" + document.getLastParseError() + ")"
                                                             : juce::String()));

    // The plug-in ignores any other root silently; say so instead of rendering the
    // wrong sound.
    if (xml->getTagName() != pluginStateTag)
        fail (exitProgramOrState, what + " is not an Ostrel Delay state: its root element is <" +
                                      xml->getTagName() + ">, not <" + pluginStateTag +
                                      ">: " + file.getFullPathName());
    return xml;
}

// A preset file is a state plus bookkeeping for the preset folder. After the root and TOPOLOGY
// checks, the formatVersion, slot and name attributes are stripped, so only the sound reaches the
// plug-in. Attributes a file lacks are simply not there to remove.
std::unique_ptr<juce::XmlElement> readPresetFile (const juce::File& file)
{
    auto xml = readXmlFile (file, "preset file");
    if (xml->getChildByName (topologyTag) == nullptr)
        fail (exitProgramOrState,
              "preset file has no <" + topologyTag + "> element: " + file.getFullPathName());
    for (const auto* property : presetFileOnlyProperties)
        xml->removeAttribute (property);
    return xml;
}

namespace
{

// The input as the plug-in's stereo input: mono feeds both sides.
juce::AudioBuffer<float> asStereo (const juce::AudioBuffer<float>& input)
{
    juce::AudioBuffer<float> stereo (2, input.getNumSamples());
    // jmin(ch, channels - 1) maps both sides of a mono file to channel 0 and each side of a stereo
    // file to itself; channels past the second are ignored.
    for (int ch = 0; ch < 2; ++ch)
        stereo.copyFrom (ch, 0, input, juce::jmin (ch, input.getNumChannels() - 1), 0, input.getNumSamples());
    return stereo;
}

// Runs the input and then the plug-in's tail through the prepared instance.
juce::AudioBuffer<float> process (juce::AudioPluginInstance& plugin,
                                  const juce::AudioBuffer<float>& stereoInput, double sampleRate,
                                  int blockSize)
{
    // The reported tail is clamped to 0..60 s and rounded to samples. For example, a 2.5 s tail at
    // 48 kHz adds 120000 samples after the input.
    const double tailSeconds = juce::jlimit (0.0, maxTailSeconds, plugin.getTailLengthSeconds());
    const int tailSamples = (int)std::lround (tailSeconds * sampleRate);
    const int totalSamples = stereoInput.getNumSamples() + tailSamples;

    // processBlock works in place on one buffer, so it needs room for every input and output
    // channel, and never fewer than the two copied in and out.
    const int bufferChannels =
        juce::jmax (2, plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels());
    juce::AudioBuffer<float> block (bufferChannels, blockSize);
    juce::AudioBuffer<float> output (2, totalSamples);
    juce::MidiBuffer noMidi;

    // Only the last block may be short. With 1000 samples in all and a block size of 512, the
    // blocks are 512 and 488.
    for (int position = 0; position < totalSamples; position += blockSize)
    {
        const int length = juce::jmin (blockSize, totalSamples - position);
        // avoidReallocating reuses the memory when the last block shrinks. Since content isn't
        // kept and the block is cleared, extra channels and the tail blocks hold silence.
        block.setSize (bufferChannels, length, false, false, true);
        block.clear();

        // Input samples left for this block, 0 once the input is used up. With a 700-sample input,
        // position 512 and length 512, 188 samples are copied and the rest stays silent.
        const int fromInput = juce::jlimit (0, length, stereoInput.getNumSamples() - position);
        for (int ch = 0; ch < 2 && fromInput > 0; ++ch)
            block.copyFrom (ch, 0, stereoInput, ch, position, fromInput);

        plugin.processBlock (block, noMidi);
        // Any MIDI the plug-in wrote is dropped, so every block starts with an empty buffer.
        noMidi.clear();

        // With a single output channel, jmin sends it to both sides of the result.
        for (int ch = 0; ch < 2; ++ch)
            output.copyFrom (ch, position, block, juce::jmin (ch, plugin.getTotalNumOutputChannels() - 1), 0,
                             length);
    }

    // The whole render is scanned after processing. The first NaN or infinity fails with
    // exitProcessing, naming the channel from 1 and the sample from 0.
    for (int ch = 0; ch < output.getNumChannels(); ++ch)
    {
        const auto* samples = output.getReadPointer (ch);
        for (int i = 0; i < output.getNumSamples(); ++i)
            if (!std::isfinite (samples[i]))
                fail (exitProcessing, "the plug-in produced a non-finite sample (channel " +
                                          juce::String (ch + 1) + ", sample " + juce::String (i) + ")");
    }
    return output;
}

struct PreparedInput
{
    juce::AudioBuffer<float> stereo;
    double sampleRate;
};

// Converts the file to --rate when given, otherwise keeps its own rate. The returned rate is the
// one the plug-in is loaded and prepared at.
PreparedInput prepareInput (const juce::File& file, const Arguments& args)
{
    const auto audio = readAudioFile (file);
    const double rate = sampleRateOption (args, audio.sampleRate);
    return {asStereo (convertRate (audio.samples, audio.sampleRate, rate)), rate};
}

juce::String bpmText (double bpm)
{
    return juce::String (bpm, 2).trimCharactersAtEnd ("0").trimCharactersAtEnd (".") + " BPM";
}

// The Time Scale that plays a sound designed at --reference (120 BPM unless given) at
// --tempo, or nothing when no tempo is asked for. Checked before anything is loaded.
std::optional<float> tempoTimeScale (const Arguments& args)
{
    if (!args.has ("tempo"))
    {
        // A reference alone would have nothing to scale to, so it is refused rather than ignored.
        if (args.has ("reference"))
            fail (exitUsage, "--reference needs --tempo: it names the tempo the sound was designed at");
        return std::nullopt;
    }

    const double tempo = *args.number ("tempo");
    const double reference = args.number ("reference").value_or (OstrelTempo::defaultReferenceBpm);
    // Written as a negated comparison so a NaN tempo is refused as well.
    if (!(tempo > 0.0))
        fail (exitUsage, "--tempo must be above 0 BPM");
    if (reference < OstrelTempo::minReferenceBpm || reference > OstrelTempo::maxReferenceBpm)
        fail (exitUsage, "--reference must be " + bpmText (OstrelTempo::minReferenceBpm) + " to " +
                             bpmText (OstrelTempo::maxReferenceBpm));

    // scaleToTempo decides whether the tempo is reachable. The error gives the reachable range as
    // the reference divided by maxTimeFactor and by minTimeFactor, and the nearest reachable
    // tempo.
    const auto scaling = OstrelTempo::scaleToTempo (reference, tempo);
    if (!scaling.reachable)
        fail (exitUsage, "--tempo " + bpmText (tempo) + " is out of reach for a sound designed at " +
                             bpmText (reference) + ": Time Scale reaches " +
                             bpmText (reference / OstrelTempo::maxTimeFactor) + " to " +
                             bpmText (reference / OstrelTempo::minTimeFactor) + "; the nearest is " +
                             bpmText (scaling.nearestTempoBpm));
    // The percentage goes to the Time Scale parameter as a plain value.
    return scaling.timeScalePercent;
}

// "001  Chorus 1" stays readable; slashes become dashes ("w/Tap" reads "w-Tap") and
// other characters no file system takes are dropped.
juce::String fileNameForProgram (const juce::String& programName, int program)
{
    // Slashes become dashes before createLegalFileName drops other illegal characters. A name left
    // empty or all dots falls back to a 1-based number, so an unnamed program 4 writes "program
    // 005.wav".
    auto name = juce::File::createLegalFileName (programName.replaceCharacters ("/\\", "--")).trim();
    if (name.isEmpty() || name.containsOnly ("."))
        name = "program " + juce::String (program + 1).paddedLeft ('0', 3);
    return name + ".wav";
}
} // namespace

// Positionals are the bundle, the input file and the output file. Options, the output target, the
// input and the XML files are all checked before the plug-in is loaded.
int runRender (const juce::StringArray& rawArgs)
{
    const Arguments args (rawArgs, {"rate", "block", "program", "state", "preset", "tempo", "reference"});
    args.requirePositional (3);
    // A state names its own program, so asking for both is refused.
    if (args.has ("program") && args.has ("state"))
        fail (exitUsage, "--program and --state cannot be combined: a state names its own program");

    const auto bundle = fileArgument (args.positionalAt (0));
    const auto outputFile = fileArgument (args.positionalAt (2));
    const int blockSize = blockSizeOption (args);
    const auto program = args.integer ("program");
    const auto timeScale = tempoTimeScale (args);
    checkOutputTarget (outputFile);

    const auto input = prepareInput (fileArgument (args.positionalAt (1)), args);
    const auto state =
        args.has ("state") ? readXmlFile (fileArgument (*args.text ("state")), "state file") : nullptr;
    const auto preset = args.has ("preset") ? readPresetFile (fileArgument (*args.text ("preset"))) : nullptr;

    HostedPlugin hosted (bundle, input.sampleRate, blockSize);
    hosted.chooseSound (program, state.get(), preset.get());
    // Last: the tempo rescales whatever sound the options above chose.
    if (timeScale)
        hosted.setParameter ("Time Scale", "timeScale", *timeScale);

    // Prepared after the sound is chosen, so the render starts with empty delay memory and the
    // final settings.
    hosted.prepare (input.sampleRate, blockSize);
    const auto rendered = process (hosted.instance(), input.stereo, input.sampleRate, blockSize);
    writeWav24 (outputFile, rendered, input.sampleRate);
    return exitOk;
}

// Positionals are the bundle, the input file and the output folder. Each program is written to its
// own file, and each file name is printed once written.
int runRenderAllPrograms (const juce::StringArray& rawArgs)
{
    const Arguments args (rawArgs, {"rate", "block"});
    args.requirePositional (3);

    const auto bundle = fileArgument (args.positionalAt (0));
    const auto folder = fileArgument (args.positionalAt (2));
    const int blockSize = blockSizeOption (args);
    const auto input = prepareInput (fileArgument (args.positionalAt (1)), args);

    HostedPlugin hosted (bundle, input.sampleRate, blockSize);

    // A path naming a file is refused; a missing folder is created.
    if (folder.existsAsFile())
        fail (exitOutput, "output folder is a file: " + folder.getFullPathName());
    if (!folder.isDirectory() && !folder.createDirectory().wasOk())
        fail (exitOutput, "cannot create the output folder: " + folder.getFullPathName());

    auto& plugin = hosted.instance();
    for (int program = 0; program < plugin.getNumPrograms(); ++program)
    {
        hosted.selectProgram (program);
        hosted.prepare (input.sampleRate, blockSize); // empty delay memory for every program
        const auto rendered = process (plugin, input.stereo, input.sampleRate, blockSize);
        const auto target =
            folder.getChildFile (fileNameForProgram (plugin.getProgramName (program), program));
        writeWav24 (target, rendered, input.sampleRate);
        std::cout << target.getFileName() << std::endl;
    }
    return exitOk;
}

// Positionals are the bundle and the output file. --program, when given, is selected before the
// state is read.
int runSaveState (const juce::StringArray& rawArgs)
{
    const Arguments args (rawArgs, {"program"});
    args.requirePositional (2);

    const auto bundle = fileArgument (args.positionalAt (0));
    const auto outputFile = fileArgument (args.positionalAt (1));
    const auto program = args.integer ("program");
    checkOutputTarget (outputFile);

    constexpr double stateSampleRate = 48000.0;
    HostedPlugin hosted (bundle, stateSampleRate, defaultBlockSize);
    if (program)
        hosted.selectProgram (*program);

    const auto state = hosted.readState();
    // writeAtomically receives the writer as a function of the file to write, with writeTo's
    // result telling it whether writing worked.
    writeAtomically (outputFile, [&] (const juce::File& file) { return state->writeTo (file); });
    return exitOk;
}
} // namespace OstrelCli
