// A host's program change, as a VST3 host sends it: through the program parameter of
// the hosted instance, served by the plug-in on its message thread.

#include "host/HostTestSupport.h"

#include <gtest/gtest.h>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;
constexpr int multiTapPingPong = 43; // all eight lines in one group, direct signal panned hard left

struct Snapshot
{
    int program;
    double directPan, line1Time, line8Level;
    int groupStart8, groupEnd8;
};

Snapshot snapshotOf (const juce::XmlElement& state)
{
    const auto* topology = state.getChildByName ("TOPOLOGY");
    return {state.getIntAttribute ("selectedPresetIndex", -1),
            HostTest::stateValue (state, "directPan").value_or (-999.0),
            HostTest::stateValue (state, "line1Time").value_or (-999.0),
            HostTest::stateValue (state, "line8Level").value_or (-999.0),
            topology != nullptr ? topology->getIntAttribute ("groupStart8", -99) : -99,
            topology != nullptr ? topology->getIntAttribute ("groupEnd8", -99) : -99};
}
} // namespace

TEST (HostProgramChange, SelectingProgram43AppliesItsSoundAndChangesTheOutput)
{
    auto loaded = HostTest::load (sampleRate, blockSize);
    ASSERT_NE (loaded.instance, nullptr);
    auto& plugin = *loaded.instance;

    const auto input = HostTest::noise (2, (int)sampleRate, 7);
    HostTest::prepareStereo (plugin, sampleRate, blockSize);
    const auto before = HostTest::process (plugin, input, blockSize);

    plugin.setCurrentProgram (multiTapPingPong);

    // The plug-in has applied the program once its own state names it and carries the
    // program's values; the host's parameter for Direct Pan follows.
    auto* directPan = plugin.getParameters()[OstrelDelayParameters::allParameterIds().indexOf ("directPan")];
    const bool applied = HostTest::pumpUntil (
        [&]
        {
            const auto state = HostTest::pluginState (plugin);
            return state != nullptr && snapshotOf (*state).program == multiTapPingPong &&
                   std::abs (snapshotOf (*state).directPan + 100.0) < 1.0e-3 &&
                   directPan->getValue() < 1.0e-6f;
        });
    ASSERT_TRUE (applied);

    EXPECT_EQ (plugin.getCurrentProgram(), multiTapPingPong);

    // Values the program is known by: Direct Pan -100 %, every line 1330 ms, line 8 at
    // 36 %, and the eight lines forming one group.
    const auto after = snapshotOf (*HostTest::pluginState (plugin));
    EXPECT_NEAR (after.directPan, -100.0, 1.0e-3);
    EXPECT_NEAR (after.line1Time, 1330.0, 1.0e-2);
    EXPECT_NEAR (after.line8Level, 36.0, 1.0e-3);
    EXPECT_EQ (after.groupStart8, 0);
    EXPECT_EQ (after.groupEnd8, 7);

    HostTest::prepareStereo (plugin, sampleRate, blockSize); // same start: empty delay memory
    const auto changed = HostTest::process (plugin, input, blockSize);

    juce::AudioBuffer<float> difference (changed);
    for (int ch = 0; ch < difference.getNumChannels(); ++ch)
        difference.addFrom (ch, 0, before, ch, 0, before.getNumSamples(), -1.0f);

    ASSERT_GT (HostTest::rms (before), 1.0e-3);
    EXPECT_GT (HostTest::rms (difference), 0.1 * HostTest::rms (before));
}

namespace
{
// An offline render (the host says so through the VST3 process mode) with an optional
// program request between two blocks; the samples block by block.
std::vector<float> renderOffline (int requestBeforeBlock, int program)
{
    constexpr int blocks = 40;
    auto loaded = HostTest::load (sampleRate, blockSize);
    if (loaded.instance == nullptr)
        return {};
    auto& plugin = *loaded.instance;
    plugin.setNonRealtime (true);
    HostTest::prepareStereo (plugin, sampleRate, blockSize);

    std::vector<float> samples;
    juce::MidiBuffer midi;
    for (int b = 0; b < blocks; ++b)
    {
        if (b == requestBeforeBlock)
            plugin.setCurrentProgram (program);
        auto buffer = HostTest::noise (2, blockSize, 500 + b);
        plugin.processBlock (buffer, midi);
        for (int c = 0; c < 2; ++c)
            samples.insert (samples.end(), buffer.getReadPointer (c), buffer.getReadPointer (c) + blockSize);
    }
    return samples;
}
} // namespace

TEST (HostProgramChange, OfflineRendersWithAProgramRequestAreIdenticalAndChangeAtTheNextBlock)
{
    constexpr int requestBlock = 13;
    const auto block = [] (const std::vector<float>& samples, int first, int count)
    {
        const auto begin = samples.begin() + (ptrdiff_t)first * 2 * blockSize;
        return std::vector<float> (begin, begin + (ptrdiff_t)count * 2 * blockSize);
    };

    const auto unchanged = renderOffline (-1, 0);
    const auto first = renderOffline (requestBlock, multiTapPingPong);
    const auto second = renderOffline (requestBlock, multiTapPingPong);
    ASSERT_FALSE (first.empty());
    EXPECT_EQ (first, second) << "two offline renders of the same program change differ";
    EXPECT_EQ (block (first, 0, requestBlock), block (unchanged, 0, requestBlock));
    EXPECT_NE (block (first, requestBlock, 1), block (unchanged, requestBlock, 1))
        << "the requested program sounds from the block after the request";
}
