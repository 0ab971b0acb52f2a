#include "PluginEditor.h"

#include "presets/OstrelDelayUserPresets.h"

#if OSTREL_HAS_RESOURCES
#include "OstrelDelayFonts.h"
#endif

namespace
{
// The asynchronous warning box the framework would show, in the editor's look: created
// here so it can be given that look before it lays itself out. It deletes itself when
// dismissed; OK answers Return and Escape.
void showWarningBox (const juce::String& title, const juce::String& message, juce::Component* associated)
{
    auto* box = new juce::AlertWindow (title, message, juce::MessageBoxIconType::WarningIcon, associated);
    box->setLookAndFeel (&getAlertLookAndFeel());
    // Above a host window that floats, or it would open hidden behind the editor.
    if (associated != nullptr && associated->getTopLevelComponent()->isAlwaysOnTop())
        box->setAlwaysOnTop (true);
    box->addButton ("OK", 0, juce::KeyPress (juce::KeyPress::returnKey),
                    juce::KeyPress (juce::KeyPress::escapeKey));
    box->enterModalState (
        true, juce::ModalCallbackFunction::create ([box] (int) { box->setLookAndFeel (nullptr); }), true);
}

juce::Image decodeProductMark()
{
#if OSTREL_HAS_RESOURCES
    return juce::ImageFileFormat::loadFrom (
        OstrelDelayFonts::OstrelDelay_OD_Octagon_Spectrum_80x80_png,
        (size_t)OstrelDelayFonts::OstrelDelay_OD_Octagon_Spectrum_80x80_pngSize);
#else
    return {};
#endif
}
} // namespace

OstrelDelayAudioProcessorEditor::OstrelDelayAudioProcessorEditor (OstrelDelayAudioProcessor& p)
    : juce::AudioProcessorEditor (p), processorRef (p), parameterTree (p.getParameterTree()),
      popupWatcher (*this, [this] { dismissPopupsFromWatcher(); }),
      overviewSource (OverviewParameterSource::fromTree (p.getParameterTree())),
      directMidiEnabledValue (
          p.getParameterTree().getRawParameterValue (OstrelDelayParameters::directMidiEnabledId))
{
    warningPresenter = [safeThis = juce::Component::SafePointer<juce::Component> (this)] (
                           const juce::String& title, const juce::String& message)
    { showWarningBox (title, message, safeThis.getComponent()); };

    // First, so that every child configured below without a look-and-feel of its own
    // already inherits the typography.
    setLookAndFeel (&typographyLookAndFeel);

    productMark = decodeProductMark();

    // Per-editor look-and-feels exist before the controls that use them.
    tooltipLookAndFeel = std::make_unique<WarningTooltipLookAndFeel>();
    tooltipLookAndFeel->setColour (juce::TooltipWindow::backgroundColourId, juce::Colour (0xff17131d));
    tooltipLookAndFeel->setColour (juce::TooltipWindow::textColourId, juce::Colour (0xebffffff));
    tooltipLookAndFeel->setColour (juce::TooltipWindow::outlineColourId, juce::Colour (0xff51415f));
    railLookAndFeel = std::make_unique<RailLookAndFeel>();
    tooltipWindow.setLookAndFeel (tooltipLookAndFeel.get());

    // The controls, group by group, in the order their members were constructed.
    configureDirectMidiControls();
    configurePresetControls();

    modifiedBadge.setText ({}, juce::dontSendNotification);
    modifiedBadge.setJustificationType (juce::Justification::centredLeft);
    modifiedBadge.setFont (UiTypography::options (10.0f, 1));
    modifiedBadge.setColour (juce::Label::textColourId, mutedTextColour);
    modifiedBadge.setInterceptsMouseClicks (false, false); // clicks reach the preset box below
    addAndMakeVisible (modifiedBadge);

    configureGlobalControls();
    configureSelectedLineControls();

    // Overlays start hidden; they cover the editor only while a question is open.
    addChildComponent (presetSaveOverlay);
    addChildComponent (confirmationOverlay);
    installTempoControls();

    // First read of the processor, so the window opens showing the current sound.
    attachSelectedLineControls();
    updateMidiPcControls();
    applyDirectMidiVisibility();
    updateModifiedUi();
    updateOverview();
    updateLineButtons();

    startTimer (timerPeriodMs);

    // Z-order: the overlays above every control, the confirmation above the save overlay,
    // so a question asked from the save overlay (replace?) is never hidden by it.
    supportButton.toFront (false);
    presetSaveOverlay.toFront (false);
    tapTempoOverlay.toFront (false);
    confirmationOverlay.toFront (false);

    // Last: setting the size runs the first layout, which needs every control configured.
    setResizable (true, true);
    setResizeLimits (minimumWidth, minimumHeight, maximumWidth, maximumHeight);
    setSize (defaultWidth, defaultHeight);
}

