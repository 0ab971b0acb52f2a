// A rhythm program played at a song's tempo through the built VST3: the host reports
// 90 BPM through its play head, Time Scale is set as host automation to the value the
// tempo function gives for a 120 BPM design, and the impulse response's echoes move
// onto the 90 BPM grid.

#include "host/HostTestSupport.h"

#include "dsp/TempoMath.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;
constexpr double designBpm = 120.0;
constexpr double songBpm = 90.0;

class FixedTempoPlayHead : public juce::AudioPlayHead
{
  public:
    explicit FixedTempoPlayHead (double tempo) : bpm (tempo) {}

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (bpm);
        info.setIsPlaying (true);
        return info;
    }

  private:
    double bpm;
};

juce::AudioProcessorParameter* parameterNamed (juce::AudioPluginInstance& plugin, const juce::String& name)
{
    for (auto* parameter : plugin.getParameters())
        if (parameter->getName (1024) == name)
            return parameter;
    return nullptr;
}

// Where each switched-on line is first heard, in milliseconds before Time Scale: its own
// Time, or in a group its head's Time, times its Tap.
std::vector<double> firstEchoesMs (const juce::XmlElement& state)
{
    const auto* topology = state.getChildByName ("TOPOLOGY");
    std::vector<double> echoes;
    for (int line = 1; line <= 8; ++line)
    {
        const auto value = [&] (int n, const char* suffix)
        { return HostTest::stateValue (state, "line" + juce::String (n) + suffix).value_or (0.0); };
        if (value (line, "Enabled") < 0.5)
            continue;
        const int groupStart =
            topology != nullptr ? topology->getIntAttribute ("groupStart" + juce::String (line), -1) : -1;
        const int timeLine = groupStart >= 0 ? groupStart + 1 : line;
        echoes.push_back (value (timeLine, "Time") * value (line, "Tap") * 0.01);
    }
    return echoes;
}

// Samples where sound starts after at least eight quiet samples, on either side.
std::vector<int> onsets (const juce::AudioBuffer<float>& out, float threshold)
{
    std::vector<int> found;
    int quiet = 0;
    for (int i = 0; i < out.getNumSamples(); ++i)
    {
        const float level = std::max (std::abs (out.getSample (0, i)), std::abs (out.getSample (1, i)));
        if (level >= threshold)
        {
            if (quiet >= 8)
                found.push_back (i);
            quiet = 0;
        }
        else
        {
            ++quiet;
        }
    }
    return found;
}

bool hasOnsetNear (const std::vector<int>& found, double position, double tolerance)
{
    for (const int onset : found)
        if (std::abs (onset - position) <= tolerance)
            return true;
    return false;
}
} // namespace

TEST (Vst3Tempo, NinetyBpmMovesRhythmDelay1OntoTheNinetyBpmGrid)
{
    auto loaded = HostTest::load (sampleRate, blockSize);
    ASSERT_NE (loaded.instance, nullptr);
    auto& plugin = *loaded.instance;
    FixedTempoPlayHead playHead (songBpm);
    plugin.setPlayHead (&playHead);

    int program = -1;
    for (int i = 0; i < plugin.getNumPrograms(); ++i)
        if (plugin.getProgramName (i).contains ("Rhythm Delay 1 "))
            program = i;
    ASSERT_GE (program, 0);
    plugin.setCurrentProgram (program);
    ASSERT_TRUE (HostTest::pumpUntil (
        [&]
        {
            const auto state = HostTest::pluginState (plugin);
            return state != nullptr && state->getIntAttribute ("selectedPresetIndex", -1) == program;
        }));
    // The host echoes the program change back through its program parameter; served after the
    // edit below, that echo would reload the (then modified) program over it. Let it land first.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (1000);

    // The gesture a host records: Time Scale set to the value for 120 -> 90 BPM.
    const auto scaling = OstrelTempo::scaleToTempo (designBpm, songBpm);
    ASSERT_TRUE (scaling.reachable);
    auto* timeScale = parameterNamed (plugin, "Time Scale");
    ASSERT_NE (timeScale, nullptr);
    timeScale->beginChangeGesture();
    timeScale->setValueNotifyingHost (
        timeScale->getValueForText (juce::String (scaling.timeScalePercent, 2)));
    timeScale->endChangeGesture();
    ASSERT_TRUE (HostTest::pumpUntil (
        [&]
        {
            const auto state = HostTest::pluginState (plugin);
            return state != nullptr && std::abs (HostTest::stateValue (*state, "timeScale").value_or (0.0) -
                                                 scaling.timeScalePercent) < 1.0e-3;
        }));

    const auto state = HostTest::pluginState (plugin);
    ASSERT_NE (state, nullptr);
    const double factor = OstrelTempo::timeFactorOf ((float)*HostTest::stateValue (*state, "timeScale"));
    // The stepped value's factor is the tempo ratio to well within a sample over two seconds.
    EXPECT_NEAR (factor, designBpm / songBpm, 2.0e-5);

    const auto designEchoes = firstEchoesMs (*state);
    ASSERT_EQ (designEchoes.size(), 8u);

    HostTest::prepareStereo (plugin, sampleRate, blockSize);
    juce::AudioBuffer<float> impulse (2, (int)(2.2 * sampleRate));
    impulse.clear();
    impulse.setSample (0, 0, 1.0f);
    impulse.setSample (1, 0, 1.0f);
    const auto out = HostTest::process (plugin, impulse, blockSize);
    const auto found = onsets (out, 0.02f);
    plugin.setPlayHead (nullptr);

    for (const double ms : designEchoes)
    {
        SCOPED_TRACE (ms);
        // Every echo at its design time scaled by the applied factor, within a sample ...
        const double expected = ms * factor * sampleRate * 0.001;
        EXPECT_TRUE (hasOnsetNear (found, expected, 1.0)) << "expected an echo at sample " << expected;
        // ... which is the 90 BPM place of the 120 BPM design.
        EXPECT_NEAR (expected, ms * designBpm / songBpm * sampleRate * 0.001, 1.0);
    }

    // Nothing is heard at the design's own places that the 90 BPM grid does not share.
    for (const double ms : designEchoes)
    {
        const double old = ms * sampleRate * 0.001;
        bool shared = false;
        for (const double other : designEchoes)
            shared = shared || std::abs (other * factor * sampleRate * 0.001 - old) < 4.0;
        if (!shared)
        {
            EXPECT_FALSE (hasOnsetNear (found, old, 2.0))
                << "an echo left at the 120 BPM place " << ms << " ms";
        }
    }
}
