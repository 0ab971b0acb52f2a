// The built command-line tool, run as a user runs it: exit codes, messages and the
// promise that a failed command leaves no output file behind.

#include "host/WavFile.h"
#include "support/TestHome.h"

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

namespace
{
// The tool's documented exit codes.
constexpr int exitOk = 0, exitUsage = 2, exitInput = 3, exitPluginLoad = 4, exitProgramOrState = 5,
              exitOutput = 6;

// Rate of the phrase the tool generates; used as the default input rate and as the rate a rendered
// file must keep.
constexpr double phraseRate = 48000.0;
// Length of the tail a render appends after the input. At 48000 Hz, lround(2.1 * 48000) = 100800
// extra samples.
constexpr double tailSeconds = 2.1;
// Guards the suite against a hung child; never an expectation about speed.
constexpr int processLimitMs = 120000;

// Result of one run of the tool. exitCode keeps -1 when the child could not start or ran past the
// limit, so an expected exit code never matches by accident.
struct CliResult
{
    int exitCode = -1;
    juce::String output; // standard output and standard error together
};

// Runs the built tool with args after its path and collects both output streams. If the start
// fails, it returns a default result: exit code -1 and empty output. The output is read before
// waiting, then the wait is bounded by processLimitMs.
CliResult runCli (const juce::StringArray& args)
{
    juce::StringArray command{OSTREL_CLI_PATH};
    command.addArray (args);

    juce::ChildProcess child;
    if (!child.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return {};

    CliResult result;
    result.output = child.readAllProcessOutput();
    // A child still running at the limit is killed; the result keeps the output read so far and
    // exit code -1.
    if (!child.waitForProcessToFinish (processLimitMs))
    {
        child.kill();
        return result;
    }
    // getExitCode gives an unsigned value; cast so it compares with the signed exit-code
    // constants.
    result.exitCode = (int)child.getExitCode();
    return result;
}

// Root mean square over every channel for samples [start, start + length). The caller must keep
// that range inside each channel; nothing here checks it. jmax(1, ...) keeps the divisor nonzero,
// so zero length or no channels gives 0. Example: two channels of constant 0.5 over 10 samples
// gives a sum of 5, divided by 20 is 0.25, root 0.5.
double rmsOf (const HostTest::PcmWav& wav, int start, int length)
{
    double sum = 0.0;
    for (const auto& channel : wav.channels)
        for (int i = start; i < start + length; ++i)
            sum += (double)channel[(size_t)i] * channel[(size_t)i];
    return std::sqrt (sum / juce::jmax (1, (int)wav.channels.size() * length));
}

// Largest absolute sample over all channels, or 0 for a file with no samples.
float peakOf (const HostTest::PcmWav& wav)
{
    float peak = 0.0f;
    for (const auto& channel : wav.channels)
        for (const float x : channel)
            peak = juce::jmax (peak, std::abs (x));
    return peak;
}

// Each test gets its own folder under the test home, named after the test. It is emptied before
// and after the test, so files from another test or an earlier run never count as output.
class CommandLineTool : public testing::Test
{
  protected:
    void SetUp() override
    {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        folder = TestHome::directory().getChildFile ("cli").getChildFile (info->name());
        // Removes anything a crashed earlier run left behind, so the recursive file count in the
        // failure test starts clean.
        folder.deleteRecursively();
        ASSERT_TRUE (folder.createDirectory().wasOk());
    }

    void TearDown() override { folder.deleteRecursively(); }

    juce::File file (const juce::String& name) const { return folder.getChildFile (name); }
    // Path of the built VST3 bundle, fixed at build time.
    static juce::String bundle() { return OSTREL_VST3_BUNDLE; }

    // A short stereo input written here, independent of the tool.
    juce::File makeInput (int rate = (int)phraseRate)
    {
        // A quarter second per channel: rate / 4 samples, e.g. 12000 at 48000 Hz or 2000 at 8000
        // Hz. Seed 3 makes the noise the same each run, with values in [-0.25, 0.25).
        std::vector<std::vector<float>> samples (2, std::vector<float> ((size_t)rate / 4));
        juce::Random random (3);
        for (auto& channel : samples)
            for (auto& x : channel)
                x = (random.nextFloat() * 2.0f - 1.0f) * 0.25f;
        const auto input = file ("input.wav");
        // EXPECT rather than ASSERT, because gtest's fatal assertions only compile in functions
        // returning void.
        EXPECT_TRUE (HostTest::writePcm16Wav (input, samples, rate));
        return input;
    }

    // Per-test working folder; every file the tests read or write lives here.
    juce::File folder;
};

// One invocation that must fail. The tool must exit with exitCode, and message must appear
// somewhere in the combined output.
struct FailureCase
{
    const char* name;
    // "{bundle}" stands for the built bundle, "{dir}" for the test's folder.
    std::vector<const char*> args;
    int exitCode;
    const char* message;
};

// Cases grouped by the exit code they expect. The files they name are created by the test before
// its loop; every "absent" path is never created, and "{dir}/absent/out.wav" points into a folder
// that does not exist. Case rows name CLI program numbers from 0 up: 128 and -1 are both rejected.
const FailureCase failureCases[] = {
    {"no command", {}, exitUsage, "Usage"},
    {"unknown command", {"transmogrify"}, exitUsage, "unknown command"},
    {"unknown option",
     {"render", "{bundle}", "{dir}/input.wav", "{dir}/out.wav", "--speed", "2"},
     exitUsage,
     "unknown option --speed"},
    {"missing argument", {"render", "{bundle}", "{dir}/input.wav"}, exitUsage, "missing arguments"},
    {"block size zero",
     {"render", "{bundle}", "{dir}/input.wav", "{dir}/out.wav", "--block", "0"},
     exitUsage,
     "--block"},
    {"program not a number",
     {"render", "{bundle}", "{dir}/input.wav", "{dir}/out.wav", "--program", "four"},
     exitUsage,
     "whole number"},
    {"program and state together",
     {"render", "{bundle}", "{dir}/input.wav", "{dir}/out.wav", "--program", "1", "--state",
      "{dir}/state.xml"},
     exitUsage,
     "cannot be combined"},
    {"tempo not a number",
     {"render", "{bundle}", "{dir}/input.wav", "{dir}/out.wav", "--tempo", "fast"},
     exitUsage,
     "--tempo needs a positive number"},
    {"tempo zero",
     {"render", "{bundle}", "{dir}/input.wav", "{dir}/out.wav", "--tempo", "0"},
     exitUsage,
     "--tempo must be above 0 BPM"},
    {"tempo too fast for the design",
     {"render", "{bundle}", "{dir}/input.wav", "{dir}/out.wav", "--program", "63", "--tempo", "300"},
     exitUsage,
     "the nearest is 240 BPM"},
    {"tempo too slow for the design",
     {"render", "{bundle}", "{dir}/input.wav", "{dir}/out.wav", "--tempo", "90", "--reference", "240"},
     exitUsage,
     "the nearest is 96 BPM"},
    {"reference without tempo",
     {"render", "{bundle}", "{dir}/input.wav", "{dir}/out.wav", "--reference", "100"},
     exitUsage,
     "--reference needs --tempo"},
    {"reference out of range",
     {"render", "{bundle}", "{dir}/input.wav", "{dir}/out.wav", "--tempo", "90", "--reference", "250"},
     exitUsage,
     "--reference must be 60 BPM to 240 BPM"},
    {"missing input", {"render", "{bundle}", "{dir}/absent.wav", "{dir}/out.wav"}, exitInput, "not found"},
    {"input is text", {"render", "{bundle}", "{dir}/text.wav", "{dir}/out.wav"}, exitInput, "not audio"},
    {"input is empty", {"render", "{bundle}", "{dir}/empty.wav", "{dir}/out.wav"}, exitInput, "not audio"},
    {"bundle missing",
     {"render", "{dir}/absent.vst3", "{dir}/input.wav", "{dir}/out.wav"},
     exitPluginLoad,
     "bundle not found"},
    {"bundle empty",
     {"render", "{dir}/empty.vst3", "{dir}/input.wav", "{dir}/out.wav"},
     exitPluginLoad,
     "no VST3 plug-in could be loaded"},
    {"program 128",
     {"render", "{bundle}", "{dir}/input.wav", "{dir}/out.wav", "--program", "128"},
     exitProgramOrState,
     "unknown program 128"},
    {"program -1",
     {"render", "{bundle}", "{dir}/input.wav", "{dir}/out.wav", "--program", "-1"},
     exitProgramOrState,
     "unknown program -1"},
    {"state not XML",
     {"render", "{bundle}", "{dir}/input.wav", "{dir}/out.wav", "--state", "{dir}/text.xml"},
     exitProgramOrState,
     "not XML"},
    {"state of another kind",
     {"render", "{bundle}", "{dir}/input.wav", "{dir}/out.wav", "--state", "{dir}/other.xml"},
     exitProgramOrState,
     "not an Ostrel Delay state"},
    {"state missing",
     {"render", "{bundle}", "{dir}/input.wav", "{dir}/out.wav", "--state", "{dir}/absent.xml"},
     exitProgramOrState,
     "not found"},
    {"preset without topology",
     {"render", "{bundle}", "{dir}/input.wav", "{dir}/out.wav", "--preset", "{dir}/flat.ostreldelaypreset"},
     exitProgramOrState,
     "TOPOLOGY"},
    {"output folder missing",
     {"render", "{bundle}", "{dir}/input.wav", "{dir}/absent/out.wav"},
     exitOutput,
     "output folder does not exist"},
    {"save-state program 200",
     {"save-state", "{bundle}", "{dir}/out.wav", "--program", "200"},
     exitProgramOrState,
     "unknown program 200"},
    {"phrase into missing folder",
     {"generate-phrase", "{dir}/absent/out.wav"},
     exitOutput,
     "output folder does not exist"},
    {"snapshot size not WxH", {"snapshot", "{dir}/out.wav", "--size", "wide"}, exitUsage, "--size"},
    {"snapshot line 9", {"snapshot", "{dir}/out.wav", "--line", "9"}, exitUsage, "--line"},
    {"snapshot program 128",
     {"snapshot", "{dir}/out.wav", "--program", "128"},
     exitProgramOrState,
     "unknown program"},
    {"snapshot switch not on/off", {"snapshot", "{dir}/out.wav", "--more", "yes"}, exitUsage, "on or off"},
    {"snapshot into missing folder", {"snapshot", "{dir}/absent/out.wav"}, exitOutput, "does not exist"},
    {"analyse program 128",
     {"analyse", "{bundle}", "--program", "128"},
     exitProgramOrState,
     "unknown program 128"},
    {"analyse program and state together",
     {"analyse", "{bundle}", "--program", "1", "--state", "{dir}/state.xml"},
     exitUsage,
     "cannot be combined"},
    {"analyse state not XML",
     {"analyse", "{bundle}", "--state", "{dir}/text.xml"},
     exitProgramOrState,
     "not XML"},
    {"analyse preset without topology",
     {"analyse", "{bundle}", "--preset", "{dir}/flat.ostreldelaypreset"},
     exitProgramOrState,
     "TOPOLOGY"},
    {"analyse bundle missing", {"analyse", "{dir}/absent.vst3"}, exitPluginLoad, "bundle not found"},
    {"analyse unknown switch", {"analyse", "{bundle}", "--xml"}, exitUsage, "unknown option --xml"},
    {"plot size not WxH", {"plot", "{bundle}", "{dir}/out.wav", "--size", "wide"}, exitUsage, "--size"},
    {"plot size too small", {"plot", "{bundle}", "{dir}/out.wav", "--size", "20x10"}, exitUsage, "--size"},
    {"plot into missing folder",
     {"plot", "{bundle}", "{dir}/absent/out.wav", "--program", "3"},
     exitOutput,
     "output folder does not exist"},
    {"plot state missing",
     {"plot", "{bundle}", "{dir}/out.wav", "--state", "{dir}/absent.xml"},
     exitProgramOrState,
     "not found"},
};
} // namespace

// Runs every failure case against one folder. Each case must report its code and message and add
// no file or directory.
TEST_F (CommandLineTool, FailuresExitWithTheirCodeAndMessageAndWriteNothing)
{
    // A real input.wav exists, so the render cases fail on the option under test, not on a missing
    // input.
    makeInput();
    ASSERT_TRUE (file ("text.wav").replaceWithText ("this is a note, not a sound\n"));
    ASSERT_TRUE (file ("empty.wav").create().wasOk());
    // text.xml is plain text, not XML at all.
    ASSERT_TRUE (file ("text.xml").replaceWithText ("selectedPresetIndex = 3\n"));
    // other.xml is well-formed XML with a root tag other than a state's.
    ASSERT_TRUE (file ("other.xml").replaceWithText ("<?xml version=\"1.0\"?>\n<SETTINGS volume=\"3\"/>\n"));
    // state.xml is a minimal well-formed state, so the cases combining it with --program fail only
    // on the combination.
    ASSERT_TRUE (file ("state.xml").replaceWithText ("<?xml version=\"1.0\"?>\n<PARAMETERS/>\n"));
    // The preset has the state's root tag but no TOPOLOGY child, which the tool reports by name.
    ASSERT_TRUE (
        file ("flat.ostreldelaypreset").replaceWithText ("<?xml version=\"1.0\"?>\n<PARAMETERS/>\n"));
    // A bundle folder that exists but holds nothing, separating "cannot load" from "not found".
    ASSERT_TRUE (file ("empty.vst3").createDirectory().wasOk());

    // Snapshot taken after all fixtures exist; each case compares its count with this one.
    // Symlinks are not followed, so only real entries are counted.
    const auto before = folder.findChildFiles (juce::File::findFilesAndDirectories, true, "*",
                                               juce::File::FollowSymlinks::no);

    for (const auto& c : failureCases)
    {
        // Puts the case name into every failure message from this iteration.
        SCOPED_TRACE (c.name);
        // Replaces the placeholders with the bundle path and this test's folder.
        juce::StringArray args;
        for (const auto* arg : c.args)
            args.add (juce::String (arg)
                          .replace ("{bundle}", bundle())
                          .replace ("{dir}", folder.getFullPathName()));

        const auto result = runCli (args);
        // The tool's output is printed on a mismatch to show what it actually said.
        EXPECT_EQ (result.exitCode, c.exitCode) << result.output;
        EXPECT_TRUE (result.output.contains (c.message)) << result.output;

        // Nothing new in the folder: no output and no half-written temporary file.
        const auto after = folder.findChildFiles (juce::File::findFilesAndDirectories, true, "*",
                                                  juce::File::FollowSymlinks::no);
        // Counting catches any leftover, including a temporary under an unknown name; out.wav is
        // also checked by name.
        EXPECT_EQ (after.size(), before.size());
        EXPECT_FALSE (file ("out.wav").exists());
    }
}

// Help must name every command and list the codes with two spaces between number and meaning.
TEST_F (CommandLineTool, HelpNamesEveryCommandAndExitCode)
{
    const auto result = runCli ({"--help"});
    EXPECT_EQ (result.exitCode, exitOk);
    for (const auto* text :
         {"info", "render", "render-all-programs", "save-state", "generate-phrase", "snapshot", "analyse",
          "plot", "2  usage", "3  input", "4  plug-in", "5  program or state", "6  output"})
        EXPECT_TRUE (result.output.contains (text)) << text;
}

// info must report what a host reads from the bundle: name, manufacturer, version, category,
// parameter count and the numbered program list from 001 to 128.
TEST_F (CommandLineTool, InfoShowsWhatAHostSees)
{
    const auto result = runCli ({"info", bundle()});
    ASSERT_EQ (result.exitCode, exitOk) << result.output;
    for (const auto* text : {"Ostrel Delay", "Kelvarin", "1.0.2", "Fx", "Parameters (109)", "Line 8 Tap",
                             "Programs (128", "001  Chorus 1", "128  Init"})
        EXPECT_TRUE (result.output.contains (text)) << text;
}

// Renders the tool's own phrase through program 43 with a block size that is not a power of two.
TEST_F (CommandLineTool, RendersThePhraseThroughAProgramIntoA24BitWavWithTheTail)
{
    const auto phrase = file ("phrase.wav");
    ASSERT_EQ (runCli ({"generate-phrase", phrase.getFullPathName()}).exitCode, exitOk);
    const auto dry = HostTest::readPcmWav (phrase);
    ASSERT_TRUE (dry.has_value());

    const auto wet = file ("wet.wav");
    const auto result = runCli ({"render", bundle(), phrase.getFullPathName(), wet.getFullPathName(),
                                 "--program", "43", "--block", "300"});
    ASSERT_EQ (result.exitCode, exitOk) << result.output;

    const auto rendered = HostTest::readPcmWav (wet);
    ASSERT_TRUE (rendered.has_value());
    EXPECT_EQ (rendered->bitsPerSample, 24);
    EXPECT_EQ (rendered->sampleRate, (int)phraseRate);
    ASSERT_EQ (rendered->channels.size(), 2u);
    const int dryLength = dry->numSamples();
    // The output is the input length plus the tail: dry + 100800 samples at 48000 Hz.
    ASSERT_EQ (rendered->numSamples(), dryLength + (int)std::lround (tailSeconds * phraseRate));

    // Integer PCM has no room for a non-finite sample; the tool refuses to write one.
    EXPECT_GT (rmsOf (*rendered, 0, dryLength), 1.0e-3);
    // A peak below full scale shows the 24-bit output was not clipped.
    EXPECT_LT (peakOf (*rendered), 1.0f); // not clipped
    // The delays ring on after the phrase has ended.
    EXPECT_GT (rmsOf (*rendered, dryLength, rendered->numSamples() - dryLength), 1.0e-4);
}

// The echo time of program 63 must scale with --tempo relative to its 120 BPM design, or relative
// to --reference when that is given.
TEST_F (CommandLineTool, TempoOptionMovesARhythmProgramsEchoesToTheSongsTempo)
{
    // An impulse, so the first echo can be found: "Rhythm Delay 1" is first heard an
    // eighth note (250 ms at its 120 BPM design) after it.
    std::vector<std::vector<float>> samples (2, std::vector<float> ((size_t)phraseRate / 2, 0.0f));
    // One sample of 0.5 on both channels at time zero, then silence for the rest of the half
    // second.
    samples[0][0] = samples[1][0] = 0.5f;
    const auto impulse = file ("impulse.wav");
    ASSERT_TRUE (HostTest::writePcm16Wav (impulse, samples, (int)phraseRate));

    struct Case
    {
        std::vector<const char*> options;
        double firstEchoMs;
    };
    // Expected first echo per option set. --tempo 90 gives 250 * 120 / 90 = 333.33 ms. --tempo 150
    // with --reference 100 gives 250 * 100 / 150 = 166.67 ms. Equal tempo and reference leave 250
    // ms.
    const Case cases[] = {{{}, 250.0},
                          {{"--tempo", "90"}, 250.0 * 120.0 / 90.0},
                          {{"--tempo", "97"}, 250.0 * 120.0 / 97.0},
                          {{"--tempo", "160", "--reference", "160"}, 250.0},
                          {{"--tempo", "150", "--reference", "100"}, 250.0 * 100.0 / 150.0}};
    for (const auto& c : cases)
    {
        // Each case overwrites the same out.wav.
        juce::StringArray args{
            "render",    bundle(), impulse.getFullPathName(), file ("out.wav").getFullPathName(),
            "--program", "63"};
        for (const auto* option : c.options)
            args.add (option);
        SCOPED_TRACE (args.joinIntoString (" "));
        const auto result = runCli (args);
        ASSERT_EQ (result.exitCode, exitOk) << result.output;
        const auto wet = HostTest::readPcmWav (file ("out.wav"));
        ASSERT_TRUE (wet.has_value());

        // The first sample after the direct impulse where sound starts again.
        int firstEcho = -1;
        // The search starts at sample 8 to step past the direct impulse. The first index where any
        // channel exceeds 0.01 counts, and the outer condition stops the scan once it is found.
        for (int i = 8; i < wet->numSamples() && firstEcho < 0; ++i)
            for (const auto& channel : wet->channels)
                if (std::abs (channel[(size_t)i]) > 0.01f)
                    firstEcho = i;
        // Tolerance is one sample. Example: 333.33 ms * 48000 * 0.001 = 16000 samples for the 90
        // BPM case.
        EXPECT_NEAR (firstEcho, c.firstEchoMs * phraseRate * 0.001, 1.0);
    }
}

// The phrase must be byte-identical across runs, stereo, 24-bit and four seconds long (192000
// samples at 48000 Hz). Its peak must sit within 0.1 dB of -12 dBFS, about 0.251.
TEST_F (CommandLineTool, GeneratedPhraseIsTheSameEveryTimeAndPeaksNearMinus12Db)
{
    const auto first = file ("first.wav"), second = file ("second.wav");
    ASSERT_EQ (runCli ({"generate-phrase", first.getFullPathName()}).exitCode, exitOk);
    ASSERT_EQ (runCli ({"generate-phrase", second.getFullPathName()}).exitCode, exitOk);

    juce::MemoryBlock a, b;
    ASSERT_TRUE (first.loadFileAsData (a));
    ASSERT_TRUE (second.loadFileAsData (b));
    EXPECT_TRUE (a == b);

    const auto phrase = HostTest::readPcmWav (first);
    ASSERT_TRUE (phrase.has_value());
    EXPECT_EQ (phrase->channels.size(), 2u);
    EXPECT_EQ (phrase->bitsPerSample, 24);
    EXPECT_NEAR (phrase->numSamples(), 4.0 * phraseRate, 1.0);
    EXPECT_NEAR (20.0 * std::log10 (peakOf (*phrase)), -12.0, 0.1);
}

// A state saved from program 43 must name that index, carry a TOPOLOGY child, and render within an
// RMS difference of 1e-5 of the program itself.
TEST_F (CommandLineTool, SavedStateRendersLikeTheProgramItWasSavedFrom)
{
    const auto input = makeInput();
    const auto state = file ("program43.xml");
    ASSERT_EQ (runCli ({"save-state", bundle(), state.getFullPathName(), "--program", "43"}).exitCode,
               exitOk);

    const auto xml = juce::XmlDocument::parse (state);
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("PARAMETERS"));
    EXPECT_EQ (xml->getIntAttribute ("selectedPresetIndex", -1), 43);
    EXPECT_NE (xml->getChildByName ("TOPOLOGY"), nullptr);

