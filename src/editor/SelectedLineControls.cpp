// The controls of the selected line and its topology. One set of components is
// re-bound to whichever line is selected; the topology boxes are rebuilt from the
// processor only when the line or the topology changed.

#include "FiniteSliderRange.h"
#include "PluginEditor.h"
#include "ValueBoxText.h"

#include <algorithm>
#include <cmath>

namespace
{
using OstrelDelayParameters::LineParameter;

// Caption and unused second text of the nine labelled line sliders, in member order.
const std::array<std::pair<juce::String, juce::String>, 9> selectedLineSpecs{{{"Time", {}},
                                                                              {"Level", {}},
                                                                              {"Pan", {}},
                                                                              {"Feedback", {}},
                                                                              {"Mod Rate", {}},
                                                                              {"Mod Depth", {}},
                                                                              {"Low Cut", {}},
                                                                              {"High Cut", {}},
                                                                              {"Tap", {}}}};

// The parameter for each labelled slider, in the same order as selectedLineSpecs and lineControls.
// Index i of all three refers to the same control, so reordering one means reordering all of them;
// index 0 is Time, which the tempo code reaches as lineTimeControl.
constexpr std::array<LineParameter, 9> selectedLineParameters{
    OstrelDelayParameters::lineTime,    OstrelDelayParameters::lineLevel,
    OstrelDelayParameters::linePan,     OstrelDelayParameters::lineFeedback,
    OstrelDelayParameters::lineModRate, OstrelDelayParameters::lineModDepth,
    OstrelDelayParameters::lineLowCut,  OstrelDelayParameters::lineHighCut,
    OstrelDelayParameters::lineTap};

// Shared by the sync phase slider's range and by the clamp applied when the slider is filled from
// the topology, so the two cannot drift apart.
constexpr float maxSyncPhase = LineTopology::maxSyncPhase;

// Calls setEnabled only when the state actually flips, so a refresh touches only the components
// that change.
void setEnabledIfChanged (juce::Component& c, bool enabled)
{
    if (c.isEnabled() != enabled)
        c.setEnabled (enabled);
}
} // namespace