OstrelDelayAudioProcessorEditor::~OstrelDelayAudioProcessorEditor()
{
    setLookAndFeel (nullptr);
    stopTimer();
    popupWatcher.stopTimer();
    juce::PopupMenu::dismissAllActiveMenus();
    detachSelectedLineControls();
    clearCallbacks();
    removeControlLookAndFeels();
}

void OstrelDelayAudioProcessorEditor::clearCallbacks()
{
    removeTempoControls();
    popupWatcher.clearCallback();
    presetBox.onChange = nullptr;
    midiActivityToggle.onClick = nullptr;
    midiChannelBox.onChange = nullptr;
    for (auto* button : {&saveButton, &loadButton, &restoreButton, &folderButton, &directMidiButton,
                         &moreButton, &supportButton})
        button->onClick = nullptr;
    for (auto& control : globalControls)
        control.slider.onValueChange = nullptr;
    for (auto& button : lineButtons)
        button.onClick = nullptr;
    lineEnableToggle.onClick = nullptr;
    for (auto& control : lineControls)
        control.slider.onValueChange = nullptr;
    for (auto* box : {&phaseBox, &waveBox, &connectBox, &groupBox, &syncBox})
        box->onChange = nullptr;
    syncPhaseSlider.onValueChange = nullptr;
    presetSaveOverlay.setResultCallback (nullptr);
    warningPresenter = nullptr;
}

void OstrelDelayAudioProcessorEditor::removeControlLookAndFeels()
{
    tooltipWindow.setLookAndFeel (nullptr);
    for (juce::Component* c : std::initializer_list<juce::Component*>{
             &presetBox, &midiActivityToggle, &midiChannelBox, &saveButton, &loadButton, &restoreButton,
             &folderButton, &directMidiButton, &moreButton, &supportButton, &phaseBox, &waveBox, &connectBox,
             &groupBox, &syncBox, &syncPhaseSlider, &lineEnableToggle})
        c->setLookAndFeel (nullptr);
    for (auto& control : globalControls)
        control.slider.setLookAndFeel (nullptr);
    for (auto& control : lineControls)
        control.slider.setLookAndFeel (nullptr);
    for (auto& button : lineButtons)
        button.setLookAndFeel (nullptr);
}

void OstrelDelayAudioProcessorEditor::resized()
{
    layoutComponents();
}

bool OstrelDelayAudioProcessorEditor::keyPressed (const juce::KeyPress& key)
{
    // The confirmation lies above the other dialogs, so it answers first.
    for (EditorOverlay* overlay :
         std::initializer_list<EditorOverlay*>{&confirmationOverlay, &tapTempoOverlay, &presetSaveOverlay})
        if (overlay->isVisible())
            return overlay->handleKeyFromEditor (key);
    return false;
}

// ---- timer -------------------------------------------------------------------------------