    const auto viaProgram = file ("program.wav"), viaState = file ("state.wav");
    ASSERT_EQ (runCli ({"render", bundle(), input.getFullPathName(), viaProgram.getFullPathName(),
                        "--program", "43"})
                   .exitCode,
               exitOk);
    ASSERT_EQ (runCli ({"render", bundle(), input.getFullPathName(), viaState.getFullPathName(), "--state",
                        state.getFullPathName()})
                   .exitCode,
               exitOk);

    const auto a = HostTest::readPcmWav (viaProgram), b = HostTest::readPcmWav (viaState);
    ASSERT_TRUE (a.has_value() && b.has_value());
    ASSERT_EQ (a->numSamples(), b->numSamples());
    // Makes sure the render is not silent, since two silent files would trivially pass the
    // difference check.
    ASSERT_GT (rmsOf (*a, 0, a->numSamples()), 1.0e-4);
    // Sample-by-sample difference of the two renders, taken on a copy of the program render.
    auto difference = *a;
    for (size_t ch = 0; ch < difference.channels.size(); ++ch)
        for (size_t i = 0; i < difference.channels[ch].size(); ++i)
            difference.channels[ch][i] -= b->channels[ch][i];
    EXPECT_LT (rmsOf (difference, 0, difference.numSamples()), 1.0e-5);
}

