#pragma once

#include "dsp/OstrelDelayEngine.h"
#include "FiniteParameterValues.h"
#include "ParameterLayout.h"
#include "ProgramChangeReport.h"
#include "TempoSources.h"
#include "TopologyStore.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

// The object a host creates per plug-in instance. Owns the parameter tree, the live
// topology, the engine and the preset and program-change bookkeeping.
//
// Threads: processBlock runs on the host's audio thread and touches only the raw
// parameter values, the topology atomics and the program-change bookkeeping. All
// preset, state and topology edits run on the message thread; the host may ask for
// program names and state from threads of its own.
class OstrelDelayAudioProcessor : public juce::AudioProcessor, private juce::AsyncUpdater, private juce::Timer
{
  public:
    static constexpr int numSlots = 128;
    static constexpr double tailSeconds = 2.1;
    static constexpr int maxMidiChannel = 16;

    OstrelDelayAudioProcessor();
    ~OstrelDelayAudioProcessor() override;

    // ---- host interface -----------------------------------------------------------
    const juce::String getName() const override;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    bool hasEditor() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    // ---- complete state and signature ---------------------------------------------
    juce::ValueTree createCompleteState (bool forHost) const;
    bool restoreCompleteState (const juce::ValueTree& state, bool fromHost);
    uint64_t calculateCurrentSoundSignature() const;
    // Modified: an external preset file is loaded, or the sound differs from the baseline.
    bool isSoundModified() const;

    // ---- preset slots (message thread) ----------------------------------------------
    void applyShippedPresetSlot (int slot);
    bool loadPresetSlot (int slot);
    juce::String getPresetSlotName (int slot) const;
    // Looks at the preset folder and marks the cached slot names stale when it changed
    // underneath (another program, a file manager). The processor's timer calls it a few
    // times a second; message thread.
    void checkPresetFolderForChanges();
    bool presetSlotHasOverride (int slot) const;
    // After the editor saved the current sound into a slot: the slot becomes current
    // and the sound counts as unmodified.
    void markCurrentSoundSavedToSlot (int slot);
    // Applies a checked external preset file to the current slot; false when the
    // state was rejected (nothing changed then).
    bool applyExternalPreset (const juce::ValueTree& presetTree, const juce::String& displayName);
    // Serves the slot request left by the host's program list or a MIDI program change.
    // During an offline render the next block serves it instead (see processBlock).
    void handleAsyncUpdate() override;

    // ---- topology ------------------------------------------------------------------
    OstrelDelayTopology getTopology() const noexcept { return topologyStore.load(); }
    void setTopology (const OstrelDelayTopology& topology) noexcept { topologyStore.store (topology); }
    // Editor edits of one line; each stores the whole topology and tells the host that
    // non-parameter state changed only when the rules accept a real change.
    bool setLineInput (int line, int input);
    bool setLineGroup (int line, int groupStart, int groupEnd);
    bool setLineSync (int line, int sync);
    bool setLineSyncPhase (int line, float syncPhase);

    // ---- accessors used by the editor (message thread) ------------------------------
    juce::AudioProcessorValueTreeState& getParameterTree() noexcept { return parameters; }
    int getCurrentProgramIndex() const noexcept;
    int getMidiPcChannel() const noexcept { return midiPcChannel.load(); }
    void setMidiPcChannel (int channel) noexcept;
    ProgramChangeReport getMidiPcReport() const noexcept
    {
        return ProgramChangeReport::unpack (midiPcReport.load());
    }
    bool isExternalPresetLoaded() const noexcept { return externalPresetLoaded.load(); }
    juce::String getExternalPresetName() const;
    bool isDirectMidiEnabled() const noexcept;

    // ---- tempo ---------------------------------------------------------------------
    TempoSources& getTempoSources() noexcept { return tempoSources; }
    const TempoSources& getTempoSources() const noexcept { return tempoSources; }
    // Plays the sound, taken as designed at designBpm, at targetBpm: sets Time Scale as one
    // host-visible gesture when that tempo is within the curve's reach, else changes nothing.
    // Message thread.
    OstrelTempo::TempoScaling applyTempo (double targetBpm, double designBpm);

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

