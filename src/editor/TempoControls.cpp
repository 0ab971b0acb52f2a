// Tempo in the editor, through the existing Time Scale and line Time controls: a context
// menu on their value boxes (follow the host's tempo, tap a tempo, the reference tempo a
// sound counts as designed at) and note values typed into the line Time box.

#include "PluginEditor.h"

namespace
{
enum TempoMenuItem
{
    followHostTempoItem = 1,
    tapTempoItem = 2,
    // The reference set to the host's or the tapped tempo, for sounds made at any tempo.
    referenceFromHostItem = 3,
    referenceFromTapItem = 4,
    // Reference tempos are offered on a 10 BPM grid; the item id is this plus the tempo.
    referenceItemBase = 1000
};
constexpr int referenceMenuStepBpm = 10;

constexpr size_t timeScaleControl = 3; // in globalControls
constexpr size_t lineTimeControl = 0;  // in lineControls
} // namespace

void OstrelDelayAudioProcessorEditor::installTempoControls()
{
    addChildComponent (tapTempoOverlay);

    juce::Component::SafePointer<OstrelDelayAudioProcessorEditor> safeThis (this);
    tempoMenuTrigger = std::make_unique<ValueBoxMenuTrigger> (
        [safeThis] (juce::Component& valueBox)
        {
            if (auto* editor = safeThis.getComponent())
                editor->showEditorPopupMenu (editor->buildTempoMenu(), valueBox,
                                             [safeThis] (int chosen)
                                             {
                                                 if (auto* e = safeThis.getComponent())
                                                     e->handleTempoMenuChoice (chosen);
                                             });
        });
    globalControls[timeScaleControl].slider.addMouseListener (tempoMenuTrigger.get(), true);
    lineControls[lineTimeControl].slider.addMouseListener (tempoMenuTrigger.get(), true);
}

void OstrelDelayAudioProcessorEditor::removeTempoControls()
{
    globalControls[timeScaleControl].slider.removeMouseListener (tempoMenuTrigger.get());
    lineControls[lineTimeControl].slider.removeMouseListener (tempoMenuTrigger.get());
    tapTempoOverlay.setResultCallback (nullptr);
}

juce::PopupMenu OstrelDelayAudioProcessorEditor::buildTempoMenu() const
{
    const auto& tempo = processorRef.getTempoSources();
    const double reference = tempo.getReferenceTempo();

    juce::PopupMenu menu;
    menu.setLookAndFeel (&getPresetPopupLookAndFeel());
    if (const auto hostTempo = tempo.getHostTempo())
        menu.addItem (followHostTempoItem, "Follow host tempo (" + formatBpm (*hostTempo) + ")");
    else
        menu.addItem (followHostTempoItem, "Follow host tempo (no tempo from the host)", false);
    menu.addItem (tapTempoItem, juce::String::fromUTF8 ("Tap tempo\xe2\x80\xa6"));

    juce::PopupMenu references;
    references.setLookAndFeel (&getPresetPopupLookAndFeel());
    for (int bpm = (int)OstrelTempo::minReferenceBpm; bpm <= (int)OstrelTempo::maxReferenceBpm;
         bpm += referenceMenuStepBpm)
        references.addItem (referenceItemBase + bpm, formatBpm (bpm), true,
                            std::abs (reference - bpm) < 1.0e-9);
    const auto usable = [] (std::optional<double> bpm)
    { return bpm && *bpm >= OstrelTempo::minReferenceBpm && *bpm <= OstrelTempo::maxReferenceBpm; };
    const auto host = tempo.getHostTempo();
    const auto tapped = tempo.getTappedTempo();
    if (usable (host) || usable (tapped))
        references.addSeparator();
    if (usable (host))
        references.addItem (referenceFromHostItem, "Host tempo (" + formatBpm (*host) + ")", true,
                            std::abs (reference - *host) < 1.0e-9);
    if (usable (tapped))
        references.addItem (referenceFromTapItem, "Tapped tempo (" + formatBpm (*tapped) + ")", true,
                            std::abs (reference - *tapped) < 1.0e-9);
    menu.addSubMenu ("Sound designed at " + formatBpm (reference), references);
    return menu;
}