// Renders all 128 programs, each into a file named "NNN  Name.wav".
TEST_F (CommandLineTool, RenderAllProgramsWritesOneFileNamedAfterEachProgram)
{
    // 128 renders at 8000 Hz stay quick.
    constexpr int lowRate = 8000; // keeps 128 renders quick
    const auto input = makeInput (lowRate);
    const auto out = file ("programs");

    const auto result =
        runCli ({"render-all-programs", bundle(), input.getFullPathName(), out.getFullPathName()});
    ASSERT_EQ (result.exitCode, exitOk) << result.output;

    // Non-recursive and limited to .wav, so only the renders themselves are counted.
    const auto written = out.findChildFiles (juce::File::findFiles, false, "*.wav");
    EXPECT_EQ (written.size(), 128);
    // Characters a file system refuses: "/" becomes "-", ":" is dropped.
    for (const auto* name : {"001  Chorus 1.wav", "044  Multi Tap Ping-Pong Delay.wav",
                             "072  Dotted 8th Sequence Phrase w-Tap Tempo.wav",
                             "071  Rhythm Delay 5 (AC Tempo).wav", "128  Init.wav"})
        EXPECT_TRUE (out.getChildFile (name).existsAsFile()) << name;

    // The first program's file keeps the input's rate and carries sound.
    const auto first = HostTest::readPcmWav (out.getChildFile ("001  Chorus 1.wav"));
    ASSERT_TRUE (first.has_value());
    EXPECT_EQ (first->sampleRate, lowRate);
    EXPECT_GT (rmsOf (*first, 0, first->numSamples()), 1.0e-4);
}

