/*
 * Checks the factory bank against fixed expectations. These cover each slot's stored name, the
 * neutral globals and the ranges of every value, exact rows for slots 0, 43 and 79, and the
 * topology of every slot after group completion together with the parser of those records. A
 * coherent-sum bound keeps a -12 dBFS tone under the output limiter. The last section reads each
 * slot as the engine plays it, pairing every enabled line with its group head's record, and checks
 * that presets named chorus, flanger, tape echo and so on have lines of that kind.
 */
#include "presets/OstrelDelayPresets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{
using OstrelDelayPresets::numSlots;

// Ninety titles for slots 0 to 89. expectedStoredName falls back to "Init" for slot 90 and up, and
// the first test asserts this count.
const std::vector<std::string> expectedTitles{
    "Chorus 1",
    "Chorus 2",
    "Chorus 3",
    "Chorus 4",
    "Chorus 5",
    "Chorus 6",
    "Chorus 7",
    "Chorus 8",
    "Chorus 9",
    "Chorus 10",
    "Chorus 11",
    "Chorus 12",
    "Stereo Enhanced Lead Solo Patch 1",
    "Stereo Enhanced Lead Solo Patch 2",
    "Stereo Enhanced Lead Solo Patch 3",
    "Stereo Enhanced Lead Solo Patch 4",
    "Stereo Enhanced Lead Solo Patch 5",
    "Stereo Enhanced Lead Solo Patch 6",
    "Stereo Enhanced Lead Solo Patch 7",
    "Stereo Enhanced Lead Solo Patch 8",
    "Stereo Enhanced Lead Solo Patch 9",
    "Volume Pedal Swell FX 1",
    "Volume Pedal Swell FX 2",
    "Single Source Point Stereo Microphone + Echos",
    "Vintage Echo 1",
    "Vintage Echo 2",
    "Vintage Echo 3",
    "Reverse Phase 4-Band Stereo Chorus 1 (Sine Wave Modulation)",
    "Reverse Phase 4-Band Stereo Chorus 2 (Triangle Wave Modulation)",
    "6-Band Chorus + Stereo Delay",
    "8-Band Chorus 1 (AC: Stereo Effect)",
    "8-Band Chorus 2",
    "Rotary Chorus (AC: Rotary Speed)",
    "Flanger Chorus (AC: Flanger Feedback)",
    "Stereo Flanger + Stereo Delay",
    "Delay Chorus",
    "Stereo Multi-Delay (Doubling + Medium Delay + Long Delay)",
    "Stereo Filter Delay + Chorus",
    "Reverse Phase Stereo Multi-Delay",
    "Short + Long Delay for Distortion Solo (AC: Long Delay Feedback)",
    "8-Tap Multi Tap Delay",
    "Reverse Delay",
    "Multi Tap Pan Delay (AC: Delay Time)",
    "Multi Tap Ping-Pong Delay",
    "Volume Style Delay (AC: Delay Time)",
    "3-Head Monaural Tape Echo (AC: Tape Speed)",
    "4-Head Monaural Tape Echo (AC: Tape Speed)",
    "5-Head Monaural Tape Echo (AC: Tape Speed)",
    "Stereo Doubling",
    "Stereo Slapback Delay",
    "Tremolo Chorus (AC: Speed)",
    "Simple Stereo Chorus 1",
    "Simple Stereo Chorus 2 (AC: Speed, Depth)",
    "Simple Flanger",
    "Reverb 1 (AC: Reverb Time)",
    "Reverb 2",
    "Modulation Reverb",
    "Chorus + Delay + Reverb (AC: Chorus Level)",
    "Analog Reverb Simulation",
    "Reverse Phase Delay",
    "6-Tap Multi Tap Delay (AC: Tempo)",
    "Long Stereo Delay",
    "Tremolo Delay (AC: Tremolo Depth)",
    "Rhythm Delay 1 (AC: Tempo)",
    "Rhythm Delay 2 (AC: Tempo)",
    "Rhythm Delay 3 (AC: Tempo)",
    "Rhythm Delay 4 (AC: Tempo)",
    "Ritardando",
    "Accelerando",
    "Scratch Sound",
    "Rhythm Delay 5 (AC: Tempo)",
    "Dotted 8th Sequence Phrase w/Tap Tempo",
    "Sound Effect 1",
    "Sound Effect 2",
    "Sound Effect 3 (AC: Alters Sound)",
    "Techno Sound (AC: Alters Sound)",
    "Steel Drum (AC: Stereo Effect)",
    "Tape Echo w/Abnormal Head (AC: Tape Speed)",
    "Sound Effect 4",
    "Doppler Effect (AC: Delay Time)",
    "Sound Effect 5",
    "Blank",
    "Tap Parameter Sample",
    "Connect Sample",
    "16-Beat",
    "Sync Parameter Sample",
    "Wave Parameter Sample",
    "Loop Sampling 1",
    "Loop Sampling 2",
    "Loop Sampling 3",
};

// Pads with leading zeros to three characters: 5 gives "005" and 42 gives "042". Numbers of three
// or more digits are left unchanged.
std::string threeDigits (int slot)
{
    std::string text = std::to_string (slot);
    while (text.size() < 3)
        text = "0" + text;
    return text;
}

// The stored name: three-digit slot number, a space, the title; slots 90 and up are "Init".
std::string expectedStoredName (int slot)
{
    return threeDigits (slot) + " " +
           (slot < (int)expectedTitles.size() ? expectedTitles[(size_t)slot] : "Init");
}

