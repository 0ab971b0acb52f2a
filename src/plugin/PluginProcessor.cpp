/*
 * Runs one instance of the delay plug-in: it caches raw pointers to every parameter, and on each
 * audio block it builds a parameter snapshot with finite fallbacks and hands it to the engine
 * together with the current topology. MIDI program changes are scanned on the audio thread and
 * left in atomics (pendingProgram, pendingRequestCount, pendingRequestChannel), together with a
 * report for the editor. The message thread serves these requests through triggerAsyncUpdate or
 * through the 10 ms timer's flag. During an offline render, processBlock serves them itself so
 * that each render hears them at the same block. Topology edits from the editor load the whole
 * topology, change it, and store it back only when the rules accept the edit.
 */
#include "PluginProcessor.h"
#include "presets/OstrelDelayUserPresets.h"
#include "state/StateKeys.h"

namespace
{
using namespace OstrelDelayParameters;

// A switch or two-way choice counts as on from half its range up.
constexpr float switchThreshold = 0.5f;

// Host-order index of a parameter, as used by the finite-value record.
constexpr size_t hostIndex (GlobalParameter parameter)
{
    // Globals come first in host order, so a global's host index is its own global index.
    return globalIndex (parameter);
}
constexpr size_t hostIndex (size_t line, int parameter)
{
    return (size_t)numGlobalParameters + line * (size_t)numLineParameters + (size_t)parameter;
}
} // namespace

OstrelDelayAudioProcessor::OstrelDelayAudioProcessor()
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, nullptr, StateKeys::parametersType, createParameterLayout())
{
    // The handles are looked up once here so that the audio thread never searches by ID; an
    // unknown ID would leave a null handle.
    for (size_t i = 0; i < globalIds.size(); ++i)
        globalHandles[i] = parameters.getRawParameterValue (globalIds[i]);

    for (int line = 0; line < numLines; ++line)
        for (int p = 0; p < numLineParameters; ++p)
            lineHandles[(size_t)line][(size_t)p] =
                parameters.getRawParameterValue (lineParameterId (line, (LineParameter)p));

    // This needs the finished parameter tree, and its indices follow getParameters(), which is the
    // order hostIndex reproduces.
    finiteValues.attach (getParameters());
    // The fingerprint is taken before the first load, so the first folder check flags only changes
    // made after construction.
    presetFolderFingerprint = OstrelDelayUserPresets::folderFingerprint();
    // Slot 0 comes from its override file when one restores; otherwise the factory preset is used.
    // Either way the baseline is set and the host is told.
    loadPresetSlot (0);
    // With the 10 ms poll and the 250 ms folder interval, the timer checks the preset folder every
    // 25 ticks.
    startTimer (slotServicePollMs);
}

OstrelDelayAudioProcessor::~OstrelDelayAudioProcessor()
{
    // The timer and any queued async update are stopped first, so neither can call back into
    // members that are being destroyed.
    stopTimer();
    cancelPendingUpdate();
}

juce::AudioProcessorValueTreeState::ParameterLayout OstrelDelayAudioProcessor::createParameterLayout()
{
    return OstrelDelayParameters::createParameterLayout();
}

const juce::String OstrelDelayAudioProcessor::getName() const
{
    return "Ostrel Delay";
}
double OstrelDelayAudioProcessor::getTailLengthSeconds() const
{
    return tailSeconds;
}
bool OstrelDelayAudioProcessor::acceptsMidi() const
{
    return true;
}
bool OstrelDelayAudioProcessor::producesMidi() const
{
    return false;
}
bool OstrelDelayAudioProcessor::isMidiEffect() const
{
    return false;
}
bool OstrelDelayAudioProcessor::hasEditor() const
{
    return true;
}

// Input and output are checked independently, so mono in with stereo out is accepted as well.
bool OstrelDelayAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto monoOrStereo = [] (const juce::AudioChannelSet& set)
    { return set == juce::AudioChannelSet::mono() || set == juce::AudioChannelSet::stereo(); };

    return monoOrStereo (layouts.getMainInputChannelSet()) &&
           monoOrStereo (layouts.getMainOutputChannelSet());
}