// The snapshot PNG must have exactly the asked size and must not be a blank image.
TEST_F (CommandLineTool, SnapshotPaintsTheEditorIntoAPngOfTheAskedSize)
{
    const auto png = file ("editor.png");
    const auto result = runCli ({"snapshot", png.getFullPathName(), "--size", "1200x700", "--program", "43",
                                 "--line", "2", "--more", "on", "--direct-midi", "on"});
    ASSERT_EQ (result.exitCode, 0) << result.output;

    const auto image = juce::ImageFileFormat::loadFrom (png);
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getWidth(), 1200);
    EXPECT_EQ (image.getHeight(), 700);

    // Not blank: the dark background and lighter drawing both appear.
    float darkest = 1.0f, brightest = 0.0f;
    // Samples every 7th pixel in both directions, enough to meet the background and the drawing.
    for (int y = 0; y < image.getHeight(); y += 7)
        for (int x = 0; x < image.getWidth(); x += 7)
        {
            const float b = image.getPixelAt (x, y).getBrightness();
            darkest = juce::jmin (darkest, b);
            brightest = juce::jmax (brightest, b);
        }
    EXPECT_LT (darkest, 0.2f);
    EXPECT_GT (brightest, 0.6f);
}

// The slapback program: one echo at 95 ms on the left, one at 130 ms on the right.
constexpr int slapbackProgram = 49;

