/*
 * Measures an audio processor's response from three probe renders: a unit-scaled impulse, seeded
 * white noise and a synthetic plucked note. A caller-supplied renderer turns each probe into a
 * ProbeRender, and analyse derives a Report from them. The impulse response yields the echoes,
 * repeat pattern, echo density, decay and worst sine gain. The noise render yields tap modulation,
 * stereo correlation and steady gain, and the note yields the swell rise time. findEchoes feeds
 * both findRepeatPattern and the choice of taps that trackTap follows, and every spectral helper
 * shares the one radix-2 fft. formatText and formatJson only read a finished Report.
 */
#include "SoundAnalysis.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <iomanip>
#include <numeric>
#include <random>
#include <sstream>

namespace OstrelAnalysis
{
namespace
{
constexpr double pi = 3.14159265358979323846;
// Below this an impulse response sample is silence (-140 dB).
constexpr double silence = 1.0e-7;

using Complex = std::complex<double>;

// Rounds a span in milliseconds to whole samples and clamps negative spans to zero; 0.5 ms at
// 48000 Hz gives 24 samples.
size_t samplesFor (double ms, double sampleRate)
{
    return (size_t)std::max (0.0, std::round (ms * 0.001 * sampleRate));
}

// Unlike samplesFor it does not round, so fractional positions such as centroids keep their
// precision.
double msFor (double samples, double sampleRate)
{
    return samples * 1000.0 / sampleRate;
}

// In-place radix-2 FFT; size must be a power of two.
void fft (std::vector<Complex>& data, bool inverse)
{
    // The first loop reorders the data into bit-reversed index order. j holds the bit reversal of
    // i and is advanced by adding one from the top bit down. Swapping only when i < j exchanges
    // each pair once: for n = 8, i = 1 pairs with 4 and i = 3 with 6.
    const size_t n = data.size();
    for (size_t i = 1, j = 0; i < n; ++i)
    {
        size_t bit = n >> 1;
        for (; (j & bit) != 0; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap (data[i], data[j]);
    }
    // Each pass combines butterflies of twice the previous length. The twiddle factor w is
    // advanced by multiplying by step rather than by a cos/sin per k. The forward transform turns
    // by negative angles.
    for (size_t length = 2; length <= n; length <<= 1)
    {
        const double angle = 2.0 * pi / (double)length * (inverse ? 1.0 : -1.0);
        const Complex step (std::cos (angle), std::sin (angle));
        for (size_t start = 0; start < n; start += length)
        {
            Complex w (1.0, 0.0);
            for (size_t k = 0; k < length / 2; ++k)
            {
                const Complex a = data[start + k];
                const Complex b = data[start + k + length / 2] * w;
                data[start + k] = a + b;
                data[start + k + length / 2] = a - b;
                w *= step;
            }
        }
    }
    // Scaling by 1/n makes a forward pass followed by an inverse pass return the input.
    if (inverse)
        for (auto& value : data)
            value /= (double)n;
}

// Smallest power of two not below n; both 0 and 1 give 1.
size_t nextPowerOfTwo (size_t n)
{
    size_t p = 1;
    while (p < n)
        p <<= 1;
    return p;
}

// Per sample, the louder channel's magnitude, so an echo on one side alone shows at its full
// level; findEchoes picks peaks from it.
std::vector<double> envelopeMax (const Stereo& s)
{
    std::vector<double> env (s.size());
    for (size_t i = 0; i < env.size(); ++i)
        env[i] = std::max (std::abs ((double)s.left[i]), std::abs ((double)s.right[i]));
    return env;
}

// The combined magnitude of both channels, sqrt(l² + r²); echoDensity counts peaks in it.
std::vector<double> envelopeEnergy (const Stereo& s)
{
    std::vector<double> env (s.size());
    for (size_t i = 0; i < env.size(); ++i)
        env[i] = std::sqrt ((double)s.left[i] * s.left[i] + (double)s.right[i] * s.right[i]);
    return env;
}

// Index n is a peak when nothing within `radius` before it reaches it and nothing after
// it exceeds it (so a plateau counts once).
bool isPeak (const std::vector<double>& env, size_t n, size_t radius)
{
    // The window is clipped at both ends. env must be non-empty, which every caller's loop over
    // env ensures.
    const size_t from = n >= radius ? n - radius : 0;
    const size_t to = std::min (env.size() - 1, n + radius);
    for (size_t m = from; m < n; ++m)
        if (env[m] >= env[n])
            return false;
    for (size_t m = n + 1; m <= to; ++m)
        if (env[m] > env[n])
            return false;
    return true;
}

// Takes a copy so it can sort; empty input gives 0, and an even count averages the middle two, so
// {1, 3, 5, 9} gives 4.
double median (std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort (values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 == 1 ? values[mid] : 0.5 * (values[mid - 1] + values[mid]);
}

// Sample standard deviation with an n − 1 divisor; fewer than two values give 0.
double standardDeviation (const std::vector<double>& values)
{
    if (values.size() < 2)
        return 0.0;
    const double mean = std::accumulate (values.begin(), values.end(), 0.0) / (double)values.size();
    double sum = 0.0;
    for (const double v : values)
        sum += (v - mean) * (v - mean);
    return std::sqrt (sum / (double)(values.size() - 1));
}

// Squared FFT magnitudes summed over both channels: total over every bin up to Nyquist, low over
// 300–1200 Hz, high over 3–8 kHz.
struct BandEnergies
{
    double total = 0.0, low = 0.0, high = 0.0;
};

// Energy of the impulse response around one echo, overall and in a low and a high band.
BandEnergies bandEnergies (const Stereo& ir, double sampleRate, double centreMs, double halfWidthMs)
{
    const size_t centre = samplesFor (centreMs, sampleRate);
    // The half-width is at least 2 samples. The window centre ± half is clipped to the response.
    const size_t half = std::max<size_t> (2, samplesFor (halfWidthMs, sampleRate));
    const size_t from = centre >= half ? centre - half : 0;
    const size_t to = std::min (ir.size(), centre + half + 1);
    // Zero-padding to at least 1024 points keeps several bins in each band even for a narrow
    // window. At 48 kHz a bin is 46.9 Hz, so 300–1200 Hz spans bins 7 to 25.
    const size_t fftSize = std::max<size_t> (1024, nextPowerOfTwo (to - from));

    BandEnergies energies;
    for (const auto* channel : {&ir.left, &ir.right})
    {
        std::vector<Complex> data (fftSize);
        for (size_t i = from; i < to; ++i)
            data[i - from] = (*channel)[i];
        fft (data, false);
        // Only bins 0..N/2 are summed, since for real input the upper half mirrors them.
        for (size_t bin = 0; bin <= fftSize / 2; ++bin)
        {
            const double hz = (double)bin * sampleRate / (double)fftSize;
            const double e = std::norm (data[bin]);
            energies.total += e;
            if (hz >= 300.0 && hz <= 1200.0)
                energies.low += e;
            if (hz >= 3000.0 && hz <= 8000.0)
                energies.high += e;
        }
    }
    return energies;
}

double ratioDb (double after, double before)
{
    // Both powers are floored at 1e-30, so an empty band gives a large finite ratio instead of
    // infinity or NaN.
    return 10.0 * std::log10 (std::max (after, 1.0e-30) / std::max (before, 1.0e-30));
}

double rms (const std::vector<float>& a, size_t from, size_t to)
{
    double sum = 0.0;
    for (size_t i = from; i < to; ++i)
        sum += (double)a[i] * a[i];
    // RMS over [from, to); an empty range divides by 1 and returns 0.
    return std::sqrt (sum / (double)std::max<size_t> (1, to - from));
}

// Picks the loudest echo timed within [fromMs, toMs], inclusive. On a level tie the earlier echo
// is kept. When nothing matches, found is false and the returned Echo is default-constructed.
Echo strongestEchoIn (const std::vector<Echo>& echoes, double fromMs, double toMs, bool& found)
{
    found = false;
    Echo best;
    for (const auto& echo : echoes)
        if (echo.timeMs >= fromMs && echo.timeMs <= toMs && (!found || echo.levelDb > best.levelDb))
        {
            best = echo;
            found = true;
        }
    return best;
}

std::string number (double value, int decimals)
{
    // Non-finite values print as the bare word null, which keeps the JSON parseable and also
    // appears as such in the text report.
    if (!std::isfinite (value))
        return "null";
    std::ostringstream out;
    out << std::fixed << std::setprecision (decimals) << value;
    return out.str();
}

std::string jsonString (const std::string& text)
{
    std::string out = "\"";
    for (const char c : text)
    {
        // Quotes and backslashes get a backslash. Control characters become a space rather than an
        // escape sequence.
        if (c == '"' || c == '\\')
            out += '\\';
        if ((unsigned char)c < 0x20)
        {
            out += ' ';
            continue;
        }
        out += c;
    }
    return out + "\"";
}
} // namespace

ProbeRender wetFromRenders (const float* fullLeft, const float* fullRight, const float* dryLeft,
                            const float* dryRight, size_t n)
{
    // wet is the full render minus the dry render, sample by sample, and all four arrays must hold
    // n samples. outputPeak is taken from the full render, so it reflects the actual output level
    // rather than the difference.
    ProbeRender result;
    result.wet.left.resize (n);
    result.wet.right.resize (n);
    for (size_t i = 0; i < n; ++i)
    {
        result.wet.left[i] = fullLeft[i] - dryLeft[i];
        result.wet.right[i] = fullRight[i] - dryRight[i];
        result.outputPeak =
            std::max ({result.outputPeak, (double)std::abs (fullLeft[i]), (double)std::abs (fullRight[i])});
    }
    return result;
}

double toDb (double gain)
{
    // Gains at or below 1e-10 map to −200 dB instead of minus infinity; 0.5 gives −6.02 dB.
    return gain > 1.0e-10 ? 20.0 * std::log10 (gain) : -200.0;
}

std::vector<float> impulseProbe (size_t length)
{
    // A single sample at impulseProbeLevel; analyse divides the wet output by the same level, so
    // the response reads relative to a unit impulse.
    std::vector<float> probe (length, 0.0f);
    if (length > 0)
        probe[0] = (float)impulseProbeLevel;
    return probe;
}

std::vector<float> noiseProbe (size_t length, unsigned seed)
{
    // White noise at about -17 dBFS RMS: loud enough to measure, far from the limiter.
    std::mt19937 generator (seed);
    // A uniform ±0.25 signal has RMS 0.25/√3 ≈ 0.144, which is −16.8 dB. The seed makes the noise
    // repeat exactly from run to run.
    std::uniform_real_distribution<float> uniform (-0.25f, 0.25f);
    std::vector<float> probe (length);
    for (auto& sample : probe)
        sample = uniform (generator);
    return probe;
}

std::vector<float> pluckedNoteProbe (size_t length, double sampleRate)
{
    // This is the delay loop of a plucked-string model, one cycle of 196 Hz long: at 48 kHz,
    // 48000/196 = 244.9 rounds to 245 samples. The fixed seed 7 gives the same note on every call.
    const size_t period = std::max<size_t> (2, (size_t)std::lround (sampleRate / 196.0));
    // The note is held for at most 2 s, and the rest of the probe stays silent.
    const size_t held = std::min (length, samplesFor (2000.0, sampleRate));
    std::mt19937 generator (7);
    std::uniform_real_distribution<float> uniform (-0.5f, 0.5f);
    std::vector<float> string (period);
    for (auto& s : string)
        s = uniform (generator);

    std::vector<float> probe (length, 0.0f);
    float previous = 0.0f;
    for (size_t i = 0; i < held; ++i)
    {
        const float current = string[i % period];
        probe[i] = current;
        // The averaging loop of a plucked string: highs die first, the note rings on.
        string[i % period] = 0.498f * (current + previous);
        previous = current;
    }
    // A short fade instead of a click where the note is damped.
    const size_t fade = std::min (held, samplesFor (20.0, sampleRate));
    // The last fade samples are ramped linearly from 1 down to 1/fade; 20 ms at 48 kHz is 960
    // samples. When held is 0, fade is 0 and nothing is ramped.
    for (size_t i = 0; i < fade; ++i)
        probe[held - fade + i] *= (float)(fade - i) / (float)fade;
    return probe;
}

std::vector<Echo> findEchoes (const Stereo& ir, double sampleRate, double floorDb, size_t maxEchoes)
{
    std::vector<Echo> echoes;
    const auto env = envelopeMax (ir);
    if (env.empty())
        return echoes;
    const double loudest = *std::max_element (env.begin(), env.end());
    // A response whose loudest sample is below silence reports no echoes.
    if (loudest < silence)
        return echoes;

    // The threshold is floorDb below the loudest sample but never under silence: floorDb −40 with
    // a loudest sample of 1.0 gives 0.01.
    const double threshold = std::max (loudest * std::pow (10.0, floorDb / 20.0), silence);
    // Peaks closer than this radius merge into the louder one; 0.5 ms is 24 samples at 48 kHz.
    const size_t radius = std::max<size_t> (1, samplesFor (0.5, sampleRate));

    for (size_t n = 0; n < env.size(); ++n)
    {
        if (env[n] < threshold || !isPeak (env, n, radius))
            continue;

        // A linearly interpolated delay spreads an echo over two samples: the centroid of
        // the three samples around the peak recovers its time, their sum its level.
        double weight = 0.0, moment = 0.0, left = 0.0, right = 0.0;
        // The three-sample span is clipped at the start and end of the response.
        for (size_t m = n > 0 ? n - 1 : 0; m <= std::min (env.size() - 1, n + 1); ++m)
        {
            weight += env[m];
            moment += env[m] * (double)m;
            left += ir.left[m];
            right += ir.right[m];
        }

        Echo echo;
        // Envelope values 0, 0.6 and 0.4 at samples 99, 100 and 101 give a centroid of (60 +
        // 40.4)/1.0 = 100.4 samples.
        echo.timeMs = msFor (moment / weight, sampleRate);
        // The channel levels come from signed sums, so the two same-polarity samples of a split
        // echo add back to its full gain.
        echo.leftDb = toDb (std::abs (left));
        echo.rightDb = toDb (std::abs (right));
        echo.levelDb = std::max (echo.leftDb, echo.rightDb);
        // 'L' or 'R' when one side is more than 3 dB louder, otherwise 'C'.
        echo.side = echo.leftDb - echo.rightDb > 3.0 ? 'L' : (echo.rightDb - echo.leftDb > 3.0 ? 'R' : 'C');
        echoes.push_back (echo);
    }

    // Keeps the maxEchoes loudest echoes, then returns them in time order.
    std::sort (echoes.begin(), echoes.end(),
               [] (const Echo& a, const Echo& b) { return a.levelDb > b.levelDb; });
    if (echoes.size() > maxEchoes)
        echoes.resize (maxEchoes);
    std::sort (echoes.begin(), echoes.end(),
               [] (const Echo& a, const Echo& b) { return a.timeMs < b.timeMs; });
    return echoes;
}

namespace
{
RepeatPattern findStereoRepeatPattern (const Stereo& ir, double sampleRate);
}

RepeatPattern findRepeatPattern (const Stereo& ir, double sampleRate)
{
    // Both sides together first; a program whose sides repeat at their own periods shows
    // its pattern on one side alone (the side with more repeats).
    auto pattern = findStereoRepeatPattern (ir, sampleRate);
    if (pattern.periodMs > 0.0)
        return pattern;
    for (const bool left : {true, false})
    {
        // Each pass copies the response and zeroes the other channel. A side's result replaces the
        // current one only with strictly more pairs, so the left side wins a tie. When neither
        // side finds a pattern, the empty stereo result is returned.
        Stereo side = ir;
        std::fill ((left ? side.right : side.left).begin(), (left ? side.right : side.left).end(), 0.0f);
        const auto sidePattern = findStereoRepeatPattern (side, sampleRate);
        if (sidePattern.pairsMeasured > pattern.pairsMeasured)
            pattern = sidePattern;
    }
    return pattern;
}

namespace
{
RepeatPattern findStereoRepeatPattern (const Stereo& ir, double sampleRate)
{
    constexpr double floorDb = -40.0;
    RepeatPattern pattern;
    // Only echoes within 40 dB of the loudest take part, 48 at most. Fewer than two echoes give no
    // lag to test.
    const auto echoes = findEchoes (ir, sampleRate, floorDb, 48);
    if (echoes.size() < 2)
        return pattern;

    const double loudest =
        std::max_element (echoes.begin(), echoes.end(),
                          [] (const Echo& a, const Echo& b) { return a.levelDb < b.levelDb; })
            ->levelDb;
    // In the same dB scale as the echo levels; used below to judge whether a missing repeat should
    // have been heard.
    const double floorLevel = loudest + floorDb;
    // The length of the response: a repeat expected beyond it cannot be checked.
    const double endMs = msFor ((double)ir.size(), sampleRate);

    std::vector<double> lags;
    // Every spacing of at least 0.5 ms between two echoes is a candidate lag. They are tried
    // shortest first, and the first lag that passes every test is returned, so the shortest
    // consistent lag wins over its multiples.
    for (size_t i = 0; i < echoes.size(); ++i)
        for (size_t j = i + 1; j < echoes.size(); ++j)
            if (echoes[j].timeMs - echoes[i].timeMs >= 0.5)
                lags.push_back (echoes[j].timeMs - echoes[i].timeMs);
    std::sort (lags.begin(), lags.end());

    struct Pair
    {
        size_t from, to;
    };

    for (const double lag : lags)
    {
        // Modulated lines do not repeat at exactly the same delay: allow 2 %.
        const double tolerance = std::max (0.3, 0.02 * lag);
        std::vector<Pair> pairs;
        std::vector<double> ratios;
        std::vector<size_t> unmatched;

        for (size_t i = 0; i < echoes.size(); ++i)
        {
            const double target = echoes[i].timeMs + lag;
            // An echo whose repeat would fall past the end is neither paired nor counted as
            // unmatched.
            if (target + tolerance >= endMs)
                continue;
            // Finds the later echo nearest the target within tolerance; best == echoes.size()
            // means none was found.
            size_t best = echoes.size();
            for (size_t k = i + 1; k < echoes.size(); ++k)
                if (std::abs (echoes[k].timeMs - target) <= tolerance &&
                    (best == echoes.size() ||
                     std::abs (echoes[k].timeMs - target) < std::abs (echoes[best].timeMs - target)))
                    best = k;
            if (best < echoes.size())
            {
                pairs.push_back ({i, best});
                // The change in level from an echo to its repeat, in dB; negative means the repeat
                // is quieter.
                ratios.push_back (echoes[best].levelDb - echoes[i].levelDb);
            }
            else
                unmatched.push_back (i);
        }

        if (pairs.size() < 2)
            continue;
        // A repeat never grows, and a feedback loop takes the same share every pass.
        if (*std::max_element (ratios.begin(), ratios.end()) > 0.5 || standardDeviation (ratios) > 2.0)
            continue;
        const double typical = median (ratios);
        size_t misses = 0;
        // An unmatched echo counts as a miss only when its expected repeat, lowered by the typical
        // ratio, would still be 3 dB above the floor. The lag fails when misses exceed half the
        // pairs, so 4 pairs tolerate 2 misses.
        for (const size_t i : unmatched)
            if (echoes[i].levelDb + typical > floorLevel + 3.0)
                ++misses;
        if (misses * 2 > pairs.size())
            continue;

        std::vector<double> spacings, overall, highLoss;
        for (const auto& pair : pairs)
        {
            // The measured spacing, not the candidate lag, so the period follows the actual echo
            // times.
            spacings.push_back (echoes[pair.to].timeMs - echoes[pair.from].timeMs);
            // Measure each echo over a span that leaves its neighbours out.
            double gap = 3.0;
            for (const size_t index : {pair.from, pair.to})
                for (size_t k = 0; k < echoes.size(); ++k)
                    if (k != index)
                        gap = std::min (gap, 0.45 * std::abs (echoes[k].timeMs - echoes[index].timeMs));
            // Each window's half-width is capped at 3 ms and at 45 % of the distance from either
            // echo of the pair to its nearest other echo, but is never below 0.25 ms. A neighbour
            // 2 ms away gives 0.9 ms.
            gap = std::max (gap, 0.25);
            const auto before = bandEnergies (ir, sampleRate, echoes[pair.from].timeMs, gap);
            const auto after = bandEnergies (ir, sampleRate, echoes[pair.to].timeMs, gap);
            overall.push_back (ratioDb (after.total, before.total));
            // This is how much more the 3–8 kHz band drops than the 300–1200 Hz band. If lows fall
            // 2 dB and highs 5 dB, it is −2 − (−5) = +3, so a positive value means each repeat
            // gets darker.
            highLoss.push_back (ratioDb (after.low, before.low) - ratioDb (after.high, before.high));
        }

        // Medians keep one disturbed pair from shifting the result.
        pattern.periodMs = median (spacings);
        pattern.decayDbPerRepeat = median (overall);
        pattern.highLossDbPerRepeat = median (highLoss);
        pattern.pairsMeasured = (int)pairs.size();
        return pattern;
    }
    return pattern;
}
} // namespace

std::vector<double> echoDensity (const Stereo& ir, double sampleRate, double untilMs)
{
    const auto env = envelopeEnergy (ir);
    // The peak radius is 0.1 ms. Candidates must reach −30 dB (0.0316) of their own window's
    // loudest value. Trailing samples that do not fill a whole window before untilMs are dropped.
    const size_t window = std::max<size_t> (1, samplesFor (densityWindowMs, sampleRate));
    const size_t radius = std::max<size_t> (1, samplesFor (0.1, sampleRate));
    const size_t end = std::min (env.size(), samplesFor (untilMs, sampleRate));
    const double relativeFloor = std::pow (10.0, -30.0 / 20.0);

    std::vector<double> density;
    for (size_t start = 0; start + window <= end; start += window)
    {
        const double loudest =
            *std::max_element (env.begin() + (long)start, env.begin() + (long)(start + window));
        size_t count = 0;
        // A window quieter than silence reports 0. The peak test looks past the window's edges, so
        // a sample at a border is judged against its true neighbours.
        if (loudest >= silence)
            for (size_t n = start; n < start + window; ++n)
                if (env[n] >= loudest * relativeFloor && isPeak (env, n, radius))
                    ++count;
        // Scales the count to peaks per second: 5 peaks in a 50 ms window would give 100.
        density.push_back ((double)count * 1000.0 / densityWindowMs);
    }
    return density;
}

Decay measureDecay (const Stereo& ir, double sampleRate)
{
    Decay decay;
    const size_t n = ir.size();
    if (n == 0)
        return decay;

    std::vector<double> energy (n);
    for (size_t i = 0; i < n; ++i)
        energy[i] = (double)ir.left[i] * ir.left[i] + (double)ir.right[i] * ir.right[i];

    // Schroeder's backward integration: the energy still to come, in dB.
    std::vector<double> remaining (n + 1, 0.0);
    // remaining[i] is the energy from sample i to the end, and remaining[n] is 0.
    for (size_t i = n; i-- > 0;)
        remaining[i] = remaining[i + 1] + energy[i];
    // A total below silence² (1e-14) leaves the decay at its default, with no RT60 and no
    // roughness.
    if (remaining[0] < silence * silence)
        return decay;

    // Returns the first sample at which the energy still to come has fallen db below the total, or
    // n when it never does.
    auto firstBelow = [&] (double db) -> size_t
    {
        const double limit = remaining[0] * std::pow (10.0, db / 10.0);
        for (size_t i = 0; i < n; ++i)
            if (remaining[i] <= limit)
                return i;
        return n;
    };
    const size_t at5 = firstBelow (-5.0), at25 = firstBelow (-25.0), at35 = firstBelow (-35.0);

    if (at25 < n)
    {
        // Fit over -5..-35 dB when the decay gets there, else over -5..-25 dB.
        const size_t fitEnd = at35 < n ? at35 : at25;
        // The fit samples the curve once per millisecond from the −5 dB point to fitEnd.
        const size_t step = std::max<size_t> (1, samplesFor (1.0, sampleRate));
        double sx = 0, sy = 0, sxx = 0, sxy = 0, count = 0;
        for (size_t i = at5; i <= fitEnd; i += step)
        {
            const double x = (double)i / sampleRate;
            const double y = 10.0 * std::log10 (remaining[i] / remaining[0]);
            sx += x, sy += y, sxx += x * x, sxy += x * y, count += 1;
        }
        const double denominator = count * sxx - sx * sx;
        // The fit needs at least three points and a falling slope, otherwise rt60Seconds stays
        // unset. A slope of −30 dB/s gives 60/30 = 2 s.
        if (count >= 3 && denominator > 0.0)
        {
            const double slope = (count * sxy - sx * sy) / denominator;
            if (slope < 0.0)
                decay.rt60Seconds = -60.0 / slope;
        }
    }

    // The 20 ms energy envelope from its loudest window until the decay has lost 25 dB,
    // against the straight line through it.
    const size_t window = std::max<size_t> (1, samplesFor (20.0, sampleRate));
    std::vector<double> levels;
    for (size_t start = 0; start + window <= n; start += window)
        levels.push_back (
            std::accumulate (energy.begin() + (long)start, energy.begin() + (long)(start + window), 0.0));
    if (levels.empty())
        return decay;
    const size_t peak = (size_t)(std::max_element (levels.begin(), levels.end()) - levels.begin());
    // The fit runs from the loudest window to the window holding the −25 dB point, or the last
    // window when the decay never gets there, and never ends before the peak. With 960-sample
    // windows, a −25 dB point at sample 24000 gives window 25.
    const size_t last = std::min (levels.size() - 1, std::max (peak, std::min (at25, n - 1) / window));
    const double top = levels[peak];
    std::vector<double> xs, ys;
    for (size_t w = peak; w <= last; ++w)
    {
        xs.push_back ((double)w);
        ys.push_back (10.0 * std::log10 (std::max (levels[w], top * 1.0e-6) / top)); // floor -60 dB
    }
    if (xs.size() >= 3)
    {
        const double count = (double)xs.size();
        const double mx = std::accumulate (xs.begin(), xs.end(), 0.0) / count;
        const double my = std::accumulate (ys.begin(), ys.end(), 0.0) / count;
        double sxy = 0, sxx = 0;
        for (size_t i = 0; i < xs.size(); ++i)
            sxy += (xs[i] - mx) * (ys[i] - my), sxx += (xs[i] - mx) * (xs[i] - mx);
        const double slope = sxx > 0 ? sxy / sxx : 0.0;
        double residual = 0.0;
        for (size_t i = 0; i < xs.size(); ++i)
        {
            const double r = ys[i] - (my + slope * (xs[i] - mx));
            residual += r * r;
        }
        // This is the RMS distance of the window levels from their least-squares line in dB. A
        // purely exponential decay scores 0, and the more the levels jump around the line, the
        // larger it gets.
        decay.roughnessDb = std::sqrt (residual / count);
    }
    return decay;
}

Modulation trackTap (const std::vector<float>& input, const std::vector<float>& output, double sampleRate,
                     double tapMs, double searchMs)
{
    Modulation modulation;
    modulation.tapMs = tapMs;
    const size_t length = std::min (input.size(), output.size());
    // The window is at least 64 samples, 514 at 48 kHz, and the hop is half of that.
    const size_t window = std::max<size_t> (64, samplesFor (10.7, sampleRate));
    const size_t hop = window / 2;
    // The lag search spans tapMs ± searchMs. It never goes below 1 sample and always holds at
    // least three lags.
    const size_t lagLow = std::max<size_t> (1, samplesFor (std::max (0.0, tapMs - searchMs), sampleRate));
    const size_t lagHigh = std::max (lagLow + 2, samplesFor (tapMs + searchMs, sampleRate));
    const double hopSeconds = (double)hop / sampleRate;

    std::vector<double> track;
    size_t valid = 0, windows = 0;
    // Allocated once and refilled for every window.
    std::vector<double> correlations (lagHigh - lagLow + 1);
    // The first 50 ms are skipped: the lines start with empty memory.
    for (size_t start = std::max (lagHigh, samplesFor (50.0, sampleRate)); start + window <= length;
         start += hop)
    {
        ++windows;
        // start never falls below lagHigh, so input indices start + i − lag cannot go negative.
        double outEnergy = 0.0, inEnergy = 0.0;
        for (size_t i = 0; i < window; ++i)
        {
            outEnergy += (double)output[start + i] * output[start + i];
            // The input energy is measured at lagLow only and is used to normalise whichever lag
            // wins.
            inEnergy += (double)input[start + i - lagLow] * input[start + i - lagLow];
        }
        for (size_t lag = lagLow; lag <= lagHigh; ++lag)
        {
            double sum = 0.0;
            const float* out = output.data() + start;
            const float* in = input.data() + start - lag;
            for (size_t i = 0; i < window; ++i)
                sum += (double)out[i] * in[i];
            // The magnitude is taken, so an inverted tap correlates as strongly as an upright one.
            correlations[lag - lagLow] = std::abs (sum);
        }
        // Several taps may sweep through the search range at similar strength. The first
        // window takes the peak nearest the tap among those within 70 % of the strongest;
        // later ones the strongest within a step of where the tap was, since a delay
        // cannot jump (the step allows a sweep of about 95 cents).
        size_t best = 0;
        if (track.empty())
        {
            const double strongest = *std::max_element (correlations.begin(), correlations.end());
            const double expected = tapMs * 0.001 * sampleRate - (double)lagLow;
            double bestDistance = 1.0e30;
            for (size_t k = 0; k < correlations.size(); ++k)
            {
                // A plateau counts at its last index.
                const bool localPeak =
                    (k == 0 || correlations[k] >= correlations[k - 1]) &&
                    (k + 1 == correlations.size() || correlations[k] > correlations[k + 1]);
                // When no local peak qualifies, best stays 0.
                if (localPeak && correlations[k] >= 0.7 * strongest &&
                    std::abs ((double)k - expected) < bestDistance)
                {
                    best = k;
                    bestDistance = std::abs ((double)k - expected);
                }
            }
        }
        else
        {
            const double previous = track.back() * 0.001 * sampleRate - (double)lagLow;
            // Converted to lag indices, this is 0.3 ms per 5.35 ms of hop. At 48 kHz with a
            // 257-sample hop it gives 14.4 × 257/256.8 ≈ 14.4 samples either side of the previous
            // lag.
            const double step = 0.3 * 0.001 * sampleRate * (double)hop / (0.00535 * sampleRate);
            const auto from =
                (size_t)std::clamp (std::floor (previous - step), 0.0, (double)correlations.size() - 1);
            const auto to =
                (size_t)std::clamp (std::ceil (previous + step), 0.0, (double)correlations.size() - 1);
            best = from;
            for (size_t k = from; k <= to; ++k)
                if (correlations[k] > correlations[best])
                    best = k;
        }
        const double normalised = correlations[best] / std::sqrt (std::max (outEnergy * inEnergy, 1.0e-30));
        // A rejected window still counts in windows but adds no point. While the track is empty,
        // the next window again uses the first-window rule.
        if (normalised < 0.05)
            continue;
        // A linearly interpolated delay correlates with white noise over two lags in the
        // proportions of its fraction: the centroid of the three lags around the peak
        // finds the fraction without the bias of a parabola.
        double offset = 0.0;
        if (best > 0 && best + 1 < correlations.size())
        {
            const double a = correlations[best - 1], b = correlations[best], c = correlations[best + 1];
            // With a = 0, b = 0.7 and c = 0.3, the offset is +0.3 lag samples.
            offset = (c - a) / (a + b + c);
        }
        track.push_back (msFor ((double)(lagLow + best) + offset, sampleRate));
        ++valid;
    }

    // At least 60 % of windows must give a point, and there must be at least 8 points; 20 windows
    // need 12. Otherwise found stays false.
    if (windows == 0 || valid * 10 < windows * 6 || track.size() < 8)
        return modulation;

    // Centred mean over 2·(length/2) + 1 points. The result drops length/2 points at each end.
    auto movingAverage = [&track] (size_t length)
    {
        std::vector<double> averaged;
        const size_t half = length / 2;
        for (size_t i = half; i + half < track.size(); ++i)
            averaged.push_back (std::accumulate (track.begin() + (long)(i - half),
                                                 track.begin() + (long)(i + half + 1), 0.0) /
                                (double)(2 * half + 1));
        return averaged;
    };

    // Rate from the crossings of the mean, with hysteresis against estimation noise.
    auto crossingRate = [hopSeconds] (const std::vector<double>& sweep, double centre, double hysteresis)
    {
        // state remembers the last side beyond the hysteresis band, so a crossing counts only
        // after the sweep passes fully from one side to the other.
        int state = 0, crossings = 0;
        double firstCrossing = 0.0, lastCrossing = 0.0;
        for (size_t i = 0; i < sweep.size(); ++i)
        {
            const double deviation = sweep[i] - centre;
            const int now = deviation > hysteresis ? 1 : (deviation < -hysteresis ? -1 : 0);
            if (now != 0 && now != state)
            {
                if (state != 0)
                {
                    const double t = (double)i * hopSeconds;
                    if (crossings == 0)
                        firstCrossing = t;
                    lastCrossing = t;
                    ++crossings;
                }
                state = now;
            }
        }
        // Crossings at 0, 0.5 and 1.0 s give 0.5 × 2/1.0 = 1 Hz. Fewer than three crossings give
        // 0.
        return crossings >= 3 && lastCrossing > firstCrossing
                   ? 0.5 * (crossings - 1) / (lastCrossing - firstCrossing)
                   : 0.0;
    };

    // A first look over three windows finds the rate; the sweep is then averaged over an
    // eighth of its cycle (about 3 % off a sine's slope), or over 110 ms when too slow to
    // show whole cycles, which calms the estimates of band-limited voices.
    const auto rough = movingAverage (3);
    if (rough.size() < 4)
        return modulation;
    const auto [roughLow, roughHigh] = std::minmax_element (rough.begin(), rough.end());
    const double roughCentre = std::accumulate (rough.begin(), rough.end(), 0.0) / (double)rough.size();
    // The hysteresis is 15 % of the rough track's peak-to-peak range.
    const double firstRate = crossingRate (rough, roughCentre, 0.15 * (*roughHigh - *roughLow));
    size_t span = 21;
    if (firstRate > 0.0)
        span = std::clamp<size_t> ((size_t)std::lround (1.0 / (firstRate * hopSeconds * 8.0)), 3, 21);
    auto smooth = movingAverage (span | 1);
    // Falls back to the rough track when heavier smoothing leaves fewer than four points.
    if (smooth.size() < 4)
        smooth = rough;

    const auto [low, high] = std::minmax_element (smooth.begin(), smooth.end());
    modulation.found = true;
    modulation.tapMs = std::accumulate (smooth.begin(), smooth.end(), 0.0) / (double)smooth.size();
    // The reported tap is the mean delay, and the depth is half the smoothed peak-to-peak swing.
    modulation.depthMs = 0.5 * (*high - *low);

    // A delay that grows by s ms per ms lowers the pitch by the ratio 1 - s. The steepest
    // slope is taken at the 95th percentile, which a sine sweep reaches within 0.3 % and
    // single noisy estimates do not move.
    std::vector<double> slopes;
    for (size_t i = 1; i + 1 < smooth.size(); ++i)
        slopes.push_back ((smooth[i + 1] - smooth[i - 1]) * 0.001 / (2.0 * hopSeconds));
    std::vector<double> magnitudes;
    for (const double slope : slopes)
        magnitudes.push_back (std::abs (slope));
    std::sort (magnitudes.begin(), magnitudes.end());
    // With 41 slopes the index is 0.95 × 40 = 38.
    const double steepestMagnitude = magnitudes[(size_t)(0.95 * (double)(magnitudes.size() - 1))];
    // The pitch falls further for a lengthening delay than it rises for a shortening one.
    double lengthening = 0.0;
    for (const double slope : slopes)
        lengthening = std::max (lengthening, slope);
    // The slope counts as lengthening when the largest positive slope reaches 90 % of the
    // percentile magnitude; otherwise it is taken as shortening.
    const double steepest = lengthening >= steepestMagnitude * 0.9 ? steepestMagnitude : -steepestMagnitude;
    // A slope of 0.001 gives 1200·log2(0.999) ≈ −1.73, so 1.73 cents. The 1e-6 floor keeps the
    // logarithm finite.
    modulation.cents = std::abs (1200.0 * std::log2 (std::max (1.0e-6, 1.0 - steepest)));

    // When fewer than two whole half-cycles fit, the rate of a sine sweep with this slope.
    modulation.rateHz = crossingRate (smooth, modulation.tapMs, 0.3 * modulation.depthMs);
    if (modulation.rateHz == 0.0 && modulation.depthMs > 0.0)
        modulation.rateHz = std::abs (steepest) * 1000.0 / (2.0 * pi * modulation.depthMs);
    return modulation;
}

double combStrength (const Stereo& ir, double sampleRate, double quefrencyMs)
{
    const size_t length = std::min<size_t> (ir.size(), 16384);
    const size_t quefrency = samplesFor (quefrencyMs, sampleRate);
    // The response is cut to 16384 samples at most. The searched quefrencies must stay well inside
    // the first half of the cepstrum.
    if (length < 16 || quefrency < 1 || quefrency + 4 >= length / 2)
        return 0.0;
    const size_t fftSize = nextPowerOfTwo (length);
    double strongest = 0.0;
    for (const auto* channel : {&ir.left, &ir.right})
    {
        std::vector<Complex> data (fftSize);
        for (size_t i = 0; i < length; ++i)
            data[i] = (*channel)[i];
        fft (data, false);
        double loudest = 0.0;
        for (const auto& value : data)
            loudest = std::max (loudest, std::abs (value));
        if (loudest < silence)
            continue;
        // This is a real cepstrum: the log magnitude, floored 100 dB below the loudest bin,
        // transformed back. A delay of q samples shows as a peak at index q.
        for (auto& value : data)
            value = std::log (std::max (std::abs (value), loudest * 1.0e-5));
        fft (data, true);
        // A swept delay moves a little while the response is taken.
        for (size_t q = quefrency - std::min<size_t> (quefrency, 3); q <= quefrency + 3; ++q)
            strongest = std::max (strongest, 2.0 * data[q].real());
    }
    return strongest;
}

SineGain peakSineGain (const std::vector<float>& ir, double sampleRate)
{
    // Zero-padding to at least 2^18 points gives bins of 0.18 Hz at 48 kHz, so a narrow resonance
    // is not missed.
    std::vector<Complex> data (std::max<size_t> (size_t{1} << 18, nextPowerOfTwo (ir.size())));
    for (size_t i = 0; i < ir.size(); ++i)
        data[i] = ir[i];
    fft (data, false);
    SineGain peak;
    // The frequency response's largest magnitude up to Nyquist: the gain a held sine at that
    // frequency would see.
    for (size_t bin = 0; bin <= data.size() / 2; ++bin)
        if (std::abs (data[bin]) > peak.gain)
        {
            peak.gain = std::abs (data[bin]);
            peak.hz = (double)bin * sampleRate / (double)data.size();
        }
    return peak;
}

double correlation (const Stereo& signal, size_t from)
{
    double sl = 0, sr = 0, sll = 0, srr = 0, slr = 0, count = 0;
    for (size_t i = from; i < signal.size(); ++i)
    {
        const double l = signal.left[i], r = signal.right[i];
        sl += l, sr += r, sll += l * l, srr += r * r, slr += l * r, count += 1;
    }
    // Pearson correlation of the samples from `from` to the end. Fewer than two samples, or a
    // channel with no variance, gives 0.
    if (count < 2)
        return 0.0;
    const double covariance = slr - sl * sr / count;
    const double varianceL = sll - sl * sl / count, varianceR = srr - sr * sr / count;
    if (varianceL <= 1.0e-20 || varianceR <= 1.0e-20)
        return 0.0;
    return covariance / std::sqrt (varianceL * varianceR);
}

double riseTimeMs (const Stereo& signal, double sampleRate)
{
    const size_t window = std::max<size_t> (1, samplesFor (10.0, sampleRate));
    std::vector<double> levels;
    for (size_t start = 0; start + window <= signal.size(); start += window)
    {
        double sum = 0.0;
        for (size_t i = start; i < start + window; ++i)
            sum += (double)signal.left[i] * signal.left[i] + (double)signal.right[i] * signal.right[i];
        // RMS over both channels in 10 ms windows.
        levels.push_back (std::sqrt (sum / (2.0 * (double)window)));
    }
    if (levels.empty())
        return 0.0;
    const size_t peak = (size_t)(std::max_element (levels.begin(), levels.end()) - levels.begin());
    if (levels[peak] < silence)
        return 0.0;
    const double threshold = levels[peak] * std::pow (10.0, -30.0 / 20.0);
    size_t onset = 0;
    // Both scans stop at the loudest window at the latest, since it passes both tests. Onset in
    // window 2 and top in window 9 give 70 ms.
    while (levels[onset] < threshold)
        ++onset;
    // A held note is as loud in many windows: the rise ends at the first within 1 dB.
    size_t top = onset;
    while (levels[top] < levels[peak] * std::pow (10.0, -1.0 / 20.0))
        ++top;
    return (double)(top - onset) * msFor ((double)window, sampleRate);
}

Report analyse (const ProbeRenderer& render, const Options& options)
{
    Report report;
    const double rate = options.sampleRate;
    report.sampleRate = rate;

    const size_t impulseLength = samplesFor (options.impulseSeconds * 1000.0, rate);
    auto impulse = render (impulseProbe (impulseLength), impulseLength);
    for (auto* channel : {&impulse.wet.left, &impulse.wet.right})
        for (auto& sample : *channel)
            sample = (float)(sample / impulseProbeLevel);
    report.impulseResponse = impulse.wet;

    const size_t noiseLength = samplesFor (options.noiseSeconds * 1000.0, rate);
    // The noise itself is kept, because trackTap correlates it against the wet output.
    const auto noise = noiseProbe (noiseLength);
    const auto noiseRender = render (noise, noiseLength);

    const size_t noteLength = samplesFor (options.noteSeconds * 1000.0, rate);
    const auto noteRender = render (pluckedNoteProbe (noteLength, rate), noteLength);
    report.wetNote = noteRender.wet;

    const auto& ir = report.impulseResponse;
    report.echoes = findEchoes (ir, rate);
    report.repeat = findRepeatPattern (ir, rate);
    report.densityPerSecond = echoDensity (ir, rate, 500.0);
    report.decay = measureDecay (ir, rate);
    // Diffuse means the second 50 ms density window holds at least 500 peaks per second; the first
    // window is not considered.
    report.diffuse = report.densityPerSecond.size() > 1 && report.densityPerSecond[1] >= 500.0;
    for (const auto* channel : {&ir.left, &ir.right})
    {
        const auto sine = peakSineGain (*channel, rate);
        // The louder channel's peak sine gain replaces the report's value only when it is higher.
        if (toDb (sine.gain) > report.worstSineGainDb)
        {
            report.worstSineGainDb = toDb (sine.gain);
            report.worstSineHz = sine.hz;
        }
    }

    // The taps that carry modulation: the strongest chorus-range tap and the strongest
    // flanger-range tap, each followed on the side where it is louder.
    double trackedEchoMs = -1.0;
    // The two ranges overlap at 5–10 ms, so both passes can pick the same echo.
    for (const auto& [fromMs, toMs] : {std::pair{5.0, 50.0}, std::pair{0.5, 10.0}})
    {
        bool found = false;
        const auto tap = strongestEchoIn (report.echoes, fromMs, toMs, found);
        if (!found)
            continue;
        // A repeat of the tap just tracked (within 0.05 ms) is still tracked, but not stored a
        // second time.
        const bool duplicate = !report.modulation.empty() && std::abs (trackedEchoMs - tap.timeMs) < 0.05;
        trackedEchoMs = tap.timeMs;
        // Search up to halfway to the next echo heard on the tracked side (within 20 dB of
        // the tap), so the track stays on this tap.
        const bool useLeft = tap.leftDb >= tap.rightDb;
        const double tapLevel = useLeft ? tap.leftDb : tap.rightDb;
        // The range is capped at 10 ms and at 90 % of the tap time, so the search never reaches
        // zero delay. It is then narrowed to 45 % of the distance to any other echo within 20 dB
        // on the tracked side, but never below 0.3 ms. A tap at 20 ms with such a neighbour at 24
        // ms searches ±1.8 ms.
        double search = std::min (10.0, 0.9 * tap.timeMs);
        for (const auto& other : report.echoes)
            if (std::abs (other.timeMs - tap.timeMs) > 0.05 &&
                (useLeft ? other.leftDb : other.rightDb) > tapLevel - 20.0)
                search = std::min (search, 0.45 * std::abs (other.timeMs - tap.timeMs));
        search = std::max (search, 0.3);
        auto m = trackTap (noise, useLeft ? noiseRender.wet.left : noiseRender.wet.right, rate, tap.timeMs,
                           search);
        m.side = useLeft ? 'L' : 'R';
        m.echoMs = tap.timeMs;
        // An untraceable tap reports its echo time.
        if (!m.found)
            m.tapMs = tap.timeMs;
        if (!duplicate)
            report.modulation.push_back (m);
    }

    bool shortTap = false;
    const auto flanger = strongestEchoIn (report.echoes, 0.5, 10.0, shortTap);
    // Without a 0.5–10 ms echo, combStrength keeps its default.
    if (shortTap)
        report.combStrength = combStrength (ir, rate, flanger.timeMs);

    // The first 500 ms are skipped so the delay lines are already filled. If the noise is shorter
    // than that, both RMS values are 0 and the floors below apply.
    const size_t settled = std::min (noiseLength, samplesFor (500.0, rate));
    report.correlation = correlation (noiseRender.wet, settled);
    const double wetLevel =
        std::sqrt (0.5 * (std::pow (rms (noiseRender.wet.left, settled, noiseLength), 2.0) +
                          std::pow (rms (noiseRender.wet.right, settled, noiseLength), 2.0)));
    // The wet level is the RMS of both channels' mean power, compared with the noise probe's RMS
    // over the same span.
    report.steadyGainDb = toDb (wetLevel / std::max (rms (noise, settled, noiseLength), 1.0e-12));
    report.swellRiseMs = riseTimeMs (noteRender.wet, rate);
    report.outputPeak = std::max ({impulse.outputPeak, noiseRender.outputPeak, noteRender.outputPeak});
    // The limiter counts as engaged when any of the three full renders peaked above
    // limiterThreshold.
    report.limiterEngaged = report.outputPeak > limiterThreshold;
    return report;
}

std::vector<std::vector<float>> spectrogram (const std::vector<float>& signal, size_t fftSize, size_t hop)
{
    std::vector<std::vector<float>> frames;
    if (fftSize < 2 || hop < 1)
        return frames;
    std::vector<double> window (fftSize);
    // Hann window.
    for (size_t i = 0; i < fftSize; ++i)
        window[i] = 0.5 - 0.5 * std::cos (2.0 * pi * (double)i / (double)fftSize);
    // A trailing partial frame is dropped. fftSize below 2 or a zero hop gives no frames.
    for (size_t start = 0; start + fftSize <= signal.size(); start += hop)
    {
        std::vector<Complex> data (fftSize);
        for (size_t i = 0; i < fftSize; ++i)
            data[i] = signal[start + i] * window[i];
        fft (data, false);
        std::vector<float> frame (fftSize / 2);
        for (size_t bin = 0; bin < frame.size(); ++bin)
            frame[bin] = (float)toDb (std::abs (data[bin]) * 4.0 / (double)fftSize);
        frames.push_back (std::move (frame));
    }
    return frames;
}

std::string formatText (const Report& report, const std::string& title)
{
    std::ostringstream out;
    out << title << "\n\n";
    out << "Strong echoes (impulse response, level relative to the impulse):\n";
    if (report.echoes.empty())
        out << "  none\n";
    for (const auto& echo : report.echoes)
        out << "  " << std::setw (9) << number (echo.timeMs, 2) << " ms  " << std::setw (7)
            << number (echo.levelDb, 1) << " dB  " << echo.side << "  (L " << number (echo.leftDb, 1)
            << ", R " << number (echo.rightDb, 1) << ")\n";

    out << "\nRepeats: ";
    if (report.repeat.periodMs > 0.0)
        out << "every " << number (report.repeat.periodMs, 2) << " ms, "
            << number (report.repeat.decayDbPerRepeat, 1) << " dB per repeat, highs lose "
            << number (report.repeat.highLossDbPerRepeat, 1) << " dB more than lows per repeat ("
            << report.repeat.pairsMeasured << " pairs)\n";
    else
        out << "no repeating pattern\n";

    out << "\nEcho density (reflections per second, 50 ms windows from 0 ms):\n ";
    for (const double d : report.densityPerSecond)
        out << " " << number (d, 0);
    out << "\n";

    out << "\nDecay: ";
    // The RT60 is shown as a reverb time only for a diffuse response; for separate echoes, the
    // same fit is labelled as their energy's fall.
    if (report.decay.rt60Seconds && report.diffuse)
        out << "RT60 " << number (*report.decay.rt60Seconds, 2) << " s";
    else if (report.decay.rt60Seconds)
        out << "RT60 n/a (separate echoes; their energy falls 60 dB in "
            << number (*report.decay.rt60Seconds, 2) << " s)";
    else
        out << "RT60 n/a (the response does not fall 25 dB)";
    out << ", envelope roughness " << number (report.decay.roughnessDb, 1) << " dB\n";

    out << "\nModulation:\n";
    if (report.modulation.empty())
        out << "  no tap shorter than 50 ms\n";
    for (const auto& m : report.modulation)
    {
        out << "  tap " << number (m.tapMs, 2) << " ms (" << m.side << "): ";
        if (m.found)
            out << "depth " << number (m.depthMs, 3) << " ms, " << number (m.cents, 1) << " cents, rate "
                << number (m.rateHz, 2) << " Hz\n";
        else
            out << "not traceable\n";
    }
    // Zero means no short tap was found or no comb appeared, and the line is left out.
    if (report.combStrength != 0.0)
        out << "  comb strength at the shortest strong tap: " << number (report.combStrength, 2) << "\n";

    out << "\nStereo correlation (noise): " << number (report.correlation, 2) << "\n";
    out << "Steady-state wet gain (noise): " << number (report.steadyGainDb, 1)
        << " dB; a held sine at worst " << number (report.worstSineGainDb, 1) << " dB ("
        << number (report.worstSineHz, 0) << " Hz)\n";
    out << "Plucked note rises for " << number (report.swellRiseMs, 0) << " ms before its loudest\n";
    out << "Output peak " << number (report.outputPeak, 3) << ": limiter "
        << (report.limiterEngaged ? "engaged" : "not engaged") << "\n";
    return out.str();
}

std::string formatJson (const Report& report, const std::string& title)
{
    std::ostringstream out;
    out << "{\n  \"title\": " << jsonString (title) << ",\n";
    out << "  \"sampleRate\": " << number (report.sampleRate, 0) << ",\n";
    out << "  \"echoes\": [";
    for (size_t i = 0; i < report.echoes.size(); ++i)
    {
        const auto& e = report.echoes[i];
        out << (i > 0 ? "," : "") << "\n    {\"timeMs\": " << number (e.timeMs, 3)
            << ", \"levelDb\": " << number (e.levelDb, 2) << ", \"leftDb\": " << number (e.leftDb, 2)
            << ", \"rightDb\": " << number (e.rightDb, 2) << ", \"side\": \"" << e.side << "\"}";
    }
    out << "\n  ],\n";
    out << "  \"repeat\": {\"periodMs\": " << number (report.repeat.periodMs, 3)
        << ", \"decayDbPerRepeat\": " << number (report.repeat.decayDbPerRepeat, 2)
        << ", \"highLossDbPerRepeat\": " << number (report.repeat.highLossDbPerRepeat, 2)
        << ", \"pairs\": " << report.repeat.pairsMeasured << "},\n";
    out << "  \"densityWindowMs\": " << number (densityWindowMs, 0) << ",\n";
    out << "  \"densityPerSecond\": [";
    for (size_t i = 0; i < report.densityPerSecond.size(); ++i)
        out << (i > 0 ? ", " : "") << number (report.densityPerSecond[i], 0);
    out << "],\n";
    // An unset RT60 is written as null, as are non-finite numbers through number().
    out << "  \"rt60Seconds\": "
        << (report.decay.rt60Seconds ? number (*report.decay.rt60Seconds, 3) : "null") << ",\n";
    out << "  \"diffuse\": " << (report.diffuse ? "true" : "false") << ",\n";
    out << "  \"decayRoughnessDb\": " << number (report.decay.roughnessDb, 2) << ",\n";
    out << "  \"modulation\": [";
    for (size_t i = 0; i < report.modulation.size(); ++i)
    {
        const auto& m = report.modulation[i];
        out << (i > 0 ? "," : "") << "\n    {\"echoMs\": " << number (m.echoMs, 3)
            << ", \"tapMs\": " << number (m.tapMs, 3) << ", \"side\": \"" << m.side
            << "\", \"found\": " << (m.found ? "true" : "false") << ", \"depthMs\": " << number (m.depthMs, 4)
            << ", \"cents\": " << number (m.cents, 2) << ", \"rateHz\": " << number (m.rateHz, 3) << "}";
    }
    out << "\n  ],\n";
    out << "  \"combStrength\": " << number (report.combStrength, 3) << ",\n";
    out << "  \"correlation\": " << number (report.correlation, 3) << ",\n";
    out << "  \"steadyGainDb\": " << number (report.steadyGainDb, 2) << ",\n";
    out << "  \"worstSineGainDb\": " << number (report.worstSineGainDb, 2) << ",\n";
    out << "  \"worstSineHz\": " << number (report.worstSineHz, 1) << ",\n";
    out << "  \"swellRiseMs\": " << number (report.swellRiseMs, 1) << ",\n";
    out << "  \"outputPeak\": " << number (report.outputPeak, 4) << ",\n";
    // Keys appear in a fixed order, and the last one has no trailing comma.
    out << "  \"limiterEngaged\": " << (report.limiterEngaged ? "true" : "false") << "\n}\n";
    return out.str();
}
} // namespace OstrelAnalysis
