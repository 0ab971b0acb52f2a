// Renders of all 128 programs compared with a stored fixture: work on the engine's speed or
// memory must not change the sound beyond float evaluation order. The fixture keeps, per
// program, the energy of each half second and a set of probe samples, which allows an
// error-to-signal comparison instead of demanding identical bits.
//
// After a deliberate change of sound (a factory preset's values, a rule of the engine),
// rewrite the fixture and commit it with the change:
//   OSTREL_WRITE_PROGRAM_RENDERS=1 build/tests/OstrelDelayTests --gtest_filter='ProgramRenders.*'

#include "presets/OstrelDelayPresets.h"
#include "support/ProcessorHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <locale>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using namespace TestHelpers;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int renderSamples = 4 * 48000;
constexpr int burstSamples = 48000 / 2;
constexpr int numWindows = 8; // per channel, half a second each
constexpr int windowSamples = renderSamples / numWindows;
constexpr int probesPerChannel = 64;
constexpr int firstProbe = 1200;
constexpr int probeStride = 2971; // prime, so probes do not line up with blocks or delays

struct ProgramFigures
{
    std::vector<double> energy; // numWindows left, then numWindows right
    std::vector<double> probes; // probesPerChannel left, then right
};

// Half a second of noise peaking at -12 dBFS, then silence in which the tails ring out.
juce::AudioBuffer<float> burst()
{
    auto input = noise (2, renderSamples, 2024);
    for (int c = 0; c < 2; ++c)
    {
        input.applyGain (c, 0, burstSamples, 0.2512f / 0.25f);
        input.clear (c, burstSamples, renderSamples - burstSamples);
    }
    return input;
}

ProgramFigures renderProgram (int slot, const juce::AudioBuffer<float>& input, int blockSize)
{
    OstrelDelayAudioProcessor p;
    EXPECT_TRUE (p.loadPresetSlot (slot));
    p.prepareToPlay (sampleRate, blockSize);
    const auto out = render (p, input, blockSize);

    ProgramFigures f;
    for (int c = 0; c < 2; ++c)
        for (int w = 0; w < numWindows; ++w)
        {
            double e = 0.0;
            for (int i = w * windowSamples; i < (w + 1) * windowSamples; ++i)
                e += (double)out.getSample (c, i) * (double)out.getSample (c, i);
            f.energy.push_back (e);
        }
    for (int c = 0; c < 2; ++c)
        for (int k = 0; k < probesPerChannel; ++k)
            f.probes.push_back ((double)out.getSample (c, firstProbe + k * probeStride));
    return f;
}

std::string fixturePath()
{
    return OSTREL_PROGRAM_RENDERS_FIXTURE;
}

void writeFixture (const std::vector<ProgramFigures>& figures)
{
    std::ostringstream text;
    text.imbue (std::locale::classic());
    text << "# Ostrel Delay program renders: 48 kHz, block 512, 0.5 s of noise then silence, 4 s.\n"
         << "# Per program: 'slot N', the energy of each half second (8 left, 8 right),\n"
         << "# then 64 probe samples per channel (left, then right).\n"
         << "# Rewrite: OSTREL_WRITE_PROGRAM_RENDERS=1 build/tests/OstrelDelayTests "
            "--gtest_filter='ProgramRenders.*'\n";
    for (size_t slot = 0; slot < figures.size(); ++slot)
    {
        text << "slot " << slot << " # " << OstrelDelayPresets::presets()[slot].name.toStdString() << "\n";
        text.precision (12);
        for (double e : figures[slot].energy)
            text << e << ' ';
        text << "\n";
        text.precision (8);
        for (double v : figures[slot].probes)
            text << v << ' ';
        text << "\n";
    }
    std::ofstream file (fixturePath(), std::ios::trunc);
    file << text.str();
}

std::map<int, ProgramFigures> readFixture()
{
    std::map<int, ProgramFigures> result;
    std::ifstream file (fixturePath());
    std::string line;
    while (std::getline (file, line))
    {
        if (line.rfind ("slot ", 0) != 0)
            continue;
        const int slot = std::atoi (line.c_str() + 5);
        ProgramFigures f;
        for (auto* values : {&f.energy, &f.probes})
        {
            std::string numbers;
            std::getline (file, numbers);
            std::istringstream in (numbers);
            in.imbue (std::locale::classic());
            double v = 0.0;
            while (in >> v)
                values->push_back (v);
        }
        result[slot] = f;
    }
    return result;
}
} // namespace

TEST (ProgramRenders, EveryProgramSoundsAsStored)
{
    const auto input = burst();
    const bool rewrite = std::getenv ("OSTREL_WRITE_PROGRAM_RENDERS") != nullptr;

    if (rewrite)
    {
        std::vector<ProgramFigures> figures;
        for (int slot = 0; slot < OstrelDelayPresets::numSlots; ++slot)
            figures.push_back (renderProgram (slot, input, 512));
        writeFixture (figures);
        std::printf ("  wrote %s\n", fixturePath().c_str());
    }

    const auto stored = readFixture();
    ASSERT_EQ (stored.size(), (size_t)OstrelDelayPresets::numSlots)
        << fixturePath() << " is missing or incomplete; see the command at the top of this test";

    double worstDb = -400.0;
    int worstSlot = -1;
    for (int slot = 0; slot < OstrelDelayPresets::numSlots; ++slot)
    {
        const auto& expected = stored.at (slot);
        ASSERT_EQ (expected.energy.size(), (size_t)(2 * numWindows)) << "slot " << slot;
        ASSERT_EQ (expected.probes.size(), (size_t)(2 * probesPerChannel)) << "slot " << slot;

        // The stored block size, and an odd one: chunking must not change the sound either.
        for (int blockSize : {512, 173})
        {
            SCOPED_TRACE ("slot " + std::to_string (slot) + ", block " + std::to_string (blockSize));
            const auto actual = renderProgram (slot, input, blockSize);

            for (size_t w = 0; w < expected.energy.size(); ++w)
                EXPECT_NEAR (actual.energy[w], expected.energy[w], 1e-3 * expected.energy[w] + 1e-9)
                    << "window " << w;

            double error = 0.0, signal = 0.0;
            for (size_t k = 0; k < expected.probes.size(); ++k)
            {
                const double d = actual.probes[k] - expected.probes[k];
                error += d * d;
                signal += expected.probes[k] * expected.probes[k];
            }
            if (signal > 1e-12)
            {
                const double db = error > 0.0 ? 10.0 * std::log10 (error / signal) : -400.0;
                EXPECT_LT (db, -80.0);
                if (db > worstDb)
                {
                    worstDb = db;
                    worstSlot = slot;
                }
            }
            else
            {
                EXPECT_LE (error, 1e-12) << "a silent stretch of the program became audible";
            }
        }
    }
    std::printf ("  worst probe error-to-signal %.1f dB (slot %d)\n", worstDb, worstSlot);
}
