// The factory bank: names, topology records and the sound of every slot.
//
// Line rows read: time ms, level %, pan %, feedback %, mod rate Hz, mod depth ms,
// low cut, high cut, phase (N normal / R reverse), wave, tap %.
// Grouped members repeat their head's time, feedback, modulation and filters so the
// overview reads naturally; only the head's values shape the shared delay.
// Musical times assume 120 BPM: 500 ms quarter, 375 ms dotted eighth, 250 ms eighth.

#include "FactoryPresetTable.h"

#include <initializer_list>

namespace OstrelDelayFactoryData
{
namespace
{
const std::array<const char*, OstrelDelayPresets::numSlots> storedNames{
    "000 Chorus 1",
    "001 Chorus 2",
    "002 Chorus 3",
    "003 Chorus 4",
    "004 Chorus 5",
    "005 Chorus 6",
    "006 Chorus 7",
    "007 Chorus 8",
    "008 Chorus 9",
    "009 Chorus 10",
    "010 Chorus 11",
    "011 Chorus 12",
    "012 Stereo Enhanced Lead Solo Patch 1",
    "013 Stereo Enhanced Lead Solo Patch 2",
    "014 Stereo Enhanced Lead Solo Patch 3",
    "015 Stereo Enhanced Lead Solo Patch 4",
    "016 Stereo Enhanced Lead Solo Patch 5",
    "017 Stereo Enhanced Lead Solo Patch 6",
    "018 Stereo Enhanced Lead Solo Patch 7",
    "019 Stereo Enhanced Lead Solo Patch 8",
    "020 Stereo Enhanced Lead Solo Patch 9",
    "021 Volume Pedal Swell FX 1",
    "022 Volume Pedal Swell FX 2",
    "023 Single Source Point Stereo Microphone + Echos",
    "024 Vintage Echo 1",
    "025 Vintage Echo 2",
    "026 Vintage Echo 3",
    "027 Reverse Phase 4-Band Stereo Chorus 1 (Sine Wave Modulation)",
    "028 Reverse Phase 4-Band Stereo Chorus 2 (Triangle Wave Modulation)",
    "029 6-Band Chorus + Stereo Delay",
    "030 8-Band Chorus 1 (AC: Stereo Effect)",
    "031 8-Band Chorus 2",
    "032 Rotary Chorus (AC: Rotary Speed)",
    "033 Flanger Chorus (AC: Flanger Feedback)",
    "034 Stereo Flanger + Stereo Delay",
    "035 Delay Chorus",
    "036 Stereo Multi-Delay (Doubling + Medium Delay + Long Delay)",
    "037 Stereo Filter Delay + Chorus",
    "038 Reverse Phase Stereo Multi-Delay",
    "039 Short + Long Delay for Distortion Solo (AC: Long Delay Feedback)",
    "040 8-Tap Multi Tap Delay",
    "041 Reverse Delay",
    "042 Multi Tap Pan Delay (AC: Delay Time)",
    "043 Multi Tap Ping-Pong Delay",
    "044 Volume Style Delay (AC: Delay Time)",
    "045 3-Head Monaural Tape Echo (AC: Tape Speed)",
    "046 4-Head Monaural Tape Echo (AC: Tape Speed)",
    "047 5-Head Monaural Tape Echo (AC: Tape Speed)",
    "048 Stereo Doubling",
    "049 Stereo Slapback Delay",
    "050 Tremolo Chorus (AC: Speed)",
    "051 Simple Stereo Chorus 1",
    "052 Simple Stereo Chorus 2 (AC: Speed, Depth)",
    "053 Simple Flanger",
    "054 Reverb 1 (AC: Reverb Time)",
    "055 Reverb 2",
    "056 Modulation Reverb",
    "057 Chorus + Delay + Reverb (AC: Chorus Level)",
    "058 Analog Reverb Simulation",
    "059 Reverse Phase Delay",
    "060 6-Tap Multi Tap Delay (AC: Tempo)",
    "061 Long Stereo Delay",
    "062 Tremolo Delay (AC: Tremolo Depth)",
    "063 Rhythm Delay 1 (AC: Tempo)",
    "064 Rhythm Delay 2 (AC: Tempo)",
    "065 Rhythm Delay 3 (AC: Tempo)",
    "066 Rhythm Delay 4 (AC: Tempo)",
    "067 Ritardando",
    "068 Accelerando",
    "069 Scratch Sound",
    "070 Rhythm Delay 5 (AC: Tempo)",
    "071 Dotted 8th Sequence Phrase w/Tap Tempo",
    "072 Sound Effect 1",
    "073 Sound Effect 2",
    "074 Sound Effect 3 (AC: Alters Sound)",
    "075 Techno Sound (AC: Alters Sound)",
    "076 Steel Drum (AC: Stereo Effect)",
    "077 Tape Echo w/Abnormal Head (AC: Tape Speed)",
    "078 Sound Effect 4",
    "079 Doppler Effect (AC: Delay Time)",
    "080 Sound Effect 5",
    "081 Blank",
    "082 Tap Parameter Sample",
    "083 Connect Sample",
    "084 16-Beat",
    "085 Sync Parameter Sample",
    "086 Wave Parameter Sample",
    "087 Loop Sampling 1",
    "088 Loop Sampling 2",
    "089 Loop Sampling 3",
    "090 Init",
    "091 Init",
    "092 Init",
    "093 Init",
    "094 Init",
    "095 Init",
    "096 Init",
    "097 Init",
    "098 Init",
    "099 Init",
    "100 Init",
    "101 Init",
    "102 Init",
    "103 Init",
    "104 Init",
    "105 Init",
    "106 Init",
    "107 Init",
    "108 Init",
    "109 Init",
    "110 Init",
    "111 Init",
    "112 Init",
    "113 Init",
    "114 Init",
    "115 Init",
    "116 Init",
    "117 Init",
    "118 Init",
    "119 Init",
    "120 Init",
    "121 Init",
    "122 Init",
    "123 Init",
    "124 Init",
    "125 Init",
    "126 Init",
    "127 Init",
};

constexpr bool N = false; // phase "Normal"
constexpr bool R = true;  // phase "Reverse"
constexpr int32_t SIN = 0, TRI = 1, SUP = 2, SDN = 3;

PresetLine L (float time, float level, float pan, float feedback, float modRate, float modDepth, float lowCut,
              float highCut, bool reverse, int32_t wave, float tap)
{
    PresetLine line;
    line.enabled = true;
    line.time = time;
    line.level = level;
    line.pan = pan;
    line.feedback = feedback;
    line.modRate = modRate;
    line.modDepth = modDepth;
    line.lowCut = lowCut;
    line.highCut = highCut;
    line.phase = reverse;
    line.wave = wave;
    line.tap = tap;
    return line;
}

// A line that is switched off; its slot keeps the empty values.
const PresetLine off{};

// Globals other than the three that vary stay at the neutral values of every slot.
OstrelDelayPreset P (int slot, float effectLevel, float directLevel, float directPan,
                     std::initializer_list<PresetLine> lines)
{
    auto preset = OstrelDelayPresets::emptyPreset (storedNames[(size_t)slot]);
    preset.effectLevel = effectLevel;
    preset.directLevel = directLevel;
    preset.directPan = directPan;

    size_t index = 0;
    for (const auto& line : lines)
        if (index < preset.lines.size())
            preset.lines[index++] = line;

    return preset;
}
} // namespace

// "slot line input groupStart groupEnd sync syncPhase;" per entry, one slot per row. Some
// groups are listed on fewer lines than they span; reading completes them.
// clang-format off
const char* const topologyRecordText =
    "27 1 -1 -1 -1 0 0.01; 27 3 -1 -1 -1 2 0.01; 27 5 -1 -1 -1 4 0.01; 27 7 -1 -1 -1 6 0.01;\n"
    "28 1 -1 -1 -1 0 0.01; 28 3 -1 -1 -1 2 0.01; 28 5 -1 -1 -1 4 0.01; 28 7 -1 -1 -1 6 0.01;\n"
    "29 0 -1 -1 -1 1 5.70; 29 2 -1 -1 -1 3 5.80; 29 4 -1 -1 -1 5 4.90; 29 6 0 -1 -1 -1 0.00; 29 7 1 -1 -1 -1 0.00;\n"
    "32 1 -1 -1 -1 0 3.00; 32 3 -1 -1 -1 2 7.00;\n"
    "34 2 -1 2 3 -1 0.00; 34 4 -1 4 5 -1 0.00;\n"
    "35 0 -1 0 1 -1 0.00; 35 1 -1 0 1 -1 0.00; 35 2 -1 2 3 -1 0.00; 35 3 -1 2 3 -1 0.00;\n"
    "36 2 0 -1 -1 -1 0.00; 36 3 1 -1 -1 -1 0.00; 36 4 0 -1 -1 -1 0.00; 36 5 1 -1 -1 -1 0.00;\n"
    "37 2 0 -1 -1 -1 0.00; 37 3 1 -1 -1 -1 0.00;\n"
    "41 1 0 -1 -1 -1 0.00; 41 2 1 -1 -1 -1 0.00; 41 3 2 -1 -1 -1 0.00; 41 4 3 -1 -1 -1 0.00; 41 5 4 -1 -1 -1 0.00; 41 6 5 -1 -1 -1 0.00; 41 7 6 -1 -1 -1 0.00;\n"
    "42 5 -1 5 6 -1 0.00;\n"
    "43 0 -1 0 7 -1 0.00; 43 1 -1 0 7 -1 0.00; 43 2 -1 0 7 -1 0.00; 43 3 -1 0 7 -1 0.00; 43 4 -1 0 7 -1 0.00; 43 5 -1 0 7 -1 0.00; 43 6 -1 0 7 -1 0.00; 43 7 -1 0 7 -1 0.00;\n"
    "44 0 -1 0 7 -1 0.00; 44 1 -1 0 7 -1 0.00; 44 2 -1 0 7 -1 0.00; 44 3 -1 0 7 -1 0.00; 44 4 -1 0 7 -1 0.00; 44 5 -1 0 7 -1 0.00; 44 6 -1 0 7 -1 0.00; 44 7 -1 0 7 -1 0.00;\n"
    "45 0 -1 0 2 -1 0.00; 45 1 -1 0 2 -1 0.00; 45 2 -1 0 2 -1 0.00;\n"
    "46 0 -1 0 3 -1 0.00; 46 1 -1 0 3 -1 0.00; 46 2 -1 0 3 -1 0.00; 46 3 -1 0 3 -1 0.00;\n"
    "47 0 -1 0 4 -1 0.00; 47 1 -1 0 4 -1 0.00; 47 2 -1 0 4 -1 0.00; 47 3 -1 0 4 -1 0.00; 47 4 -1 0 4 -1 0.00;\n"
    "52 1 -1 -1 -1 0 0.01;\n"
    "54 2 1 -1 -1 -1 0.00; 54 3 0 -1 -1 -1 0.00; 54 4 3 -1 -1 -1 0.00; 54 5 3 -1 -1 -1 0.00; 54 6 4 -1 -1 -1 0.00;\n"
    "55 1 0 -1 -1 -1 0.00; 55 2 1 -1 -1 -1 0.00; 55 3 2 -1 -1 -1 0.00; 55 4 3 -1 -1 -1 0.00;\n"
    "56 1 0 -1 -1 -1 0.00; 56 2 1 -1 -1 -1 0.00; 56 3 2 -1 -1 -1 0.00; 56 4 3 -1 -1 -1 0.00;\n"
    "57 1 0 -1 -1 -1 0.00; 57 2 1 -1 -1 -1 0.00; 57 3 2 -1 -1 -1 0.00; 57 4 3 -1 -1 -1 0.00; 57 6 5 -1 -1 -1 0.00;\n"
    "58 0 -1 0 5 -1 0.00; 58 1 -1 0 5 -1 0.00; 58 2 -1 0 5 -1 0.00; 58 3 -1 0 5 -1 0.00; 58 4 -1 0 5 -1 0.00; 58 5 -1 0 5 -1 0.00;\n"
    "59 0 -1 0 1 -1 0.00; 59 1 -1 0 1 -1 0.00;\n"
    "60 0 -1 0 5 -1 0.00; 60 1 -1 0 5 -1 0.00; 60 2 -1 0 5 -1 0.00; 60 3 -1 0 5 -1 0.00; 60 4 -1 0 5 -1 0.00; 60 5 -1 0 5 -1 0.00;\n"
    "61 0 -1 0 7 -1 0.00; 61 1 -1 0 7 -1 0.00;\n"
    "62 0 -1 0 7 -1 0.00; 62 1 -1 0 7 -1 0.00; 62 2 -1 0 7 -1 0.00; 62 3 -1 0 7 -1 0.00; 62 4 -1 0 7 -1 0.00; 62 5 -1 0 7 -1 0.00; 62 6 -1 0 7 -1 0.00; 62 7 -1 0 7 -1 0.00;\n"
    "63 0 -1 0 1 -1 0.00; 63 2 -1 2 3 -1 0.00; 63 6 -1 6 7 -1 0.00;\n"
    "64 0 -1 0 7 -1 0.00; 64 1 -1 0 7 -1 0.00; 64 2 -1 0 7 -1 0.00; 64 3 -1 0 7 -1 0.00; 64 4 -1 0 7 -1 0.00;\n"
    "65 0 -1 0 5 -1 0.00; 65 1 -1 0 5 -1 0.00; 65 2 -1 0 5 -1 0.00; 65 3 -1 0 5 -1 0.00; 65 4 -1 0 5 -1 0.00; 65 5 -1 0 5 -1 0.00;\n"
    "66 0 -1 0 1 -1 0.00; 66 1 -1 0 1 -1 0.00; 66 2 -1 2 3 -1 0.00;\n"
    "67 0 -1 0 7 -1 0.00; 67 1 -1 0 7 -1 0.00; 67 2 -1 0 7 -1 0.00; 67 3 -1 0 7 -1 0.00; 67 4 -1 0 7 -1 0.00; 67 5 -1 0 7 -1 0.00; 67 6 -1 0 7 -1 0.00; 67 7 -1 0 7 -1 0.00;\n"
    "68 0 -1 0 7 -1 0.00; 68 1 -1 0 7 -1 0.00; 68 2 -1 0 7 -1 0.00; 68 3 -1 0 7 -1 0.00; 68 4 -1 0 7 -1 0.00; 68 5 -1 0 7 -1 0.00; 68 6 -1 0 7 -1 0.00; 68 7 -1 0 7 -1 0.00;\n"
    "69 1 -1 1 2 -1 0.00; 69 2 -1 1 2 -1 0.00; 69 3 2 3 4 -1 0.00; 69 4 3 3 4 -1 0.00; 69 5 4 5 7 -1 0.00;\n"
    "70 0 -1 0 7 -1 0.00; 70 3 -1 0 7 -1 0.00; 70 4 -1 0 7 -1 0.00; 70 5 -1 0 7 -1 0.00; 70 7 -1 0 7 -1 0.00;\n"
    "71 0 -1 0 1 -1 0.00;\n"
    "72 1 0 -1 -1 -1 0.00; 72 2 1 -1 -1 -1 0.00; 72 3 2 -1 -1 -1 0.00; 72 4 3 -1 -1 -1 0.00; 72 5 4 -1 -1 -1 0.00; 72 6 5 -1 -1 -1 0.00; 72 7 6 -1 -1 -1 0.00;\n"
    "73 1 0 -1 -1 -1 0.00; 73 2 1 -1 -1 -1 0.00;\n"
    "74 1 0 -1 -1 -1 0.00; 74 2 1 -1 -1 -1 0.00;\n"
    "75 1 0 -1 -1 -1 0.00;\n"
    "78 1 0 -1 -1 -1 0.00; 78 2 0 -1 -1 -1 0.00;\n"
    "79 0 -1 0 7 -1 0.00; 79 1 -1 0 7 0 1.00; 79 2 -1 0 7 0 0.01; 79 3 -1 0 7 0 0.01; 79 4 -1 0 7 0 0.01; 79 5 -1 0 7 0 0.01; 79 6 -1 0 7 0 0.01; 79 7 -1 0 7 0 0.01;\n"
    "80 1 0 -1 -1 -1 0.00; 80 2 1 -1 -1 -1 0.00; 80 3 2 -1 -1 -1 0.00; 80 4 3 -1 -1 -1 0.00; 80 5 4 -1 -1 -1 0.00; 80 6 5 -1 -1 -1 0.00; 80 7 6 -1 -1 -1 0.00;\n"
    "84 0 -1 0 3 -1 0.00; 84 1 -1 0 3 -1 0.00; 84 2 -1 0 3 -1 0.00; 84 3 -1 0 3 -1 0.00;\n"
    "85 1 -1 -1 -1 0 0.01;\n"
    "89 7 0 -1 -1 -1 0.00;\n";
// clang-format on

std::array<OstrelDelayPreset, OstrelDelayPresets::numSlots> makeFactoryPresets()
{
    std::array<OstrelDelayPreset, OstrelDelayPresets::numSlots> bank;
    for (size_t slot = 0; slot < bank.size(); ++slot)
        bank[slot] = OstrelDelayPresets::emptyPreset (storedNames[slot]);

    // clang-format off

    // Four crossed chorus voices under four long, gently repeating echoes.
    bank[0] = P (0, 85, 50, 0, {
        L (23.6f, 100, -100,  0, 0.32873383f, 2.394014f, 0, 0, N, SIN, 100),
        L (30.0f, 100,  100,  0, 0.38379422f, 2.394014f, 0, 0, N, SIN, 100),
        L (38.1f, 100,  100,  0, 0.40652037f, 2.394014f, 0, 0, N, SIN, 100),
        L (47.6f, 100, -100,  0, 0.35044858f, 2.394014f, 0, 0, N, SIN, 100),
        L (300,    65, -100, 45, 0.32873383f, 2.394014f, 0, 0, N, SIN, 100),
        L (400,    65,  100, 35, 0.3614624f,  2.394014f, 0, 0, N, SIN, 100),
        L (341,    65, -100, 43, 0.46498263f, 2.394014f, 0, 0, N, SIN, 100),
        L (450,    65,  100, 34, 0.30744928f, 2.394014f, 0, 0, N, SIN, 100) });

    // Classic two-voice stereo chorus, hard left and right.
    bank[1] = P (1, 85, 100, 0, {
        L (18.7f, 90, -100, 0, 0.45f, 2.8f, 0, 0, N, SIN, 100),
        L (24.3f, 90,  100, 0, 0.52f, 2.8f, 0, 0, N, SIN, 100) });

    // Four voices on a slow triangle sweep for an even, glassy chorus.
    bank[2] = P (2, 75, 100, 0, {
        L (14.2f, 80, -100, 0, 0.25f, 3.5f, 0, 0, N, TRI, 100),
        L (19.6f, 80,  100, 0, 0.29f, 3.5f, 0, 0, N, TRI, 100),
        L (26.1f, 70,  -60, 0, 0.21f, 4.0f, 0, 0, N, TRI, 100),
        L (33.7f, 70,   60, 0, 0.33f, 4.0f, 0, 0, N, TRI, 100) });

    // Six slow, deep voices with a soft high cut: a lush, dark ensemble.
    bank[3] = P (3, 70, 100, 0, {
        L (11.3f, 70, -100, 0, 0.11f, 4.5f, 0, 2.5f, N, SIN, 100),
        L (15.9f, 70,  100, 0, 0.14f, 4.5f, 0, 2.5f, N, SIN, 100),
        L (21.4f, 65,  -70, 0, 0.17f, 4.5f, 0, 2.5f, N, SIN, 100),
        L (27.8f, 65,   70, 0, 0.21f, 4.5f, 0, 2.5f, N, SIN, 100),
        L (34.1f, 60,  -35, 0, 0.25f, 4.5f, 0, 2.5f, N, SIN, 100),
        L (39.6f, 60,   35, 0, 0.29f, 4.5f, 0, 2.5f, N, SIN, 100) });

    // Bright shimmer: short, shallow, faster voices with the lows cut away.
    bank[4] = P (4, 80, 100, 0, {
        L ( 8.4f, 80, -100, 0, 0.85f, 1.2f, 3, 0, N, SIN, 100),
        L (10.9f, 80,  100, 0, 0.93f, 1.2f, 3, 0, N, SIN, 100),
        L (13.7f, 70,  -50, 0, 0.78f, 1.5f, 3, 0, N, SIN, 100),
        L (16.2f, 70,   50, 0, 0.97f, 1.5f, 3, 0, N, SIN, 100) });

    // Chorus with a short stereo slapback behind it.
    bank[5] = P (5, 80, 100, 0, {
        L ( 17.3f, 80, -100,  0, 0.41f, 2.6f, 0, 0, N, SIN, 100),
        L ( 22.9f, 80,  100,  0, 0.47f, 2.6f, 0, 0, N, SIN, 100),
        L ( 28.7f, 70,  100,  0, 0.36f, 2.6f, 0, 0, N, SIN, 100),
        L ( 35.1f, 70, -100,  0, 0.53f, 2.6f, 0, 0, N, SIN, 100),
        L (110.0f, 45,  -80, 10, 0.20f, 0.5f, 1, 3, N, SIN, 100),
        L (135.0f, 45,   80, 10, 0.23f, 0.5f, 1, 3, N, SIN, 100) });

    // Chorus with dotted-eighth and quarter echoes that darken as they repeat.
    bank[6] = P (6, 80, 100, 0, {
        L ( 21.1f, 85, -100,  0, 0.37f, 2.5f, 0, 0, N, SIN, 100),
        L ( 26.9f, 85,  100,  0, 0.43f, 2.5f, 0, 0, N, SIN, 100),
        L ( 32.3f, 75,  100,  0, 0.31f, 2.5f, 0, 0, N, SIN, 100),
        L ( 39.7f, 75, -100,  0, 0.49f, 2.5f, 0, 0, N, SIN, 100),
        L (375.0f, 50,  -90, 35, 0.30f, 1.0f, 1, 3, N, SIN, 100),
        L (500.0f, 50,   90, 35, 0.34f, 1.0f, 1, 3, N, SIN, 100) });

    // Two slow, deep, darkened voices: a warm, seasick chorus.
    bank[7] = P (7, 90, 100, 0, {
        L (28.0f, 90, -100, 0, 0.17f, 5.0f, 0, 4, N, SIN, 100),
        L (35.0f, 90,  100, 0, 0.19f, 5.0f, 0, 4, N, SIN, 100) });

    // Three triangle-swept voices spread left, centre and right.
    bank[8] = P (8, 85, 100, 0, {
        L (15.0f, 80, -100, 0, 0.60f, 2.5f, 0, 0, N, TRI, 100),
        L (22.0f, 70,    0, 0, 0.55f, 2.5f, 0, 0, N, TRI, 100),
        L (30.0f, 80,  100, 0, 0.65f, 2.5f, 0, 0, N, TRI, 100) });

    // Twelve-string shimmer: very short, quick voices plus one wider doubling voice.
    bank[9] = P (9, 85, 100, 0, {
        L ( 8.0f, 75, -100, 0, 0.80f, 1.2f, 2, 0, N, SIN, 100),
        L (12.0f, 75,  100, 0, 0.90f, 1.2f, 2, 0, N, SIN, 100),
        L (20.0f, 60,    0, 0, 0.35f, 2.0f, 0, 0, N, SIN, 100) });

    // All eight lines as chorus voices with staggered rates: a wide, moving wash.
    bank[10] = P (10, 70, 100, 0, {
        L (12.1f, 55, -100, 0, 0.21f, 2.5f, 0, 0, N, SIN, 100),
        L (15.7f, 55,  100, 0, 0.26f, 2.5f, 0, 0, N, SIN, 100),
        L (19.3f, 55,  -75, 0, 0.31f, 3.0f, 0, 0, N, SIN, 100),
        L (23.9f, 55,   75, 0, 0.36f, 3.0f, 0, 0, N, SIN, 100),
        L (27.1f, 55,  -50, 0, 0.41f, 3.0f, 0, 0, N, TRI, 100),
        L (31.3f, 55,   50, 0, 0.46f, 3.0f, 0, 0, N, TRI, 100),
        L (35.9f, 55,  -25, 0, 0.16f, 2.0f, 0, 0, N, SIN, 100),
        L (39.7f, 55,   25, 0, 0.13f, 2.0f, 0, 0, N, SIN, 100) });

    // Stereo chorus in front of long, dark ambient echoes.
    bank[11] = P (11, 80, 100, 0, {
        L (  19.9f, 85, -100,  0, 0.39f, 2.7f, 0, 0, N, SIN, 100),
        L (  25.3f, 85,  100,  0, 0.44f, 2.7f, 0, 0, N, SIN, 100),
        L ( 750.0f, 45,  -80, 45, 0.22f, 1.2f, 1, 4, N, SIN, 100),
        L (1000.0f, 45,   80, 45, 0.19f, 1.2f, 1, 4, N, SIN, 100) });

    // Lead 1: Haas doubling left/right, dotted-eighth and quarter echoes.
    bank[12] = P (12, 85, 100, 0, {
        L ( 17.0f, 70, -100,  0, 0.30f, 0.8f, 0, 0, N, SIN, 100),
        L ( 23.0f, 70,  100,  0, 0.35f, 0.8f, 0, 0, N, SIN, 100),
        L (375.0f, 55,  -70, 30, 0.20f, 0.6f, 1, 2, N, SIN, 100),
        L (500.0f, 55,   70, 30, 0.24f, 0.6f, 1, 2, N, SIN, 100) });

    // Lead 2: tight doubling with a dotted-eighth left and its double right.
    bank[13] = P (13, 85, 100, 0, {
        L ( 12.0f, 65, -100,  0, 0.25f, 0.6f, 0, 0, N, SIN, 100),
        L ( 19.0f, 65,  100,  0, 0.28f, 0.6f, 0, 0, N, SIN, 100),
        L (375.0f, 60,  -80, 35, 0.20f, 0.5f, 1, 2.5f, N, SIN, 100),
        L (750.0f, 45,   80, 25, 0.18f, 0.5f, 1, 3.0f, N, SIN, 100) });

    // Lead 3: chorused quarter-note echoes, slightly detuned left and right.
    bank[14] = P (14, 85, 100, 0, {
        L ( 19.0f, 60, -100,  0, 0.42f, 2.2f, 0, 0, N, SIN, 100),
        L ( 25.0f, 60,  100,  0, 0.47f, 2.2f, 0, 0, N, SIN, 100),
        L (500.0f, 55,  -90, 40, 0.40f, 1.5f, 1, 2.5f, N, SIN, 100),
        L (505.0f, 55,   90, 40, 0.44f, 1.5f, 1, 2.5f, N, SIN, 100) });

    // Lead 4: doubling plus long, dark half-note and dotted-quarter ambience.
    bank[15] = P (15, 85, 100, 0, {
        L (  15.0f, 60, -100,  0, 0.30f, 0.7f, 0, 0, N, SIN, 100),
        L (  21.0f, 60,  100,  0, 0.33f, 0.7f, 0, 0, N, SIN, 100),
        L (1000.0f, 45,  -70, 50, 0.20f, 1.0f, 1, 4, N, SIN, 100),
        L ( 750.0f, 45,   70, 50, 0.23f, 1.0f, 1, 4, N, SIN, 100) });

    // Lead 5: rockabilly slapback, its double, and a wide doubling.
    bank[16] = P (16, 85, 100, 0, {
        L ( 14.0f, 55, -100,  0, 0.30f, 0.6f, 0, 0, N, SIN, 100),
        L ( 20.0f, 55,  100,  0, 0.34f, 0.6f, 0, 0, N, SIN, 100),
        L (120.0f, 65,  -40, 15, 0.01f, 0.0f, 1, 2, N, SIN, 100),
        L (240.0f, 50,   40, 10, 0.01f, 0.0f, 1, 3, N, SIN, 100) });

    // Lead 6: triplet-eighth echoes (333 ms) bouncing left to right.
    bank[17] = P (17, 85, 100, 0, {
        L ( 16.0f, 60, -100,  0, 0.30f, 0.7f, 0, 0, N, SIN, 100),
        L ( 22.0f, 60,  100,  0, 0.35f, 0.7f, 0, 0, N, SIN, 100),
        L (333.3f, 55,  -85, 30, 0.20f, 0.5f, 1, 2.5f, N, SIN, 100),
        L (666.7f, 50,   85, 30, 0.22f, 0.5f, 1, 3.0f, N, SIN, 100) });

    // Lead 7: four-voice widening with an eighth-note echo in the centre.
    bank[18] = P (18, 85, 100, 0, {
        L (  9.0f, 50, -100,  0, 0.35f, 0.8f, 0, 0, N, SIN, 100),
        L ( 13.0f, 50,  100,  0, 0.39f, 0.8f, 0, 0, N, SIN, 100),
        L ( 17.0f, 45,  -60,  0, 0.31f, 0.8f, 0, 0, N, SIN, 100),
        L ( 21.0f, 45,   60,  0, 0.43f, 0.8f, 0, 0, N, SIN, 100),
        L (250.0f, 55,    0, 25, 0.20f, 0.5f, 1, 2.5f, N, SIN, 100) });

    // Lead 8: six dark echoes on eighth-note steps, alternating sides.
    bank[19] = P (19, 80, 100, 0, {
        L ( 250.0f, 45, -100, 20, 0.20f, 0.6f, 1, 3.0f, N, SIN, 100),
        L ( 375.0f, 45,  100, 20, 0.23f, 0.6f, 1, 3.5f, N, SIN, 100),
        L ( 500.0f, 40,  -60, 25, 0.26f, 0.6f, 1, 4.0f, N, SIN, 100),
        L ( 625.0f, 40,   60, 25, 0.29f, 0.6f, 1, 4.5f, N, SIN, 100),
        L ( 750.0f, 35,  -30, 30, 0.17f, 0.6f, 1, 5.0f, N, SIN, 100),
        L (1000.0f, 35,   30, 35, 0.14f, 0.6f, 1, 5.0f, N, SIN, 100) });

    // Lead 9: bright, thin echoes that cut through, over a short chorus.
    bank[20] = P (20, 85, 100, 0, {
        L ( 18.0f, 55, -100,  0, 0.45f, 2.0f, 0, 0, N, SIN, 100),
        L ( 24.0f, 55,  100,  0, 0.50f, 2.0f, 0, 0, N, SIN, 100),
        L (500.0f, 55,  -75, 35, 0.01f, 0.0f, 3, 1, N, SIN, 100),
        L (375.0f, 55,   75, 35, 0.01f, 0.0f, 3, 1, N, SIN, 100) });

    // Swell 1: quiet direct, long overlapping echoes that grow louder one after another and pile up,
    // so each note swells in over about a second like a volume pedal.
    bank[21] = P (21, 100, 30, 0, {
        L ( 310.0f, 16, -100, 50, 0.10f, 2.0f, 1, 4, N, SIN, 100),
        L ( 470.0f, 24,  100, 50, 0.12f, 2.0f, 1, 4, N, SIN, 100),
        L ( 630.0f, 34,  -60, 50, 0.09f, 2.5f, 1, 4, N, SIN, 100),
        L ( 790.0f, 43,   60, 50, 0.11f, 2.5f, 1, 4, N, SIN, 100),
        L ( 950.0f, 54,  -25, 50, 0.08f, 3.0f, 1, 5, N, SIN, 100),
        L (1110.0f, 65,   25, 50, 0.07f, 3.0f, 1, 5, N, SIN, 100) });

    // Swell 2: no direct signal at all; eight chorused echoes 40 ms apart, each louder than the one
    // before, so every note fades in over about 300 ms and hangs on as a soft cloud.
    bank[22] = P (22, 100, 0, 0, {
        L ( 40.0f,  8, -100,  0, 0.20f, 3.0f, 0, 3, N, TRI, 100),
        L ( 80.0f, 13,  100,  0, 0.23f, 3.0f, 0, 3, N, TRI, 100),
        L (120.0f, 20,  -70,  0, 0.10f, 2.0f, 1, 4, N, TRI, 100),
        L (160.0f, 27,   70,  0, 0.12f, 2.0f, 1, 4, N, TRI, 100),
        L (200.0f, 36,  -40, 20, 0.09f, 2.5f, 1, 5, N, TRI, 100),
        L (240.0f, 47,   40, 20, 0.11f, 2.5f, 1, 5, N, TRI, 100),
        L (280.0f, 58,  -15, 35, 0.08f, 3.0f, 1, 5, N, TRI, 100),
        L (320.0f, 72,   15, 40, 0.07f, 3.0f, 1, 6, N, TRI, 100) });

    // A point source recorded by a spaced pair: each side hears it once, 1 ms and 1.6 ms late
    // (no direct signal, so the two arrivals do not comb against it), plus dark room echoes.
    bank[23] = P (23, 125, 0, 0, {
        L (  1.0f, 100, -100,  0, 0.01f, 0.0f, 0, 0, N, SIN, 100),
        L (  1.6f, 100,  100,  0, 0.01f, 0.0f, 0, 0, N, SIN, 100),
        L (180.0f,  30,  -50,  0, 0.01f, 0.0f, 1, 3, N, SIN, 100),
        L (260.0f,  30,   50,  0, 0.01f, 0.0f, 1, 3, N, SIN, 100),
        L (420.0f,  25,    0, 20, 0.01f, 0.0f, 1, 4, N, SIN, 100) });

    // Vintage 1: one tape echo, rolled-off top and bottom, slight wow.
    bank[24] = P (24, 85, 100, 0, {
        L (330.0f, 70, 0, 45, 0.50f, 0.6f, 1.5f, 4.5f, N, TRI, 100) });

    // Vintage 2: two tape echoes split left and right, slow wow on each.
    bank[25] = P (25, 85, 100, 0, {
        L (280.0f, 65, -70, 50, 0.35f, 0.8f, 2, 5, N, SIN, 100),
        L (420.0f, 65,  70, 50, 0.41f, 0.8f, 2, 5, N, SIN, 100) });

    // Vintage 3: three evenly spaced echoes, only the longest recirculates.
    bank[26] = P (26, 85, 100, 0, {
        L (170.0f, 60, -40,  0, 0.60f, 0.5f, 2, 5.5f, N, TRI, 100),
        L (340.0f, 55,  40,  0, 0.60f, 0.6f, 2, 5.5f, N, TRI, 100),
        L (510.0f, 55,   0, 55, 0.60f, 0.7f, 2, 5.5f, N, TRI, 100) });

    // Four bands (low, low-mid, high-mid, high), each a sine-swept pair whose right voice
    // follows the left one in reverse polarity: a very wide chorus.
    bank[27] = P (27, 80, 100, 0, {
        L (12.3f, 60, -100, 0, 0.31f, 2.5f,  0, 9, N, SIN, 100),
        L (12.3f, 60,  100, 0, 0.31f, 2.5f,  0, 9, R, SIN, 100),
        L (17.9f, 60, -100, 0, 0.37f, 2.5f,  6, 7, N, SIN, 100),
        L (17.9f, 60,  100, 0, 0.37f, 2.5f,  6, 7, R, SIN, 100),
        L (23.1f, 60, -100, 0, 0.43f, 2.5f,  8, 5, N, SIN, 100),
        L (23.1f, 60,  100, 0, 0.43f, 2.5f,  8, 5, R, SIN, 100),
        L (29.7f, 60, -100, 0, 0.49f, 2.5f, 10, 0, N, SIN, 100),
        L (29.7f, 60,  100, 0, 0.49f, 2.5f, 10, 0, R, SIN, 100) });

    // The same four reverse-polarity bands on a triangle sweep, slower and deeper.
    bank[28] = P (28, 80, 100, 0, {
        L (13.9f, 60, -100, 0, 0.23f, 3.2f,  0, 9, N, TRI, 100),
        L (13.9f, 60,  100, 0, 0.23f, 3.2f,  0, 9, R, TRI, 100),
        L (19.1f, 60, -100, 0, 0.27f, 3.2f,  6, 7, N, TRI, 100),
        L (19.1f, 60,  100, 0, 0.27f, 3.2f,  6, 7, R, TRI, 100),
        L (25.3f, 60, -100, 0, 0.31f, 3.2f,  8, 5, N, TRI, 100),
        L (25.3f, 60,  100, 0, 0.31f, 3.2f,  8, 5, R, TRI, 100),
        L (31.7f, 60, -100, 0, 0.35f, 3.2f, 10, 0, N, TRI, 100),
        L (31.7f, 60,  100, 0, 0.35f, 3.2f, 10, 0, R, TRI, 100) });

    // Three band pairs swept in opposition (about half a cycle apart); lines 7 and 8
    // echo the low pair at a dotted eighth and a quarter.
    bank[29] = P (29, 80, 100, 0, {
        L ( 14.1f, 55, -100,  0, 0.33f, 2.5f, 0, 8, N, SIN, 100),
        L ( 14.1f, 55,  100,  0, 0.33f, 2.5f, 0, 8, N, SIN, 100),
        L ( 19.7f, 55, -100,  0, 0.39f, 2.5f, 5, 5, N, SIN, 100),
        L ( 19.7f, 55,  100,  0, 0.39f, 2.5f, 5, 5, N, SIN, 100),
        L ( 25.9f, 55, -100,  0, 0.45f, 2.5f, 8, 0, N, SIN, 100),
        L ( 25.9f, 55,  100,  0, 0.45f, 2.5f, 8, 0, N, SIN, 100),
        L (375.0f, 35,  -80, 30, 0.20f, 0.5f, 1, 4, N, SIN, 100),
        L (500.0f, 35,   80, 30, 0.22f, 0.5f, 1, 4, N, SIN, 100) });

    // Eight voices, each on its own frequency band, panned alternately across the field.
    bank[30] = P (30, 75, 100, 0, {
        L ( 9.1f, 55, -100, 0, 0.21f, 2.0f,  0, 9.5f, N, SIN, 100),
        L (12.7f, 55,  100, 0, 0.26f, 2.0f,  2, 8.5f, N, SIN, 100),
        L (15.3f, 55,  -70, 0, 0.31f, 2.2f,  4, 7.5f, N, SIN, 100),
        L (18.9f, 55,   70, 0, 0.36f, 2.2f,  5, 6.5f, N, SIN, 100),
        L (22.3f, 55,  -40, 0, 0.41f, 2.4f,  6, 5.5f, N, SIN, 100),
        L (25.7f, 55,   40, 0, 0.46f, 2.4f,  7, 4.0f, N, SIN, 100),
        L (29.3f, 55,  -15, 0, 0.51f, 2.6f,  8, 2.0f, N, SIN, 100),
        L (32.9f, 55,   15, 0, 0.56f, 2.6f, 10, 0.0f, N, SIN, 100) });

    // Eight bands again, slower and deeper on triangles, the bands scattered left and right.
    bank[31] = P (31, 75, 100, 0, {
        L (11.3f, 55,  100, 0, 0.13f, 3.5f,  0, 9.5f, N, TRI, 100),
        L (14.9f, 55, -100, 0, 0.17f, 3.5f,  2, 8.5f, N, TRI, 100),
        L (18.1f, 55,   50, 0, 0.19f, 3.5f,  4, 7.5f, N, TRI, 100),
        L (21.7f, 55,  -50, 0, 0.23f, 3.5f,  5, 6.5f, N, TRI, 100),
        L (25.1f, 55,   80, 0, 0.29f, 4.0f,  6, 5.5f, N, TRI, 100),
        L (28.3f, 55,  -80, 0, 0.31f, 4.0f,  7, 4.0f, N, TRI, 100),
        L (33.1f, 55,   20, 0, 0.37f, 4.0f,  8, 2.0f, N, TRI, 100),
        L (37.9f, 55,  -20, 0, 0.41f, 4.0f, 10, 0.0f, N, TRI, 100) });

    // Rotary: a low "drum" pair and a high "horn" pair, each pair locked a fraction of a
    // cycle apart so the Doppler sweeps circle between the speakers.
    bank[32] = P (32, 85, 60, 0, {
        L (7.0f, 75, -100, 0, 0.80f, 1.5f, 0, 7, N, SIN, 100),
        L (7.0f, 75,  100, 0, 0.80f, 1.5f, 0, 7, N, SIN, 100),
        L (4.0f, 70, -100, 0, 0.95f, 1.0f, 6, 0, N, SIN, 100),
        L (4.0f, 70,  100, 0, 0.95f, 1.0f, 6, 0, N, SIN, 100) });

    // Two swept feedback flangers left and right, loud enough to lead, under a quieter two-voice
    // chorus; their repeats every 3.5-4 ms make the comb that Feedback Scale deepens. Effect
    // level keeps the whole as loud as the other choruses.
    bank[33] = P (33, 55, 100, 0, {
        L ( 3.5f, 100, -100, 75, 0.20f, 2.3f, 0, 0, N, SIN, 100),
        L ( 4.1f, 100,  100, 75, 0.23f, 2.3f, 0, 0, N, SIN, 100),
        L (19.0f,  45,  -60,  0, 0.40f, 3.0f, 0, 0, N, SIN, 100),
        L (26.0f,  45,   60,  0, 0.45f, 3.0f, 0, 0, N, SIN, 100) });

    // Stereo feedback flanger on lines 1-2 in front; two two-tap delays behind it: quarter with
    // dotted eighth, and a darker half note with 625 ms.
    bank[34] = P (34, 55, 100, 0, {
        L (   3.2f, 90, -100, 75, 0.15f, 2.0f, 0, 0, N, SIN, 100),
        L (   4.1f, 90,  100, 75, 0.17f, 2.5f, 0, 0, N, SIN, 100),
        L ( 500.0f, 45,  -80, 35, 0.01f, 0.0f, 1, 3, N, SIN, 100),
        L ( 500.0f, 40,   80, 35, 0.01f, 0.0f, 1, 3, N, SIN, 75),
        L (1000.0f, 30,   40, 20, 0.01f, 0.0f, 1, 5, N, SIN, 100),
        L (1000.0f, 30,  -40, 20, 0.01f, 0.0f, 1, 5, N, SIN, 62.5f) });

    // Two modulated two-tap delays whose repeats chorus, over a short stereo chorus.
    bank[35] = P (35, 80, 100, 0, {
        L (375.0f, 50, -90, 30, 0.50f, 3.0f, 1, 3, N, SIN, 100),
        L (375.0f, 45,  90, 30, 0.50f, 3.0f, 1, 3, N, SIN, 66.67f),
        L (500.0f, 50,  90, 25, 0.37f, 3.0f, 1, 3, N, SIN, 100),
        L (500.0f, 45, -90, 25, 0.37f, 3.0f, 1, 3, N, SIN, 50),
        L ( 21.0f, 55, -100, 0, 0.42f, 2.5f, 0, 0, N, SIN, 100),
        L ( 27.0f, 55,  100, 0, 0.47f, 2.5f, 0, 0, N, SIN, 100) });

    // Doubling voices left and right, each feeding a medium and a long echo.
    bank[36] = P (36, 80, 100, 0, {
        L (  21.0f, 60, -100,  0, 0.30f, 0.8f, 0, 0, N, SIN, 100),
        L (  27.0f, 60,  100,  0, 0.35f, 0.8f, 0, 0, N, SIN, 100),
        L ( 250.0f, 40,  -70, 20, 0.01f, 0.0f, 1, 3, N, SIN, 100),
        L ( 375.0f, 40,   70, 20, 0.01f, 0.0f, 1, 3, N, SIN, 100),
        L ( 750.0f, 30,   50, 30, 0.01f, 0.0f, 1, 4, N, SIN, 100),
        L (1000.0f, 30,  -50, 30, 0.01f, 0.0f, 1, 4, N, SIN, 100) });

    // Band-passed "telephone" echoes left and right, each chorused by the line it feeds.
    bank[37] = P (37, 85, 100, 0, {
        L (375.0f, 50, -100, 40, 0.01f, 0.0f, 5, 6, N, SIN, 100),
        L (500.0f, 50,  100, 40, 0.01f, 0.0f, 5, 6, N, SIN, 100),
        L ( 18.0f, 45, -100,  0, 0.50f, 3.0f, 0, 0, N, SIN, 100),
        L ( 24.0f, 45,  100,  0, 0.55f, 3.0f, 0, 0, N, SIN, 100) });

    // Six echoes on eighth-note steps, alternating sides and polarity for a hollow, wide spread.
    bank[38] = P (38, 80, 100, 0, {
        L (125.0f, 50, -100, 15, 0.01f, 0.0f, 1, 2, N, SIN, 100),
        L (250.0f, 50,  100, 15, 0.01f, 0.0f, 1, 2, R, SIN, 100),
        L (375.0f, 45,  -70, 20, 0.01f, 0.0f, 1, 3, R, SIN, 100),
        L (500.0f, 45,   70, 20, 0.01f, 0.0f, 1, 3, N, SIN, 100),
        L (625.0f, 40,  -40, 25, 0.01f, 0.0f, 1, 4, N, SIN, 100),
        L (750.0f, 40,   40, 25, 0.01f, 0.0f, 1, 4, R, SIN, 100) });

    // Short stereo slap to thicken a distorted lead, and a darker quarter-note echo with feedback.
    bank[39] = P (39, 80, 100, 0, {
        L ( 95.0f, 45, -100, 10, 0.01f, 0.0f, 1, 3.0f, N, SIN, 100),
        L (110.0f, 45,  100, 10, 0.01f, 0.0f, 1, 3.0f, N, SIN, 100),
        L (500.0f, 45,  -60, 45, 0.30f, 0.6f, 2, 3.5f, N, SIN, 100),
        L (505.0f, 45,   60, 45, 0.33f, 0.6f, 2, 3.5f, N, SIN, 100) });

    // Eight single lines on sixteenth-note steps (125 to 1000 ms), fading as they sweep left to right.
    bank[40] = P (40, 85, 100, 0, {
        L ( 125.0f, 75, -100,  0, 0.01f, 0.0f, 0, 1, N, SIN, 100),
        L ( 250.0f, 70,  -70,  0, 0.01f, 0.0f, 0, 1, N, SIN, 100),
        L ( 375.0f, 65,  -40,  0, 0.01f, 0.0f, 0, 2, N, SIN, 100),
        L ( 500.0f, 60,  -10,  0, 0.01f, 0.0f, 0, 2, N, SIN, 100),
        L ( 625.0f, 55,   10,  0, 0.01f, 0.0f, 1, 3, N, SIN, 100),
        L ( 750.0f, 50,   40,  0, 0.01f, 0.0f, 1, 3, N, SIN, 100),
        L ( 875.0f, 45,   70,  0, 0.01f, 0.0f, 1, 4, N, SIN, 100),
        L (1000.0f, 40,  100, 20, 0.01f, 0.0f, 1, 4, N, SIN, 100) });

    // Serial cascade of 32nd-note echoes (62.5 to 500 ms) whose levels rise: each note swells
    // up to the beat and stops, the crescendo of a reversed note.
    bank[41] = P (41, 100, 80, 0, {
        L ( 62.5f,  8, -20, 0, 0.30f, 0.5f, 0, 1, N, TRI, 100),
        L (125.0f, 14,  20, 0, 0.30f, 0.5f, 0, 1, N, TRI, 100),
        L (187.5f, 20, -35, 0, 0.30f, 0.5f, 0, 2, N, TRI, 100),
        L (250.0f, 26,  35, 0, 0.30f, 0.5f, 0, 2, N, TRI, 100),
        L (312.5f, 32, -50, 0, 0.30f, 0.5f, 1, 2, N, TRI, 100),
        L (375.0f, 38,  50, 0, 0.30f, 0.5f, 1, 3, N, TRI, 100),
        L (437.5f, 44, -70, 0, 0.30f, 0.5f, 1, 3, N, TRI, 100),
        L (500.0f, 50,  70, 0, 0.30f, 0.5f, 1, 3, N, TRI, 100) });

    // Five single taps on sixteenth notes marching across the field, then a two-tap long echo
    // (1500/750 ms).
    bank[42] = P (42, 85, 100, 0, {
        L ( 125.0f, 60, -100,  0, 0.01f, 0.0f, 0, 1, N, SIN, 100),
        L ( 250.0f, 55,  -50,  0, 0.01f, 0.0f, 0, 1, N, SIN, 100),
        L ( 375.0f, 50,    0,  0, 0.01f, 0.0f, 0, 2, N, SIN, 100),
        L ( 500.0f, 45,   50,  0, 0.01f, 0.0f, 0, 2, N, SIN, 100),
        L ( 625.0f, 40,  100,  0, 0.01f, 0.0f, 0, 3, N, SIN, 100),
        L (1500.0f, 40, -100, 25, 0.01f, 0.0f, 1, 3, N, SIN, 100),
        L (1500.0f, 40,  100, 25, 0.01f, 0.0f, 1, 3, N, SIN, 50) });

    // Eight taps of one long delay swinging left and right with falling levels.
    bank[43] = P (43, 82, 100, -100, {
        L (1330, 92,  -50, 5, 0.01f, 0, 0, 0, N, SIN, 12.5f),
        L (1330, 84,    0, 5, 0.01f, 0, 0, 0, N, SIN, 25),
        L (1330, 76,   50, 5, 0.01f, 0, 0, 0, N, SIN, 37.5f),
        L (1330, 68,  100, 5, 0.01f, 0, 0, 0, N, SIN, 50),
        L (1330, 60,   50, 5, 0.01f, 0, 0, 0, N, SIN, 62.5f),
        L (1330, 52,    0, 5, 0.01f, 0, 0, 0, N, SIN, 75),
        L (1330, 44,  -50, 5, 0.01f, 0, 0, 0, N, SIN, 87.5f),
        L (1330, 36, -100, 5, 0.01f, 0, 0, 0, N, SIN, 100) });

    // No direct signal; eight taps whose levels rise, so each note fades in like a volume-pedal swell.
    bank[44] = P (44, 100, 0, 0, {
        L (800.0f, 15, -20, 30, 0.15f, 1.0f, 1, 3, N, SIN, 12.5f),
        L (800.0f, 25,  20, 30, 0.15f, 1.0f, 1, 3, N, SIN, 25),
        L (800.0f, 35, -40, 30, 0.15f, 1.0f, 1, 3, N, SIN, 37.5f),
        L (800.0f, 45,  40, 30, 0.15f, 1.0f, 1, 3, N, SIN, 50),
        L (800.0f, 55, -60, 30, 0.15f, 1.0f, 1, 3, N, SIN, 62.5f),
        L (800.0f, 65,  60, 30, 0.15f, 1.0f, 1, 3, N, SIN, 75),
        L (800.0f, 75, -80, 30, 0.15f, 1.0f, 1, 3, N, SIN, 87.5f),
        L (800.0f, 85,  80, 30, 0.15f, 1.0f, 1, 3, N, SIN, 100) });

    // Three playback heads at 1/3, 2/3 and the full tape path, mono, with wow and a dark top.
    bank[45] = P (45, 85, 100, 0, {
        L (600.0f, 65, 0, 50, 0.45f, 0.8f, 2, 5, N, TRI, 33.33f),
        L (600.0f, 55, 0, 50, 0.45f, 0.8f, 2, 5, N, TRI, 66.67f),
        L (600.0f, 50, 0, 50, 0.45f, 0.8f, 2, 5, N, TRI, 100) });

    // Four unevenly spaced heads on one tape loop, mono, wow and a rolled-off top.
    bank[46] = P (46, 85, 100, 0, {
        L (720.0f, 60, 0, 45, 0.40f, 0.8f, 2, 5.5f, N, TRI, 22),
        L (720.0f, 55, 0, 45, 0.40f, 0.8f, 2, 5.5f, N, TRI, 45),
        L (720.0f, 50, 0, 45, 0.40f, 0.8f, 2, 5.5f, N, TRI, 71),
        L (720.0f, 45, 0, 45, 0.40f, 0.8f, 2, 5.5f, N, TRI, 100) });

    // Five heads along a longer loop, mono, for a dense tape-echo rhythm.
    bank[47] = P (47, 85, 100, 0, {
        L (800.0f, 55, 0, 42, 0.35f, 0.9f, 2, 5.5f, N, TRI, 18),
        L (800.0f, 50, 0, 42, 0.35f, 0.9f, 2, 5.5f, N, TRI, 37),
        L (800.0f, 45, 0, 42, 0.35f, 0.9f, 2, 5.5f, N, TRI, 56),
        L (800.0f, 40, 0, 42, 0.35f, 0.9f, 2, 5.5f, N, TRI, 77),
        L (800.0f, 40, 0, 42, 0.35f, 0.9f, 2, 5.5f, N, TRI, 100) });

    // Double-tracking: two near copies left and right with barely moving pitch, two quieter behind.
    bank[48] = P (48, 85, 100, 0, {
        L (16.3f, 95, -100, 0, 0.20f, 0.7f, 0, 0, N, SIN, 100),
        L (23.9f, 95,  100, 0, 0.23f, 0.7f, 0, 0, N, SIN, 100),
        L (31.0f, 40,  -60, 0, 0.17f, 0.9f, 0, 1, N, SIN, 100),
        L (37.0f, 40,   60, 0, 0.26f, 0.9f, 0, 1, N, SIN, 100) });

    // Stereo slapback: 95 ms left, 130 ms right, one faint repeat.
    bank[49] = P (49, 85, 100, 0, {
        L ( 95.0f, 85, -100, 8, 0.01f, 0.0f, 1, 2.5f, N, SIN, 100),
        L (130.0f, 85,  100, 8, 0.01f, 0.0f, 1, 2.5f, N, SIN, 100) });

    // Fast vibrato voices (5.5-6.2 Hz) beating against the direct signal: a throbbing tremolo chorus.
    bank[50] = P (50, 90, 100, 0, {
        L (6.0f, 80, -100, 0, 5.5f, 0.6f, 0, 0, N, SIN, 100),
        L (6.0f, 80,  100, 0, 5.5f, 0.6f, 0, 0, N, TRI, 100),
        L (9.0f, 55,  -50, 0, 6.2f, 0.5f, 0, 1, N, SIN, 100),
        L (9.0f, 55,   50, 0, 6.2f, 0.5f, 0, 1, N, TRI, 100) });

    // The plainest stereo chorus: one voice per side.
    bank[51] = P (51, 85, 100, 0, {
        L (20.5f, 85, -100, 0, 0.50f, 2.5f, 0, 0, N, SIN, 100),
        L (26.5f, 85,  100, 0, 0.56f, 2.5f, 0, 0, N, SIN, 100) });

    // Two voices on one shared sweep (the right follows the left), so speed and depth move both at once.
    bank[52] = P (52, 85, 100, 0, {
        L (22.0f, 85, -100, 0, 0.60f, 3.0f, 0, 0, N, SIN, 100),
        L (27.0f, 85,  100, 0, 0.60f, 3.0f, 0, 0, N, SIN, 100) });

    // Jet flanger: two 3 ms lines with strong feedback, their sweeps offset by the line spacing.
    bank[53] = P (53, 85, 100, 0, {
        L (3.0f, 70, -100, 65, 0.18f, 2.2f, 0, 0, N, TRI, 100),
        L (3.0f, 70,  100, 65, 0.18f, 2.2f, 0, 0, N, TRI, 100) });

    // Room reverb: short prime-spaced combs (4-24 ms) feed each other in series, so every stage
    // re-echoes the one before and the reflections multiply; high cut darkens the tail and slow,
    // shallow sweeps keep it from ringing. Feedback Scale sets the reverb time (about 1 s).
    bank[54] = P (54, 85, 100, 0, {
        L ( 4.3f, 25, -60, 70, 0.53f, 0.2f, 1.0f, 3.0f, N, SIN, 100),
        L ( 5.3f, 25,  60, 70, 0.47f, 0.2f, 1.0f, 3.0f, N, SIN, 100),
        L ( 9.7f, 30,  50, 75, 0.61f, 0.3f, 1.0f, 4.0f, N, SIN, 100),
        L ( 7.9f, 30, -50, 75, 0.67f, 0.3f, 1.0f, 4.0f, N, SIN, 100),
        L (11.3f, 30, -80, 82, 0.43f, 0.4f, 1.0f, 4.5f, N, SIN, 100),
        L (13.7f, 30,  80, 82, 0.71f, 0.4f, 1.0f, 4.5f, N, SIN, 100),
        L (19.1f, 35, -30, 88, 0.37f, 0.5f, 1.5f, 5.0f, N, SIN, 100),
        L (23.9f, 35,  30, 89, 0.59f, 0.5f, 1.5f, 5.0f, N, SIN, 100) });

    // Hall: a five-stage serial chain of prime-spaced combs (4-27 ms) growing longer and darker
    // stage by stage, three more from the input around it; a dense tail of about 1.6 s.
    bank[55] = P (55, 85, 100, 0, {
        L ( 3.7f, 20,  -40, 65, 0.41f, 0.2f, 1.0f, 3.0f, N, SIN, 100),
        L ( 6.1f, 25,   40, 72, 0.53f, 0.3f, 1.0f, 3.5f, N, SIN, 100),
        L (10.3f, 30,  -70, 80, 0.47f, 0.3f, 1.0f, 4.0f, N, SIN, 100),
        L (15.7f, 30,   70, 86, 0.61f, 0.4f, 1.0f, 4.5f, N, SIN, 100),
        L (27.1f, 35,    0, 91, 0.37f, 0.5f, 1.5f, 5.0f, N, SIN, 100),
        L ( 5.9f, 25, -100, 74, 0.57f, 0.3f, 1.0f, 4.0f, N, SIN, 100),
        L ( 8.3f, 25,  100, 76, 0.67f, 0.3f, 1.0f, 4.0f, N, SIN, 100),
        L (33.1f, 30,    0, 91, 0.31f, 0.5f, 1.5f, 5.5f, N, SIN, 100) });

    // The hall chain with deeper, slower sine and triangle sweeps on every comb: a lush,
    // shimmering tail.
    bank[56] = P (56, 85, 100, 0, {
        L ( 3.7f, 20,  -40, 65, 0.23f, 0.8f, 1.0f, 3.0f, N, SIN, 100),
        L ( 6.1f, 25,   40, 72, 0.29f, 1.0f, 1.0f, 3.5f, N, TRI, 100),
        L (10.3f, 30,  -70, 80, 0.31f, 1.2f, 1.0f, 4.0f, N, SIN, 100),
        L (15.7f, 30,   70, 86, 0.37f, 1.5f, 1.0f, 4.5f, N, TRI, 100),
        L (27.1f, 35,    0, 91, 0.19f, 1.8f, 1.5f, 5.0f, N, SIN, 100),
        L ( 5.9f, 25, -100, 74, 0.27f, 1.0f, 1.0f, 4.0f, N, SIN, 100),
        L ( 8.3f, 25,  100, 76, 0.33f, 1.2f, 1.0f, 4.0f, N, TRI, 100),
        L (33.1f, 30,    0, 91, 0.17f, 2.0f, 1.5f, 5.5f, N, SIN, 100) });

    // A five-stage serial reverb chain (4-24 ms combs), a chorus voice feeding a dotted-eighth echo,
    // and a second chorus voice.
    bank[57] = P (57, 85, 100, 0, {
        L (  3.7f, 25,  -40, 65, 0.41f, 0.2f, 1.0f, 3.0f, N, SIN, 100),
        L (  6.1f, 25,   40, 72, 0.53f, 0.3f, 1.0f, 3.5f, N, SIN, 100),
        L ( 10.3f, 30,  -70, 80, 0.47f, 0.3f, 1.0f, 4.0f, N, SIN, 100),
        L ( 15.7f, 30,   70, 84, 0.61f, 0.4f, 1.0f, 4.5f, N, SIN, 100),
        L ( 23.9f, 35,    0, 88, 0.37f, 0.5f, 1.5f, 5.0f, N, SIN, 100),
        L ( 19.0f, 50, -100,  0, 0.45f, 2.5f, 0.0f, 0.0f, N, SIN, 100),
        L (375.0f, 30,   70, 30, 0.01f, 0.0f, 1.0f, 4.0f, N, SIN, 100),
        L ( 25.0f, 50,  100,  0, 0.51f, 2.5f, 0.0f, 0.0f, N, SIN, 100) });

    // Spring-tank simulation: six irregular taps of one short, boingy 11.3 ms loop with high
    // feedback and a wobble, plus two very short diffusing combs left and right.
    bank[58] = P (58, 85, 100, 0, {
        L (11.3f, 35,  -80, 92, 0.80f, 0.4f, 2.5f, 5, N, SIN, 100),
        L (11.3f, 30,   80, 92, 0.80f, 0.4f, 2.5f, 5, N, SIN, 83),
        L (11.3f, 30,  -40, 92, 0.80f, 0.4f, 2.5f, 5, N, SIN, 71),
        L (11.3f, 30,   40, 92, 0.80f, 0.4f, 2.5f, 5, N, SIN, 59),
        L (11.3f, 25,  -10, 92, 0.80f, 0.4f, 2.5f, 5, N, SIN, 47),
        L (11.3f, 25,   10, 92, 0.80f, 0.4f, 2.5f, 5, N, SIN, 31),
        L ( 3.7f, 30, -100, 84, 0.50f, 0.3f, 2.0f, 5, N, SIN, 100),
        L ( 4.9f, 30,  100, 84, 0.60f, 0.3f, 2.0f, 5, N, SIN, 100) });

    // One delay heard at 500 ms on the left and, polarity reversed, at 375 ms on the right.
    bank[59] = P (59, 85, 100, 0, {
        L (500.0f, 60, -100, 35, 0.01f, 0.0f, 1, 2.5f, N, SIN, 100),
        L (500.0f, 60,  100, 35, 0.01f, 0.0f, 1, 2.5f, R, SIN, 75),
        L (125.0f, 30,  -50,  0, 0.01f, 0.0f, 1, 2.0f, R, SIN, 100),
        L (250.0f, 30,   50,  0, 0.01f, 0.0f, 1, 2.0f, N, SIN, 100) });

    // Six taps on eighth-note steps (250 ms) of a 1500 ms delay, sweeping and fading.
    bank[60] = P (60, 85, 100, 0, {
        L (1500.0f, 75, -100, 20, 0.01f, 0.0f, 1, 2, N, SIN, 16.67f),
        L (1500.0f, 70,  100, 20, 0.01f, 0.0f, 1, 2, N, SIN, 33.33f),
        L (1500.0f, 60,  -60, 20, 0.01f, 0.0f, 1, 2, N, SIN, 50),
        L (1500.0f, 55,   60, 20, 0.01f, 0.0f, 1, 2, N, SIN, 66.67f),
        L (1500.0f, 45,  -20, 20, 0.01f, 0.0f, 1, 2, N, SIN, 83.33f),
        L (1500.0f, 40,   20, 20, 0.01f, 0.0f, 1, 2, N, SIN, 100) });

    // One second on the left, 750 ms on the right, from one dark recirculating delay; the other taps are off.
    bank[61] = P (61, 85, 100, 0, {
        L (1000.0f, 75, -100, 40, 0.20f, 0.5f, 1, 3, N, SIN, 100),
        L (1000.0f, 70,  100, 40, 0.20f, 0.5f, 1, 3, N, SIN, 75) });

    // Eight eighth-note taps from one delay whose fast 6 Hz wobble makes every repeat tremble.
    bank[62] = P (62, 85, 100, 0, {
        L (1000.0f, 65, -100, 20, 6.0f, 0.4f, 1, 2, N, SIN, 12.5f),
        L (1000.0f, 60,  100, 20, 6.0f, 0.4f, 1, 2, N, SIN, 25),
        L (1000.0f, 55,  -70, 20, 6.0f, 0.4f, 1, 2, N, SIN, 37.5f),
        L (1000.0f, 50,   70, 20, 6.0f, 0.4f, 1, 2, N, SIN, 50),
        L (1000.0f, 45,  -40, 20, 6.0f, 0.4f, 1, 2, N, SIN, 62.5f),
        L (1000.0f, 40,   40, 20, 6.0f, 0.4f, 1, 2, N, SIN, 75),
        L (1000.0f, 35,  -10, 20, 6.0f, 0.4f, 1, 2, N, SIN, 87.5f),
        L (1000.0f, 30,   10, 20, 6.0f, 0.4f, 1, 2, N, SIN, 100) });

    // Three two-tap delays and two single lines placing echoes on eighths, dotted eighths and quarters.
    bank[63] = P (63, 85, 100, 0, {
        L ( 500.0f, 60, -80, 15, 0.01f, 0.0f, 1, 2, N, SIN, 100),
        L ( 500.0f, 55,  80, 15, 0.01f, 0.0f, 1, 2, N, SIN, 75),
        L ( 750.0f, 50,  50, 15, 0.01f, 0.0f, 1, 3, N, SIN, 100),
        L ( 750.0f, 45, -50, 15, 0.01f, 0.0f, 1, 3, N, SIN, 83.33f),
        L ( 250.0f, 55,   0,  0, 0.01f, 0.0f, 1, 2, N, SIN, 100),
        L (1000.0f, 40,   0, 10, 0.01f, 0.0f, 1, 3, N, SIN, 100),
        L (1500.0f, 35, -100, 10, 0.01f, 0.0f, 1, 4, N, SIN, 100),
        L (1500.0f, 35,  100, 10, 0.01f, 0.0f, 1, 4, N, SIN, 91.67f) });

    // Eight taps of a two-second delay on a syncopated grid (250, 375, 750, 1000, 1125, 1500, 1750, 2000 ms).
    bank[64] = P (64, 85, 100, 0, {
        L (2000.0f, 65, -90, 10, 0.01f, 0.0f, 1, 2, N, SIN, 12.5f),
        L (2000.0f, 60,  90, 10, 0.01f, 0.0f, 1, 2, N, SIN, 18.75f),
        L (2000.0f, 55, -60, 10, 0.01f, 0.0f, 1, 2, N, SIN, 37.5f),
        L (2000.0f, 55,  60, 10, 0.01f, 0.0f, 1, 2, N, SIN, 50),
        L (2000.0f, 50, -30, 10, 0.01f, 0.0f, 1, 2, N, SIN, 56.25f),
        L (2000.0f, 45,  30, 10, 0.01f, 0.0f, 1, 2, N, SIN, 75),
        L (2000.0f, 40,   0, 10, 0.01f, 0.0f, 1, 2, N, SIN, 87.5f),
        L (2000.0f, 40,   0, 10, 0.01f, 0.0f, 1, 2, N, SIN, 100) });

    // Six taps of a one-second delay on the off-beat grid (250, 375, 625, 750, 875, 1000 ms), two long singles.
    bank[65] = P (65, 85, 100, 0, {
        L (1000.0f, 65, -80, 15, 0.01f, 0.0f, 1, 2, N, SIN, 25),
        L (1000.0f, 60,  80, 15, 0.01f, 0.0f, 1, 2, N, SIN, 37.5f),
        L (1000.0f, 55, -50, 15, 0.01f, 0.0f, 1, 2, N, SIN, 62.5f),
        L (1000.0f, 55,  50, 15, 0.01f, 0.0f, 1, 2, N, SIN, 75),
        L (1000.0f, 50, -20, 15, 0.01f, 0.0f, 1, 2, N, SIN, 87.5f),
        L (1000.0f, 45,  20, 15, 0.01f, 0.0f, 1, 2, N, SIN, 100),
        L (1500.0f, 30, -100, 0, 0.01f, 0.0f, 1, 3, N, SIN, 100),
        L (1750.0f, 30,  100, 0, 0.01f, 0.0f, 1, 3, N, SIN, 100) });

    // Dotted-sixteenth based pattern: two two-tap delays and four singles (188 to 1500 ms).
    bank[66] = P (66, 85, 100, 0, {
        L ( 375.0f, 60, -70, 20, 0.01f, 0.0f, 1, 2, N, SIN, 100),
        L ( 375.0f, 55,  70, 20, 0.01f, 0.0f, 1, 2, N, SIN, 66.67f),
        L ( 750.0f, 50,  40, 15, 0.01f, 0.0f, 1, 3, N, SIN, 100),
        L ( 750.0f, 45, -40, 15, 0.01f, 0.0f, 1, 3, N, SIN, 83.33f),
        L ( 187.5f, 45,   0,  0, 0.01f, 0.0f, 1, 2, N, SIN, 100),
        L (1125.0f, 35, -100, 0, 0.01f, 0.0f, 1, 3, N, SIN, 100),
        L (1500.0f, 35,  100, 0, 0.01f, 0.0f, 1, 3, N, SIN, 100) });

    // First echo at 160 ms, then gaps that grow (96, 128, 160 ... 352 ms): echoes that slow down.
    bank[67] = P (67, 85, 100, 0, {
        L (1600.0f, 65, -100, 15, 0.01f, 0.0f, 1, 2, N, SIN, 10),
        L (1600.0f, 60,  100, 15, 0.01f, 0.0f, 1, 2, N, SIN, 16),
        L (1600.0f, 56,  -70, 15, 0.01f, 0.0f, 1, 2, N, SIN, 24),
        L (1600.0f, 52,   70, 15, 0.01f, 0.0f, 1, 2, N, SIN, 34),
        L (1600.0f, 48,  -40, 15, 0.01f, 0.0f, 1, 2, N, SIN, 46),
        L (1600.0f, 44,   40, 15, 0.01f, 0.0f, 1, 2, N, SIN, 60),
        L (1600.0f, 40,  -10, 15, 0.01f, 0.0f, 1, 2, N, SIN, 78),
        L (1600.0f, 36,   10, 15, 0.01f, 0.0f, 1, 2, N, SIN, 100) });

    // First echo at 320 ms, then gaps that shrink (288, 256, 216 ... 88 ms): echoes that speed up.
    bank[68] = P (68, 85, 100, 0, {
        L (1600.0f, 65, -100, 15, 0.01f, 0.0f, 1, 2, N, SIN, 20),
        L (1600.0f, 60,  100, 15, 0.01f, 0.0f, 1, 2, N, SIN, 38),
        L (1600.0f, 56,  -70, 15, 0.01f, 0.0f, 1, 2, N, SIN, 54),
        L (1600.0f, 52,   70, 15, 0.01f, 0.0f, 1, 2, N, SIN, 67.5f),
        L (1600.0f, 48,  -40, 15, 0.01f, 0.0f, 1, 2, N, SIN, 78.5f),
        L (1600.0f, 44,   40, 15, 0.01f, 0.0f, 1, 2, N, SIN, 87.5f),
        L (1600.0f, 40,  -10, 15, 0.01f, 0.0f, 1, 2, N, SIN, 94.5f),
        L (1600.0f, 36,   10, 15, 0.01f, 0.0f, 1, 2, N, SIN, 100) });

    // Deep, fast triangle and saw sweeps (tens of ms) bend the pitch back and forth like a record scratched by hand.
    bank[69] = P (69, 90, 60, 0, {
        L ( 30.0f, 45,    0,  0, 4.0f, 25.0f, 0, 2, N, SUP, 100),
        L (120.0f, 50, -100, 20, 3.0f, 40.0f, 1, 2, N, TRI, 100),
        L (120.0f, 45,  100, 20, 3.0f, 40.0f, 1, 2, N, TRI, 60),
        L (200.0f, 40,  -60, 20, 2.5f, 30.0f, 1, 3, N, SDN, 100),
        L (200.0f, 35,   60, 20, 2.5f, 30.0f, 1, 3, N, SDN, 50),
        L (250.0f, 30,  -30, 15, 5.0f, 20.0f, 1, 3, N, TRI, 100),
        L (250.0f, 30,   30, 15, 5.0f, 20.0f, 1, 3, N, TRI, 70),
        L (250.0f, 30,    0, 15, 5.0f, 20.0f, 1, 3, N, TRI, 40) });

    // A 3-3-2 eighth-note figure (250, 500, 625, 875, 1000, 1125, 1375, 1500 ms) on one delay.
    bank[70] = P (70, 85, 100, 0, {
        L (1500.0f, 65, -80, 15, 0.01f, 0.0f, 1, 2, N, SIN, 16.67f),
        L (1500.0f, 60,  80, 15, 0.01f, 0.0f, 1, 2, N, SIN, 33.33f),
        L (1500.0f, 50,   0, 15, 0.01f, 0.0f, 1, 2, N, SIN, 41.67f),
        L (1500.0f, 55, -60, 15, 0.01f, 0.0f, 1, 2, N, SIN, 58.33f),
        L (1500.0f, 50,  60, 15, 0.01f, 0.0f, 1, 2, N, SIN, 66.67f),
        L (1500.0f, 45,   0, 15, 0.01f, 0.0f, 1, 2, N, SIN, 75),
        L (1500.0f, 40, -40, 15, 0.01f, 0.0f, 1, 2, N, SIN, 91.67f),
        L (1500.0f, 40,  40, 15, 0.01f, 0.0f, 1, 2, N, SIN, 100) });

    // Dotted-eighth sequencing: 375 ms right and 750 ms left from one delay, plus a faint dotted-eighth pair.
    bank[71] = P (71, 85, 100, 0, {
        L (750.0f, 60, -70, 40, 0.01f, 0.0f, 1, 3, N, SIN, 100),
        L (750.0f, 70,  70, 40, 0.01f, 0.0f, 1, 3, N, SIN, 50),
        L (375.0f, 30, -30, 25, 0.01f, 0.0f, 1, 3, N, SIN, 100),
        L (375.0f, 30,  30, 25, 0.01f, 0.0f, 1, 3, N, SIN, 100) });

    // Eight short combs in series, each swept by a fast falling saw: a metallic, robotic swirl.
    bank[72] = P (72, 85, 80, 0, {
        L (11.0f, 18, -100, 40, 2.0f, 3.0f, 2, 1, N, SDN, 100),
        L (13.0f, 18,  100, 40, 2.3f, 3.0f, 2, 1, N, SDN, 100),
        L (17.0f, 18,  -70, 40, 2.7f, 3.0f, 2, 1, N, SDN, 100),
        L (19.0f, 18,   70, 40, 3.1f, 3.0f, 2, 1, N, SDN, 100),
        L (23.0f, 18,  -40, 40, 3.7f, 3.0f, 2, 2, N, SDN, 100),
        L (29.0f, 18,   40, 40, 4.1f, 3.0f, 2, 2, N, SDN, 100),
        L (31.0f, 18,  -10, 40, 4.7f, 3.0f, 2, 2, N, SDN, 100),
        L (37.0f, 18,   10, 40, 5.3f, 3.0f, 2, 2, N, SDN, 100) });

    // Warbling 7 Hz echo feeding a dark repeat that feeds a screaming short flanger.
    bank[73] = P (73, 85, 90, 0, {
        L (150.0f, 45, -60,  0, 7.0f, 5.0f, 0, 2, N, TRI, 100),
        L (300.0f, 35,  60, 50, 0.3f, 1.0f, 1, 6, N, SIN, 100),
        L ( 13.0f, 30,   0, 70, 0.2f, 4.0f, 2, 0, N, SIN, 100) });

    // A resonant 7 ms comb into a saw-swept flanger into a quarter-note echo.
    bank[74] = P (74, 85, 90, 0, {
        L (  7.0f, 30, -50, 75, 0.10f, 0.0f, 3, 2, N, SIN, 100),
        L (  5.0f, 30,  50, 60, 0.30f, 4.0f, 2, 1, N, SUP, 100),
        L (250.0f, 35,   0, 45, 0.01f, 0.0f, 2, 4, N, SIN, 100) });

    // A pitched 8 ms comb (about 125 Hz) feeding eighth-note ping-pong echoes: a resonant, synthetic pulse.
    bank[75] = P (75, 85, 90, 0, {
        L (  8.0f, 35,    0, 75, 0.05f, 0.0f, 4, 2, N, SIN, 100),
        L (250.0f, 40, -100, 45, 0.01f, 0.0f, 2, 3, N, SIN, 100),
        L (375.0f, 35,  100, 35, 0.01f, 0.0f, 2, 3, N, SIN, 100) });

    // Three ringing combs tuned about 263, 395 and 526 Hz, bass cut: struck-metal overtones, spread left and right.
    bank[76] = P (76, 90, 70, 0, {
        L (3.80f, 22, -80, 85, 0.01f, 0.0f, 5, 2, N, SIN, 100),
        L (2.53f, 20,  80, 85, 0.01f, 0.0f, 5, 2, N, SIN, 100),
        L (1.90f, 18,   0, 82, 0.01f, 0.0f, 5, 3, N, SIN, 100),
        L (120.0f, 20, -40, 10, 0.01f, 0.0f, 3, 3, N, SIN, 100) });

    // A healthy tape echo and a misaligned head whose speed lurches on a falling saw.
    bank[77] = P (77, 85, 100, 0, {
        L (320.0f, 60, -30, 50, 0.60f, 0.7f, 2, 5.0f, N, TRI, 100),
        L (480.0f, 45,  30, 40, 2.30f, 6.0f, 2, 6.5f, N, SDN, 100) });

    // A slow downward pitch glide that snaps back every 4 s, fanned out into two long echoes on
    // opposite sides.
    bank[78] = P (78, 85, 90, 0, {
        L ( 30.0f, 50,    0,  0, 0.25f, 25.0f, 0, 2, N, SUP, 100),
        L (500.0f, 30, -100, 40, 0.01f,  0.0f, 1, 4, N, SIN, 100),
        L (750.0f, 30,  100, 40, 0.01f,  0.0f, 1, 4, N, SIN, 100) });

    // Eight taps of one delay swept together by a falling saw: a passing, pitch-bending source.
    bank[79] = P (79, 100, 0, 0, {
        L (1970, 100, -100, 32, 0.18094482f, 9.676576f,   2, 6.1f, N, SDN, 100),
        L (1970,  90,  -70, 32, 0.10136861f, 5.1316814f,  2, 6.1f, N, SIN, 85.5f),
        L (1970,  80,  -40, 32, 0.01f,       5.1316814f,  2, 6.1f, N, SIN, 70.3f),
        L (1970,  70,   -9, 32, 0.01f,       4.0147514f,  2, 6.1f, N, SIN, 57),
        L (1970,  60,   30, 32, 0.01f,       3.0331266f,  2, 6.1f, N, SIN, 43),
        L (1970,  50,   71, 32, 0.01f,       1.8729478f,  2, 6.1f, N, SIN, 28.5f),
        L (1970,  40,  100, 32, 0.01f,       0.87376106f, 2, 6.1f, N, SIN, 14.5f),
        L (1970,  30,  100, 32, 0.01f,       0.0f,        2, 6.1f, N, SDN, 0) });

    // Eight drifting echoes in series, each slowly wobbling: a cascading space cloud.
    bank[80] = P (80, 85, 80, 0, {
        L ( 90.0f, 20, -100, 20, 0.13f, 2.0f, 1, 3, N, TRI, 100),
        L (130.0f, 20,  100, 20, 0.17f, 2.0f, 1, 3, N, TRI, 100),
        L (170.0f, 20,  -70, 20, 0.19f, 2.0f, 1, 4, N, TRI, 100),
        L (210.0f, 20,   70, 20, 0.23f, 2.0f, 1, 4, N, TRI, 100),
        L (260.0f, 20,  -40, 20, 0.29f, 2.5f, 1, 5, N, TRI, 100),
        L (310.0f, 20,   40, 20, 0.31f, 2.5f, 1, 5, N, TRI, 100),
        L (350.0f, 20,  -10, 20, 0.37f, 2.5f, 1, 6, N, TRI, 100),
        L (400.0f, 20,   10, 20, 0.41f, 2.5f, 1, 6, N, TRI, 100) });

    // Tap: two one-second lines heard at 25 % and 75 % (250 and 750 ms) while their repeats recur every second.
    bank[82] = P (82, 85, 100, 0, {
        L (1000.0f, 65, -60, 40, 0.01f, 0.0f, 0, 2, N, SIN, 25),
        L (1000.0f, 65,  60, 40, 0.01f, 0.0f, 0, 2, N, SIN, 75) });

    // Connect: a chorus voice and a quarter-note echo laid out to be chained; set line 2's input to
    // line 1 and the echo repeats the chorused signal.
    bank[83] = P (83, 85, 100, 0, {
        L ( 20.0f, 70, -100,  0, 0.50f, 3.0f, 0, 0, N, SIN, 100),
        L (500.0f, 55,  100, 35, 0.01f, 0.0f, 1, 3, N, SIN, 100) });

    // Sixteenth notes: four taps at 125, 250, 375 and 500 ms with accents on the beat.
    bank[84] = P (84, 85, 100, 0, {
        L (500.0f, 60, -75, 25, 0.01f, 0.0f, 1, 2, N, SIN, 25),
        L (500.0f, 50, -25, 25, 0.01f, 0.0f, 1, 2, N, SIN, 50),
        L (500.0f, 60,  25, 25, 0.01f, 0.0f, 1, 2, N, SIN, 75),
        L (500.0f, 70,  75, 25, 0.01f, 0.0f, 1, 2, N, SIN, 100) });

    // Sync: two identical deep vibrato lines, the right following the left's phase, so they bend together.
    bank[85] = P (85, 85, 100, 0, {
        L (25.0f, 90, -100, 0, 0.50f, 5.0f, 0, 0, N, SIN, 100),
        L (25.0f, 90,  100, 0, 0.50f, 5.0f, 0, 0, N, SIN, 100) });

    // Wave: four equal lines, one per wave (sine, triangle, saw up, saw down), from left to right.
    bank[86] = P (86, 85, 100, 0, {
        L (30.0f, 60, -100, 0, 0.50f, 6.0f, 0, 0, N, SIN, 100),
        L (30.0f, 60,  -35, 0, 0.50f, 6.0f, 0, 0, N, TRI, 100),
        L (30.0f, 60,   35, 0, 0.50f, 6.0f, 0, 0, N, SUP, 100),
        L (30.0f, 60,  100, 0, 0.50f, 6.0f, 0, 0, N, SDN, 100) });

    // Loop 2: a two-second loop at maximum feedback that keeps layering what is played.
    bank[88] = P (88, 85, 100, 0, {
        L (2000.0f, 65, 0, 95, 0.01f, 0.0f, 0, 0, N, SIN, 100) });

    // Loop 3: a 1.5 s loop at maximum feedback, echoed by a dotted-quarter line on the right.
    bank[89] = P (89, 85, 100, 0, {
        L (1500.0f, 55, -40, 95, 0.01f, 0.0f, 0, 0, N, SIN, 100),
        off, off, off, off, off, off,
        L ( 750.0f, 30, 100, 30, 0.01f, 0.0f, 1, 3, N, SIN, 100) });

    // clang-format on

    return bank;
}
} // namespace OstrelDelayFactoryData