void OstrelDelayAudioProcessorEditor::handleTempoMenuChoice (int itemId)
{
    auto& tempo = processorRef.getTempoSources();
    if (itemId == followHostTempoItem)
    {
        if (const auto host = tempo.getHostTempo())
            applyTempo (*host);
    }
    else if (itemId == tapTempoItem)
    {
        showTapTempo();
    }
    else if (itemId == referenceFromHostItem || itemId == referenceFromTapItem)
    {
        if (const auto bpm = itemId == referenceFromHostItem ? tempo.getHostTempo() : tempo.getTappedTempo())
            tempo.setReferenceTempo (*bpm);
    }
    else if (itemId > referenceItemBase)
    {
        tempo.setReferenceTempo (itemId - referenceItemBase);
    }
}

bool OstrelDelayAudioProcessorEditor::applyTempo (double bpm)
{
    const double reference = processorRef.getTempoSources().getReferenceTempo();
    const auto scaling = processorRef.applyTempo (bpm, reference);
    if (!scaling.reachable)
    {
        showWarning ("Tempo Out of Reach",
                     scaling.nearestTempoBpm > 0.0
                         ? formatBpm (bpm) + " is out of reach for a sound designed at " +
                               formatBpm (reference) + ": Time Scale reaches " +
                               formatBpm (reference / OstrelTempo::maxTimeFactor) + " to " +
                               formatBpm (reference / OstrelTempo::minTimeFactor) +
                               ", so the nearest tempo is " + formatBpm (scaling.nearestTempoBpm) + "."
                         : "The tempo is not a usable number.");
        return false;
    }
    updateOverview();
    updateModifiedUi();
    return true;
}

void OstrelDelayAudioProcessorEditor::showTapTempo()
{
    if (tapTempoOverlay.isVisible())
        return;
    tapTempoOverlay.setBounds (getLocalBounds());
    juce::Component::SafePointer<OstrelDelayAudioProcessorEditor> safeThis (this);
    tapTempoOverlay.show (processorRef.getTempoSources().getReferenceTempo(),
                          [safeThis] (std::optional<double> bpm)
                          {
                              auto* editor = safeThis.getComponent();
                              if (editor == nullptr || !bpm)
                                  return;
                              // Kept for note values while the host gives no tempo.
                              editor->processorRef.getTempoSources().setTappedTempo (*bpm);
                              editor->applyTempo (*bpm);
                          });
}

void OstrelDelayAudioProcessorEditor::installNoteValueEntry()
{
    // Wraps whatever reads numbers in the box (the attachment's conversion, set when it was
    // made): note values are read first, in the tempo notes are measured in.
    auto& slider = lineControls[lineTimeControl].slider;
    auto readNumber = slider.valueFromTextFunction;
    slider.valueFromTextFunction = [this, readNumber, &slider] (const juce::String& text)
    {
        const auto ms =
            OstrelTempo::noteValueMs (text.toStdString(), processorRef.getTempoSources().getTempoForNotes());
        if (ms)
            return (double)OstrelTempo::lineTimeForDelay (*ms, currentTimeScalePercent());
        // Text without a digit, or with a slash that is no note value, is neither: the value stays.
        if (!text.containsAnyOf ("0123456789") || text.containsChar ('/'))
            return slider.getValue();
        return readNumber ? readNumber (text) : text.getDoubleValue();
    };
}

float OstrelDelayAudioProcessorEditor::currentTimeScalePercent() const
{
    const auto* value = parameterTree.getRawParameterValue (
        OstrelDelayParameters::globalIds[OstrelDelayParameters::globalIndex (
            OstrelDelayParameters::GlobalParameter::timeScale)]);
    return value != nullptr ? value->load() : 100.0f;
}