// Returns the first entry of the JSON "echoes" array, or a void var when the output is not JSON or
// the array is missing or empty. Indexing the void var then reads as 0, so the caller's near-check
// fails instead of crashing.
juce::var firstEchoOf (const juce::String& json)
{
    const auto parsed = juce::JSON::parse (json);
    const auto* echoes = parsed["echoes"].getArray();
    return echoes != nullptr && !echoes->isEmpty() ? echoes->getFirst() : juce::var();
}

// The analysis must find the same first echo, 95 ms on the left, whether the sound comes from the
// program, a saved state or a preset file.
TEST_F (CommandLineTool, AnalyseReadsAProgramAStateFileAndAPresetFileAlike)
{
    const auto byProgram =
        runCli ({"analyse", bundle(), "--program", juce::String (slapbackProgram), "--json"});
    ASSERT_EQ (byProgram.exitCode, exitOk) << byProgram.output;
    const auto echo = firstEchoOf (byProgram.output);
    EXPECT_NEAR ((double)echo["timeMs"], 95.0, 0.05);
    EXPECT_EQ (echo["side"].toString(), "L");
    EXPECT_TRUE (juce::JSON::parse (byProgram.output)["title"].toString().contains ("Stereo Slapback Delay"));
    // The analysis must also report that the limiter stayed off for this program.
    EXPECT_EQ ((bool)juce::JSON::parse (byProgram.output)["limiterEngaged"], false);

    const auto state = file ("slapback.xml");
    ASSERT_EQ (runCli ({"save-state", bundle(), state.getFullPathName(), "--program",
                        juce::String (slapbackProgram)})
                   .exitCode,
               exitOk);
    const auto preset = file ("slapback.ostreldelaypreset");
    // The preset is a byte copy of the saved state under the preset extension, so both readers see
    // the same content.
    ASSERT_TRUE (state.copyFileTo (preset));

    // Both file sources must yield the same first echo, within 0.05 ms of 95 ms.
    for (const auto& source : {juce::StringArray{"--state", state.getFullPathName()},
                               juce::StringArray{"--preset", preset.getFullPathName()}})
    {
        juce::StringArray args{"analyse", bundle(), "--json"};
        args.addArray (source);
        const auto result = runCli (args);
        ASSERT_EQ (result.exitCode, exitOk) << result.output;
        EXPECT_NEAR ((double)firstEchoOf (result.output)["timeMs"], 95.0, 0.05) << source[0];
    }

    // Plain text for people, with the same echo.
    const auto text = runCli ({"analyse", bundle(), "--program", juce::String (slapbackProgram)});
    ASSERT_EQ (text.exitCode, exitOk) << text.output;
    for (const auto* part :
         {"Strong echoes", "95.00 ms", "Echo density", "Modulation", "limiter not engaged"})
        EXPECT_TRUE (text.output.contains (part)) << part << "\n" << text.output;
}

