#pragma once

#include <cstdint>
#include <cstring>

// FNV-1a over little-endian 32-bit words. The start value is this product's own (not
// the published offset basis); baselines stored in host projects depend on it.
class SoundSignature
{
  public:
    void addWord (uint32_t word) noexcept
    {
        for (int byte = 0; byte < 4; ++byte)
        {
            hash ^= (word >> (8 * byte)) & 0xffu;
            hash *= prime;
        }
    }
    void addFloat (float value) noexcept
    {
        uint32_t bits;
        std::memcpy (&bits, &value, sizeof bits);
        addWord (bits);
    }
    void addInt (int32_t value) noexcept { addWord ((uint32_t)value); }
    uint64_t value() const noexcept { return hash; }

    static constexpr uint64_t startValue = 1469598103934665603ull;

  private:
    static constexpr uint64_t prime = 1099511628211ull;
    uint64_t hash = startValue;
};