// ---- audio --------------------------------------------------------------------------

void OstrelDelayAudioProcessor::prepareToPlay (double sampleRate, int)
{
    engine.prepare (sampleRate);
}

void OstrelDelayAudioProcessor::releaseResources()
{
    engine.reset();
}

void OstrelDelayAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;

    // Program changes are read before the offline branch below, so an offline render can serve a
    // MIDI request within the same block.
    handleMidiProgramChanges (midi);
    tempoSources.readFromPlayHead (getPlayHead());

    if (isNonRealtime())
    {
        // Faster than real time a request served by the message thread would land at some
        // later block, different in every render. Offline, allocation and locks are allowed,
        // so the request is served here, before the snapshot: a MIDI program change sounds
        // from its own block, a host request from the block after it, in every render.
        lastOfflineBlockMs.store (juce::Time::getMillisecondCounter());
        if (pendingProgram.load() >= 0)
            serveSlotRequest();
    }

    GlobalParameters globals;
    std::array<DelayLineParameters, numLines> lines;
    readParameterSnapshot (globals, lines);

    // The topology is loaded once per block, so the engine sees a single consistent topology for
    // the whole block even if the editor stores a new one meanwhile.
    engine.beginBlock (globals, lines, topologyStore.load());
    engine.process (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), getTotalNumInputChannels(),
                    getTotalNumOutputChannels(), buffer.getNumSamples());
}

void OstrelDelayAudioProcessor::readParameterSnapshot (
    GlobalParameters& g, std::array<DelayLineParameters, numLines>& lines) const noexcept
{
    // Every read goes through finiteValues with a per-parameter fallback, so the engine gets the
    // value from the finite-value record rather than the raw atomic.
    const auto global = [this] (GlobalParameter parameter, float fallback)
    { return finiteValues.read (hostIndex (parameter), globalHandles[globalIndex (parameter)], fallback); };
    g.inputGainDb = global (GlobalParameter::inputGain, 0.0f);
    g.mixPercent = global (GlobalParameter::mix, 35.0f);
    g.outputGainDb = global (GlobalParameter::outputGain, 0.0f);
    g.timeScalePercent = global (GlobalParameter::timeScale, 100.0f);
    g.feedbackScalePercent = global (GlobalParameter::feedbackScale, 100.0f);
    g.modDepthScalePercent = global (GlobalParameter::modDepthScale, 100.0f);
    g.stereoWidthPercent = global (GlobalParameter::stereoWidth, 100.0f);
    g.effectLevelPercent = global (GlobalParameter::effectLevel, 100.0f);
    g.directLevelPercent = global (GlobalParameter::directLevel, 100.0f);
    g.directPanPercent = global (GlobalParameter::directPan, 0.0f);

    for (size_t line = 0; line < lines.size(); ++line)
    {
        const auto& h = lineHandles[line];
        const auto readOr = [this, &h, line] (LineParameter parameter, float fallback)
        { return finiteValues.read (hostIndex (line, parameter), h[(size_t)parameter], fallback); };
        auto& r = lines[line];
        const auto& d = defaultLines[line];
        // The line defaults to on; a raw value of 0.49 reads as off and 0.5 reads as on.
        r.enabled = readOr (lineEnabled, 1.0f) >= switchThreshold;
        r.timeMs = readOr (lineTime, d.timeMs);
        // Percent values become fractions: a feedback of 50 becomes 0.5.
        r.feedback = readOr (lineFeedback, d.feedbackPercent) * 0.01f;
        r.level = readOr (lineLevel, d.levelPercent) * 0.01f;
        r.pan = readOr (linePan, d.panPercent) * 0.01f;
        r.modRateHz = readOr (lineModRate, d.modRateHz);
        r.modDepthMs = readOr (lineModDepth, d.modDepthMs);
        r.lowCut = readOr (lineLowCut, 0.0f);
        r.highCut = readOr (lineHighCut, 0.0f);
        r.phaseReverse = readOr (linePhase, 0.0f) >= switchThreshold;
        const auto wave = readOr (lineWave, 0.0f);
        // Truncation of a non-finite or huge value would be undefined; the voice clamps to 0..3.
        r.wave = std::isfinite (wave) ? (int32_t)juce::jlimit (-1.0f, 4.0f, wave) : 0;
        r.tap = readOr (lineTap, 100.0f) * 0.01f;
    }
}