// One-time setup of the components that every line shares; binding them to a particular line's
// parameters happens later, in attachSelectedLineControls, each time a line is selected.
void OstrelDelayAudioProcessorEditor::configureSelectedLineControls()
{
    for (int i = 0; i < numLines; ++i)
    {
        auto& button = lineButtons[(size_t)i];
        button.setButtonText ("Line " + juce::String (i + 1));
        button.setTitle ("Select Line " + juce::String (i + 1));
        button.setColour (juce::TextButton::textColourOffId, textColour);
        button.setColour (juce::TextButton::textColourOnId, textColour);
        button.setColour (juce::TextButton::buttonOnColourId, accentDimColour);
        // The line buttons are almost fully transparent but still receive clicks.
        button.setAlpha (0.01f);
        // i is captured by value, so each button selects its own line.
        button.onClick = [this, i] { selectLine (i); };
        addAndMakeVisible (button);
    }

    lineEnableToggle.setColour (juce::ToggleButton::textColourId, textColour);
    lineEnableToggle.setColour (juce::ToggleButton::tickColourId, accentColour);
    addAndMakeVisible (lineEnableToggle);

    // lineControls must not have more than nine entries, because selectedLineSpecs and
    // selectedLineParameters are indexed with the same i.
    for (size_t i = 0; i < lineControls.size(); ++i)
    {
        configureRotary (lineControls[i], selectedLineSpecs[i].first);
        lineControls[i].slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 88, 22);
    }

    // Item ids start at 1: phase uses ids 1 to 2 and wave uses ids 1 to 4.
    // updateSelectedLineControlsFromParameters maps a stored value v to id v + 1.
    phaseBox.addItem ("Normal", 1);
    phaseBox.addItem ("Reverse", 2);
    waveBox.addItem ("Sine", 1);
    waveBox.addItem ("Triangle", 2);
    waveBox.addItem ("Saw Up", 3);
    waveBox.addItem ("Saw Down", 4);
    for (auto* caption : {&phaseCaption, &waveCaption})
    {
        caption->setJustificationType (juce::Justification::centred);
        caption->setColour (juce::Label::textColourId, mutedTextColour);
        addAndMakeVisible (caption);
    }

    // The order matters: updateTopologyControlsFromProcessor treats topologyCaptions[3] as the
    // PHASE caption when it dims that caption.
    const std::array<const char*, 4> captionTexts{"CONNECT", "GROUP", "SYNC", "PHASE"};
    for (size_t i = 0; i < topologyCaptions.size(); ++i)
    {
        auto& caption = topologyCaptions[i];
        caption.setText (captionTexts[i], juce::dontSendNotification);
        caption.setJustificationType (juce::Justification::centredRight);
        caption.setFont (UiTypography::options (9.5f, 1));
        caption.setColour (juce::Label::textColourId, mutedTextColour.withAlpha ((juce::uint8)0xe0));
        // Clicks pass through the caption to whatever lies beneath it.
        caption.setInterceptsMouseClicks (false, false);
        addAndMakeVisible (caption);
    }

    connectBox.setTooltip ("Choose Direct or a preceding delay line as this line's input.");
    groupBox.setTooltip ("Choose a contiguous group containing this line, or None.");
    syncBox.setTooltip ("Choose Free or another line's modulation phase.");
    for (auto* box : {&phaseBox, &waveBox, &connectBox, &groupBox, &syncBox})
    {
        configureHeaderComboBox (*box);
        box->setLookAndFeel (&getPresetPopupLookAndFeel());
        addAndMakeVisible (box);
    }
    // The three topology boxes have no parameter attachment. Their handlers write straight to the
    // processor, while phase and wave are bound through attachments.
    connectBox.onChange = [this] { onConnectChanged(); };
    groupBox.onChange = [this] { onGroupChanged(); };
    syncBox.onChange = [this] { onSyncChanged(); };

    syncPhaseSlider.setSliderStyle (juce::Slider::LinearHorizontal);
    syncPhaseSlider.setRange (0.0, maxSyncPhase, 0.01);
    syncPhaseSlider.setNumDecimalPlacesToDisplay (2);
    syncPhaseSlider.setTextBoxStyle (juce::Slider::TextBoxRight, false, 50, 24);
    syncPhaseSlider.setMouseDragSensitivity (sliderDragDistance);
    syncPhaseSlider.setLookAndFeel (railLookAndFeel.get());
    syncPhaseSlider.setColour (juce::Slider::rotarySliderFillColourId, accentColour);
    syncPhaseSlider.setColour (juce::Slider::rotarySliderOutlineColourId, outlineColour);
    syncPhaseSlider.setColour (juce::Slider::thumbColourId, textColour);
    syncPhaseSlider.setColour (juce::Slider::textBoxTextColourId, textColour);
    syncPhaseSlider.setColour (juce::Slider::textBoxBackgroundColourId,
                               blackColour.withAlpha ((juce::uint8)0xd1));
    syncPhaseSlider.setColour (juce::Slider::textBoxOutlineColourId,
                               outlineColour.withAlpha ((juce::uint8)0xd1));
    syncPhaseSlider.setTooltip ("Sync phase offset from 0.00 to 10.00.");
    syncPhaseSlider.onValueChange = [this] { onSyncPhaseChanged(); };
    useTypedNumberEntry (syncPhaseSlider);
    addAndMakeVisible (syncPhaseSlider);
}

void OstrelDelayAudioProcessorEditor::selectLine (int line)
{
    selectedLine = juce::jlimit (0, numLines - 1, line);
    attachSelectedLineControls();
    updateLineButtons();
    updateOverview();
    layoutComponents();
}

void OstrelDelayAudioProcessorEditor::detachSelectedLineControls()
{
    // Resetting the attachments releases the old line, so the shared controls stop writing to its
    // parameters.
    lineEnableAttachment.reset();
    for (auto& control : lineControls)
        control.attachment.reset();
    phaseAttachment.reset();
    waveAttachment.reset();
}

void OstrelDelayAudioProcessorEditor::attachSelectedLineControls()
{
    using Attachments = juce::AudioProcessorValueTreeState;
    using namespace OstrelDelayParameters;

    // Detaching first means the values loaded for the new line cannot reach the previous line's
    // parameters. Loading happens while the controls are unbound, and the attachments are created
    // afterwards.
    detachSelectedLineControls();
    updateSelectedLineControlsFromParameters();
    updateTopologyControlsFromProcessor();

    const auto enabledId = lineParameterId (selectedLine, lineEnabled);
    // A parameter that is missing from the tree leaves its control unbound instead of creating an
    // attachment with an unknown id.
    if (parameterTree.getParameter (enabledId) != nullptr)
        lineEnableAttachment =
            std::make_unique<Attachments::ButtonAttachment> (parameterTree, enabledId, lineEnableToggle);
    for (size_t i = 0; i < lineControls.size(); ++i)
    {
        const auto id = lineParameterId (selectedLine, selectedLineParameters[i]);
        if (auto* parameter = parameterTree.getParameter (id))
        {
            lineControls[i].attachment =
                std::make_unique<Attachments::SliderAttachment> (parameterTree, id, lineControls[i].slider);
            // After the attachment, which installs the parameter's own text reading.
            useTypedNumberEntry (lineControls[i].slider);
            keepSliderValueFinite (lineControls[i].slider, *parameter);
        }
    }
    const auto phaseId = lineParameterId (selectedLine, linePhase);
    if (parameterTree.getParameter (phaseId) != nullptr)
        phaseAttachment =
            std::make_unique<Attachments::ComboBoxAttachment> (parameterTree, phaseId, phaseBox);
    const auto waveId = lineParameterId (selectedLine, lineWave);
    if (parameterTree.getParameter (waveId) != nullptr)
        waveAttachment = std::make_unique<Attachments::ComboBoxAttachment> (parameterTree, waveId, waveBox);
    // Last, because it captures the Time slider's valueFromTextFunction as it stands now, after
    // the new attachment and useTypedNumberEntry have installed theirs.
    installNoteValueEntry();
}