// Slots 81 and 87 and every slot from 90 to the end of the bank must equal the empty preset. The
// design tests skip them.
std::set<int> emptySlots()
{
    std::set<int> slots{81, 87};
    for (int slot = 90; slot < numSlots; ++slot)
        slots.insert (slot);
    return slots;
}

// Floats are compared within a few units in the last place, so equal values that were reached by
// different arithmetic still match. enabled, phase and wave must match exactly.
void expectLinesEqual (const PresetLine& actual, const PresetLine& expected, const std::string& where)
{
    SCOPED_TRACE (where);
    EXPECT_EQ (actual.enabled, expected.enabled);
    EXPECT_FLOAT_EQ (actual.time, expected.time);
    EXPECT_FLOAT_EQ (actual.level, expected.level);
    EXPECT_FLOAT_EQ (actual.pan, expected.pan);
    EXPECT_FLOAT_EQ (actual.feedback, expected.feedback);
    EXPECT_FLOAT_EQ (actual.modRate, expected.modRate);
    EXPECT_FLOAT_EQ (actual.modDepth, expected.modDepth);
    EXPECT_FLOAT_EQ (actual.lowCut, expected.lowCut);
    EXPECT_FLOAT_EQ (actual.highCut, expected.highCut);
    EXPECT_EQ (actual.phase, expected.phase);
    EXPECT_EQ (actual.wave, expected.wave);
    EXPECT_FLOAT_EQ (actual.tap, expected.tap);
}

// Field order matches lineFrom: time, level, pan, feedback, modRate, modDepth, lowCut, highCut,
// wave, tap. In slot 0's first row that is time 23.6, level 100, pan -100, wave 0 and tap 100.
struct LineRow
{
    float time, level, pan, feedback, modRate, modDepth, lowCut, highCut;
    int wave;
    float tap;
};

// LineRow has no enabled or phase field; they are set to true and false here. Every line of a
// fixed slot must therefore be on and in normal phase.
PresetLine lineFrom (const LineRow& row)
{
    PresetLine line;
    line.enabled = true;
    line.time = row.time;
    line.level = row.level;
    line.pan = row.pan;
    line.feedback = row.feedback;
    line.modRate = row.modRate;
    line.modDepth = row.modDepth;
    line.lowCut = row.lowCut;
    line.highCut = row.highCut;
    line.phase = false;
    line.wave = row.wave;
    line.tap = row.tap;
    return line;
}

struct FixedPreset
{
    int slot;
    float effectLevel, directLevel, directPan;
    std::vector<LineRow> lines;
};

// Slot 43's eight lines share time 1330. Tap rises in steps of 12.5 from 12.5 to 100 while level
// falls in steps of 8 from 92 to 36, and pan sweeps across.
const std::vector<FixedPreset> fixedPresets{
    {0,
     85,
     50,
     0,
     {{23.6f, 100, -100, 0, 0.32873383f, 2.394014f, 0, 0, 0, 100},
      {30, 100, 100, 0, 0.38379422f, 2.394014f, 0, 0, 0, 100},
      {38.1f, 100, 100, 0, 0.40652037f, 2.394014f, 0, 0, 0, 100},
      {47.6f, 100, -100, 0, 0.35044858f, 2.394014f, 0, 0, 0, 100},
      {300, 65, -100, 45, 0.32873383f, 2.394014f, 0, 0, 0, 100},
      {400, 65, 100, 35, 0.3614624f, 2.394014f, 0, 0, 0, 100},
      {341, 65, -100, 43, 0.46498263f, 2.394014f, 0, 0, 0, 100},
      {450, 65, 100, 34, 0.30744928f, 2.394014f, 0, 0, 0, 100}}},
    {43,
     82,
     100,
     -100,
     {{1330, 92, -50, 5, 0.01f, 0, 0, 0, 0, 12.5f},
      {1330, 84, 0, 5, 0.01f, 0, 0, 0, 0, 25},
      {1330, 76, 50, 5, 0.01f, 0, 0, 0, 0, 37.5f},
      {1330, 68, 100, 5, 0.01f, 0, 0, 0, 0, 50},
      {1330, 60, 50, 5, 0.01f, 0, 0, 0, 0, 62.5f},
      {1330, 52, 0, 5, 0.01f, 0, 0, 0, 0, 75},
      {1330, 44, -50, 5, 0.01f, 0, 0, 0, 0, 87.5f},
      {1330, 36, -100, 5, 0.01f, 0, 0, 0, 0, 100}}},
    {79,
     100,
     0,
     0,
     {{1970, 100, -100, 32, 0.18094482f, 9.676576f, 2, 6.1f, 3, 100},
      {1970, 90, -70, 32, 0.10136861f, 5.1316814f, 2, 6.1f, 0, 85.5f},
      {1970, 80, -40, 32, 0.01f, 5.1316814f, 2, 6.1f, 0, 70.3f},
      {1970, 70, -9, 32, 0.01f, 4.0147514f, 2, 6.1f, 0, 57},
      {1970, 60, 30, 32, 0.01f, 3.0331266f, 2, 6.1f, 0, 43},
      {1970, 50, 71, 32, 0.01f, 1.8729478f, 2, 6.1f, 0, 28.5f},
      {1970, 40, 100, 32, 0.01f, 0.87376106f, 2, 6.1f, 0, 14.5f},
      {1970, 30, 100, 32, 0.01f, 0, 2, 6.1f, 3, 0}}},
};
} // namespace

