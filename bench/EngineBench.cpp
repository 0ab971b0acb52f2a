// Speed of the engine against the plain reference, and the memory one instance holds.
// Prints only; nothing here is asserted.
#include "dsp/OstrelDelayEngine.h"
#include "dsp/StretchMath.h"
#include "reference/ReferenceEngine.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace
{

using Lines = std::array<DelayLineParameters, 8>;

// One benchmark case: eight line snapshots, the topology and the rate and block size the engine is
// driven at. Cases built with {} keep the default topology.
struct Scenario
{
    std::string name;
    Lines lines;
    OstrelDelayTopology topology;
    bool automated = false; // pan and low cut of every line change every block, so they always ramp
    double sampleRateHz = 48000.0;
    int blockSamples = 512;
};

// Eight enabled lines with distinct times from 22 to 327 ms. Feedback rises from 0.3 to 0.65, mod
// rate from 0.15 to 0.5 Hz and depth from 3 to 6.5 ms. Pans alternate between −0.6 and 0.6, both
// filter amounts are above zero and the tap is full.
Lines modulatedFilteredLines()
{
    const float times[] = {22, 29, 41, 53, 82, 107, 241, 327};
    Lines lines{};
    for (int i = 0; i < 8; ++i)
    {
        auto& l = lines[(size_t)i];
        l.enabled = true;
        l.timeMs = times[i];
        l.feedback = 0.3f + 0.05f * (float)i;
        l.level = 0.5f;
        l.pan = i % 2 == 0 ? -0.6f : 0.6f;
        l.modRateHz = 0.15f + 0.05f * (float)i;
        l.modDepthMs = 3.0f + 0.5f * (float)i;
        l.lowCut = 2.0f;
        l.highCut = 3.0f;
        l.wave = 0;
        l.tap = 1.0f;
    }
    return lines;
}

Scenario allLines()
{
    return {"(a) 8 lines, modulated, feedback, both filters", modulatedFilteredLines(), {}};
}

Scenario tapGroup()
{
    // All eight lines share a 1330 ms time and one group; their taps go 0.125, 0.25 … 1.0, with
    // modulation and both filters off.
    Scenario s{"(b) one group of 8 taps (1330 ms, fb 5 %)", modulatedFilteredLines(), {}};
    for (int i = 0; i < 8; ++i)
    {
        auto& l = s.lines[(size_t)i];
        l.timeMs = 1330.0f;
        l.feedback = 0.05f;
        l.tap = 0.125f * (float)(i + 1);
        l.modDepthMs = 0.0f;
        l.lowCut = 0.0f;
        l.highCut = 0.0f;
        // Every line gets the same group bounds, 0 to 7.
        s.topology.lines[(size_t)i].groupStart = 0;
        s.topology.lines[(size_t)i].groupEnd = 7;
    }
    return s;
}

Scenario serialChain()
{
    Scenario s{"(c) serial chain of 8 lines", modulatedFilteredLines(), {}};
    for (int i = 1; i < 8; ++i)
        s.topology.lines[(size_t)i].input = i - 1;
    return s;
}

Scenario automatedLines()
{
    Scenario s{"(e) as (a), pan and low cut automated per block", modulatedFilteredLines(), {}};
    s.automated = true;
    return s;
}

Scenario highRate()
{
    Scenario s{"(f) as (a) at 96 kHz", modulatedFilteredLines(), {}};
    s.sampleRateHz = 96000.0;
    return s;
}

Scenario smallBlocks()
{
    Scenario s{"(f) as (a) at block 32", modulatedFilteredLines(), {}};
    s.blockSamples = 32;
    return s;
}

Scenario allOff()
{
    Scenario s{"(d) all lines off", modulatedFilteredLines(), {}};
    for (auto& l : s.lines)
        l.enabled = false;
    return s;
}

struct Timing
{
    double wall = 1.0e9; // seconds of wall-clock time per second of audio (std::chrono)
    double cpu = 1.0e9;  // seconds of process CPU time per second of audio (std::clock)
};

// Best of several runs: the machine is shared, and the best run is the one least
// disturbed by other work.
template <typename Engine, typename Globals>
Timing timePerAudioSecond (const Scenario& s, const Globals& globals, double audioSeconds, int runs)
{
    const double sampleRateHz = s.sampleRateHz;
    const int blockSamples = s.blockSamples;
    // Rounded down to whole blocks. For example, 1.0 s at 48000 Hz with blocks of 512 gives 93
    // blocks, or 47616 samples. At 0.5 s this gives 46 blocks.
    const int total = (int)(audioSeconds * sampleRateHz) / blockSamples * blockSamples;
    // A fixed seed gives every run and every engine the same noise.
    std::mt19937 rng (5);
    std::uniform_real_distribution<float> dist (-0.5f, 0.5f);
    std::vector<float> noiseLeft ((size_t)total), noiseRight ((size_t)total);
    for (int i = 0; i < total; ++i)
    {
        noiseLeft[(size_t)i] = dist (rng);
        noiseRight[(size_t)i] = dist (rng);
    }
    std::vector<float> left ((size_t)blockSamples), right ((size_t)blockSamples);
    // The audio actually processed after rounding, so 47616 samples count as 0.992 s.
    const double seconds = (double)total / sampleRateHz;

    Timing best;
    for (int run = 0; run < runs; ++run)
    {
        // A fresh engine each run, prepared before the clocks start, so setup is not timed.
        Engine engine;
        engine.prepare (sampleRateHz);
        const auto wallStart = std::chrono::steady_clock::now();
        const auto cpuStart = std::clock();
        for (int start = 0; start < total; start += blockSamples)
        {
            // process works in place on left and right, so each block copies fresh noise in; the
            // copy is part of the timed work.
            std::copy_n (noiseLeft.data() + start, blockSamples, left.data());
            std::copy_n (noiseRight.data() + start, blockSamples, right.data());
            float* channels[] = {left.data(), right.data()};
            // A copy per block, so the automation never alters the scenario itself.
            auto lines = s.lines;
            if (s.automated)
            {
                const int block = start / blockSamples;
                for (auto& l : lines)
                {
                    // Pan sweeps from −1 to 0.99 over 200 blocks, and low cut from 2.0 to 2.99
                    // over 100 blocks. For example, block 150 gives pan 0.5 and low cut 2.5.
                    l.pan = -1.0f + 0.01f * (float)(block % 200);
                    l.lowCut = 2.0f + 0.01f * (float)(block % 100);
                }
            }
            engine.beginBlock (globals, lines, s.topology);
            engine.process (channels, 2, 2, 2, blockSamples);
        }
        const auto cpuEnd = std::clock();
        const auto wallEnd = std::chrono::steady_clock::now();
        // Timing starts at 1e9, so the first run always replaces it.
        best.wall =
            std::min (best.wall, std::chrono::duration<double> (wallEnd - wallStart).count() / seconds);
        best.cpu = std::min (best.cpu, (double)(cpuEnd - cpuStart) / CLOCKS_PER_SEC / seconds);
    }
    return best;
}
} // namespace