void OstrelDelayAudioProcessorEditor::timerCallback()
{
    // The Direct MIDI switch or channel may have changed elsewhere (host automation, a
    // state restore); refresh the section before the readout below uses it.
    const bool enabled = readRawValue (directMidiEnabledValue) >= 0.5f;
    const int channel =
        juce::jlimit (0, OstrelDelayAudioProcessor::maxMidiChannel, processorRef.getMidiPcChannel());
    if (enabled != lastShownMidiEnabled || channel != lastShownMidiChannel)
        updateMidiPcControls();

    // Program-change readout and the flash of the activity dot.
    updateMidiReadoutFromReport();

    // Follow the current program into the preset box, but never under an open list.
    if (!populatingPresetBox && !presetBox.isPopupActive())
    {
        const int program =
            juce::jlimit (0, OstrelDelayAudioProcessor::numSlots - 1, processorRef.getCurrentProgramIndex());
        if (program != shownProgram)
        {
            shownProgram = program;
            selectedPresetSlot = program;
            populatePresetBox();
        }
    }

    // Last, so the badge reflects any program the box just followed.
    updateTopologyControlsFromProcessor();
    updateOverview();
    updateModifiedUi();
}

// ---- modified state ----------------------------------------------------------------------

void OstrelDelayAudioProcessorEditor::updateModifiedUi()
{
    const bool modified = processorRef.isSoundModified();

    const auto boxText = modified ? fieldWarmColour : textColour;
    if (presetBox.findColour (juce::ComboBox::textColourId) != boxText)
        presetBox.setColour (juce::ComboBox::textColourId, boxText);

    if (modifiedBadge.isVisible() != modified)
    {
        modifiedBadge.setVisible (modified);
        // The badge text is painted by the editor over its children.
        const auto area = modifiedBadge.getBounds().expanded (8, 2).getIntersection (getLocalBounds());
        if (!area.isEmpty())
            repaint (area);
    }
}

// ---- popup menus -------------------------------------------------------------------------

void OstrelDelayAudioProcessorEditor::showEditorPopupMenu (juce::PopupMenu menu, juce::Component& attachTo,
                                                           std::function<void (int)> onChosen)
{
    const auto token = notePopupOpened();

    juce::Component::SafePointer<OstrelDelayAudioProcessorEditor> safeThis (this);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&attachTo),
                        [safeThis, token, callback = std::move (onChosen)] (int chosen)
                        {
                            auto* editor = safeThis.getComponent();
                            if (editor == nullptr)
                                return;
                            editor->notePopupClosed (token);
                            if (callback)
                                callback (chosen);
                        });
}

uint32_t OstrelDelayAudioProcessorEditor::notePopupOpened()
{
    const auto token = ++popupGeneration;
    popupActive = true;
    popupWatcher.startWatching();
    return token;
}

void OstrelDelayAudioProcessorEditor::notePopupClosed (uint32_t token)
{
    // A newer menu, or a dismissal by the watcher, owns the state now.
    if (popupGeneration == token)
    {
        popupActive = false;
        popupWatcher.stopTimer();
    }
}

void OstrelDelayAudioProcessorEditor::dismissPopupsFromWatcher()
{
    popupActive = false;
    ++popupGeneration;
}

void OstrelDelayAudioProcessorEditor::visibilityChanged()
{
    if (!isShowing() && popupActive)
    {
        popupActive = false;
        ++popupGeneration;
        popupWatcher.stopTimer();
        juce::PopupMenu::dismissAllActiveMenus();
    }
}

void OstrelDelayAudioProcessorEditor::showWarning (const juce::String& title, const juce::String& message)
{
    if (warningPresenter)
        warningPresenter (title, message);
}

// Defined beside the editor, not in the processor's sources: the processor creates its
// editor through this one function and otherwise never depends on it.
juce::AudioProcessorEditor* OstrelDelayAudioProcessor::createEditor()
{
    return new OstrelDelayAudioProcessorEditor (*this);
}