TEST (FactoryPresetNames, AllStoredNamesAreExact)
{
    // The count guard matters because expectedStoredName indexes expectedTitles for every slot
    // below its size.
    ASSERT_EQ (expectedTitles.size(), 90u);
    const auto& bank = OstrelDelayPresets::presets();

    for (int slot = 0; slot < numSlots; ++slot)
        EXPECT_EQ (bank[(size_t)slot].name.toStdString(), expectedStoredName (slot)) << "slot " << slot;
}

TEST (FactoryPresetNames, SlotNumberTextIsThreeZeroPaddedDigits)
{
    const std::vector<std::pair<int, std::string>> cases{{0, "000"}, {5, "005"}, {42, "042"}, {127, "127"}};
    for (const auto& [slot, text] : cases)
        EXPECT_EQ (OstrelDelayPresets::slotNumberText (slot).toStdString(), text);
}

TEST (FactoryPresetNames, DisplayNameDropsTheSlotPrefix)
{
    for (int slot = 0; slot < numSlots; ++slot)
    {
        const auto expected =
            slot < (int)expectedTitles.size() ? expectedTitles[(size_t)slot] : std::string ("Init");
        EXPECT_EQ (OstrelDelayPresets::factoryDisplayName (slot).toStdString(), expected) << "slot " << slot;
    }

    EXPECT_EQ (OstrelDelayPresets::factoryDisplayName (0).toStdString(), "Chorus 1");
    EXPECT_EQ (OstrelDelayPresets::factoryDisplayName (90).toStdString(), "Init");
    // Slots outside 0 to 127 have an empty display name rather than "Init".
    EXPECT_TRUE (OstrelDelayPresets::factoryDisplayName (128).isEmpty());
    EXPECT_TRUE (OstrelDelayPresets::factoryDisplayName (-1).isEmpty());
}

TEST (FactoryPresetValues, EmptyPresetHasEveryLineOffAtTheBottomOfItsRange)
{
    // The name is passed through unchanged; only the values are fixed.
    const auto preset = OstrelDelayPresets::emptyPreset ("081 Blank");
    EXPECT_EQ (preset.name, juce::String ("081 Blank"));

    const std::vector<std::pair<float, float>> globals{
        {preset.inputGain, 0},     {preset.mix, 100},           {preset.outputGain, 0},
        {preset.timeScale, 100},   {preset.feedbackScale, 100}, {preset.modDepthScale, 100},
        {preset.stereoWidth, 100}, {preset.effectLevel, 100},   {preset.directLevel, 100},
        {preset.directPan, 0},
    };
    for (const auto& [actual, expected] : globals)
        EXPECT_FLOAT_EQ (actual, expected);

    // An off line sits at the bottom of each range, except tap, which is 100: time 1 is the
    // minimum of 1 to 2000 and modRate 0.01 the minimum of 0.01 to 10.
    PresetLine offLine;
    offLine.enabled = false;
    offLine.time = 1;
    offLine.level = 0;
    offLine.pan = 0;
    offLine.feedback = 0;
    offLine.modRate = 0.01f;
    offLine.modDepth = 0;
    offLine.lowCut = 0;
    offLine.highCut = 0;
    offLine.phase = false;
    offLine.wave = 0;
    offLine.tap = 100;

    for (size_t line = 0; line < preset.lines.size(); ++line)
        expectLinesEqual (preset.lines[line], offLine, "line " + std::to_string (line));
}

TEST (FactoryPresetValues, BlankAndInitSlotsAreExactlyEmpty)
{
    const auto& bank = OstrelDelayPresets::presets();
    for (const int slot : emptySlots())
    {
        const auto& actual = bank[(size_t)slot];
        // The expected preset is built with the slot's own stored name, so only values are
        // compared here.
        const auto expected = OstrelDelayPresets::emptyPreset (expectedStoredName (slot));
        EXPECT_FLOAT_EQ (actual.effectLevel, expected.effectLevel) << slot;
        EXPECT_FLOAT_EQ (actual.directLevel, expected.directLevel) << slot;
        EXPECT_FLOAT_EQ (actual.directPan, expected.directPan) << slot;
        for (size_t line = 0; line < 8; ++line)
            expectLinesEqual (actual.lines[line], expected.lines[line],
                              "slot " + std::to_string (slot) + " line " + std::to_string (line));
    }
}

TEST (FactoryPresetValues, EverySlotKeepsTheNeutralGlobals)
{
    for (const auto& preset : OstrelDelayPresets::presets())
    {
        SCOPED_TRACE (preset.name.toStdString());
        // These globals are compared exactly, so every slot must store exactly 0 or 100 with no
        // rounding.
        EXPECT_EQ (preset.inputGain, 0.0f);
        EXPECT_EQ (preset.mix, 100.0f);
        EXPECT_EQ (preset.outputGain, 0.0f);
        EXPECT_EQ (preset.timeScale, 100.0f);
        EXPECT_EQ (preset.feedbackScale, 100.0f);
        EXPECT_EQ (preset.modDepthScale, 100.0f);
        EXPECT_EQ (preset.stereoWidth, 100.0f);
    }
}

TEST (FactoryPresetValues, FixedRowsAreExact)
{
    const auto& bank = OstrelDelayPresets::presets();
    for (const auto& fixed : fixedPresets)
    {
        const auto& preset = bank[(size_t)fixed.slot];
        SCOPED_TRACE ("slot " + std::to_string (fixed.slot));
        EXPECT_FLOAT_EQ (preset.effectLevel, fixed.effectLevel);
        EXPECT_FLOAT_EQ (preset.directLevel, fixed.directLevel);
        EXPECT_FLOAT_EQ (preset.directPan, fixed.directPan);
        ASSERT_EQ (fixed.lines.size(), 8u);
        for (size_t line = 0; line < 8; ++line)
            expectLinesEqual (preset.lines[line], lineFrom (fixed.lines[line]),
                              "line " + std::to_string (line));
    }
}