// The plot must place the start of its trace at the column where the analysis puts the first echo.
TEST_F (CommandLineTool, PlotDrawsTheEchogramWithItsFirstEchoWhereTheAnalysisFoundIt)
{
    const auto analysis =
        runCli ({"analyse", bundle(), "--program", juce::String (slapbackProgram), "--json"});
    ASSERT_EQ (analysis.exitCode, exitOk) << analysis.output;
    const double firstEchoMs = firstEchoOf (analysis.output)["timeMs"];

    const auto png = file ("slapback.png");
    const auto result = runCli ({"plot", bundle(), png.getFullPathName(), "--program",
                                 juce::String (slapbackProgram), "--size", "800x500"});
    ASSERT_EQ (result.exitCode, exitOk) << result.output;

    const auto image = juce::ImageFileFormat::loadFrom (png);
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getWidth(), 800);
    EXPECT_EQ (image.getHeight(), 500);
    EXPECT_GT (png.getSize(), 1000);

    // "echogram x A-B y C-D for 0-T ms": where the echogram lies and what it spans.
    const auto place = result.output.fromFirstOccurrenceOf ("echogram x ", false, false);
    const int left = place.getIntValue();
    const int right = place.fromFirstOccurrenceOf ("-", false, false).getIntValue();
    const auto rows = place.fromFirstOccurrenceOf (" y ", false, false);
    const int top = rows.getIntValue();
    const int bottom = rows.fromFirstOccurrenceOf ("-", false, false).getIntValue();
    const double spanMs = place.fromFirstOccurrenceOf (" for 0-", false, false).getDoubleValue();
    ASSERT_GT (right, left);
    ASSERT_GT (bottom, top);
    // The first echo must fall inside the plotted time span, or the expected column would lie off
    // the echogram.
    ASSERT_GT (spanMs, firstEchoMs);

    // The first column that carries the trace (saturated colour, not the grey grid).
    int firstTrace = -1;
    // Scans columns left to right, each from top to bottom. The first strongly coloured, bright
    // pixel marks the trace; the grey grid fails the saturation test.
    for (int x = left; x < right && firstTrace < 0; ++x)
        for (int y = top; y < bottom; ++y)
        {
            const auto colour = image.getPixelAt (x, y);
            if (colour.getSaturation() > 0.4f && colour.getBrightness() > 0.5f)
            {
                firstTrace = x;
                break;
            }
        }
    // Time maps linearly onto the echogram's width. Example: left 60, right 760, span 500 ms and
    // echo 95 ms give 60 + 0.19 * 700 = 193, within 2 pixels.
    const double expectedX = left + firstEchoMs / spanMs * (right - left);
    EXPECT_NEAR (firstTrace, expectedX, 2.0);
}
