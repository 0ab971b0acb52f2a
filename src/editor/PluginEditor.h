#pragma once

#include "plugin/PluginProcessor.h"
#include "ConfirmationOverlay.h"
#include "EditorStyle.h"
#include "OverviewPresentation.h"
#include "PerformanceMidiToggle.h"
#include "FooterButtonLookAndFeel.h"
#include "PresetSaveOverlay.h"
#include "ProductionLayout.h"
#include "TapTempoOverlay.h"
#include "ValueBoxMenuTrigger.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>

// One labelled slider: the slider, its caption and the attachment that binds it to a
// parameter (empty while unbound).
struct SliderWithLabel
{
    juce::Slider slider;
    juce::Label label;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
};

// The plug-in window. Owns every control, lays them out on the production bands and
// polls the processor twelve times a second. Message thread only; never touches audio.
class OstrelDelayAudioProcessorEditor : public juce::AudioProcessorEditor, public juce::Timer
{
  public:
    static constexpr int minimumWidth = 1040;
    static constexpr int minimumHeight = 680;
    static constexpr int maximumWidth = 1760;
    static constexpr int maximumHeight = 800;
    static constexpr int defaultWidth = 1120;
    static constexpr int defaultHeight = 720;
    static constexpr int timerPeriodMs = 83; // twelve refreshes a second
    // Mouse travel for a slider's full range, the same for every slider of the editor.
    static constexpr int sliderDragDistance = 250;

    explicit OstrelDelayAudioProcessorEditor (OstrelDelayAudioProcessor& processor);
    ~OstrelDelayAudioProcessorEditor() override;

    void visibilityChanged() override;
    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;

    // Every popup menu of the editor goes through here; the callback gets the chosen
    // item id (0 when dismissed) and runs only while the editor exists.
    void showEditorPopupMenu (juce::PopupMenu menu, juce::Component& attachTo,
                              std::function<void (int)> onChosen);
    // The bookkeeping around every menu: opening returns the menu's token and starts the
    // movement watcher; closing clears the state only while that token is the newest.
    uint32_t notePopupOpened();
    void notePopupClosed (uint32_t token);

    // ---- refresh operations --------------------------------------------------------
    void updateMidiPcControls();
    void populatePresetBox();
    void updateTopologyControlsFromProcessor();
    void updateOverview();
    void updateModifiedUi();
    void updateLineButtons();
    void attachSelectedLineControls();
    void detachSelectedLineControls();
    void updateSelectedLineControlsFromParameters();
    void layoutComponents();

    // ---- selected line and preset workflows -----------------------------------------
    void selectLine (int line);
    int getSelectedLine() const noexcept { return selectedLine; }
    void loadSelectedPreset();
    juce::StringArray getPresetSelectionLabels() const;
    juce::String getDefaultPresetName() const;
    void requestPresetSave (int slot, juce::String name);
    void saveCurrentSoundToSlot (int slot, const juce::String& name);
    // The "Restore" button's menu: the current slot (enabled while it has an override or
    // the sound is modified) and the whole bank (enabled while any override exists).
    juce::PopupMenu buildRestoreMenu() const;
    void confirmRestoreCurrentPreset();
    void confirmRestoreEntirePresetBank();
    // Checks and applies a preset file chosen from anywhere; the "Load" chooser's
    // callback ends here. Failures are reported through the warning presenter.
    void loadExternalPresetFile (const juce::File& file);
    juce::String buildDiagnosticsText() const;
    static juce::String formatDirectMidiReadout (int program, int channel);

    // ---- tempo, through Time Scale and the line Time -------------------------------------
    // The context menu of the Time Scale and line Time value boxes.
    juce::PopupMenu buildTempoMenu() const;
    void handleTempoMenuChoice (int itemId);
    // Plays the current sound, taken as designed at the reference tempo, at `bpm`: sets
    // Time Scale as one host-visible edit, or reports a tempo out of reach and changes nothing.
    bool applyTempo (double bpm);
    void showTapTempo();

    // ---- failures shown to the user ------------------------------------------------------
    // Every warning the editor shows (title, one sentence) goes through this presenter.
    // It defaults to a native asynchronous warning box; tests replace it to read the text.
    using WarningPresenter = std::function<void (const juce::String& title, const juce::String& message)>;
    void setWarningPresenter (WarningPresenter presenter) { warningPresenter = std::move (presenter); }