TEST (FactoryPresetValues, DesignedSlotsUseAtLeastOneLine)
{
    const auto empty = emptySlots();
    const auto& bank = OstrelDelayPresets::presets();
    for (int slot = 0; slot < numSlots; ++slot)
    {
        if (empty.count (slot) != 0)
            continue;
        int enabled = 0;
        for (const auto& line : bank[(size_t)slot].lines)
            enabled += line.enabled ? 1 : 0;
        // A designed slot with every line off would sound only its direct signal.
        EXPECT_GT (enabled, 0) << "slot " << slot;
    }
}

// Ranges of the parameter layout (raw units).
struct Range
{
    const char* what;
    // A pointer to a float member lets one loop read all nine line fields by table row.
    float PresetLine::*field;
    float minimum, maximum;
};

TEST (FactoryPresetValues, EveryValueLiesInsideItsParameterRange)
{
    const std::vector<Range> lineRanges{
        {"time", &PresetLine::time, 1, 2000},
        {"level", &PresetLine::level, 0, 100},
        {"pan", &PresetLine::pan, -100, 100},
        {"feedback", &PresetLine::feedback, 0, 95},
        {"modRate", &PresetLine::modRate, 0.01f, 10},
        {"modDepth", &PresetLine::modDepth, 0, 50},
        {"lowCut", &PresetLine::lowCut, 0, 10},
        {"highCut", &PresetLine::highCut, 0, 10},
        {"tap", &PresetLine::tap, 0, 100},
    };

    for (const auto& preset : OstrelDelayPresets::presets())
    {
        SCOPED_TRACE (preset.name.toStdString());
        EXPECT_GE (preset.effectLevel, 0.0f);
        // Effect and direct levels go up to 125, above the 100 used by the lines.
        EXPECT_LE (preset.effectLevel, 125.0f);
        EXPECT_GE (preset.directLevel, 0.0f);
        EXPECT_LE (preset.directLevel, 125.0f);
        EXPECT_GE (preset.directPan, -100.0f);
        EXPECT_LE (preset.directPan, 100.0f);

        for (size_t line = 0; line < preset.lines.size(); ++line)
        {
            for (const auto& range : lineRanges)
            {
                const float value = preset.lines[line].*(range.field);
                // The isfinite check fails on its own for NaN or infinity, before the range
                // comparisons.
                EXPECT_TRUE (std::isfinite (value));
                EXPECT_GE (value, range.minimum) << "line " << line << " " << range.what;
                EXPECT_LE (value, range.maximum) << "line " << line << " " << range.what;
            }
            EXPECT_GE (preset.lines[line].wave, 0) << "line " << line;
            // wave runs from 0 to 3, the four waves slot 86 is expected to show.
            EXPECT_LE (preset.lines[line].wave, 3) << "line " << line;
        }
    }
}

// A steady tone at -12 dBFS (amplitude 0.25) must stay below the output limiter, which
// starts at 1.5. The bound adds every path coherently: a recirculating line gains at most
// 1 / (1 - feedback) (its filters never amplify, the engine caps feedback at 0.92), a
// serial input carries its source's input plus 0.75 of the source's output, grouped
// taps read the head's memory, and the wet sum is scaled by 0.45 and the effect level.
TEST (FactoryPresetValues, MinusTwelveDbInputStaysBelowTheLimiter)
{
    constexpr double inputAmplitude = 0.25;
    constexpr double limiterThreshold = 1.5;
    constexpr double pi = 3.14159265358979323846;

    const auto& bank = OstrelDelayPresets::presets();
    const auto& topologies = OstrelDelayPresets::presetTopologies();

    // The reverbs chain high-feedback combs whose resonances this bound stacks as if they
    // all peaked at one frequency; FactoryBankPromises.ReverbsStayBelowTheLimiterForAnySine
    // checks their exact worst case from their frequency response instead.
    const std::set<int> checkedExactly{54, 55, 56, 57, 58};

    for (int slot = 0; slot < numSlots; ++slot)
    {
        if (checkedExactly.count (slot) > 0)
            continue;
        const auto& preset = bank[(size_t)slot];
        const auto& topology = topologies[(size_t)slot];

        // inputOf holds what a group head receives; sendOf holds what a line passes on to a later
        // line that takes it as input.
        double inputOf[8]{}, sendOf[8]{}, left = 0, right = 0;

        for (int i = 0; i < 8; ++i)
        {
            const auto& entry = topology.lines[(size_t)i];
            // Only a proper range with start below end that contains i counts as a group. A
            // one-line or reversed range leaves the line as its own head, matching the completion
            // rules tested below.
            const bool grouped = entry.groupStart >= 0 && entry.groupStart <= i && i <= entry.groupEnd &&
                                 entry.groupEnd <= 7 && entry.groupStart < entry.groupEnd;
            const int head = grouped ? entry.groupStart : i;
            const auto& headLine = preset.lines[(size_t)head];

            if (head == i)
            {
                // Only a head reads its input. It must name an earlier line, whose sendOf is
                // already set because lines are visited in order; anything else means the plug-in
                // input, amplitude 1.0.
                const int input = topology.lines[(size_t)i].input;
                inputOf[i] = (input >= 0 && input < i) ? sendOf[input] : 1.0;
            }

            // Feedback is in percent: 45 gives 0.45 and a gain of 1/0.55 ≈ 1.82, while 95 is cut
            // to 0.92, a gain of 12.5.
            const double feedback = std::min (headLine.feedback * 0.01, 0.92);
            const double gain = 1.0 / (1.0 - feedback);
            const auto& line = preset.lines[(size_t)i];
            // A grouped line scales its own level by the head's gain and input, because it reads
            // the head's memory. The head index never exceeds i, so that input is already known.
            const double amplitude = line.enabled ? line.level * 0.01 * gain * inputOf[head] : 0.0;
            // What a later line receives: the input plus 0.75 of this line's amplitude. A disabled
            // line passes on nothing.
            sendOf[i] = line.enabled ? inputOf[head] + 0.75 * amplitude : 0.0;

            // Pan -100 to 100 maps to 0 to pi/2 on a constant-power law: -100 gives cos 1 and sin
            // 0, fully left, and 0 gives 0.707 on each side.
            const double theta = (line.pan * 0.01 + 1.0) * pi / 4.0;
            left += amplitude * std::cos (theta);
            right += amplitude * std::sin (theta);
        }

        const double phi = (preset.directPan * 0.01 + 1.0) * pi / 4.0;
        const double direct = preset.directLevel * 0.01;
        // Effect level 100 scales the wet sum by 0.45, and 82 by 0.369.
        const double wetScale = 0.45 * preset.effectLevel * 0.01;
        const double peakLeft = inputAmplitude * (direct * std::cos (phi) + wetScale * left);
        const double peakRight = inputAmplitude * (direct * std::sin (phi) + wetScale * right);

        // A peak stays under the 1.5 threshold when 0.25 times the summed gains stays under it,
        // that is, when the gains sum to less than 6.
        EXPECT_LE (peakLeft, limiterThreshold) << preset.name;
        EXPECT_LE (peakRight, limiterThreshold) << preset.name;
    }
}

