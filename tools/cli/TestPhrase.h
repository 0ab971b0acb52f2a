#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace OstrelCli
{
// A short stereo phrase for demos and listening checks: plucked notes and two clicks,
// peak at testPhrasePeakDb. The same rate always gives the same samples.
constexpr double testPhraseSeconds = 4.0;
constexpr float testPhrasePeakDb = -12.0f;

juce::AudioBuffer<float> generateTestPhrase (double sampleRate);
} // namespace OstrelCli