    // ---- what is shown, settable for snapshots and tools ----------------------------------
    // Each behaves like the matching click when the state differs, and does nothing otherwise.
    void setSecondaryGlobalsShown (bool shown);
    void setDirectMidiSectionExpanded (bool expanded);

    // ---- read-only views for tests and tools ----------------------------------------
    ConfirmationOverlay& getConfirmationOverlay() noexcept { return confirmationOverlay; }
    PresetSaveOverlay& getPresetSaveOverlay() noexcept { return presetSaveOverlay; }
    TapTempoOverlay& getTapTempoOverlay() noexcept { return tapTempoOverlay; }
    juce::ComboBox& getPresetBox() noexcept { return presetBox; }
    juce::Label& getModifiedBadge() noexcept { return modifiedBadge; }
    juce::TextButton& getSaveButton() noexcept { return saveButton; }
    juce::TextButton& getMoreButton() noexcept { return moreButton; }
    juce::TextButton& getDirectMidiButton() noexcept { return directMidiButton; }
    juce::TextButton& getSupportButton() noexcept { return supportButton; }
    PerformanceMidiToggle& getMidiActivityToggle() noexcept { return midiActivityToggle; }
    juce::ComboBox& getMidiChannelBox() noexcept { return midiChannelBox; }
    juce::TextButton& getLineButton (int index) { return lineButtons.at ((size_t)index); }
    juce::ToggleButton& getLineEnableToggle() noexcept { return lineEnableToggle; }
    SliderWithLabel& getGlobalControl (int index) { return globalControls.at ((size_t)index); }
    SliderWithLabel& getLineControl (int index) { return lineControls.at ((size_t)index); }
    juce::ComboBox& getPhaseBox() noexcept { return phaseBox; }
    juce::ComboBox& getWaveBox() noexcept { return waveBox; }
    juce::ComboBox& getConnectBox() noexcept { return connectBox; }
    juce::ComboBox& getGroupBox() noexcept { return groupBox; }
    juce::ComboBox& getSyncBox() noexcept { return syncBox; }
    juce::Slider& getSyncPhaseSlider() noexcept { return syncPhaseSlider; }
    juce::Label& getTopologyCaption (int index) { return topologyCaptions.at ((size_t)index); }
    bool isPopupActive() const noexcept { return popupActive; }
    bool isWatchingForPopupMoves() const noexcept { return popupWatcher.isTimerRunning(); }
    EditorPopupMovementWatcher& getPopupWatcher() noexcept { return popupWatcher; }
    uint32_t getPopupGeneration() const noexcept { return popupGeneration; }
    bool areSecondaryGlobalsShown() const noexcept { return secondaryGlobalsShown; }
    bool isDirectMidiExpanded() const noexcept { return directMidiExpanded; }
    int getSelectedPresetSlot() const noexcept { return selectedPresetSlot; }

  private:
    // ---- construction helpers ---------------------------------------------------------
    void configureDirectMidiControls();
    void configurePresetControls();
    void configureGlobalControls();
    void configureSelectedLineControls();
    void configureRotary (SliderWithLabel& control, const juce::String& caption);
    void applyDirectMidiVisibility();
    void clearCallbacks();
    void installTempoControls();
    void removeTempoControls();
    // After the line Time slider is bound: note values typed into its box become times.
    void installNoteValueEntry();
    float currentTimeScalePercent() const;
    void removeControlLookAndFeels();

    // ---- callbacks -------------------------------------------------------------------
    void onMoreClicked();
    void onDirectMidiClicked();
    void onActivityToggleClicked();
    void onMidiChannelChanged();
    void showSupportMenu();
    void onSaveClicked();
    void onLoadClicked();
    void onRestoreClicked();
    void onFolderClicked();
    void onConnectChanged();
    void onGroupChanged();
    void onSyncChanged();
    void onSyncPhaseChanged();
    void refreshAfterSoundChange();
    void updateMidiReadoutFromReport();
    void applyReadoutTextColour();
    void dismissPopupsFromWatcher();
    void showWarning (const juce::String& title, const juce::String& message);

