#pragma once

// What a sound designer wants to know about a program, measured from renders of a few
// probe signals (wet signal only). Plain C++ so the command-line tool and the tests
// judge programs with the same figures, and so the figures can be proven on synthetic
// signals whose answers are known.

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace OstrelAnalysis
{
struct Stereo
{
    std::vector<float> left, right;

    size_t size() const { return left.size(); }
};

// One probe through the program: the wet signal alone (left, right) and the peak of the
// whole output, direct signal included, which tells whether the soft limiter acted.
struct ProbeRender
{
    Stereo wet;
    double outputPeak = 0.0;
};

// A render's wet signal and output peak from the full render and the same render with the
// wet signal muted (Mix at 0), each given as left and right channels of n samples.
ProbeRender wetFromRenders (const float* fullLeft, const float* fullRight, const float* dryLeft,
                            const float* dryRight, size_t n);

// Renders a mono input (fed to both input channels) through a program with empty delay
// memory and returns exactly totalSamples of output.
using ProbeRenderer = std::function<ProbeRender (const std::vector<float>& input, size_t totalSamples)>;

struct Echo
{
    double timeMs = 0.0;
    double levelDb = 0.0; // the louder side, relative to the impulse (the sum of the samples at the peak)
    double leftDb = 0.0, rightDb = 0.0;
    char side = 'C'; // 'L', 'R', or 'C' when the sides are within 3 dB
};

struct RepeatPattern
{
    double periodMs = 0.0; // 0: no repeat found
    double decayDbPerRepeat = 0.0;
    // How much more the highs (3-8 kHz) lose per repeat than the lows (300-1200 Hz).
    double highLossDbPerRepeat = 0.0;
    int pairsMeasured = 0;
};

struct Modulation
{
    bool found = false;
    double echoMs = 0.0;  // the echo of the impulse response that was followed
    double tapMs = 0.0;   // mean delay of the tracked tap
    double depthMs = 0.0; // half the swing of the delay
    double cents = 0.0;   // largest pitch deviation the sweep causes
    double rateHz = 0.0;
    char side = 'C';
};

struct Decay
{
    std::optional<double> rt60Seconds; // when the decay reaches -25 dB inside the render
    // Spread (dB RMS) of the 20 ms energy envelope around a straight decay: a few dB for
    // a smooth tail, much more for a cluster of separate echoes.
    double roughnessDb = 0.0;
};

struct Report
{
    double sampleRate = 48000.0;
    std::vector<Echo> echoes;
    RepeatPattern repeat;
    std::vector<double> densityPerSecond; // reflections per second, per 50 ms window from 0
    Decay decay;
    std::vector<Modulation> modulation; // the strongest short tap (5-50 ms) and flanger tap (<= 10 ms)
    double combStrength = 0.0;          // at the strongest tap of 10 ms or less; about its feedback
    double correlation = 0.0;           // left against right, noise probe
    double steadyGainDb = -200.0;       // wet noise level against the input
    double worstSineGainDb = -200.0;    // wet gain of a held sine at the worst frequency (either side)
    double worstSineHz = 0.0;
    // Whether the tail is dense enough (500 reflections per second between 50 and 100 ms)
    // for a reverb time to describe it; RT60 of separate echoes is only their energy's decay.
    bool diffuse = false;
    double swellRiseMs = 0.0; // plucked note: from the first wet sound to (near) the loudest
    double outputPeak = 0.0;
    bool limiterEngaged = false;

    // Plot material: the impulse response and the wet plucked-note probe.
    Stereo impulseResponse;
    Stereo wetNote;
};

struct Options
{
    double sampleRate = 48000.0;
    double impulseSeconds = 4.0;
    double noiseSeconds = 6.0;
    double noteSeconds = 3.0;
};

// The limiter's threshold: output magnitudes above it are bent down.
constexpr double limiterThreshold = 1.5;
constexpr double densityWindowMs = 50.0;

// ---- The probes ------------------------------------------------------------------------
std::vector<float> impulseProbe (size_t length);
std::vector<float> noiseProbe (size_t length, unsigned seed = 1);
// A plucked string (Karplus-Strong, 196 Hz) held for two seconds.
std::vector<float> pluckedNoteProbe (size_t length, double sampleRate);
constexpr double impulseProbeLevel = 0.5; // impulses are rendered at this level and rescaled

// ---- The measures, each usable on its own -----------------------------------------------
// Echoes of an impulse response: local maxima at least 0.5 ms apart and no more than
// floorDb below the loudest, the loudest maxEchoes of them, in time order.
std::vector<Echo> findEchoes (const Stereo& ir, double sampleRate, double floorDb = -40.0,
                              size_t maxEchoes = 24);

// The shortest lag at which the echoes repeat with a steady level ratio, and what each
// repeat loses overall and in the highs.
RepeatPattern findRepeatPattern (const Stereo& ir, double sampleRate);

// Reflections per second in consecutive 50 ms windows: peaks of the two-channel envelope
// that stand alone over +-0.1 ms and lie within 30 dB of the window's loudest.
std::vector<double> echoDensity (const Stereo& ir, double sampleRate, double untilMs);

Decay measureDecay (const Stereo& ir, double sampleRate);

// Follows the delay of one tap (near tapMs, searched +-searchMs) through a noise probe by
// cross-correlating input and output in short windows.
Modulation trackTap (const std::vector<float>& input, const std::vector<float>& output, double sampleRate,
                     double tapMs, double searchMs);

// The real cepstrum of the impulse response at the given quefrency, doubled: about the
// feedback of a comb with that delay, near 0 without one.
double combStrength (const Stereo& ir, double sampleRate, double quefrencyMs);

// The largest gain of an impulse response over frequency: what a held sine at the worst
// frequency comes out at. The response is zero-padded to at least 2^18 samples.
struct SineGain
{
    double gain = 0.0;
    double hz = 0.0;
};
SineGain peakSineGain (const std::vector<float>& ir, double sampleRate);

double correlation (const Stereo& signal, size_t from);
// Time from the first sound (within 30 dB of the loudest 10 ms window) to the first
// window within 1 dB of the loudest.
double riseTimeMs (const Stereo& signal, double sampleRate);

// Everything, from renders of the impulse, noise and plucked-note probes.
Report analyse (const ProbeRenderer& render, const Options& options = {});

// Magnitude spectra (dB) of overlapping windows of a mono signal: frames x bins.
std::vector<std::vector<float>> spectrogram (const std::vector<float>& signal, size_t fftSize, size_t hop);

std::string formatText (const Report& report, const std::string& title);
std::string formatJson (const Report& report, const std::string& title);

double toDb (double gain);
} // namespace OstrelAnalysis
