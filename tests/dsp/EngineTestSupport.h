#pragma once

#include "dsp/OstrelDelayEngine.h"
#include "reference/ReferenceEngine.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace EngineTest
{
using Lines = std::array<DelayLineParameters, 8>;

inline constexpr double pi = 3.14159265358979323846;

// Every line switched off, unmodulated and unfiltered: tests switch on what they look at.
inline Lines silentLines()
{
    Lines lines{};
    for (auto& l : lines)
    {
        l.enabled = false;
        l.timeMs = 100.0f;
        l.level = 1.0f;
        l.modDepthMs = 0.0f;
        l.modRateHz = 0.5f;
    }
    return lines;
}

// Wet only, unity gains everywhere.
inline GlobalParameters wetOnly()
{
    GlobalParameters g;
    g.mixPercent = 100.0f;
    g.directLevelPercent = 0.0f;
    return g;
}

struct Stereo
{
    std::vector<float> left, right;
};

inline std::vector<float> noise (int numSamples, uint32_t seed, float amplitude = 0.5f)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> dist (-amplitude, amplitude);
    std::vector<float> v ((size_t)numSamples);
    for (auto& s : v)
        s = dist (rng);
    return v;
}

inline std::vector<float> impulse (int numSamples, float height = 1.0f)
{
    std::vector<float> v ((size_t)numSamples, 0.0f);
    v[0] = height;
    return v;
}

// Runs mono input through a stereo-out engine in blocks; the same settings every block.
template <typename EngineType, typename GlobalsType>
Stereo run (EngineType& engine, const GlobalsType& globals, const Lines& lines,
            const OstrelDelayTopology& topology, const std::vector<float>& input, int blockSize = 512)
{
    Stereo out;
    out.left = input;
    out.right = input;
    for (size_t start = 0; start < input.size(); start += (size_t)blockSize)
    {
        const int n = (int)std::min ((size_t)blockSize, input.size() - start);
        float* channels[] = {out.left.data() + start, out.right.data() + start};
        engine.beginBlock (globals, lines, topology);
        engine.process (channels, 2, 2, 2, n);
    }
    return out;
}

inline Stereo runFast (double sampleRate, const GlobalParameters& globals, const Lines& lines,
                       const OstrelDelayTopology& topology, const std::vector<float>& input,
                       int blockSize = 512)
{
    OstrelDelayEngine engine;
    engine.prepare (sampleRate);
    return run (engine, globals, lines, topology, input, blockSize);
}

// Gain of one line's contribution on each side after the wet stage at unity width,
// effect level and mix: the 0.45 wet scaling and the equal-power pan.
inline double panLeft (double pan)
{
    return pan < -1.0 ? 1.0 : std::cos ((pan + 1.0) * pi / 4.0);
}
inline double panRight (double pan)
{
    return pan < -1.0 ? 0.0 : std::sin ((pan + 1.0) * pi / 4.0);
}
inline constexpr double wetScale = 0.45;

// Delay in samples as the engine computes it (single precision).
inline float delaySamples (float ms, float sampleRate)
{
    return ms * 0.001f * sampleRate;
}

inline double energy (const std::vector<float>& v)
{
    double e = 0.0;
    for (float s : v)
        e += (double)s * s;
    return e;
}
} // namespace EngineTest
