#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

// Circular delay memory. It remembers which stretch has been written since it was last
// cleared, so clearing a line that barely ran (or never ran) costs next to nothing.
class DelayMemory
{
  public:
    // Allocates; message thread only.
    void allocate (int32_t numSamples)
    {
        samples.assign ((size_t)std::max (numSamples, 0), 0.0f);
        length = std::max (numSamples, 0);
        writeIndex = 0;
        dirtyStart = 0;
        dirtyCount = 0;
    }

    void clear() noexcept
    {
        if (dirtyCount > 0)
        {
            const int32_t firstPart = std::min (dirtyCount, length - dirtyStart);
            std::memset (samples.data() + dirtyStart, 0, sizeof (float) * (size_t)firstPart);
            if (dirtyCount > firstPart)
                std::memset (samples.data(), 0, sizeof (float) * (size_t)(dirtyCount - firstPart));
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

    float* data() noexcept { return samples.data(); }
    const float* data() const noexcept { return samples.data(); }
    int32_t size() const noexcept { return length; }
    size_t bytesHeld() const noexcept { return samples.capacity() * sizeof (float); }

    int32_t writeIndex = 0;

  private:
    std::vector<float> samples;
    int32_t length = 0;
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
