// Slot selection: factory and override loads, slot names, the host's program list and
// the serving of slot requests from the host and from MIDI.

#include "state/StateKeys.h"
#include "PluginProcessor.h"
#include "presets/OstrelDelayPresets.h"
#include "presets/OstrelDelayUserPresets.h"

namespace
{
using namespace OstrelDelayParameters;

bool isSlot (int slot)
{
    return slot >= 0 && slot < OstrelDelayAudioProcessor::numSlots;
}

std::array<float, numLineParameters> lineValues (const PresetLine& line)
{
    return {line.enabled ? 1.0f : 0.0f,
            line.time,
            line.level,
            line.pan,
            line.feedback,
            line.modRate,
            line.modDepth,
            line.lowCut,
            line.highCut,
            line.phase ? 1.0f : 0.0f,
            (float)line.wave,
            line.tap};
}
// The name an override file gives its slot; empty when the file does not count as one
// (no topology), so the factory name shows.
juce::String overrideDisplayName (const juce::ValueTree& overrideTree, int slot)
{
    if (!overrideTree.getChildWithName (StateKeys::topologyType).isValid())
        return {};
    auto name = overrideTree.getProperty (StateKeys::name).toString().trim();
    if (name.isEmpty())
        name = OstrelDelayPresets::slotNumberText (slot);
    return name.trim();
}
} // namespace

void OstrelDelayAudioProcessor::setParameterNotifyingHost (const juce::String& id, float plainValue)
{
    if (auto* parameter = parameters.getParameter (id))
    {
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
        parameter->endChangeGesture();
    }
}

void OstrelDelayAudioProcessor::applyShippedPresetSlot (int slot)
{
    slot = juce::jlimit (0, numSlots - 1, slot);
    currentProgram.store (slot);
    topologyStore.store (OstrelDelayPresets::presetTopologies()[(size_t)slot]);

    const auto& preset = OstrelDelayPresets::presets()[(size_t)slot];
    const std::array<float, numSoundGlobals> globals{
        preset.inputGain,     preset.mix,           preset.outputGain,  preset.timeScale,
        preset.feedbackScale, preset.modDepthScale, preset.stereoWidth, preset.effectLevel,
        preset.directLevel,   preset.directPan};
    for (int i = 0; i < numSoundGlobals; ++i)
        setParameterNotifyingHost (globalIds[(size_t)i], globals[(size_t)i]);

    for (int line = 0; line < numLines; ++line)
    {
        const auto values = lineValues (preset.lines[(size_t)line]);
        for (int p = 0; p < numLineParameters; ++p)
            setParameterNotifyingHost (lineParameterId (line, (LineParameter)p), values[(size_t)p]);
    }

    // Direct MIDI keeps its state, but a value the host left between on and off is put on it.
    settleRestoredParameterValues();
    setSoundBaselineFromCurrent();
}

bool OstrelDelayAudioProcessor::loadPresetSlot (int slot)
{
    if (!isSlot (slot))
        return false;

    juce::ValueTree overrideTree;
    const bool overrideRead = OstrelDelayUserPresets::loadPresetSlot (slot, overrideTree);
    {
        // The file just read may be newer than the names kept; its name costs nothing now.
        const juce::ScopedLock lock (presetNamesLock);
        overrideNames[(size_t)slot] =
            overrideRead ? overrideDisplayName (overrideTree, slot) : juce::String();
    }
    const bool usedOverride = overrideRead && overrideTree.getType() == parameters.state.getType() &&
                              overrideTree.getChildWithName (StateKeys::topologyType).isValid() &&
                              restoreCompleteState (overrideTree, false);
    if (usedOverride)
    {
        currentProgram.store (slot);
        setSoundBaselineFromCurrent();
    }
    else
    {
        applyShippedPresetSlot (slot);
    }

    notifyHostProgramChanged();
    return true;
}

void OstrelDelayAudioProcessor::notifyHostProgramChanged()
{
    updateHostDisplay (ChangeDetails().withProgramChanged (true));
}

juce::String OstrelDelayAudioProcessor::getPresetSlotName (int slot) const
{
    if (!isSlot (slot))
        return {};

    if (externalPresetLoaded.load() && slot == getCurrentProgramIndex())
    {
        const auto name = getExternalPresetName();
        if (name.isNotEmpty())
            return name;
    }

    {
        const juce::ScopedLock lock (presetNamesLock);
        const auto generation = OstrelDelayUserPresets::folderGeneration();
        if (overrideNamesStale.exchange (false) || generation != overrideNamesGeneration)
        {
            overrideNamesGeneration = generation;
            for (int s = 0; s < numSlots; ++s)
                overrideNames[(size_t)s] = readOverrideDisplayName (s);
        }
        if (overrideNames[(size_t)slot].isNotEmpty())
            return overrideNames[(size_t)slot];
    }

    return OstrelDelayPresets::factoryDisplayName (slot);
}

