// Feeds arbitrary bytes to the host-state entry point, both as raw host data and wrapped
// in the framework's binary XML framing, so the XML and restore paths see varied input.

#include "plugin/PluginProcessor.h"
#include "state/XmlReading.h"

#include <cstdint>
#include <cstdlib>

namespace
{
OstrelDelayAudioProcessor* processor = nullptr;
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    setenv ("HOME", "/tmp/ostrel-fuzz-home", 1);
    // Kept alive to the end and never destroyed: static destruction order would otherwise
    // tear JUCE down before the processor.
    struct Harness
    {
        juce::ScopedJuceInitialiser_GUI juce;
        OstrelDelayAudioProcessor instance;
    };
    static auto* harness = new Harness();
    processor = &harness->instance;
    processor->prepareToPlay (44100.0, 64);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size > 1 << 16)
        return 0;

    processor->setStateInformation (data, (int)size);

    // The same bytes inside a valid frame (magic, length, text, terminator), as a host
    // hands back a saved project, so the XML and restore paths see them too. The frame is
    // built by hand: JUCE's XML writer itself misbehaves on some parsed documents (text
    // children written in single-line form), which a host never gives us.
    juce::MemoryOutputStream framed;
    framed.writeInt (0x21324356);
    framed.writeInt ((int)size + 1);
    framed.write (data, size);
    framed.writeByte (0);
    processor->setStateInformation (framed.getData(), (int)framed.getDataSize());

    if (auto xml = XmlReading::parseText (data, size))
        processor->restoreCompleteState (juce::ValueTree::fromXml (*xml), false);

    // Whatever was restored must still play safely and save again.
    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    buffer.setSample (0, 0, 1.0f);
    juce::MidiBuffer midi;
    processor->processBlock (buffer, midi);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 64; ++i)
            if (!std::isfinite (buffer.getSample (c, i)) || std::abs (buffer.getSample (c, i)) > 2.5f)
                std::abort();

    juce::MemoryBlock saved;
    processor->getStateInformation (saved);
    (void)processor->calculateCurrentSoundSignature();
    return 0;
}