  private:
    void handleMidiProgramChanges (const juce::MidiBuffer& midi) noexcept;
    void publishReport (uint32_t sequence, uint32_t channel, uint32_t program, uint32_t code) noexcept;
    void requestSlotService() noexcept;
    void timerCallback() override;
    void serveSlotRequest();
    bool offlineRenderIsActive() const noexcept;
    juce::String readOverrideDisplayName (int slot) const;
    void readParameterSnapshot (GlobalParameters& globals,
                                std::array<DelayLineParameters, numLines>& lines) const noexcept;
    void setParameterNotifyingHost (const juce::String& id, float plainValue);
    void settleRestoredParameterValues();
    void replaceNonFiniteParameterValues (juce::ValueTree& state) const;
    void setSoundBaselineFromCurrent();
    void notifyHostProgramChanged();
    bool storeTopologyEdit (const OstrelDelayTopology& edited, bool accepted);

    juce::AudioProcessorValueTreeState parameters;
    OstrelDelayEngine engine;

    // Slot last loaded or saved; read by the host from any thread.
    std::atomic<int> currentProgram{0};
    // Slot requested by MIDI or by the host and not yet served; -1 for none.
    std::atomic<int> pendingProgram{-1};
    // 0: program changes on any channel, 1..16: only that channel. Saved with the state.
    std::atomic<int> midiPcChannel{0};
    std::atomic<uint32_t> midiPcReportSequence{0};
    std::atomic<uint64_t> midiPcReport{ProgramChangeReport{}.pack()};
    std::atomic<uint32_t> programChangeCount{0};
    // Written by the audio thread, read by handleAsyncUpdate to drop stale reports.
    std::atomic<uint32_t> lastProgramChangeCount{0};
    std::atomic<uint32_t> pendingRequestCount{0};
    std::atomic<uint32_t> pendingRequestChannel{0};
    std::atomic<bool> externalPresetLoaded{false};
    juce::String externalPresetName; // guarded by externalPresetLock: hosts read names from their threads
    mutable juce::CriticalSection externalPresetLock;

    std::array<std::atomic<float>*, OstrelDelayParameters::numGlobalParameters> globalHandles{};
    std::array<std::array<std::atomic<float>*, OstrelDelayParameters::numLineParameters>, numLines>
        lineHandles{};
    // What the engine, the signature and written states use while a parameter holds NaN.
    FiniteParameterValues<(size_t)OstrelDelayParameters::numParameters> finiteValues;

    TopologyStore topologyStore;
    std::atomic<uint64_t> presetBaselineSignature{0};

    // Set by the audio thread, which must not post messages itself (posting locks and
    // may allocate on Linux); a message-thread timer picks it up.
    std::atomic<bool> slotServiceRequested{false};
    static constexpr int slotServicePollMs = 10;
    // When the last block of an offline render ran (millisecond counter). While blocks keep
    // coming, program requests wait for the next block; when they stop, the message thread
    // serves them again.
    std::atomic<uint32_t> lastOfflineBlockMs{0};
    static constexpr uint32_t offlineRenderIdleMs = 500;

    // The display names the override files give the slots (empty: the factory name), kept
    // so that a host asking for all 128 program names causes no disk work. Rebuilt on the
    // next query after this process saved or removed presets, or after the folder check
    // saw an outside change. Hosts ask from threads of their own, hence the lock; the
    // audio thread never touches it.
    mutable juce::CriticalSection presetNamesLock;
    mutable std::array<juce::String, numSlots> overrideNames;
    mutable uint32_t overrideNamesGeneration = 0;
    mutable std::atomic<bool> overrideNamesStale{true};
    uint64_t presetFolderFingerprint = 0; // message thread
    int ticksUntilFolderCheck = 0;        // message thread
    static constexpr int folderCheckIntervalMs = 250;

    TempoSources tempoSources;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OstrelDelayAudioProcessor)
};