void OstrelDelayAudioProcessorEditor::updateSelectedLineControlsFromParameters()
{
    using namespace OstrelDelayParameters;
    auto raw = [this] (LineParameter parameter) -> const std::atomic<float>*
    { return parameterTree.getRawParameterValue (lineParameterId (selectedLine, parameter)); };

    // The stored float becomes a bool at the midpoint, so 0.7 means enabled and 0.3 means
    // disabled.
    const bool enabled = readRawValue (raw (lineEnabled)) >= 0.5f;
    if (lineEnableToggle.getToggleState() != enabled)
        lineEnableToggle.setToggleState (enabled, juce::dontSendNotification);

    for (size_t i = 0; i < lineControls.size(); ++i)
        lineControls[i].slider.setValue (readRawValue (raw (selectedLineParameters[i])),
                                         juce::dontSendNotification);

    // Rounds the stored choice and shifts it to an item id. For example, 1.0 gives id 2 (Reverse
    // for phase), and a missing parameter falls back to id 1.
    auto itemId = [] (const std::atomic<float>* value)
    { return value != nullptr ? (int)std::lround (value->load()) + 1 : 1; };
    phaseBox.setSelectedId (itemId (raw (linePhase)), juce::dontSendNotification);
    waveBox.setSelectedId (itemId (raw (lineWave)), juce::dontSendNotification);
}

// Sets each button's toggle and colours only where they differ from the wanted state, so repeated
// calls change nothing once the buttons are current.
void OstrelDelayAudioProcessorEditor::updateLineButtons()
{
    for (int i = 0; i < numLines; ++i)
    {
        auto& button = lineButtons[(size_t)i];
        const bool selected = i == selectedLine;
        if (button.getToggleState() != selected)
            button.setToggleState (selected, juce::dontSendNotification);
        const auto colour = selected ? accentDimColour : panelDarkColour;
        if (button.findColour (juce::TextButton::buttonColourId) != colour)
            button.setColour (juce::TextButton::buttonColourId, colour);
        if (button.findColour (juce::TextButton::buttonOnColourId) != accentDimColour)
            button.setColour (juce::TextButton::buttonOnColourId, accentDimColour);
    }
}