// ---- Topology records ------------------------------------------------------------------

namespace
{
// The defaults of -1 mean no input, no group and no sync, and phase 0. An Entry built with no
// arguments is the default expected for any line not listed.
struct Entry
{
    int input = -1, groupStart = -1, groupEnd = -1, sync = -1;
    float syncPhase = 0.0f;
};

using SlotExpectation = std::map<int, Entry>; // line -> non-default entry

Entry grouped (int start, int end, int input = -1)
{
    return {input, start, end, -1, 0.0f};
}
Entry fedFrom (int input)
{
    return {input, -1, -1, -1, 0.0f};
}
Entry syncedTo (int line, float phase)
{
    return {-1, -1, -1, line, phase};
}

// Writes the full range into every line from start to end, the form the bank holds once a
// head-only record has been completed.
SlotExpectation group (int start, int end)
{
    SlotExpectation lines;
    for (int line = start; line <= end; ++line)
        lines[line] = grouped (start, end);
    return lines;
}

// Feeds every line from 1 to last from the line before it: chain(4) gives 1←0, 2←1, 3←2 and 4←3.
SlotExpectation chain (int last)
{
    SlotExpectation lines;
    for (int line = 1; line <= last; ++line)
        lines[line] = fedFrom (line - 1);
    return lines;
}

// Where both maps set a line, b's entry replaces a's.
SlotExpectation merge (SlotExpectation a, const SlotExpectation& b)
{
    for (const auto& [line, entry] : b)
        a[line] = entry;
    return a;
}

// Every slot with records, after group completion; every other slot is all default.
std::map<int, SlotExpectation> expectedTopologies()
{
    // Odd lines follow the even line before them with phase 0.01, in four pairs.
    const SlotExpectation pairedSync{{1, syncedTo (0, 0.01f)},
                                     {3, syncedTo (2, 0.01f)},
                                     {5, syncedTo (4, 0.01f)},
                                     {7, syncedTo (6, 0.01f)}};
    std::map<int, SlotExpectation> all;
    all[27] = pairedSync;
    all[28] = pairedSync;
    all[29] = {{0, syncedTo (1, 5.7f)},
               {2, syncedTo (3, 5.8f)},
               {4, syncedTo (5, 4.9f)},
               {6, fedFrom (0)},
               {7, fedFrom (1)}};
    all[32] = {{1, syncedTo (0, 3.0f)}, {3, syncedTo (2, 7.0f)}};
    all[34] = merge (group (2, 3), group (4, 5)); // lines 3 and 5 join by completion
    all[35] = merge (group (0, 1), group (2, 3));
    all[36] = {{2, fedFrom (0)}, {3, fedFrom (1)}, {4, fedFrom (0)}, {5, fedFrom (1)}};
    all[37] = {{2, fedFrom (0)}, {3, fedFrom (1)}};
    all[41] = chain (7);
    all[42] = group (5, 6); // line 6 joins by completion
    for (const int slot : {43, 44, 62, 67, 68})
        all[slot] = group (0, 7);
    all[45] = group (0, 2);
    all[46] = group (0, 3);
    all[84] = group (0, 3);
    all[47] = group (0, 4);
    all[52] = {{1, syncedTo (0, 0.01f)}};
    all[85] = {{1, syncedTo (0, 0.01f)}};
    all[54] = {{2, fedFrom (1)}, {3, fedFrom (0)}, {4, fedFrom (3)}, {5, fedFrom (3)}, {6, fedFrom (4)}};
    all[55] = chain (4);
    all[56] = chain (4);
    all[57] = merge (chain (4), {{6, fedFrom (5)}});
    for (const int slot : {58, 60, 65})
        all[slot] = group (0, 5);
    all[59] = group (0, 1);
    all[61] = group (0, 7); // lines 2 to 7 join by completion
    all[63] = merge (merge (group (0, 1), group (2, 3)), group (6, 7));
    all[64] = group (0, 7); // lines 5 to 7 join by completion
    all[66] = merge (group (0, 1), group (2, 3));
    all[69] = {{1, grouped (1, 2)},    {2, grouped (1, 2)}, {3, grouped (3, 4, 2)}, {4, grouped (3, 4, 3)},
               {5, grouped (5, 7, 4)}, {6, grouped (5, 7)}, {7, grouped (5, 7)}};
    all[70] = group (0, 7); // lines 1, 2 and 6 join by completion
    all[71] = group (0, 1);
    all[72] = chain (7);
    all[80] = chain (7);
    all[73] = chain (2);
    all[74] = chain (2);
    all[75] = chain (1);
    all[78] = {{1, fedFrom (0)}, {2, fedFrom (0)}};
    all[79] = group (0, 7);
    all[79][1].sync = 0;
    all[79][1].syncPhase = 1.0f;
    for (int line = 2; line <= 7; ++line)
    {
        all[79][line].sync = 0;
        all[79][line].syncPhase = 0.01f;
    }
    all[89] = {{7, fedFrom (0)}};
    return all;
}

void expectEntry (const LineTopology& actual, const Entry& expected, int slot, int line)
{
    SCOPED_TRACE ("slot " + std::to_string (slot) + " line " + std::to_string (line));
    EXPECT_EQ (actual.input, expected.input);
    EXPECT_EQ (actual.groupStart, expected.groupStart);
    EXPECT_EQ (actual.groupEnd, expected.groupEnd);
    EXPECT_EQ (actual.sync, expected.sync);
    EXPECT_FLOAT_EQ (actual.syncPhase, expected.syncPhase);
}
} // namespace

