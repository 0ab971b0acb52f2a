// The complete state: one ValueTree for host projects (host form) and preset files
// (preset form), and the sound signature that decides the modified status.

#include "state/ParameterStateTree.h"
#include "state/SoundSignature.h"
#include "state/StateKeys.h"
#include "state/XmlReading.h"
#include "PluginProcessor.h"
#include "presets/OstrelDelayPresets.h"

namespace
{
using namespace OstrelDelayParameters;

const juce::Identifier& stateType = StateKeys::parametersType;
const juce::Identifier& topologyType = StateKeys::topologyType;
const juce::Identifier& selectedPresetIndexProperty = StateKeys::selectedPresetIndex;
const juce::Identifier& midiPcChannelProperty = StateKeys::midiPcChannel;
const juce::Identifier& baselineProperty = StateKeys::presetBaselineSignature;
const juce::Identifier legacyMidiPcEnabledProperty ("midiPcEnabled");
const juce::Identifier legacyBankProperty ("selectedPresetBank");
const juce::Identifier legacyUserSlotProperty ("currentUserPresetSlot");

using StateKeys::topologyProperty;
const juce::StringArray& hostOrderIds()
{
    static const juce::StringArray ids = allParameterIds();
    return ids;
}

// A phase that is not a number reads as no offset, as a missing one does.
float finitePhaseOrZero (double phase)
{
    return std::isfinite (phase) ? (float)phase : 0.0f;
}

} // namespace

juce::ValueTree OstrelDelayAudioProcessor::createCompleteState (bool forHost) const
{
    auto tree = const_cast<juce::AudioProcessorValueTreeState&> (parameters).copyState();

    // The parameter tree keeps its children in identifier order; the state lists them in
    // the host's parameter order, unknown children after them as they came.
    struct LayoutOrder
    {
        juce::StringArray ids = OstrelDelayParameters::allParameterIds();
        int rank (const juce::ValueTree& child) const
        {
            const int index = ids.indexOf (child.getProperty ("id").toString());
            return index >= 0 ? index : ids.size();
        }
        int compareElements (const juce::ValueTree& a, const juce::ValueTree& b) const
        {
            return rank (a) - rank (b);
        }
    };
    static const LayoutOrder layoutOrder;
    tree.sort (layoutOrder, nullptr, true);

    replaceNonFiniteParameterValues (tree);
    tree.setProperty (selectedPresetIndexProperty, getCurrentProgramIndex(), nullptr);
    tree.removeProperty (legacyBankProperty, nullptr);
    tree.removeProperty (legacyUserSlotProperty, nullptr);

    if (forHost)
    {
        tree.setProperty (midiPcChannelProperty, juce::jlimit (0, maxMidiChannel, midiPcChannel.load()),
                          nullptr);
        tree.setProperty (baselineProperty, (juce::int64)presetBaselineSignature.load(), nullptr);
    }
    else
    {
        ParameterStateTree::removeParameterState (tree, directMidiEnabledId);
        tree.removeProperty (baselineProperty, nullptr);
    }

    tree.removeChild (tree.getChildWithName (topologyType), nullptr);

    juce::ValueTree topologyTree (topologyType);
    const auto topology = topologyStore.load();
    for (int line = 0; line < numLines; ++line)
    {
        const auto& t = topology.lines[(size_t)line];
        topologyTree.setProperty (topologyProperty ("input", line), t.input, nullptr);
        topologyTree.setProperty (topologyProperty ("groupStart", line), t.groupStart, nullptr);
        topologyTree.setProperty (topologyProperty ("groupEnd", line), t.groupEnd, nullptr);
        topologyTree.setProperty (topologyProperty ("sync", line), t.sync, nullptr);
        topologyTree.setProperty (topologyProperty ("syncPhase", line),
                                  (double)finitePhaseOrZero (t.syncPhase), nullptr);
    }
    tree.appendChild (topologyTree, nullptr);
    return tree;
}

