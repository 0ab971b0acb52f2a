// Every factory program against the promise of its name, judged by the sound analysis
// from short renders of the real processor (wet signal only). Rows the fixed slots
// cannot meet are listed with the reason and reported instead of asserted.

#include "analysis/SoundAnalysis.h"
#include "presets/OstrelDelayPresets.h"
#include "support/ProcessorHelpers.h"

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>

using namespace TestHelpers;

namespace
{
// Used both for rendering and as the analysis sample rate, so measured times in ms match the
// processor.
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

// Each value is a property that words in a factory title imply; describe supplies the text printed
// when a check fails.
enum class Promise
{
    reverb,
    flanger,
    chorus,
    swell,
    grid,
    tapeHeads,
    darkening,
    pingPong,
    ritardando,
    accelerando
};

const char* describe (Promise promise)
{
    switch (promise)
    {
    case Promise::reverb:
        return "reverb: >= 1000 reflections/s within 100 ms, smooth decay";
    case Promise::flanger:
        return "flanger: strong sweeping tap <= 10 ms, comb, feedback repeat";
    case Promise::chorus:
        return "chorus: a few cents of pitch modulation on a 5-50 ms tap";
    case Promise::swell:
        return "swell: rises for more than 100 ms";
    case Promise::grid:
        return "rhythm: taps on the 32nd-note grid of 120 or 160 BPM";
    case Promise::tapeHeads:
        return "tape echo: its number of heads";
    case Promise::darkening:
        return "tape echo: repeats darken";
    case Promise::pingPong:
        return "ping-pong: echoes alternate sides";
    case Promise::ritardando:
        return "ritardando: spacing grows";
    case Promise::accelerando:
        return "accelerando: spacing shrinks";
    }
    // Reached only for a value outside the enumerators.
    return "";
}

// What a name promises, read from the words a user reads in it.
std::vector<Promise> promisesOf (const juce::String& title)
{
    // The order of the checks sets the order of the result, and the name test compares whole
    // vectors: "Chorus + Delay + Reverb" gives {reverb, chorus} because Reverb is checked first.
    std::vector<Promise> promises;
    const auto has = [&title] (const char* word) { return title.contains (word); };
    if (has ("Reverb"))
        promises.push_back (Promise::reverb);
    if (has ("Flanger"))
        promises.push_back (Promise::flanger);
    if (has ("Chorus"))
        promises.push_back (Promise::chorus);
    if (has ("Swell") || has ("Volume Style"))
        promises.push_back (Promise::swell);
    if (has ("Rhythm Delay") || has ("Multi Tap") || has ("16-Beat") || has ("Dotted 8th"))
        promises.push_back (Promise::grid);
    // Matches titles such as "4-Head ..."; the promised count is read from the title later in
    // keeps.
    if (has ("-Head"))
        promises.push_back (Promise::tapeHeads);
    // A tape echo title with a head count gets both tapeHeads and darkening.
    if (has ("Tape Echo") || has ("Vintage Echo"))
        promises.push_back (Promise::darkening);
    if (has ("Ping-Pong"))
        promises.push_back (Promise::pingPong);
    if (has ("Ritardando"))
        promises.push_back (Promise::ritardando);
    if (has ("Accelerando"))
        promises.push_back (Promise::accelerando);
    return promises;
}

// A slot and promise pair that is expected to fail; it is printed with its reason instead of being
// asserted.
struct KnownRow
{
    int slot;
    Promise promise;
    const char* reason;
};

// Slots whose values are fixed and cannot keep the promise.
const KnownRow knownRows[] = {
    {43, Promise::grid,
     "fixed values: eight taps at eighths of 1330 ms (166.25 ms apart), a grid of its own that is no "
     "32nd note at 120 or 160 BPM"},
};

// Linear search over knownRows; reason is written only on a match and left as it was otherwise.
bool isKnown (int slot, Promise promise, const char*& reason)
{
    for (const auto& row : knownRows)
        if (row.slot == slot && row.promise == promise)
        {
            reason = row.reason;
            return true;
        }
    return false;
}

// The analysis over the processor itself, in the same way the command-line tool runs it
// over the plug-in: the output less the same render with Mix at 0.
OstrelAnalysis::Report analyseSlot (int slot)
{
    OstrelDelayAudioProcessor processor;
    EXPECT_TRUE (processor.loadPresetSlot (slot));
    // The preset's own mix, kept so each full render uses it again after the dry render set mix to
    // 0.
    const float mix = getParameter (processor, "mix");

    // Copies the mono probe into both channels, zero-padded or cut to total samples, then renders
    // once at the preset mix and once at mix 0, preparing before each render; wetFromRenders
    // derives the wet signal from the two.
    const OstrelAnalysis::ProbeRenderer renderProbe = [&] (const std::vector<float>& input, size_t total)
    {
        juce::AudioBuffer<float> probe (2, (int)total);
        probe.clear();
        for (int ch = 0; ch < 2; ++ch)
            for (size_t i = 0; i < std::min (total, input.size()); ++i)
                probe.setSample (ch, (int)i, input[i]);

        setParameter (processor, "mix", mix);
        processor.prepareToPlay (sampleRate, blockSize);
        const auto full = render (processor, probe, blockSize);
        setParameter (processor, "mix", 0.0f);
        processor.prepareToPlay (sampleRate, blockSize);
        const auto dry = render (processor, probe, blockSize);
        // Leaves the processor at the preset mix between probe calls.
        setParameter (processor, "mix", mix);

        return OstrelAnalysis::wetFromRenders (full.getReadPointer (0), full.getReadPointer (1),
                                               dry.getReadPointer (0), dry.getReadPointer (1), total);
    };

    // Short probes: long enough for two-second rhythms and a few sweeps of a chorus.
    OstrelAnalysis::Options options;
    options.sampleRate = sampleRate;
    options.impulseSeconds = 2.6;
    options.noiseSeconds = 3.0;
    options.noteSeconds = 2.5;
    return OstrelAnalysis::analyse (renderProbe, options);
}

double loudestEcho (const OstrelAnalysis::Report& report)
{
    // A -200 dB floor stands in as the level when the report holds no echoes.
    double loudest = -200.0;
    for (const auto& echo : report.echoes)
        loudest = std::max (loudest, echo.levelDb);
    return loudest;
}

// The echoes a listener picks out: within 30 dB of the loudest, in time order.
std::vector<OstrelAnalysis::Echo> strongEchoes (const OstrelAnalysis::Report& report, double untilMs)
{
    std::vector<OstrelAnalysis::Echo> strong;
    // Keeps echoes within 30 dB of the loudest: a loudest echo at -6 dB sets the floor at -36 dB.
    const double floor = loudestEcho (report) - 30.0;
    for (const auto& echo : report.echoes)
        if (echo.levelDb >= floor && echo.timeMs <= untilMs)
            strong.push_back (echo);
    return strong;
}

// Returns a pointer into report.echoes, valid as long as the report lives, or nullptr when no echo
// falls inside the inclusive range.
const OstrelAnalysis::Echo* strongestIn (const OstrelAnalysis::Report& report, double fromMs, double toMs)
{
    const OstrelAnalysis::Echo* best = nullptr;
    for (const auto& echo : report.echoes)
        if (echo.timeMs >= fromMs && echo.timeMs <= toMs && (best == nullptr || echo.levelDb > best->levelDb))
            best = &echo;
    return best;
}

const OstrelAnalysis::Modulation* modulationOf (const OstrelAnalysis::Report& report,
                                                const OstrelAnalysis::Echo& echo)
{
    // Modulation entries are tied to echoes by their time, matched within 0.01 ms.
    for (const auto& m : report.modulation)
        if (std::abs (m.echoMs - echo.timeMs) < 0.01)
            return &m;
    return nullptr;
}

// Checks one promise; on failure says what was measured.
bool keeps (Promise promise, const juce::String& title, const OstrelAnalysis::Report& report,
            std::string& why)
{
    std::ostringstream said;
    bool kept = false;
    switch (promise)
    {
    case Promise::reverb:
    {
        // The higher of the first two density entries; at() throws if the report has fewer than
        // two.
        const double early = std::max (report.densityPerSecond.at (0), report.densityPerSecond.at (1));
        // Besides density, the decay must have a measured RT60 and a roughness of at most 5 dB.
        kept = early >= 1000.0 && report.decay.rt60Seconds.has_value() && report.decay.roughnessDb <= 5.0;
        said << "density " << report.densityPerSecond[0] << ", " << report.densityPerSecond[1]
             << " /s, roughness " << report.decay.roughnessDb << " dB, RT60 "
             << report.decay.rt60Seconds.value_or (-1.0) << " s";
        break;
    }
    case Promise::flanger:
    {
        const auto* tap = strongestIn (report, 0.5, 10.0);
        if (tap == nullptr)
        {
            said << "no tap of 10 ms or less";
            break;
        }
        const auto* sweep = modulationOf (report, *tap);
        // Only a right-side tap is read from the right channel; left and centre taps use the left
        // level.
        const bool left = tap->side != 'R';
        const double tapLevel = left ? tap->leftDb : tap->rightDb;
        double repeatLevel = -200.0;
        for (const auto& echo : report.echoes)
            if (std::abs (echo.timeMs - 2.0 * tap->timeMs) <= std::max (0.3, 0.15 * tap->timeMs))
                repeatLevel = std::max (repeatLevel, left ? echo.leftDb : echo.rightDb);
        // The tap must be within 6 dB of the loudest echo, sweep by at least 0.3 ms, show comb
        // strength of at least 0.3, and repeat no more than 10 dB below itself.
        kept = tap->levelDb >= loudestEcho (report) - 6.0 && sweep != nullptr && sweep->found &&
               sweep->depthMs >= 0.3 && report.combStrength >= 0.3 && repeatLevel >= tapLevel - 10.0;
        said << "tap " << tap->timeMs << " ms at " << tap->levelDb << " dB (loudest " << loudestEcho (report)
             << "), sweep " << (sweep != nullptr ? sweep->depthMs : -1.0) << " ms, comb "
             << report.combStrength << ", repeat " << repeatLevel - tapLevel << " dB";
        break;
    }
    case Promise::chorus:
    {
        const auto* tap = strongestIn (report, 5.0, 50.0);
        const auto* sweep = tap != nullptr ? modulationOf (report, *tap) : nullptr;
        // Modulation on the strongest 5 to 50 ms tap must lie between 1.5 and 50 cents.
        kept = sweep != nullptr && sweep->found && sweep->cents >= 1.5 && sweep->cents <= 50.0;
        said << "tap " << (tap != nullptr ? tap->timeMs : -1.0) << " ms, "
             << (sweep != nullptr ? sweep->cents : -1.0) << " cents";
        break;
    }
    case Promise::swell:
        kept = report.swellRiseMs > 100.0;
        said << "rises for " << report.swellRiseMs << " ms";
        break;
    case Promise::grid:
    {
        const auto echoes = strongEchoes (report, 2100.0);
        // 62.5 ms is a 32nd note at 120 BPM (60000 / 120 / 8) and 46.875 ms one at 160 BPM; every
        // strong echo must lie within 1 ms of a multiple of one step, so 187 ms rounds to 3 × 62.5
        // = 187.5 and passes.
        for (const double step : {62.5, 46.875})
        {
            // An empty echo list never counts as on the grid.
            bool onGrid = !echoes.empty();
            for (const auto& echo : echoes)
                onGrid = onGrid && std::abs (echo.timeMs - step * std::round (echo.timeMs / step)) <= 1.0;
            kept = kept || onGrid;
        }
        said << "echoes at";
        for (const auto& echo : echoes)
            said << " " << echo.timeMs;
        break;
    }
    case Promise::tapeHeads:
    {
        // The number just before "-Head": "4-Head Monaural Tape Echo" gives 4.
        const int promised = title.upToFirstOccurrenceOf ("-Head", false, false).getTrailingIntValue();
        int heads = 0;
        // Strong echoes up to the first repeat plus 2 ms, excluding any at 0 ms.
        for (const auto& echo : strongEchoes (report, report.repeat.periodMs + 2.0))
            heads += echo.timeMs > 0.0 ? 1 : 0;
        kept = report.repeat.periodMs > 0.0 && heads == promised;
        said << heads << " heads before the first repeat at " << report.repeat.periodMs << " ms";
        break;
    }
    case Promise::darkening:
        // Needs a detected repeat period and at least 0.5 dB more high-frequency loss on each
        // repeat.
        kept = report.repeat.periodMs > 0.0 && report.repeat.highLossDbPerRepeat >= 0.5;
        said << "repeats every " << report.repeat.periodMs << " ms, highs lose "
             << report.repeat.highLossDbPerRepeat << " dB more per repeat";
        break;
    case Promise::pingPong:
    {
        // Left and right sides of the strong echoes in time order, centre echoes skipped.
        std::string sides;
        for (const auto& echo : strongEchoes (report, 2100.0))
            if (echo.side != 'C')
                sides += echo.side;
        int changes = 0;
        for (size_t i = 1; i < sides.size(); ++i)
            changes += sides[i] != sides[i - 1] ? 1 : 0;
        // Both sides must occur and at least a third of the steps must switch sides: "LRLRLR" has
        // 5 switches (15 >= 6), while "LLLR" has 1 (3 < 4) and fails.
        kept = sides.find ('L') != std::string::npos && sides.find ('R') != std::string::npos &&
               changes * 3 >= (int)sides.size();
        said << "sides " << sides;
        break;
    }
    case Promise::ritardando:
    case Promise::accelerando:
    {
        // The first pass of the pattern, before the loop repeats it.
        const double until = report.repeat.periodMs > 0.0 ? report.repeat.periodMs + 2.0 : 2100.0;
        const auto echoes = strongEchoes (report, until);
        std::vector<double> gaps;
        for (size_t i = 1; i < echoes.size(); ++i)
            gaps.push_back (echoes[i].timeMs - echoes[i - 1].timeMs);
        const double sign = promise == Promise::ritardando ? 1.0 : -1.0;
        // At least three gaps, and each gap must grow (ritardando) or shrink (accelerando) by more
        // than 1 ms on the one before: gaps 100, 120, 150 pass as ritardando.
        kept = gaps.size() >= 3;
        for (size_t i = 1; i < gaps.size(); ++i)
            kept = kept && sign * (gaps[i] - gaps[i - 1]) > 1.0;
        said << "gaps";
        for (const double gap : gaps)
            said << " " << gap;
        break;
    }
    }
    why = said.str();
    return kept;
}
} // namespace