TEST (FactoryTopologies, EverySlotMatchesItsRecordsAfterGroupCompletion)
{
    const auto expected = expectedTopologies();
    const auto& topologies = OstrelDelayPresets::presetTopologies();

    for (int slot = 0; slot < numSlots; ++slot)
    {
        const auto found = expected.find (slot);
        for (int line = 0; line < 8; ++line)
        {
            Entry entry;
            // A line absent from its slot's map, or a slot absent from the map, must have the
            // default entry.
            if (found != expected.end() && found->second.count (line) != 0)
                entry = found->second.at (line);
            expectEntry (topologies[(size_t)slot].lines[(size_t)line], entry, slot, line);
        }
    }
}

TEST (FactoryTopologies, SlotZeroAndTheBlankSlotsUseTheDefaultTopology)
{
    const auto& topologies = OstrelDelayPresets::presetTopologies();
    // Comparing with a default-built topology checks every field of all eight lines at once.
    for (const int slot : {0, 81, 87, 90, 127})
        EXPECT_EQ (topologies[(size_t)slot], OstrelDelayTopology{}) << "slot " << slot;
}

TEST (TopologyRecordParsing, SeparatorsMayBeCommasSpacesTabsAndNewlines)
{
    const auto topologies =
        OstrelDelayPresets::parseTopologyRecords ("3,2,\t1 -1\n-1 5 2.5;  ;7 0 -1 -1 -1 -1 0;");
    expectEntry (topologies[3].lines[2], {1, -1, -1, 5, 2.5f}, 3, 2);
    expectEntry (topologies[7].lines[0], {}, 7, 0);
}

TEST (TopologyRecordParsing, OutOfRangeAndMalformedRecordsAreSkipped)
{
    const char* text = "128 0 -1 -1 -1 3 1.0;" // slot past the bank
                       "-1 0 -1 -1 -1 3 1.0;"  // negative slot
                       "5 8 -1 -1 -1 3 1.0;"   // line past the last
                       "5 -1 -1 -1 -1 3 1.0;"  // negative line
                       "5 1 0 -1 -1;"          // too few numbers
                       "5 2 0 -1 -1 -1 0 9;"   // too many numbers
                       "5 3 x -1 -1 -1 0;"     // not a number
                       "5 4 1.5 -1 -1 -1 0;"   // fraction where an index belongs
                       "5 5 0 -1 -1 -1 zero;"  // phase not a number
                       "5 6 4 -1 -1 -1 0.00;"; // the one good record
    const auto topologies = OstrelDelayPresets::parseTopologyRecords (text);

    for (int slot = 0; slot < numSlots; ++slot)
    {
        for (int line = 0; line < 8; ++line)
        {
            const Entry expected = (slot == 5 && line == 6) ? fedFrom (4) : Entry{};
            expectEntry (topologies[(size_t)slot].lines[(size_t)line], expected, slot, line);
        }
    }
}

TEST (TopologyRecordParsing, GroupsListedOnTheirHeadAreCompleted)
{
    // The head of [2, 5] is listed; lines 3 to 5 join. A record with a one-line or
    // reversed range completes nothing. A later record overwrites an earlier one.
    const auto topologies = OstrelDelayPresets::parseTopologyRecords ("9 2 -1 2 5 -1 0;"
                                                                      "10 4 -1 4 4 -1 0;"
                                                                      "11 6 -1 6 3 -1 0;"
                                                                      "12 0 -1 0 3 -1 0; 12 0 -1 0 1 -1 0;");
    for (int line = 0; line < 8; ++line)
    {
        expectEntry (topologies[9].lines[(size_t)line], (line >= 2 && line <= 5) ? grouped (2, 5) : Entry{},
                     9, line);
        expectEntry (topologies[10].lines[(size_t)line], line == 4 ? grouped (4, 4) : Entry{}, 10, line);
        expectEntry (topologies[11].lines[(size_t)line], line == 6 ? grouped (6, 3) : Entry{}, 11, line);
        expectEntry (topologies[12].lines[(size_t)line], line <= 1 ? grouped (0, 1) : Entry{}, 12, line);
    }
}

