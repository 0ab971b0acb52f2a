/*
 * Reads audio files into float buffers, resamples them, and writes 24-bit WAV output so that a
 * failed write leaves the target untouched. readAudioFile opens the file and lets a format manager
 * pick a decoder, failing with exitInput at each step that can go wrong. convertRate runs one
 * Lagrange interpolator per channel over a zero-padded copy. writeWav24 hands a writing callback
 * to writeAtomically, which checks the target with checkOutputTarget, writes into a hidden
 * temporary file beside it, and only then replaces the target.
 */
#include "AudioFiles.h"

#include "CliSupport.h"

namespace OstrelCli
{
namespace
{
// Every WAV that writeWav24 produces uses this bit depth, whatever the source's depth was.
constexpr int wavBitsPerSample = 24;
} // namespace

LoadedAudio readAudioFile (const juce::File& file)
{
    if (!file.existsAsFile())
        fail (exitInput, "input file not found: " + file.getFullPathName());

    // The stream is moved into createReaderFor below, so after that call the reader owns it.
    auto stream = std::make_unique<juce::FileInputStream> (file);
    if (!stream->openedOk())
        fail (exitInput, "input file cannot be read: " + file.getFullPathName());

    juce::AudioFormatManager audioFormats;
    audioFormats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (audioFormats.createReaderFor (std::move (stream)));
    if (reader == nullptr)
        fail (exitInput,
              "input file is not audio in a format this tool reads (WAV, AIFF, FLAC, Ogg Vorbis): " +
                  file.getFullPathName());

    // AudioBuffer sizes are int, so a longer file would be truncated by the casts below. Zero
    // channels would give an empty buffer, and a rate of zero or less would make convertRate's
    // ratio meaningless.
    if (reader->lengthInSamples > std::numeric_limits<int>::max() || reader->numChannels == 0 ||
        reader->sampleRate <= 0.0)
        fail (exitInput,
              "input file has an unusable length, channel count or rate: " + file.getFullPathName());

    LoadedAudio audio;
    audio.sampleRate = reader->sampleRate;
    audio.samples.setSize ((int)reader->numChannels, (int)reader->lengthInSamples);
    // The two trailing true arguments use the reader's left and right channels. A decode error
    // here fails the whole read, and the partly filled buffer is discarded.
    if (!reader->read (&audio.samples, 0, (int)reader->lengthInSamples, 0, true, true))
        fail (exitInput, "input file could not be decoded: " + file.getFullPathName());
    return audio;
}

juce::AudioBuffer<float> convertRate (const juce::AudioBuffer<float>& source, double sourceRate,
                                      double targetRate)
{
    // When the rates are equal, the source is returned as a copy with no interpolation.
    if (sourceRate == targetRate)
        return source;

    // speedRatio is the number of input samples consumed per output sample. For example, 44100 Hz
    // to 48000 Hz gives 0.91875, so 44100 input samples become ceil(44100 / 0.91875) = 48000
    // output samples.
    const double speedRatio = sourceRate / targetRate;
    const int outputLength = (int)std::ceil (source.getNumSamples() / speedRatio);
    juce::AudioBuffer<float> converted (source.getNumChannels(), outputLength);
    converted.clear();

    // The interpolator reads a few samples ahead; padding keeps it inside the buffer.
    constexpr int paddingSamples = 8;
    // The source is followed by zeros, so the last output samples interpolate towards silence
    // rather than past the end of the data.
    juce::AudioBuffer<float> padded (source.getNumChannels(), source.getNumSamples() + paddingSamples);
    padded.clear();
    for (int ch = 0; ch < source.getNumChannels(); ++ch)
        padded.copyFrom (ch, 0, source, ch, 0, source.getNumSamples());

    for (int ch = 0; ch < source.getNumChannels(); ++ch)
    {
        // A fresh interpolator per channel keeps one channel's history out of the next.
        juce::LagrangeInterpolator interpolator;
        interpolator.process (speedRatio, padded.getReadPointer (ch), converted.getWritePointer (ch),
                              outputLength);
    }
    return converted;
}

// The parent folder must exist because writeAtomically creates its temporary file beside the
// target.
void checkOutputTarget (const juce::File& target)
{
    const auto folder = target.getParentDirectory();
    if (!folder.isDirectory())
        fail (exitOutput, "output folder does not exist: " + folder.getFullPathName());
    if (target.isDirectory())
        fail (exitOutput, "output path is a folder: " + target.getFullPathName());
}

void writeAtomically (const juce::File& target, const std::function<bool (const juce::File&)>& write)
{
    // The target is checked before anything is written, so a bad path fails without leaving a
    // temporary file behind.
    checkOutputTarget (target);

    // Deleted by its destructor unless moved into place.
    juce::TemporaryFile temporary (target, juce::TemporaryFile::useHiddenFile);
    // The callback writes to the temporary file's path, never to the target itself.
    if (!write (temporary.getFile()))
        fail (exitOutput, "could not write " + target.getFullPathName());
    // The target is replaced only here, after the callback reported success.
    if (!temporary.overwriteTargetFileWithTemporary())
        fail (exitOutput, "could not move the finished file into place: " + target.getFullPathName());
}

void writeWav24 (const juce::File& target, const juce::AudioBuffer<float>& samples, double sampleRate)
{
    writeAtomically (
        target,
        [&] (const juce::File& file)
        {
            auto stream = file.createOutputStream();
            if (stream == nullptr)
                return false;

            juce::WavAudioFormat wav;
            std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (
                stream.get(), sampleRate, (unsigned int)samples.getNumChannels(), wavBitsPerSample, {}, 0));
            if (writer == nullptr)
                return false;
            // The stream is released only once the writer exists; if createWriterFor failed, the
            // unique_ptr still deletes the stream.
            stream.release(); // the writer owns it now

            // Both the sample write and the flush must succeed; && skips the flush when writing
            // already failed.
            return writer->writeFromAudioSampleBuffer (samples, 0, samples.getNumSamples()) &&
                   writer->flush();
        });
}
} // namespace OstrelCli
