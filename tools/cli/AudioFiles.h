#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <functional>

namespace OstrelCli
{
struct LoadedAudio
{
    juce::AudioBuffer<float> samples;
    double sampleRate = 0.0;
};

// Reads a whole audio file (WAV, AIFF, FLAC or Ogg Vorbis); fails with exitInput for a missing,
// unreadable or non-audio file.
LoadedAudio readAudioFile (const juce::File& file);

// Resamples with Lagrange interpolation when the rates differ.
juce::AudioBuffer<float> convertRate (const juce::AudioBuffer<float>& source, double sourceRate,
                                      double targetRate);

// Writes a 24-bit WAV all-or-nothing: into a temporary file beside the target, moved
// into place only when complete. Fails with exitOutput; the target is then untouched.
void writeWav24 (const juce::File& target, const juce::AudioBuffer<float>& samples, double sampleRate);

// Fails with exitOutput when the target's folder is missing or the target is a folder;
// lets a command refuse before doing any work.
void checkOutputTarget (const juce::File& target);

// Any file written the same all-or-nothing way; `write` returns false on failure.
void writeAtomically (const juce::File& target, const std::function<bool (const juce::File&)>& write);
} // namespace OstrelCli