TEST (TopologyRecordParsing, EmptyOrMissingTextGivesTheDefaultTopology)
{
    // Empty text, separators only and whitespace only all give 128 default topologies.
    for (const char* text : {"", ";;;", "   \n"})
        for (const auto& topology : OstrelDelayPresets::parseTopologyRecords (text))
            EXPECT_EQ (topology, OstrelDelayTopology{});

    // A null pointer is read like empty text.
    for (const auto& topology : OstrelDelayPresets::parseTopologyRecords (nullptr))
        EXPECT_EQ (topology, OstrelDelayTopology{});
}

// ---- What the names promise ---------------------------------------------------------------

namespace
{
struct Voice
{
    const PresetLine* own;  // the line's own record: level, pan, phase, tap
    const PresetLine* head; // the record that shapes its delay: time, feedback, modulation, filters
    double delayMs;         // where it is heard: head time × tap
};

// The enabled lines of a slot as the engine plays them.
std::vector<Voice> voicesOf (int slot)
{
    const auto& preset = OstrelDelayPresets::presets()[(size_t)slot];
    const auto& topology = OstrelDelayPresets::presetTopologies()[(size_t)slot];
    std::vector<Voice> voices;
    for (int i = 0; i < 8; ++i)
    {
        const auto& entry = topology.lines[(size_t)i];
        const bool grouped = entry.groupStart >= 0 && entry.groupStart < entry.groupEnd &&
                             entry.groupStart <= i && i <= entry.groupEnd && entry.groupEnd <= 7;
        const auto& own = preset.lines[(size_t)i];
        const auto& head = preset.lines[(size_t)(grouped ? entry.groupStart : i)];
        // Disabled lines are left out, so a voice's index need not equal its line number. The
        // delay is the head's time times tap percent: time 1330 with tap 12.5 gives 166.25.
        if (own.enabled)
            voices.push_back ({&own, &head, head.time * own.tap * 0.01});
    }
    return voices;
}

// A chorus voice is heard at 8 to 40, and its head modulates at a rate of 0.1 to 1.0 with a depth
// of 1 to 5.
bool isChorusVoice (const Voice& v)
{
    return v.delayMs >= 8 && v.delayMs <= 40 && v.head->modRate >= 0.1f && v.head->modRate <= 1.0f &&
           v.head->modDepth >= 1 && v.head->modDepth <= 5;
}
} // namespace

TEST (FactoryPresetDesign, ChorusesHaveSeveralShortSlowlyModulatedWideVoices)
{
    for (const int slot : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 27, 28, 29, 30, 31, 33, 51, 52, 57})
    {
        int chorusVoices = 0;
        // Both ends start at 0, so the spread is measured from centre: a single chorus voice at
        // -100 already gives 100.
        float minPan = 0, maxPan = 0;
        for (const auto& v : voicesOf (slot))
        {
            if (isChorusVoice (v))
            {
                ++chorusVoices;
                minPan = std::min (minPan, v.own->pan);
                maxPan = std::max (maxPan, v.own->pan);
            }
        }
        EXPECT_GE (chorusVoices, 2) << "slot " << slot;
        EXPECT_GE (maxPan - minPan, 100.0f) << "slot " << slot;
    }
}

TEST (FactoryPresetDesign, FlangersHaveVeryShortModulatedLinesWithFeedback)
{
    for (const int slot : {33, 34, 53})
    {
        int flangers = 0;
        // A flanger line is heard at 1 to 8 and its head has both feedback and modulation depth.
        for (const auto& v : voicesOf (slot))
            flangers +=
                (v.delayMs >= 1 && v.delayMs <= 8 && v.head->feedback > 0 && v.head->modDepth > 0) ? 1 : 0;
        EXPECT_GE (flangers, 1) << "slot " << slot;
    }
}

TEST (FactoryPresetDesign, ReversePhasePresetsReversePolarity)
{
    for (int slot = 0; slot < numSlots; ++slot)
    {
        // Selection goes by the stored name, so every slot whose name contains "Reverse Phase"
        // must mix both polarities.
        if (!OstrelDelayPresets::presets()[(size_t)slot].name.contains ("Reverse Phase"))
            continue;
        int reversed = 0, normal = 0;
        for (const auto& v : voicesOf (slot))
            (v.own->phase ? reversed : normal) += 1;
        EXPECT_GE (reversed, 1) << "slot " << slot;
        EXPECT_GE (normal, 1) << "slot " << slot;
    }
}

TEST (FactoryPresetDesign, TremolosUseFastModulation)
{
    // Every enabled voice of slots 50 and 62 must modulate at a rate of at least 4.
    for (const int slot : {50, 62})
        for (const auto& v : voicesOf (slot))
            EXPECT_GE (v.head->modRate, 4.0f) << "slot " << slot;
}

