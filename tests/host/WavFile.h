/*
 * Parses and builds WAV files byte by byte in little-endian order, using only JUCE's file and
 * memory helpers. readPcmWav walks the chunks in file order and returns at the first data chunk,
 * which needs the channel count and bit depth that an earlier fmt chunk stored. writePcm16Wav
 * emits a 44-byte header followed by interleaved samples.
 */
#pragma once

// Plain PCM WAV files read and written by the test itself, so the tool's output is
// checked by a decoder other than the one it was written with.

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

namespace HostTest
{
struct PcmWav
{
    int sampleRate = 0;
    int bitsPerSample = 0;
    std::vector<std::vector<float>> channels; // [channel][sample], -1..1

    // readPcmWav gives every channel the same length, so the first one gives the count; with no
    // channels the count is 0.
    int numSamples() const { return channels.empty() ? 0 : (int)channels.front().size(); }
};

// RIFF/WAVE with a "fmt " chunk for integer PCM (format 1, or extensible with the
// PCM sub-format) of 16 or 24 bits, and a "data" chunk; other chunks are skipped.
inline std::optional<PcmWav> readPcmWav (const juce::File& file)
{
    juce::MemoryBlock bytes;
    // Twelve bytes hold the RIFF tag, its size field and the WAVE tag, the least the checks below
    // read.
    if (!file.loadFileAsData (bytes) || bytes.getSize() < 12)
        return std::nullopt;
    const auto* data = static_cast<const juce::uint8*> (bytes.getData());
    const size_t size = bytes.getSize();
    const auto u16 = [data] (size_t at) { return (int)(data[at] | (data[at + 1] << 8)); };
    const auto u32 = [data] (size_t at)
    {
        return (juce::uint32)data[at] | ((juce::uint32)data[at + 1] << 8) |
               ((juce::uint32)data[at + 2] << 16) | ((juce::uint32)data[at + 3] << 24);
    };
    const auto tagAt = [data] (size_t at) { return juce::String ((const char*)data + at, 4); };

    if (tagAt (0) != "RIFF" || tagAt (8) != "WAVE")
        return std::nullopt;

    PcmWav wav;
    int numChannels = 0;
    // A chunk whose declared length reaches past the end of the file rejects the whole file rather
    // than being cut short.
    for (size_t at = 12; at + 8 <= size;)
    {
        const auto tag = tagAt (at);
        const size_t length = u32 (at + 4);
        const size_t body = at + 8;
        if (body + length > size)
            return std::nullopt;

        if (tag == "fmt ")
        {
            const int format = u16 (body);
            // In the extensible layout the sub-format GUID starts 24 bytes into the fmt body, and
            // its first two bytes are the plain format code, 1 for PCM.
            const bool pcm = format == 1 || (format == 0xfffe && length >= 40 && u16 (body + 24) == 1);
            if (!pcm)
                return std::nullopt;
            numChannels = u16 (body + 2);
            wav.sampleRate = (int)u32 (body + 4);
            wav.bitsPerSample = u16 (body + 14);
        }
        else if (tag == "data")
        {
            if (numChannels <= 0 || (wav.bitsPerSample != 16 && wav.bitsPerSample != 24))
                return std::nullopt;
            const int bytesPerSample = wav.bitsPerSample / 8;
            // Leftover bytes that do not fill a frame are dropped: a 1000-byte stereo 24-bit chunk
            // gives 1000 / 6 = 166 frames.
            const size_t frames = length / (size_t)(bytesPerSample * numChannels);
            const float scale = 1.0f / (float)(1 << (wav.bitsPerSample - 1));
            wav.channels.assign ((size_t)numChannels, std::vector<float> (frames));
            for (size_t frame = 0; frame < frames; ++frame)
                for (int ch = 0; ch < numChannels; ++ch)
                {
                    const size_t p =
                        body + (frame * (size_t)numChannels + (size_t)ch) * (size_t)bytesPerSample;
                    // A 24-bit sample is read as the four bytes ending at its last byte, so its
                    // three bytes sit at the top of the word. Masking off the borrowed low byte
                    // and shifting the signed word right by 8 sign-extends it: bytes 00 00 80 give
                    // -8388608, and times 1/8388608 that is -1.
                    juce::int32 value =
                        bytesPerSample == 2
                            ? (juce::int16)u16 (p)
                            : ((juce::int32) (u32 (p - 1) & 0xffffff00u) >> 8); // sign-extended
                    wav.channels[(size_t)ch][frame] = (float)value * scale;
                }
            return wav;
        }
        at = body + length + (length & 1); // chunks are padded to even lengths
    }
    return std::nullopt;
}

// 16-bit PCM, format 1.
inline bool writePcm16Wav (const juce::File& file, const std::vector<std::vector<float>>& channels,
                           int sampleRate)
{
    juce::MemoryOutputStream out;
    const int numChannels = (int)channels.size();
    const int frames = channels.empty() ? 0 : (int)channels.front().size();
    const int dataBytes = frames * numChannels * 2;

    out.write ("RIFF", 4);
    // The RIFF size counts what follows it: WAVE (4 bytes), the fmt chunk (24) and the data header
    // (8), 36 bytes in all, plus the samples.
    out.writeInt (36 + dataBytes);
    out.write ("WAVEfmt ", 8);
    out.writeInt (16);
    out.writeShort (1);
    out.writeShort ((short)numChannels);
    out.writeInt (sampleRate);
    out.writeInt (sampleRate * numChannels * 2);
    out.writeShort ((short)(numChannels * 2));
    out.writeShort (16);
    out.write ("data", 4);
    out.writeInt (dataBytes);
    // Samples are scaled by 32767, rounded and clamped to the 16-bit range.
    for (int frame = 0; frame < frames; ++frame)
        for (const auto& channel : channels)
            out.writeShort (
                (short)juce::jlimit (-32768, 32767, (int)std::lround (channel[(size_t)frame] * 32767.0f)));

    return file.replaceWithData (out.getData(), out.getDataSize());
}
} // namespace HostTest