void OstrelDelayAudioProcessorEditor::updateTopologyControlsFromProcessor()
{
    // The user is choosing: rebuilding now would pull the list from under them.
    if (connectBox.isPopupActive() || groupBox.isPopupActive() || syncBox.isPopupActive())
        return;

    const auto snapshot = processorRef.getTopology();
    // The cache key is the topology snapshot together with the selected line, so selecting another
    // line rebuilds the boxes even when the topology is unchanged.
    if (topologyCacheValid && topologyCacheLine == selectedLine && topologyCache == snapshot)
        return;

    // While the boxes are being filled, any handler that runs returns at once, so the rebuild is
    // never taken as a user edit.
    const juce::ScopedValueSetter<bool> guard (updatingTopology, true);
    const int line = selectedLine;
    const auto& own = snapshot.lines[(size_t)line];

    connectBox.clear (juce::dontSendNotification);
    connectBox.addItem ("Direct", 1);
    for (int k = 0; k < line; ++k)
        connectBox.addItem ("L" + juce::String (k + 1), k + 2);
    // An input outside 0 to line - 1 is shown as Direct.
    connectBox.setSelectedId (own.input >= 0 && own.input < line ? own.input + 2 : 1,
                              juce::dontSendNotification);

    groupBox.clear (juce::dontSendNotification);
    groupRanges.clear();
    groupBox.addItem ("None", 1);
    int groupSelection = 1;
    for (int s = 0; s <= line; ++s)
    {
        for (int e = std::max (s + 1, line); e < numLines; ++e)
        {
            // Each trial starts from a fresh copy of the topology, so whatever one trial does to
            // it stays out of the next. Ranges that prepareGroupMutation refuses are not offered.
            auto candidate = processorRef.getTopology();
            if (!prepareGroupMutation (candidate, line, s, e))
                continue;
            groupRanges.emplace_back (s, e);
            // The id is the range's position in groupRanges plus one, so id 2 is groupRanges[0].
            // onGroupChanged depends on this mapping.
            const int id = (int)groupRanges.size() + 1;
            groupBox.addItem ("L" + juce::String (s + 1) + "-L" + juce::String (e + 1) + " (" +
                                  (s == line ? "Head" : "Member") + ")",
                              id);
            // If the line's current group is not among the offered ranges, None stays selected.
            if (own.groupStart == s && own.groupEnd == e)
                groupSelection = id;
        }
    }
    groupBox.setSelectedId (groupSelection, juce::dontSendNotification);

    syncBox.clear (juce::dontSendNotification);
    syncBox.addItem ("Free", 1);
    for (int k = 0; k < numLines; ++k)
        if (k != line)
            syncBox.addItem ("L" + juce::String (k + 1), k + 2);
    syncBox.setSelectedId (own.sync >= 0 && own.sync < numLines && own.sync != line ? own.sync + 2 : 1,
                           juce::dontSendNotification);

    // While the user drags the sync phase slider, its value is left alone so the thumb does not
    // jump under the mouse.
    if (!syncPhaseSlider.isMouseButtonDown())
        syncPhaseSlider.setValue (juce::jlimit (0.0f, maxSyncPhase, own.syncPhase),
                                  juce::dontSendNotification);

    topologyCache = snapshot;
    topologyCacheLine = line;
    topologyCacheValid = true;

    // The phase slider and its caption are active only when the line follows another valid line's
    // phase; otherwise both are dimmed and disabled.
    const auto current = processorRef.getTopology().lines[(size_t)line];
    const bool synced = current.sync >= 0 && current.sync < numLines && current.sync != line;
    auto& phaseCaptionLabel = topologyCaptions[3];
    setEnabledIfChanged (syncPhaseSlider, synced);
    // setAlpha compares the stored 8-bit alpha itself and repaints only on a change.
    syncPhaseSlider.setAlpha (synced ? 1.0f : 0.36f);
    setEnabledIfChanged (phaseCaptionLabel, synced);
    phaseCaptionLabel.setAlpha (synced ? 1.0f : 0.42f);
}

void OstrelDelayAudioProcessorEditor::refreshAfterSoundChange()
{
    updateTopologyControlsFromProcessor();
    updateOverview();
    updateModifiedUi();
}

// Id 1 sets Direct (-1), and id k + 2 sets line k only when k comes before this line. Any other id
// writes nothing, but the boxes are still rebuilt.
void OstrelDelayAudioProcessorEditor::onConnectChanged()
{
    if (updatingTopology)
        return;
    const int id = connectBox.getSelectedId();
    if (id == 1)
        processorRef.setLineInput (selectedLine, -1);
    else if (id >= 2 && id - 2 < selectedLine)
        processorRef.setLineInput (selectedLine, id - 2);
    topologyCacheValid = false; // a refused edit must still rebuild the boxes
    refreshAfterSoundChange();
}

void OstrelDelayAudioProcessorEditor::onGroupChanged()
{
    if (updatingTopology)
        return;
    const int id = groupBox.getSelectedId();
    if (id == 1)
    {
        processorRef.setLineGroup (selectedLine, -1, -1);
    }
    else
    {
        // Id 0 (nothing selected) wraps to a huge entry, so it fails the bounds check as well as
        // the id < 2 test.
        const auto entry = (size_t)(id - 2);
        if (id < 2 || entry >= groupRanges.size())
        {
            // The list changed under the user; show the current topology again.
            topologyCacheValid = false;
            updateTopologyControlsFromProcessor();
            return;
        }
        processorRef.setLineGroup (selectedLine, groupRanges[entry].first, groupRanges[entry].second);
    }
    topologyCacheValid = false; // a refused edit must still rebuild the boxes
    refreshAfterSoundChange();
}

void OstrelDelayAudioProcessorEditor::onSyncChanged()
{
    if (updatingTopology)
        return;
    const int id = syncBox.getSelectedId();
    // Id 1 frees the line (-1); id k + 2 follows line k, as long as k is in range and is not this
    // line.
    if (id == 1)
        processorRef.setLineSync (selectedLine, -1);
    else if (id >= 2 && id - 2 < numLines && id - 2 != selectedLine)
        processorRef.setLineSync (selectedLine, id - 2);
    topologyCacheValid = false;
    refreshAfterSoundChange();
}

void OstrelDelayAudioProcessorEditor::onSyncPhaseChanged()
{
    if (updatingTopology)
        return;
    // The topology rules refuse values outside 0..maxSyncPhase; a refused edit stores nothing.
    processorRef.setLineSyncPhase (selectedLine, (float)syncPhaseSlider.getValue());
    // The boxes are rebuilt only if the processor's topology now differs from the cached snapshot.
    refreshAfterSoundChange();
}