// ---- MIDI program change, audio thread ------------------------------------------------

bool OstrelDelayAudioProcessor::isDirectMidiEnabled() const noexcept
{
    constexpr auto directMidi = GlobalParameter::directMidiEnabled;
    const auto* handle = globalHandles[globalIndex (directMidi)];
    // A missing handle counts as off, as does the 0 fallback.
    return handle != nullptr && finiteValues.read (hostIndex (directMidi), handle, 0.0f) >= switchThreshold;
}

void OstrelDelayAudioProcessor::publishReport (uint32_t sequence, uint32_t channel, uint32_t program,
                                               uint32_t code) noexcept
{
    // The newest report replaces the previous one in a single 64-bit atomic, which the editor
    // reads back through getMidiPcReport.
    ProgramChangeReport::publishNewest (midiPcReport, ProgramChangeReport{sequence, channel, program, code});
}

void OstrelDelayAudioProcessor::handleMidiProgramChanges (const juce::MidiBuffer& midi) noexcept
{
    if (midi.isEmpty())
        return;

    // The switch and the channel filter are read once, so every event in the block is judged by
    // the same settings.
    const bool enabled = isDirectMidiEnabled();
    const int channelFilter = midiPcChannel.load();
    int requestedProgram = -1;
    uint32_t requestCount = 0;

    for (const auto event : midi)
    {
        // Raw bytes only: building a MidiMessage could allocate for long events.
        if (event.numBytes < 2 || (event.data[0] & 0xf0) != 0xc0)
            continue;

        // The low nibble 0..15 becomes channel 1..16; a status byte of 0xC3 gives channel 4.
        const auto channel = (uint32_t)(event.data[0] & 0x0f) + 1;
        const int dataByte = event.data[1];
        // A data byte of 128 or more is reported as no program, and the numSlots check after the
        // loop keeps it from becoming a request.
        const auto reportedProgram = dataByte >= 128 ? ProgramChangeReport::noProgram : (uint32_t)dataByte;

        if (!enabled)
        {
            // While switched off, the event is reported with channel 0 and programChangeCount is
            // not advanced.
            publishReport (++midiPcReportSequence, 0, ProgramChangeReport::noProgram,
                           ProgramChangeReport::switchedOff);
            continue;
        }

        // Filtered events advance the count too, so a request is reported after serving only if no
        // later program change arrived in the meantime.
        const auto count = ++programChangeCount;
        lastProgramChangeCount.store (count);
        const auto sequence = ++midiPcReportSequence;

        // A filter of 0 accepts every channel; a filter of 3 turns away an event on channel 5.
        if (channelFilter != 0 && (int)channel != channelFilter)
        {
            publishReport (sequence, channel, reportedProgram, ProgramChangeReport::ignoredOrFailed);
            continue;
        }

        publishReport (sequence, channel, reportedProgram, ProgramChangeReport::receivedAndRequested);
        pendingRequestChannel.store (channel);
        requestCount = count;
        requestedProgram = dataByte;
    }

    // Within one block only the last accepted program change counts.
    if (requestedProgram >= 0 && requestedProgram < numSlots)
    {
        // The count is stored before the program, so a reader that takes the new program also
        // finds its count.
        pendingRequestCount.store (requestCount);
        pendingProgram.store (requestedProgram);
        requestSlotService();
    }
}