TEST (FactoryBankPromises, EveryProgramSoundsLikeItsName)
{
    // Titles with no promise words are skipped; every other slot is analysed once and its report
    // shared by all its promises.
    for (int slot = 0; slot < OstrelDelayPresets::numSlots; ++slot)
    {
        const auto title = OstrelDelayPresets::factoryDisplayName (slot);
        const auto promises = promisesOf (title);
        if (promises.empty())
            continue;

        const auto report = analyseSlot (slot);
        for (const auto promise : promises)
        {
            std::string measured;
            const bool kept = keeps (promise, title, report, measured);
            const char* reason = nullptr;
            // Known rows are printed with the measured values and not asserted, so they stay
            // visible without failing the test.
            if (isKnown (slot, promise, reason))
            {
                std::cout << "known: " << slot << " " << title << " - " << describe (promise) << " - "
                          << reason << " (" << measured << ")" << std::endl;
                continue;
            }
            EXPECT_TRUE (kept) << slot << " " << title << " - " << describe (promise) << ": " << measured;
        }
    }
}

TEST (FactoryBankPromises, NamesAreReadAsTheirPromises)
{
    using P = Promise;
    // Title parsing checked against fixed titles, including the order of the promises and a title
    // that promises nothing.
    const struct
    {
        const char* title;
        std::vector<Promise> promises;
    } cases[] = {
        {"Reverb 1 (AC: Reverb Time)", {P::reverb}},
        {"Chorus + Delay + Reverb (AC: Chorus Level)", {P::reverb, P::chorus}},
        {"Flanger Chorus (AC: Flanger Feedback)", {P::flanger, P::chorus}},
        {"Volume Pedal Swell FX 2", {P::swell}},
        {"Rhythm Delay 3 (AC: Tempo)", {P::grid}},
        {"Multi Tap Ping-Pong Delay", {P::grid, P::pingPong}},
        {"4-Head Monaural Tape Echo (AC: Tape Speed)", {P::tapeHeads, P::darkening}},
        {"Ritardando", {P::ritardando}},
        {"Init", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ (promisesOf (c.title), c.promises) << c.title;
}

TEST (FactoryBankPromises, ReverbsStayBelowTheLimiterForAnySine)
{
    // A held sine at -12 dBFS (amplitude 0.25) at the worst frequency of the whole output,
    // direct signal included: the peak of the impulse response's spectrum. The sweeps are
    // stopped (Mod Depth Scale 0) so the response holds still.
    constexpr float amplitude = 0.25f;
    for (const int slot : {54, 55, 56, 57, 58})
    {
        OstrelDelayAudioProcessor processor;
        ASSERT_TRUE (processor.loadPresetSlot (slot));
        setParameter (processor, "modDepthScale", 0.0f);
        processor.prepareToPlay (sampleRate, blockSize);
        // 1 << 18 = 262144 samples, about 5.5 s at 48 kHz, for the impulse response.
        juce::AudioBuffer<float> impulse (2, 1 << 18);
        impulse.clear();
        impulse.setSample (0, 0, 1.0f);
        impulse.setSample (1, 0, 1.0f);
        const auto response = render (processor, impulse, blockSize);
        for (int ch = 0; ch < 2; ++ch)
        {
            const std::vector<float> ir (response.getReadPointer (ch),
                                         response.getReadPointer (ch) + (1 << 18));
            // The worst-case sine gain of the response and its frequency; scaled by the 0.25
            // amplitude, it must stay under the limiter threshold.
            const auto peak = OstrelAnalysis::peakSineGain (ir, sampleRate);
            EXPECT_LT (amplitude * peak.gain, OstrelAnalysis::limiterThreshold)
                << slot << " channel " << ch << " at " << peak.hz << " Hz";
        }
    }
}