juce::String OstrelDelayAudioProcessor::readOverrideDisplayName (int slot) const
{
    juce::ValueTree overrideTree;
    return OstrelDelayUserPresets::loadPresetSlot (slot, overrideTree)
               ? overrideDisplayName (overrideTree, slot)
               : juce::String();
}

void OstrelDelayAudioProcessor::checkPresetFolderForChanges()
{
    const auto fingerprint = OstrelDelayUserPresets::folderFingerprint();
    if (fingerprint != presetFolderFingerprint)
    {
        presetFolderFingerprint = fingerprint;
        overrideNamesStale.store (true);
    }
}

bool OstrelDelayAudioProcessor::presetSlotHasOverride (int slot) const
{
    return OstrelDelayUserPresets::presetSlotHasOverride (slot);
}

void OstrelDelayAudioProcessor::markCurrentSoundSavedToSlot (int slot)
{
    currentProgram.store (juce::jlimit (0, numSlots - 1, slot));
    setSoundBaselineFromCurrent();
    notifyHostProgramChanged();
}

bool OstrelDelayAudioProcessor::applyExternalPreset (const juce::ValueTree& presetTree,
                                                     const juce::String& displayName)
{
    const auto slot = getCurrentProgramIndex();
    const auto baseline = presetBaselineSignature.load();

    auto tree = presetTree.createCopy();
    tree.setProperty (StateKeys::selectedPresetIndex, slot, nullptr);
    if (!restoreCompleteState (tree, false))
        return false;

    // The slot's baseline stays, so the file's sound counts as modified against it.
    presetBaselineSignature.store (baseline);
    {
        const juce::ScopedLock lock (externalPresetLock);
        externalPresetName = displayName.trim();
    }
    externalPresetLoaded.store (true);
    notifyHostProgramChanged();
    return true;
}

// ---- the host's program list ----------------------------------------------------------

int OstrelDelayAudioProcessor::getNumPrograms()
{
    return numSlots;
}
int OstrelDelayAudioProcessor::getCurrentProgram()
{
    return getCurrentProgramIndex();
}

void OstrelDelayAudioProcessor::setCurrentProgram (int index)
{
    // A host request replaces any MIDI one, which then gets no report.
    if (index != pendingProgram.load())
        pendingRequestCount.store (0);
    if (!isSlot (index))
        return;
    pendingProgram.store (index);

    // LV2 hosts apply a program preset through the state interface, which never runs
    // alongside run(), and an offline host renders right after it: served later, the
    // program would land somewhere inside the render, so it is served now.
    if (wrapperType == wrapperType_LV2 && !juce::MessageManager::existsAndIsCurrentThread())
    {
        handleAsyncUpdate();
        return;
    }
    requestSlotService();
}

const juce::String OstrelDelayAudioProcessor::getProgramName (int index)
{
    if (!isSlot (index))
        return {};
    return juce::String (index + 1).paddedLeft ('0', 3) + "  " + getPresetSlotName (index);
}

void OstrelDelayAudioProcessor::changeProgramName (int, const juce::String&) {}

void OstrelDelayAudioProcessor::handleAsyncUpdate()
{
    // An offline render serves requests at its next block, so they land at the same block
    // in every render; the message thread would land them anywhere.
    if (offlineRenderIsActive())
        return;
    serveSlotRequest();
}

void OstrelDelayAudioProcessor::serveSlotRequest()
{
    const int slot = pendingProgram.exchange (-1);
    const auto requestCount = pendingRequestCount.exchange (0);
    const auto requestChannel = pendingRequestChannel.exchange (0);

    if (!isSlot (slot))
        return;

    auto code = (uint32_t)ProgramChangeReport::slotApplied;
    if (slot != getCurrentProgramIndex() || isSoundModified())
        code =
            loadPresetSlot (slot) ? ProgramChangeReport::slotApplied : ProgramChangeReport::ignoredOrFailed;

    if (requestCount != 0 && requestCount == lastProgramChangeCount.load() && isDirectMidiEnabled())
        publishReport (++midiPcReportSequence,
                       (uint32_t)juce::jlimit (0, maxMidiChannel, (int)requestChannel), (uint32_t)slot, code);
}