void OstrelDelayAudioProcessor::requestSlotService() noexcept
{
    // Posting a message takes the message queue's lock and may allocate, so only the
    // message thread posts; any other thread (the audio thread above all) raises a flag
    // that the message thread's timer serves within a few milliseconds.
    if (juce::MessageManager::existsAndIsCurrentThread())
        triggerAsyncUpdate();
    else
        slotServiceRequested.store (true, std::memory_order_release);
}

void OstrelDelayAudioProcessor::timerCallback()
{
    // A request left for an offline render that stopped before serving it is picked up too.
    if (slotServiceRequested.exchange (false, std::memory_order_acq_rel) || pendingProgram.load() >= 0)
        handleAsyncUpdate();

    // ticksUntilFolderCheck starts at 0, so the first tick already checks the folder.
    if (--ticksUntilFolderCheck <= 0)
    {
        ticksUntilFolderCheck = folderCheckIntervalMs / slotServicePollMs;
        checkPresetFolderForChanges();
    }
}

bool OstrelDelayAudioProcessor::offlineRenderIsActive() const noexcept
{
    // Unsigned subtraction keeps the difference correct across counter wraparound: with the last
    // block at 100 ms, the render counts as active until the counter reaches 600.
    return isNonRealtime() &&
           juce::Time::getMillisecondCounter() - lastOfflineBlockMs.load() < offlineRenderIdleMs;
}

// ---- editor support -------------------------------------------------------------------

int OstrelDelayAudioProcessor::getCurrentProgramIndex() const noexcept
{
    // An out-of-range stored index is clamped before use, so 200 is reported as 127.
    return juce::jlimit (0, numSlots - 1, currentProgram.load());
}

void OstrelDelayAudioProcessor::setMidiPcChannel (int channel) noexcept
{
    // 0 means any channel; for example, 20 is stored as 16 and -1 as 0.
    midiPcChannel.store (juce::jlimit (0, maxMidiChannel, channel));
}

juce::String OstrelDelayAudioProcessor::getExternalPresetName() const
{
    // Hosts read the name from their own threads, so both the read and the copy happen under the
    // lock.
    const juce::ScopedLock lock (externalPresetLock);
    return externalPresetName;
}

// ---- topology edits (message thread) ----------------------------------------------------

bool OstrelDelayAudioProcessor::storeTopologyEdit (const OstrelDelayTopology& edited, bool accepted)
{
    // A rejected edit changes nothing and returns false.
    if (!accepted)
        return false;

    // An accepted edit that leaves the topology unchanged returns true without telling the host,
    // so the project is not marked changed.
    if (edited != topologyStore.load())
    {
        topologyStore.store (edited);
        updateHostDisplay (ChangeDetails().withNonParameterStateChanged (true));
    }
    return true;
}

bool OstrelDelayAudioProcessor::setLineInput (int line, int input)
{
    // Each edit copies the whole topology, changes one line, and stores the result back through
    // storeTopologyEdit.
    auto t = topologyStore.load();
    const bool accepted = TopologyEdits::setInput (t, line, input);
    return storeTopologyEdit (t, accepted);
}

bool OstrelDelayAudioProcessor::setLineGroup (int line, int groupStart, int groupEnd)
{
    auto t = topologyStore.load();
    const bool accepted = TopologyEdits::setGroup (t, line, groupStart, groupEnd);
    return storeTopologyEdit (t, accepted);
}

bool OstrelDelayAudioProcessor::setLineSync (int line, int sync)
{
    auto t = topologyStore.load();
    const bool accepted = TopologyEdits::setSync (t, line, sync);
    return storeTopologyEdit (t, accepted);
}

bool OstrelDelayAudioProcessor::setLineSyncPhase (int line, float syncPhase)
{
    auto t = topologyStore.load();
    const bool accepted = TopologyEdits::setSyncPhase (t, line, syncPhase);
    return storeTopologyEdit (t, accepted);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new OstrelDelayAudioProcessor();
}