bool OstrelDelayAudioProcessor::restoreCompleteState (const juce::ValueTree& state, bool fromHost)
{
    if (!state.isValid() || state.getType() != parameters.state.getType())
        return false;

    auto* directMidi = parameters.getParameter (directMidiEnabledId);
    const float rememberedDirectMidi = isDirectMidiEnabled() ? 1.0f : 0.0f;
    const auto currentCopy = parameters.copyState();

    const bool isLegacy = fromHost && state.hasProperty (legacyMidiPcEnabledProperty) &&
                          !ParameterStateTree::valueTreeHasParameterState (state, directMidiEnabledId);
    const bool legacyDirectMidi = isLegacy && (bool)state.getProperty (legacyMidiPcEnabledProperty);

    auto newTree = state.createCopy();

    if (!fromHost)
    {
        // Loading a preset never changes Direct MIDI.
        ParameterStateTree::copyParameterState (newTree, currentCopy, directMidiEnabledId);
    }
    else if (isLegacy)
    {
        ParameterStateTree::copyParameterState (newTree, currentCopy, directMidiEnabledId);
        const auto legacyValue = legacyDirectMidi ? 1.0 : 0.0;
        bool written = false;
        for (auto child : newTree)
        {
            if (child.getProperty ("id").toString() == directMidiEnabledId)
            {
                child.setProperty ("value", legacyValue, nullptr);
                written = true;
                break;
            }
        }
        if (!written && newTree.hasProperty (directMidiEnabledId))
            newTree.setProperty (directMidiEnabledId, legacyValue, nullptr);
    }

    for (const auto& property : {legacyMidiPcEnabledProperty, midiPcChannelProperty, legacyBankProperty,
                                 legacyUserSlotProperty, baselineProperty})
        newTree.removeProperty (property, nullptr);

    const auto topologyTree = newTree.getChildWithName (topologyType);
    const int slot = juce::jlimit (0, numSlots - 1, (int)state.getProperty (selectedPresetIndexProperty, 0));

    replaceNonFiniteParameterValues (newTree);
    parameters.replaceState (newTree);
    currentProgram.store (slot);

    const auto setDirectMidiQuietly = [directMidi] (float plain)
    {
        if (directMidi == nullptr)
            return;
        const auto normalised = directMidi->convertTo0to1 (plain);
        if (directMidi->getValue() != normalised)
        {
            directMidi->setValue (normalised);
            // Keeps the tree's raw value in step; the value normally matches already,
            // because the new tree carried it.
            directMidi->sendValueChangedMessageToListeners (normalised);
        }
    };

    if (!fromHost)
    {
        setDirectMidiQuietly (rememberedDirectMidi);
    }
    else
    {
        if (isLegacy)
            setDirectMidiQuietly (legacyDirectMidi ? 1.0f : 0.0f);
        midiPcChannel.store (
            juce::jlimit (0, maxMidiChannel, (int)state.getProperty (midiPcChannelProperty, 0)));
    }

    if (!topologyTree.isValid())
    {
        topologyStore.store (OstrelDelayPresets::presetTopologies()[(size_t)slot]);
    }
    else
    {
        OstrelDelayTopology topology;
        for (int line = 0; line < numLines; ++line)
        {
            auto& t = topology.lines[(size_t)line];
            t.input = (int)topologyTree.getProperty (topologyProperty ("input", line), -1);
            t.groupStart = (int)topologyTree.getProperty (topologyProperty ("groupStart", line), -1);
            t.groupEnd = (int)topologyTree.getProperty (topologyProperty ("groupEnd", line), -1);
            t.sync = (int)topologyTree.getProperty (topologyProperty ("sync", line), -1);
            t.syncPhase = finitePhaseOrZero (
                (double)topologyTree.getProperty (topologyProperty ("syncPhase", line), 0.0));
        }
        topologyStore.store (topology);
    }

    settleRestoredParameterValues();

    if (fromHost && state.hasProperty (baselineProperty))
    {
        presetBaselineSignature.store ((uint64_t)(juce::int64)state.getProperty (baselineProperty));
    }
    else
    {
        setSoundBaselineFromCurrent();
    }
    return true;
}

void OstrelDelayAudioProcessor::replaceNonFiniteParameterValues (juce::ValueTree& state) const
{
    // A value that is not a number counts as the parameter's last finite value, so neither
    // a damaged file nor a NaN from the host ever reaches the parameters or a written file.
    for (auto child : state)
    {
        const auto index = hostOrderIds().indexOf (child.getProperty ("id").toString());
        if (index < 0 || !child.hasProperty ("value"))
            continue;
        if (!std::isfinite ((double)child.getProperty ("value")))
            child.setProperty ("value", finiteValues.lastFiniteValue ((size_t)index), nullptr);
    }
}

void OstrelDelayAudioProcessor::settleRestoredParameterValues()
{
    // The parameter tree compares snapped values, so a switch that the host left between
    // its states (0.84 reads as on) keeps that value through a restore of "on". Each switch
    // is put on the value the state gives, and every parameter is announced once, so a host
    // that still holds an off-grid value of its own reads the restored one.
    for (auto* parameter : getParameters())
    {
        auto exact = parameter->getValue();
        if (auto* toggle = dynamic_cast<juce::AudioParameterBool*> (parameter))
            exact = toggle->get() ? 1.0f : 0.0f;
        if (!std::isfinite (exact))
            continue;
        if (parameter->getValue() != exact)
            parameter->setValue (exact);
        parameter->beginChangeGesture();
        parameter->sendValueChangedMessageToListeners (exact);
        parameter->endChangeGesture();
    }
}

void OstrelDelayAudioProcessor::setSoundBaselineFromCurrent()
{
    presetBaselineSignature.store (calculateCurrentSoundSignature());
    externalPresetLoaded.store (false);
    const juce::ScopedLock lock (externalPresetLock);
    externalPresetName.clear();
}

void OstrelDelayAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const auto state = createCompleteState (true);
    if (!state.isValid())
        return;
    if (auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void OstrelDelayAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 0)
        return;
    if (auto xml = XmlReading::parseHostBinary (data, sizeInBytes))
        if (xml->hasTagName (stateType.toString()))
            restoreCompleteState (juce::ValueTree::fromXml (*xml), true);
}

uint64_t OstrelDelayAudioProcessor::calculateCurrentSoundSignature() const
{
    SoundSignature signature;
    // A parameter holding NaN sounds as its last finite value, so it is signed as that.
    size_t index = 0;
    const auto plain = [this, &index] (const std::atomic<float>* handle)
    { return finiteValues.read (index++, handle, 0.0f); };

    for (int i = 0; i < numSoundGlobals; ++i)
        signature.addFloat (plain (globalHandles[(size_t)i]));
    ++index; // Direct MIDI is not part of the sound

    for (const auto& line : lineHandles)
        for (const auto* handle : line)
            signature.addFloat (plain (handle));

    for (const auto& t : topologyStore.load().lines)
    {
        signature.addInt (t.input);
        signature.addInt (t.groupStart);
        signature.addInt (t.groupEnd);
        signature.addInt (t.sync);
        signature.addFloat (t.syncPhase);
    }
    return signature.value();
}

bool OstrelDelayAudioProcessor::isSoundModified() const
{
    return externalPresetLoaded.load() || calculateCurrentSoundSignature() != presetBaselineSignature.load();
}
