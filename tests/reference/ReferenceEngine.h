/*
 * Declares a reference delay engine as plain state: eight Line slots and eight Group slots, each
 * with its own sample buffer, write index, modulation phase, filter states and a set of Ramp
 * values, plus one Ramp per global value. Judging by the declarations, a caller prepares with a
 * sample rate, hands over globals, the eight line parameter sets and a topology once per block
 * through beginBlock, and then calls process. processFrame maps one mono sample to a left and
 * right pair, and the per-line and per-group steps fill separate left and right outputs.
 */
#pragma once

#include "dsp/DelayLineParameters.h"
#include "dsp/OstrelDelayTopology.h"

#include <array>
#include <vector>

// A plain, sample-by-sample engine written straight from the behaviour rules, with no
// caching and per-sample sin/cos/pow/exp. It is slow on purpose: the fast engine is
// checked against it and the benchmark compares the two.
namespace Reference
{
// A value that moves from current towards target over a number of samples; setTarget, next and
// jumpTo are the only operations declared on it.
struct Ramp
{
    float current = 0.0f;
    float target = 0.0f;
    int remaining = 0;
    float step = 0.0f;
    int length = 0;

    void setTarget (float value);
    float next();
    void jumpTo (float value);
};

struct Line
{
    std::vector<float> buffer;
    double sampleRate = 44100.0;
    int writeIndex = 0;
    float phase = 0.0f;
    float startPhase = 0.0f;
    float lowState = 0.0f;
    float highState = 0.0f;
    bool active = true;
    bool snap = true;
    Ramp time, feedback, level, pan, rate, depth, lowCut, highCut, tap;
    bool reverse = false;
    int wave = 0;
};

// A group keeps one shared buffer, delay time, feedback and modulation, but level, pan, tap, on
// and reverse flags in arrays of eight, one entry per member line.
struct Group
{
    std::vector<float> buffer;
    double sampleRate = 44100.0;
    int writeIndex = 0;
    int start = -1;
    int end = -1;
    float phase = 0.0f;
    float startPhase = 0.0f;
    float lowState = 0.0f;
    float highState = 0.0f;
    bool snap = true;
    int wave = 0;
    std::array<bool, 8> memberOn{};
    std::array<bool, 8> memberReverse{};
    Ramp time, feedback, rate, depth, lowCut, highCut;
    std::array<Ramp, 8> level, pan, tap;
};

struct Globals
{
    float inputGainDb = 0.0f, mixPercent = 35.0f, outputGainDb = 0.0f, timeScalePercent = 100.0f,
          feedbackScalePercent = 100.0f, modDepthScalePercent = 100.0f, widthPercent = 100.0f,
          effectPercent = 100.0f, directPercent = 100.0f, directPanPercent = 0.0f;
};

// The same globals as the fast engine takes them.
inline Globals toReference (const GlobalParameters& g)
{
    // Every field of r is overwritten below, so the Globals defaults never reach the result; three
    // fields take values from differently named sources (stereo width, effect level and direct
    // level).
    Globals r;
    r.inputGainDb = g.inputGainDb;
    r.mixPercent = g.mixPercent;
    r.outputGainDb = g.outputGainDb;
    r.timeScalePercent = g.timeScalePercent;
    r.feedbackScalePercent = g.feedbackScalePercent;
    r.modDepthScalePercent = g.modDepthScalePercent;
    r.widthPercent = g.stereoWidthPercent;
    r.effectPercent = g.effectLevelPercent;
    r.directPercent = g.directLevelPercent;
    r.directPanPercent = g.directPanPercent;
    return r;
}

class Engine
{
  public:
    Engine();
    void prepare (double sampleRate);
    void reset();
    void beginBlock (const Globals& globals, const std::array<DelayLineParameters, 8>& lines,
                     const OstrelDelayTopology& topology);
    // Same channel rules as the product engine.
    void process (float* const* channels, int numChannels, int totalInputs, int totalOutputs, int numSamples);

  private:
    void processFrame (float x, float& outL, float& outR);
    float lineStep (int index, float x, float T, float F, float D, const float* syncedPhase, float& left,
                    float& right);
    void groupStep (int index, float x, float T, float F, float D, const std::array<float, 8>& synced,
                    const std::array<bool, 8>& isSynced, std::array<float, 8>& left,
                    std::array<float, 8>& right, std::array<float, 8>& send);
    void resetLine (int index);

    std::array<Line, 8> lines;
    std::array<Group, 8> groups;
    // Eight entries, the same count as the line and group arrays, kept between blocks.
    std::array<int, 8> previousStart{};
    bool seen = false;
    bool snapGlobals = true;
    double sampleRate = 44100.0;
    // Ten ramps, one for each of the ten float fields of Globals.
    std::array<Ramp, 10> globals;
    OstrelDelayTopology topology;
};
} // namespace Reference