    // ---- painting ----------------------------------------------------------------------
    void paintHeader (juce::Graphics& g, juce::Rectangle<int> header);
    void paintOverviewTable (juce::Graphics& g, juce::Rectangle<int> panel,
                             const std::array<FieldLinePresentation, numLines>& rows);
    void paintLinePanel (juce::Graphics& g, juce::Rectangle<int> panel);
    void drawSideAnchor (juce::Graphics& g, juce::Rectangle<int> area, const juce::String& caption,
                         float value);
    void drawComparisonStrokes (juce::Graphics& g, juce::Rectangle<int> area, float value);

    OstrelDelayAudioProcessor& processorRef;
    juce::AudioProcessorValueTreeState& parameterTree;

    // ---- owned members in construction order -------------------------------------------
    UiTypography::LookAndFeel typographyLookAndFeel;
    juce::Image productMark;
    std::unique_ptr<WarningTooltipLookAndFeel> tooltipLookAndFeel;
    std::unique_ptr<RailLookAndFeel> railLookAndFeel;
    juce::TooltipWindow tooltipWindow{this, 700};
    juce::ComboBox presetBox;
    PerformanceMidiToggle midiActivityToggle;
    juce::ComboBox midiChannelBox;
    juce::TextButton saveButton{"Save"};
    juce::TextButton loadButton{"Load"};
    juce::TextButton restoreButton{"Restore"};
    juce::TextButton folderButton{"Folder"};
    juce::TextButton directMidiButton;
    juce::TextButton moreButton{"More"};
    juce::TextButton supportButton{"Support"};
    juce::Label modifiedBadge;
    std::array<SliderWithLabel, 10> globalControls;
    std::array<juce::TextButton, numLines> lineButtons;
    juce::ToggleButton lineEnableToggle{"Enabled"};
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> lineEnableAttachment;
    std::array<SliderWithLabel, 9> lineControls;
    juce::ComboBox phaseBox{"Selected Line Phase"};
    juce::ComboBox waveBox{"Selected Line Wave"};
    juce::Label phaseCaption{{}, "Phase"};
    juce::Label waveCaption{{}, "Wave"};
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> phaseAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> waveAttachment;
    juce::ComboBox connectBox{"Selected Line Connect Source"};
    juce::ComboBox groupBox{"Selected Line Group"};
    juce::ComboBox syncBox{"Selected Line Sync Source"};
    juce::Slider syncPhaseSlider{"Selected Line Sync Phase"};
    std::array<juce::Label, 4> topologyCaptions;
    PresetSaveOverlay presetSaveOverlay;
    ConfirmationOverlay confirmationOverlay;
    EditorPopupMovementWatcher popupWatcher;
    TapTempoOverlay tapTempoOverlay;
    std::unique_ptr<ValueBoxMenuTrigger> tempoMenuTrigger;

    // ---- editor state (message thread) ---------------------------------------------------
    OverviewParameterSource overviewSource;
    std::optional<OverviewState> shownOverview; // what the last overview repaint showed
    std::atomic<float>* directMidiEnabledValue = nullptr;
    int selectedLine = 0;
    bool directMidiExpanded = false;
    bool secondaryGlobalsShown = false;
    bool popupActive = false;
    uint32_t popupGeneration = 0;
    int shownProgram = -1;
    int selectedPresetSlot = 0;
    bool populatingPresetBox = false;
    bool updatingTopology = false;
    bool channelBoxGuard = false;
    std::vector<std::pair<int, int>> groupRanges;
    bool topologyCacheValid = false;
    int topologyCacheLine = -1;
    OstrelDelayTopology topologyCache;
    std::unique_ptr<juce::FileChooser> externalFileChooser;
    WarningPresenter warningPresenter;

    // Program-change readout.
    uint32_t lastReportSequence = 0;
    uint32_t lastReportCode = 0;
    int lastProgram = -1;
    int lastChannel = 0;
    juce::Colour flashColour{0x00000000};
    double flashStartMs = -1000.0;
    bool lastShownMidiEnabled = false;
    int lastShownMidiChannel = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OstrelDelayAudioProcessorEditor)
};
