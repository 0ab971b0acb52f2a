#include "TestPhrase.h"

#include <cmath>
#include <vector>

namespace OstrelCli
{
namespace
{
struct PluckedNote
{
    double startSeconds;
    double frequencyHz;
    float pan;      // -1 left .. 1 right
    float velocity; // 0..1
};

// An arpeggio, a two-note chord and a low answer: short, decaying, spread left to
// right so delays and their panning are easy to hear apart from the dry notes.
constexpr PluckedNote notes[] = {
    {0.00, 220.00, -0.4f, 1.0f}, {0.35, 277.18, 0.0f, 0.8f},  {0.70, 329.63, 0.4f, 0.8f},
    {1.05, 440.00, 0.0f, 0.9f},  {1.80, 293.66, -0.6f, 0.9f}, {1.80, 369.99, 0.6f, 0.9f},
    {2.60, 146.83, 0.0f, 1.0f},
};

// Impulses expose the delay taps one by one.
constexpr double clickSeconds[] = {3.20, 3.45};
constexpr double clickLengthSeconds = 0.002;
constexpr double noteLengthSeconds = 1.2;
// Karplus-Strong loop gain: how fast a plucked string dies away.
constexpr float stringDecay = 0.996f;
constexpr juce::int64 noiseSeed = 0x05731de1;

void addPluckedNote (juce::AudioBuffer<float>& out, double sampleRate, const PluckedNote& note,
                     juce::Random& random)
{
    const int period = juce::jmax (2, (int)std::lround (sampleRate / note.frequencyHz));
    std::vector<float> loop ((size_t)period);
    for (auto& s : loop)
        s = random.nextFloat() * 2.0f - 1.0f;

    const int start = (int)std::lround (note.startSeconds * sampleRate);
    const int length =
        juce::jmin ((int)std::lround (noteLengthSeconds * sampleRate), out.getNumSamples() - start);
    // Constant-power pan.
    const float angle = (note.pan + 1.0f) * juce::MathConstants<float>::pi * 0.25f;
    const float gains[2] = {std::cos (angle) * note.velocity, std::sin (angle) * note.velocity};
    // A short fade at the end so the note never stops with a click of its own.
    const int fadeSamples = (int)(0.05 * sampleRate);

    size_t index = 0;
    for (int i = 0; i < length; ++i)
    {
        const size_t next = (index + 1) % loop.size();
        const float sample = loop[index];
        loop[index] = stringDecay * 0.5f * (loop[index] + loop[next]);
        index = next;

        const float fade = i >= length - fadeSamples ? (float)(length - i) / (float)fadeSamples : 1.0f;
        for (int ch = 0; ch < 2; ++ch)
            out.addSample (ch, start + i, sample * gains[ch] * fade);
    }
}

void addClick (juce::AudioBuffer<float>& out, double sampleRate, double atSeconds)
{
    const int start = (int)std::lround (atSeconds * sampleRate);
    const int length = juce::jmax (1, (int)std::lround (clickLengthSeconds * sampleRate));
    for (int i = 0; i < length && start + i < out.getNumSamples(); ++i)
    {
        const float sample = 1.5f * std::exp (-6.0f * (float)i / (float)length);
        out.addSample (0, start + i, sample);
        out.addSample (1, start + i, sample);
    }
}
} // namespace

juce::AudioBuffer<float> generateTestPhrase (double sampleRate)
{
    juce::AudioBuffer<float> phrase (2, (int)std::lround (testPhraseSeconds * sampleRate));
    phrase.clear();

    juce::Random random (noiseSeed);
    for (const auto& note : notes)
        addPluckedNote (phrase, sampleRate, note, random);
    for (const auto at : clickSeconds)
        addClick (phrase, sampleRate, at);

    const float peak = juce::jmax (phrase.getMagnitude (0, 0, phrase.getNumSamples()),
                                   phrase.getMagnitude (1, 0, phrase.getNumSamples()));
    if (peak > 0.0f)
        phrase.applyGain (juce::Decibels::decibelsToGain (testPhrasePeakDb) / peak);
    return phrase;
}
} // namespace OstrelCli