TEST (FactoryPresetDesign, TapeEchoesAreDarkWobblingHeadsInOrder)
{
    // Slots 45, 46 and 47 must have exactly 3, 4 and 5 enabled voices, one per head in their
    // titles.
    const std::vector<std::pair<int, int>> heads{{45, 3}, {46, 4}, {47, 5}};
    for (const auto& [slot, count] : heads)
    {
        const auto voices = voicesOf (slot);
        ASSERT_EQ ((int)voices.size(), count) << "slot " << slot;
        for (size_t i = 0; i < voices.size(); ++i)
        {
            // Every voice must share the first voice's head record, so all heads read one grouped
            // line.
            EXPECT_EQ (voices[i].head, voices[0].head) << "slot " << slot << ": one tape loop";
            EXPECT_GT (voices[i].head->highCut, 0.0f);
            EXPECT_GT (voices[i].head->modDepth, 0.0f);
            EXPECT_LE (voices[i].head->modRate, 1.0f);
            EXPECT_EQ (voices[i].own->pan, 0.0f) << "monaural";
            if (i > 0)
            {
                // Heads are heard in line order, each later than the one before.
                EXPECT_GT (voices[i].delayMs, voices[i - 1].delayMs);
            }
        }
    }
}

TEST (FactoryPresetDesign, ReverbsUseDenseShortRecirculatingDarkenedLines)
{
    // Combs of a few milliseconds to a few tens: longer ones leave audible gaps between
    // reflections (the measured density is checked by FactoryBankPromises).
    for (const int slot : {54, 55, 56, 58})
    {
        int dense = 0;
        // A dense comb is 3 to 35 long with feedback of at least 60 and some high cut. Each reverb
        // slot needs at least six of them.
        for (const auto& v : voicesOf (slot))
            dense +=
                (v.head->time >= 3 && v.head->time <= 35 && v.head->feedback >= 60 && v.head->highCut > 0)
                    ? 1
                    : 0;
        EXPECT_GE (dense, 6) << "slot " << slot;
    }
}

TEST (FactoryPresetDesign, RhythmicDelaysSitOnThirtySecondNotesAt120Bpm)
{
    // At 120 BPM a beat lasts 500, and a thirty-second note is an eighth of that, 62.5.
    constexpr double thirtySecondMs = 62.5;
    for (const int slot : {40, 41, 60, 61, 63, 64, 65, 66, 70, 71, 84})
    {
        for (const auto& v : voicesOf (slot))
        {
            const double steps = v.delayMs / thirtySecondMs;
            // The tolerance is 0.1/62.5 of a step, that is, 0.1 of delay. A delay of 187.5 is
            // exactly 3 steps and passes.
            EXPECT_NEAR (steps, std::round (steps), 0.1 / thirtySecondMs)
                << "slot " << slot << " " << v.delayMs;
        }
    }
}

TEST (FactoryPresetDesign, RitardandoSpacingGrowsAndAccelerandoSpacingShrinks)
{
    // The gaps between consecutive voices: eight voices give seven gaps.
    const auto spacings = [] (int slot)
    {
        std::vector<double> result;
        const auto voices = voicesOf (slot);
        for (size_t i = 1; i < voices.size(); ++i)
            result.push_back (voices[i].delayMs - voices[i - 1].delayMs);
        return result;
    };

    // Slot 67's gaps must grow each time and slot 68's must shrink, which also requires all eight
    // lines to be enabled in both.
    const auto slower = spacings (67);
    ASSERT_EQ (slower.size(), 7u);
    for (size_t i = 1; i < slower.size(); ++i)
        EXPECT_GT (slower[i], slower[i - 1]);

    const auto faster = spacings (68);
    ASSERT_EQ (faster.size(), 7u);
    for (size_t i = 1; i < faster.size(); ++i)
        EXPECT_LT (faster[i], faster[i - 1]);
}

TEST (FactoryPresetDesign, VolumeSwellsMuteOrLowerTheDirectSignal)
{
    for (const int slot : {21, 22, 44})
        EXPECT_LE (OstrelDelayPresets::presets()[(size_t)slot].directLevel, 30.0f) << "slot " << slot;

    // The volume-style taps rise towards the last one.
    const auto voices = voicesOf (44);
    // Each volume-style voice of slot 44 is louder than the one before it.
    for (size_t i = 1; i < voices.size(); ++i)
        EXPECT_GT (voices[i].own->level, voices[i - 1].own->level);
}

TEST (FactoryPresetDesign, LoopSamplingHoldsItsLoop)
{
    for (const int slot : {88, 89})
    {
        const auto& first = OstrelDelayPresets::presets()[(size_t)slot].lines[0];
        EXPECT_TRUE (first.enabled);
        EXPECT_GE (first.time, 1000.0f);
        EXPECT_GE (first.feedback, 90.0f);
    }
}

TEST (FactoryPresetDesign, ParameterSamplesShowTheirFeature)
{
    // Tap: lines heard before their full time.
    int earlyTaps = 0;
    // In slot 82 at least two lines are heard before their head's full time and recirculate.
    for (const auto& v : voicesOf (82))
        earlyTaps += (v.own->tap < 100 && v.head->feedback > 0) ? 1 : 0;
    EXPECT_GE (earlyTaps, 2);

    // Sync: the follower matches its leader, so they move as one.
    const auto& sync = OstrelDelayPresets::presets()[85].lines;
    EXPECT_EQ (OstrelDelayPresets::presetTopologies()[85].lines[1].sync, 0);
    EXPECT_FLOAT_EQ (sync[1].modRate, sync[0].modRate);
    EXPECT_FLOAT_EQ (sync[1].modDepth, sync[0].modDepth);
    EXPECT_GT (sync[0].modDepth, 0.0f);

    // Wave: all four waves, otherwise equal lines.
    std::set<int> waves;
    for (const auto& v : voicesOf (86))
    {
        waves.insert (v.head->wave);
        EXPECT_FLOAT_EQ (v.head->modRate, OstrelDelayPresets::presets()[86].lines[0].modRate);
    }
    EXPECT_EQ (waves, (std::set<int>{0, 1, 2, 3}));
}
