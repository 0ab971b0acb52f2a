#pragma once

#include <atomic>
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

    // True when sequence a was numbered after b; the counter wraps, so the difference decides.
    static constexpr bool isNewer (uint32_t a, uint32_t b) noexcept { return (int32_t)(a - b) > 0; }

    // Stores the report unless the slot already holds a newer one. The audio thread and the
    // message thread each number a report and then store it, so the older of two can arrive
    // last; the compare-and-swap keeps the newest without a lock and retries only when the
    // other writer stored in between.
    static void publishNewest (std::atomic<uint64_t>& slot, const ProgramChangeReport& report) noexcept
    {
        const auto bits = report.pack();
        auto current = slot.load();
        while (isNewer (report.sequence, unpack (current).sequence) &&
               !slot.compare_exchange_weak (current, bits))
        {
        }
    }
};
