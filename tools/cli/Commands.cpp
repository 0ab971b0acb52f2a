/*
 * Holds the table of subcommands and the dispatcher that picks one by name. It prints general or
 * per-command help and turns a thrown Failure into one line on standard error plus the failure's
 * exit code. It also checks the --block and --rate options shared by the audio commands against
 * the limits in CommandFunctions.h. runCommandLine is the single entry: help handling first, then
 * lookup by name, then the command's run function inside a try block.
 */
#include "Commands.h"

#include "CliSupport.h"
#include "CommandFunctions.h"

#include <iostream>

namespace OstrelCli
{
namespace
{
// This text is shared by the general help and each command's help, so the exit-code list stays
// identical in both.
const char* const exitCodeHelp =
    "Exit codes:\n"
    "  0  success\n"
    "  2  usage: unknown command or option, missing or malformed argument\n"
    "  3  input: audio file missing, unreadable or not audio\n"
    "  4  plug-in: the bundle is missing or does not load as a VST3 plug-in\n"
    "  5  program or state: unknown program, state or preset file missing, not XML\n"
    "     or not the plug-in's, or a program the plug-in did not apply\n"
    "  6  output: the file or folder cannot be written\n"
    "  7  processing: the plug-in produced samples that are not finite\n"
    "On failure one line goes to standard error and no output file is left behind:\n"
    "files are written beside their target and moved into place when complete.\n";

void printCommandHelp (const Command& command)
{
    // Per-command help uses the same name, synopsis and description fields that the table holds.
    std::cout << "Usage: ostrel-delay " << command.name << " " << command.synopsis << "\n\n"
              << command.description << "\n"
              << exitCodeHelp;
}

void printHelp()
{
    std::cout << "ostrel-delay: runs the Ostrel Delay VST3 plug-in without a DAW, loading the built bundle\n"
                 "the way a host does.\n\n"
                 "Usage: ostrel-delay <command> [arguments] [options]\n"
                 "       ostrel-delay <command> --help\n\n"
                 "Commands:\n";
    // Iterating allCommands makes the help order the table order.
    for (const auto& command : allCommands())
        std::cout << "  " << command.name << " " << command.synopsis << "\n";
    std::cout << "\n" << exitCodeHelp;
}

// This is a linear search by exact name. The returned pointer points into the static vector, so it
// stays valid for the rest of the program.
const Command* findCommand (const juce::String& name)
{
    for (const auto& command : allCommands())
        if (name == command.name)
            return &command;
    return nullptr;
}
} // namespace

const std::vector<Command>& allCommands()
{
    // The function-local static is built once, on the first call, and shared by help, lookup and
    // any other caller.
    static const std::vector<Command> commands{
        {"info", "<bundle.vst3>",
         "Prints what a host sees: identity, buses, parameters (index, VST3 id, name, text at the bottom\n"
         "and top of the range, default, unit) and the program list.\n",
         runInfo},
        {"render",
         "<bundle.vst3> <in> <out.wav> [--rate R] [--block N] [--program P | --state S] [--preset F]"
         " [--tempo T [--reference D]]",
         "Processes an audio file (WAV, AIFF, FLAC or Ogg Vorbis) through the plug-in, plus the\n"
         "plug-in's tail, and writes a 24-bit stereo WAV. Mono input feeds both input channels;\n"
         "beyond two, only the first two are used.\n"
         "  --rate R     the plug-in's sample rate in Hz (default: the input's). When it differs from\n"
         "               the input's, the input is resampled (Lagrange interpolation) and the output\n"
         "               is written at R.\n"
         "  --block N    block size in samples (default 512, at most 65536)\n"
         "  --program P  selects program P (0-127, as the host's program list numbers them) before\n"
         "               processing\n"
         "  --state S    restores a state file written by save-state, as a host restores a project\n"
         "  --preset F   applies a preset file (.ostreldelaypreset) after the program or state\n"
         "  --tempo T    plays the sound at T BPM: sets Time Scale, after the program, state or\n"
         "               preset, so that every delay time is scaled by D / T, taking the sound as\n"
         "               designed at D BPM (--reference D, 60 to 240, default 120, the tempo of the\n"
         "               rhythm programs). Time Scale reaches 0.4 D to 2 D BPM; beyond that the\n"
         "               render is refused\n",
         runRender},
        {"render-all-programs", "<bundle.vst3> <in> <out-folder> [--rate R] [--block N]",
         "Renders the input once per program into <out-folder> (created when missing), one 24-bit WAV\n"
         "per program named after the program, e.g. \"001  Chorus 1.wav\". Each program starts with\n"
         "empty delay memory. Options as for render.\n",
         runRenderAllPrograms},
        {"save-state", "<bundle.vst3> <out.xml> [--program P]",
         "Writes the plug-in's state, as it would be stored in a host project, as XML text: a fresh\n"
         "instance, or one after selecting program P. render --state reads it back.\n",
         runSaveState},
        {"generate-phrase", "<out.wav> [--rate R]",
         "Writes a 4-second stereo test phrase (plucked notes and two clicks, peak -12 dBFS) as a\n"
         "24-bit WAV; the same rate always gives the same file. --rate defaults to 48000.\n",
         runGeneratePhrase},
        {"snapshot", "<out.png> [--size WxH] [--program P] [--line N] [--more on|off] [--direct-midi on|off]",
         "Paints the plug-in's editor into a PNG without a host or a display window: built in-process,\n"
         "at the given size (default 1120x720, held within the window limits 1040x680..1760x800),\n"
         "with program P (0-127, default 0) loaded, line N (1-8, default 1) selected, and the\n"
         "secondary global controls (\"More\") and the Direct MIDI section open or closed.\n",
         runSnapshot},
        {"analyse", "<bundle.vst3> [--program P | --state S] [--preset F] [--json] [--rate R] [--block N]",
         "Renders probes through the plug-in (an impulse for 4 s, white noise for 6 s, a plucked note\n"
         "for 3 s; wet signal only: each render less the same with Mix at 0) and prints what they show:\n"
         "the strong echoes (time, level against the impulse, side), the repeat period with the level\n"
         "and the extra high-frequency loss per repeat, the echo density (reflections per second in\n"
         "50 ms windows), RT60 and how smoothly the tail decays, the modulation of the strongest short\n"
         "taps (depth in ms and cents, rate), the comb strength of a short tap, the left/right\n"
         "correlation, the steady-state wet gain (noise, and a held sine at the worst frequency), how\n"
         "long a plucked note swells, and whether the output limiter engaged. RT60 is given when the\n"
         "tail is dense enough to be a reverb. Without a source it analyses a fresh instance (program 0).\n"
         "  --program P  program P (0-127)\n"
         "  --state S    a state file written by save-state\n"
         "  --preset F   a preset file (.ostreldelaypreset), applied after the program or state\n"
         "  --json       the same figures as JSON\n"
         "  --rate R     sample rate of the renders in Hz (default 48000)\n",
         runAnalyse},
        {"plot", "<bundle.vst3> <out.png> [--program P | --state S] [--preset F] [--size WxH]",
         "Draws the analysis as a PNG: the echogram (impulse response envelope in dB over time, left and\n"
         "right) above a spectrogram of the wet plucked note, titled with the program's name. Sources\n"
         "as for analyse; --size defaults to 960x540. Prints where the echogram lies in the picture.\n",
         runPlot},
    };
    return commands;
}

int runCommandLine (const juce::StringArray& args)
{
    // With no arguments at all, help is printed but the run counts as a usage error (exit 2).
    if (args.isEmpty())
    {
        printHelp();
        return exitUsage;
    }

    const auto& first = args[0];
    // "help" is recognised only as the first argument; later it would be taken as a command's
    // argument.
    if (first == "--help" || first == "-h" || first == "help")
    {
        printHelp();
        return exitOk;
    }

    // An unknown command name is reported directly, not through Failure, because there is no
    // command name to prefix.
    const auto* command = findCommand (first);
    if (command == nullptr)
    {
        std::cerr << "ostrel-delay: unknown command \"" << first << "\" (see ostrel-delay --help)"
                  << std::endl;
        return exitUsage;
    }

    juce::StringArray rest (args);
    rest.remove (0);
    // A help flag anywhere after the command wins before any parsing, so other bad options in the
    // same line are not reported.
    if (rest.contains ("--help") || rest.contains ("-h"))
    {
        printCommandHelp (*command);
        return exitOk;
    }

    // Only Failure is caught here; any other exception passes out of runCommandLine.
    try
    {
        return command->run (rest);
    }
    catch (const Failure& failure)
    {
        // The message is prefixed with the command name, e.g. "ostrel-delay render: input file not
        // found: ...".
        std::cerr << "ostrel-delay " << command->name << ": " << failure.message << std::endl;
        return failure.code;
    }
}

int blockSizeOption (const Arguments& args)
{
    // A malformed --block already fails inside integer(); when --block is absent, 512 is used.
    const int block = args.integer ("block").value_or (defaultBlockSize);
    if (block < 1 || block > maxBlockSize)
        fail (exitUsage, "--block must be 1 to " + juce::String (maxBlockSize));
    return block;
}

double sampleRateOption (const Arguments& args, double fallback)
{
    // number() has already rejected signs and letters. This range check catches 0, values that are
    // too small such as 4000, and values above 384000.
    const double rate = args.number ("rate").value_or (fallback);
    if (rate < minSampleRate || rate > maxSampleRate)
        fail (exitUsage, "--rate must be " + juce::String ((int)minSampleRate) + " to " +
                             juce::String ((int)maxSampleRate) + " Hz");
    return rate;
}
} // namespace OstrelCli