int main (int argc, char** argv)
{
    // "--fast-only" skips the reference and the baseline instruction set (handy under a profiler).
    const bool fastOnly = argc > 1 && std::string (argv[1]) == "--fast-only";
    // A second argument keeps only the cases whose name starts with it ("(a)").
    const std::string only = argc > 2 ? argv[2] : "";
    // Each instruction set's name is read by switching the choice, and the choice is left at the
    // best set for the engine runs.
    OstrelDsp::Stretch::useBaselineOnly (false);
    const std::string best = OstrelDsp::Stretch::activeInstructionSet();
    OstrelDsp::Stretch::useBaselineOnly (true);
    const std::string baseline = OstrelDsp::Stretch::activeInstructionSet();
    OstrelDsp::Stretch::useBaselineOnly (false);

    std::printf (
        "Ostrel Delay engine benchmark: stereo noise in, best of several runs; CPU time per second\n"
        "of audio (process CPU time) and realtime factor. 'engine' runs the stretch loops on the best\n"
        "instruction set of this processor (%s), 'baseline' on the one any x86-64 has (%s);\n"
        "'reference' is the plain formula-by-formula engine.\n\n",
        best.c_str(), baseline.c_str());
    std::printf ("%-48s | %-19s | %-19s | %-19s | %s\n", "", "engine", "baseline", "reference",
                 "engine faster than");
    std::printf ("%-48s | %8s %10s | %8s %10s | %8s %10s | %9s %9s\n",
                 "scenario (48 kHz, block 512 unless said)", "cpu ms/s", "x realtime", "cpu ms/s",
                 "x realtime", "cpu ms/s", "x realtime", "reference", "baseline");

    GlobalParameters globals;
    globals.mixPercent = 50.0f;
    // The reference engine takes its own form of the same globals.
    const auto referenceGlobals = Reference::toReference (globals);

    // Rounds over all cases, best of the rounds per case: a disturbance by other work on this
    // shared machine then spoils one round of every case instead of every run of one case.
    std::vector<Scenario> scenarios{allLines(),       tapGroup(), serialChain(), allOff(),
                                    automatedLines(), highRate(), smallBlocks()};
    // Keeps the cases whose name begins with only; an empty string keeps them all.
    scenarios.erase (std::remove_if (scenarios.begin(), scenarios.end(),
                                     [&only] (const Scenario& s) { return s.name.rfind (only, 0) != 0; }),
                     scenarios.end());
    const int rounds = fastOnly ? 6 : 5;
    std::vector<Timing> fast (scenarios.size()), scalar (scenarios.size()), reference (scenarios.size());
    auto keepBest = [] (Timing& best, const Timing& t)
    {
        best.cpu = std::min (best.cpu, t.cpu);
        best.wall = std::min (best.wall, t.wall);
    };
    for (int round = 0; round < rounds; ++round)
        for (size_t i = 0; i < scenarios.size(); ++i)
        {
            // Each round gives the engine 6 runs of 1 s and the baseline 3. The reference gets 2
            // runs of 0.5 s in only the first two rounds, 4 runs in all.
            keepBest (fast[i], timePerAudioSecond<OstrelDelayEngine> (scenarios[i], globals, 1.0, 6));
            if (fastOnly)
                continue;
            OstrelDsp::Stretch::useBaselineOnly (true);
            keepBest (scalar[i], timePerAudioSecond<OstrelDelayEngine> (scenarios[i], globals, 1.0, 3));
            // Switched back at once, so the next case's engine timing uses the best set.
            OstrelDsp::Stretch::useBaselineOnly (false);
            if (round < 2)
                keepBest (reference[i],
                          timePerAudioSecond<Reference::Engine> (scenarios[i], referenceGlobals, 0.5, 2));
        }

    // These stay 0 when (a) or (e) was filtered out, and the ratio line is then skipped.
    double steadyCpu = 0.0, automatedCpu = 0.0;
    for (size_t i = 0; i < scenarios.size(); ++i)
    {
        const auto& s = scenarios[i];
        if (s.name.rfind ("(a)", 0) == 0)
            steadyCpu = fast[i].cpu;
        if (s.name.rfind ("(e)", 0) == 0)
            automatedCpu = fast[i].cpu;
        if (fastOnly)
        {
            // The realtime factor is 1 / cpu: for example, 0.004 s per second is 4 ms/s and 250x.
            std::printf ("%-48s | %8.3f %9.0fx |\n", s.name.c_str(), fast[i].cpu * 1000.0, 1.0 / fast[i].cpu);
            continue;
        }
        // The last two columns divide the reference's and the baseline's CPU time by the engine's.
        std::printf ("%-48s | %8.3f %9.0fx | %8.3f %9.0fx | %8.3f %9.0fx | %8.1fx %8.2fx\n", s.name.c_str(),
                     fast[i].cpu * 1000.0, 1.0 / fast[i].cpu, scalar[i].cpu * 1000.0, 1.0 / scalar[i].cpu,
                     reference[i].cpu * 1000.0, 1.0 / reference[i].cpu, reference[i].cpu / fast[i].cpu,
                     scalar[i].cpu / fast[i].cpu);
    }
    if (steadyCpu > 0.0 && automatedCpu > 0.0)
        std::printf ("\nAutomated (e) against steady (a): %.2fx the CPU time\n", automatedCpu / steadyCpu);

    std::printf ("\nDelay memory held per instance:\n");
    // Each rate gets a freshly prepared engine, since the memory held depends on the rate.
    for (double rate : {44100.0, 48000.0, 96000.0, 192000.0})
    {
        OstrelDelayEngine engine;
        engine.prepare (rate);
        std::printf ("  %6.0f Hz: %10zu bytes (%6.2f MiB, 8 buffers of %d samples); whole engine %6.2f MiB\n",
                     rate, engine.getDelayMemoryBytes(),
                     (double)engine.getDelayMemoryBytes() / (1024.0 * 1024.0), engine.getLineBufferLength(),
                     (double)engine.getHeldMemoryBytes() / (1024.0 * 1024.0));
    }
    return 0;
}
