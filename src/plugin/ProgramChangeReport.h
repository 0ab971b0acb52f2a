#pragma once

#include <cstdint>

// The latest MIDI program-change report, packed into 64 bits so the audio thread can
// publish it and the editor can read it whole with single atomic operations.
//   bits 63..32 sequence, 31..16 channel, 15..8 program, 7..0 code
struct ProgramChangeReport
{
    enum Code : uint32_t
    {
        receivedAndRequested = 0,
        slotApplied = 1,
        ignoredOrFailed = 2, // wrong channel, or the slot load failed
        switchedOff = 3
    };

    static constexpr uint32_t noProgram = 255;

    uint32_t sequence = 0;
    uint32_t channel = 0; // 1..16, 0 when no channel applies
    uint32_t program = noProgram;
    uint32_t code = receivedAndRequested;

    constexpr uint64_t pack() const noexcept
    {
        return ((uint64_t)sequence << 32) | ((uint64_t)(channel & 0xffffu) << 16) |
               ((uint64_t)(program & 0xffu) << 8) | (uint64_t)(code & 0xffu);
    }

    static constexpr ProgramChangeReport unpack (uint64_t bits) noexcept
    {
        return {(uint32_t)(bits >> 32), (uint32_t)((bits >> 16) & 0xffffu), (uint32_t)((bits >> 8) & 0xffu),
                (uint32_t)(bits & 0xffu)};
    }
};
