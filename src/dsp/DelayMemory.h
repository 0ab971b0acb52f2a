#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

// Circular delay memory: a view onto storage the engine owns. It remembers which stretch
// has been written since it was last cleared, so clearing a line that barely ran (or never
// ran) costs next to nothing.
//
// A line's own voice and the grouped voice of the same index never sound at the same time,
// so they share one memory. The engine names the voice that holds it each block; a clear
// asked for by the other voice concerns content nobody hears and must not touch the
// holder's. Every change of holder comes with a clear by the new holder (a line joining or
// leaving a group is reset, a head's new range starts empty), so no voice ever hears what
// the other one wrote.
class DelayMemory
{
  public:
    enum class Holder
    {
        lineVoice,
        groupedVoice
    };

    // Points the memory at numSamples samples of zeroed storage; message thread only.
    void attach (float* storage, int32_t numSamples) noexcept
    {
        samples = storage;
        length = storage != nullptr ? std::max (numSamples, 0) : 0;
        writeIndex = 0;
        dirtyStart = 0;
        dirtyCount = 0;
    }

    void setHolder (Holder newHolder) noexcept { holder = newHolder; }
    bool isHeldBy (Holder voice) const noexcept { return holder == voice; }

    void clear() noexcept
    {
        if (dirtyCount > 0)
        {
            const int32_t firstPart = std::min (dirtyCount, length - dirtyStart);
            std::memset (samples + dirtyStart, 0, sizeof (float) * (size_t)firstPart);
            if (dirtyCount > firstPart)
                std::memset (samples, 0, sizeof (float) * (size_t)(dirtyCount - firstPart));
        }
        dirtyStart = writeIndex;
        dirtyCount = 0;
    }

    void clearAndRewind() noexcept
    {
        clear();
        writeIndex = 0;
        dirtyStart = 0;
    }

    // The clears a voice asks for: they act only while that voice holds the memory.
    void clearFor (Holder voice) noexcept
    {
        if (holder == voice)
            clear();
    }
    void clearAndRewindFor (Holder voice) noexcept
    {
        if (holder == voice)
            clearAndRewind();
    }

    // Called after numSamples consecutive writes starting at the old write index.
    void noteWritten (int32_t numSamples) noexcept
    {
        dirtyCount = std::min (length, dirtyCount + numSamples);
    }

    void wrapWriteIndex() noexcept
    {
        if (length > 0 && writeIndex >= length)
            writeIndex %= length;
    }

    // Linear interpolation `distance` samples behind the write index. The distance is
    // split into whole and fractional samples, so the fraction keeps full precision even
    // for an 8-second delay.
    static float read (const float* data, int32_t length, int32_t writeIndex, float distance) noexcept
    {
        const int32_t whole = (int32_t)distance;
        const float part = distance - (float)whole;
        int32_t index = writeIndex - whole;
        float fraction = 0.0f;
        if (part > 0.0f)
        {
            --index;
            fraction = 1.0f - part;
        }
        if (index < 0)
            index += length;
        int32_t next = index + 1;
        if (next >= length)
            next = 0;
        const float a = data[index];
        return a + fraction * (data[next] - a);
    }

    float* data() noexcept { return samples; }
    const float* data() const noexcept { return samples; }
    int32_t size() const noexcept { return length; }

    int32_t writeIndex = 0;

  private:
    float* samples = nullptr;
    int32_t length = 0;
    Holder holder = Holder::lineVoice;
    int32_t dirtyStart = 0;
    int32_t dirtyCount = 0;
};

// The global factors that reach the lines for one stretch of samples. When nothing
// ramps, only element 0 is valid and stride is 0.
struct LineFactors
{
    const float* time = nullptr;
    const float* feedback = nullptr;
    const float* depthScale = nullptr;
    int32_t stride = 0;
};
