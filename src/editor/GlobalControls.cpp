// The controls not tied to one line: the ten global sliders with "More"/"Less", the
// Direct MIDI program-change section and the support menu.

#include "FiniteSliderRange.h"
#include "PluginEditor.h"
#include "ValueBoxText.h"

#include <algorithm>

namespace
{
// Two UTF-8 glyphs appended to the Direct MIDI button label: the first while the section is
// closed, the second while it is open.
const juce::String arrowDown = juce::String (juce::CharPointer_UTF8 ("\xe2\x96\xbe"));
const juce::String arrowUp = juce::String (juce::CharPointer_UTF8 ("\xe2\x96\xb4"));
// The tooltip text is the same whether the section is open or not, and onDirectMidiClicked sets it
// again unchanged.
const juce::String directMidiTooltip = "[warning] Controls MIDI Program Change messages sent directly to "
                                       "Ostrel Delay. Host-managed Program changes may "
                                       "operate independently.";
// Used only to build the mailto link in the support menu.
const juce::String supportAddress = "support@kelvarin.audio";
// Length of the activity flash fade. Moving flashStartMs one duration into the past makes the
// flash level 0 at once.
constexpr double flashDurationMs = 1000.0;

// Entry i describes globalControls[i], so the order here and the member order must agree.
struct GlobalControlEntry
{
    const char* caption;
    const char* parameterId;
};

// In member order; see the table of positions in the layout.
constexpr std::array<GlobalControlEntry, 10> globalControlEntries{{{"Input", "inputGain"},
                                                                   {"Mix", "mix"},
                                                                   {"Output", "outputGain"},
                                                                   {"Time Scale", "timeScale"},
                                                                   {"Feedback Scale", "feedbackScale"},
                                                                   {"Mod Scale", "modDepthScale"},
                                                                   {"Width", "stereoWidth"},
                                                                   {"Effect", "effectLevel"},
                                                                   {"Direct", "directLevel"},
                                                                   {"Direct Pan", "directPan"}}};

// Indices 3, 4, 5 and 9 are Time Scale, Feedback Scale, Mod Scale and Direct Pan. These start
// hidden and are the ones the More button reveals.
bool isSecondaryGlobal (size_t index)
{
    return index == 3 || index == 4 || index == 5 || index == 9;
}

juce::String moreButtonTooltip (bool shown)
{
    return shown ? "Hide secondary global controls" : "Show secondary global controls";
}

juce::String directMidiButtonText (bool expanded)
{
    return "Direct MIDI PC " + (expanded ? arrowUp : arrowDown);
}
} // namespace

// Despite the name, this sets up a horizontal linear slider with a text box below. The caption is
// attached above the slider (attachToComponent with false) and lets clicks fall through to what
// lies beneath.
void OstrelDelayAudioProcessorEditor::configureRotary (SliderWithLabel& control, const juce::String& caption)
{
    auto& slider = control.slider;
    slider.setSliderStyle (juce::Slider::LinearHorizontal);
    slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 82, 20);
    slider.setMouseDragSensitivity (sliderDragDistance);
    slider.setLookAndFeel (railLookAndFeel.get());
    slider.setColour (juce::Slider::rotarySliderFillColourId, accentColour);
    slider.setColour (juce::Slider::rotarySliderOutlineColourId, outlineColour);
    slider.setColour (juce::Slider::thumbColourId, textColour);
    slider.setColour (juce::Slider::textBoxTextColourId, textColour);
    slider.setColour (juce::Slider::textBoxBackgroundColourId, blackColour.withAlpha ((juce::uint8)0xd1));
    slider.setColour (juce::Slider::textBoxOutlineColourId, outlineColour.withAlpha ((juce::uint8)0xd1));
    addAndMakeVisible (slider);

    auto& label = control.label;
    label.setText (caption, juce::dontSendNotification);
    label.setJustificationType (juce::Justification::centred);
    label.setFont (UiTypography::options (10.0f, 0));
    label.setColour (juce::Label::textColourId, mutedTextColour);
    label.setInterceptsMouseClicks (false, false);
    label.attachToComponent (&slider, false);
    addAndMakeVisible (label);
}

void OstrelDelayAudioProcessorEditor::configureGlobalControls()
{
    // The loop runs over globalControls, so globalControlEntries must have at least as many
    // entries as there are controls.
    for (size_t i = 0; i < globalControls.size(); ++i)
    {
        auto& control = globalControls[i];
        configureRotary (control, globalControlEntries[i].caption);
        // When the parameter ID is not found, the slider is still configured but stays unattached.
        if (auto* parameter = parameterTree.getParameter (globalControlEntries[i].parameterId))
        {
            control.attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (
                parameterTree, globalControlEntries[i].parameterId, control.slider);
            useTypedNumberEntry (control.slider);
            // This comes after the attachment is made, because keepSliderValueFinite copies the
            // range the attachment gave the slider.
            keepSliderValueFinite (control.slider, *parameter);
        }

        auto& slider = control.slider;
        auto& label = control.label;
        // Indices 0 and 2 are Input and Output, whose values the side columns paint. Their sliders
        // lose their text boxes, and their labels are hidden.
        if (i == 0 || i == 2)
        {
            // The side columns paint their own titles and values.
            slider.setSliderStyle (juce::Slider::LinearVertical);
            slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
            label.setVisible (false);
        }
        else if (isSecondaryGlobal (i))
        {
            // The caption stays attached above its slider, as configureRotary left it.
            label.setJustificationType (juce::Justification::centredLeft);
            label.setColour (juce::Label::textColourId, mutedTextColour.withAlpha ((juce::uint8)0xad));
            slider.setColour (juce::Slider::rotarySliderFillColourId,
                              accentColour.withAlpha ((juce::uint8)0xb8));
            slider.setColour (juce::Slider::thumbColourId, textColour.withAlpha ((juce::uint8)0xdb));
            slider.setTextBoxStyle (juce::Slider::TextBoxRight, false, 58, 18);
            slider.setLookAndFeel (railLookAndFeel.get());
            slider.setAlpha (0.82f);
            // Secondary sliders and their captions start hidden, until More is used.
            slider.setVisible (false);
            label.setVisible (false);
        }
    }
}

void OstrelDelayAudioProcessorEditor::onMoreClicked()
{
    // The state flips first, then the label and tooltip follow it. The relayout and full repaint
    // are needed because bands move when the secondary row appears or disappears.
    secondaryGlobalsShown = !secondaryGlobalsShown;
    moreButton.setButtonText (secondaryGlobalsShown ? "Less" : "More");
    moreButton.setTooltip (moreButtonTooltip (secondaryGlobalsShown));
    layoutComponents();
    repaint();
}

void OstrelDelayAudioProcessorEditor::setSecondaryGlobalsShown (bool shown)
{
    // Routed through the click handler only on a change, so the button label stays in step.
    // Passing the current state does nothing.
    if (shown != secondaryGlobalsShown)
        onMoreClicked();
}

// ---- Direct MIDI program change --------------------------------------------------------

void OstrelDelayAudioProcessorEditor::configureDirectMidiControls()
{
    midiActivityToggle.setButtonText (PerformanceMidiToggle::initialText());
    midiActivityToggle.onClick = [this] { onActivityToggleClicked(); };
    // The toggle and channel box are added hidden, and applyDirectMidiVisibility shows them. Only
    // the Direct MIDI button is visible from the start.
    addChildComponent (midiActivityToggle);

    midiChannelBox.setName ("Direct MIDI Channel");
    // Item IDs are the channel plus 1, because ID 1 means all channels (channel 0). For example,
    // "Ch. 5" has ID 6.
    midiChannelBox.addItem ("Ch. All", 1);
    for (int channel = 1; channel <= 16; ++channel)
        midiChannelBox.addItem ("Ch. " + juce::String (channel), channel + 1);
    configureHeaderComboBox (midiChannelBox);
    midiChannelBox.setLookAndFeel (&getPresetPopupLookAndFeel());
    midiChannelBox.onChange = [this] { onMidiChannelChanged(); };
    addChildComponent (midiChannelBox);

    directMidiButton.setButtonText (directMidiButtonText (false));
    directMidiButton.setTooltip (directMidiTooltip);
    configureHeaderButton (directMidiButton);
    directMidiButton.onClick = [this] { onDirectMidiClicked(); };
    addAndMakeVisible (directMidiButton);
}

void OstrelDelayAudioProcessorEditor::applyDirectMidiVisibility()
{
    // Each setter runs only when the visibility differs, so repeated calls change nothing.
    if (midiActivityToggle.isVisible() != directMidiExpanded)
        midiActivityToggle.setVisible (directMidiExpanded);
    if (midiChannelBox.isVisible() != directMidiExpanded)
        midiChannelBox.setVisible (directMidiExpanded);
    if (!directMidiButton.isVisible())
        directMidiButton.setVisible (true);
}

void OstrelDelayAudioProcessorEditor::onDirectMidiClicked()
{
    directMidiExpanded = !directMidiExpanded;
    directMidiButton.setButtonText (directMidiButtonText (directMidiExpanded));
    directMidiButton.setTooltip (directMidiTooltip);
    layoutComponents();
    repaint();
}

void OstrelDelayAudioProcessorEditor::setDirectMidiSectionExpanded (bool expanded)
{
    if (expanded != directMidiExpanded)
        onDirectMidiClicked();
}

void OstrelDelayAudioProcessorEditor::onActivityToggleClicked()
{
    if (auto* parameter = parameterTree.getParameter (OstrelDelayParameters::directMidiEnabledId))
    {
        // Reads the current raw value against 0.5 and writes the opposite as one host gesture. The
        // controls are then refreshed at once.
        const bool on = readRawValue (directMidiEnabledValue) >= 0.5f;
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (on ? 0.0f : 1.0f));
        parameter->endChangeGesture();
    }
    updateMidiPcControls();
}

void OstrelDelayAudioProcessorEditor::onMidiChannelChanged()
{
    // Set while updateMidiPcControls changes the selection, so a programmatic change is never
    // written back to the processor.
    if (channelBoxGuard)
        return;
    const int id = midiChannelBox.getSelectedId();
    // Maps the item ID back to a channel. ID 1, or 0 when nothing is selected, becomes 0; ID 6
    // becomes 5. The result is clamped to maxMidiChannel.
    processorRef.setMidiPcChannel (id < 2 ? 0 : std::min (id - 1, OstrelDelayAudioProcessor::maxMidiChannel));
    updateMidiPcControls();
}

juce::String OstrelDelayAudioProcessorEditor::formatDirectMidiReadout (int program, int channel)
{
    // Out-of-range values show as dashes. For example, (5, 3) gives "PC#005 | Ch. 03" and (-1, 0)
    // gives "PC#--- | Ch. --".
    const auto programText =
        (program >= 0 && program <= 127) ? juce::String (program).paddedLeft ('0', 3) : juce::String ("---");
    const auto channelText =
        (channel >= 1 && channel <= 16) ? juce::String (channel).paddedLeft ('0', 2) : juce::String ("--");
    return "PC#" + programText + " | Ch. " + channelText;
}

void OstrelDelayAudioProcessorEditor::applyReadoutTextColour()
{
    juce::Colour colour;
    // A failed report shows in the flash colour. Failing that, no program yet shows as muted, and
    // otherwise the normal text colour is used.
    if (lastReportCode == ProgramChangeReport::ignoredOrFailed)
        colour = flashColour;
    else if (lastProgram < 0 || lastProgram > 127)
        colour = mutedTextColour.withAlpha ((juce::uint8)0xc7);
    else
        colour = textColour;
    midiActivityToggle.setReadoutColour (colour);
}

void OstrelDelayAudioProcessorEditor::updateMidiPcControls()
{
    const bool enabled = readRawValue (directMidiEnabledValue) >= 0.5f;
    // The channel is clamped before use, so channel + 1 below is always a valid item ID.
    const int channel =
        juce::jlimit (0, OstrelDelayAudioProcessor::maxMidiChannel, processorRef.getMidiPcChannel());
    lastShownMidiEnabled = enabled;
    lastShownMidiChannel = channel;

    const juce::ScopedValueSetter<bool> guard (channelBoxGuard, true);

    // Switching off clears the last program, report code and flash, so the readout is blank again
    // when the section is re-enabled.
    if (!enabled)
    {
        lastProgram = -1;
        lastChannel = 0;
        lastReportCode = 0;
        flashColour = juce::Colour (0x00000000);
        // One full duration in the past, so the next flash level computes to 0.
        flashStartMs = -flashDurationMs;
        midiActivityToggle.setFlashColour (juce::Colour (0x00000000));
        midiActivityToggle.setFlashLevel (0.0f);
        midiActivityToggle.repaint();
    }

    if (midiActivityToggle.getToggleState() != enabled)
        midiActivityToggle.setToggleState (enabled, juce::dontSendNotification);

    const auto readout = formatDirectMidiReadout (lastProgram, lastChannel);
    if (midiActivityToggle.getButtonText() != readout)
        midiActivityToggle.setButtonText (readout);

    applyReadoutTextColour();

    if (midiChannelBox.getSelectedId() != channel + 1)
        midiChannelBox.setSelectedId (channel + 1, juce::dontSendNotification);
    if (midiChannelBox.isEnabled() != enabled)
        midiChannelBox.setEnabled (enabled);

    midiActivityToggle.repaint();
}

void OstrelDelayAudioProcessorEditor::updateMidiReadoutFromReport()
{
    const auto report = processorRef.getMidiPcReport();
    const double now = juce::Time::getMillisecondCounterHiRes();

    // Each report is handled once, identified by its sequence number, however often this is
    // polled.
    if (report.sequence != lastReportSequence)
    {
        lastReportSequence = report.sequence;
        lastReportCode = report.code;
        const int program = (int)report.program;
        // Takes the low byte and caps it at 16. For example, 0x1ff becomes 255 and then 16. A
        // program above 127 or a channel outside 1 to 16 leaves the readout text unchanged, but
        // the code and flash are still recorded.
        const int channel = (int)std::min<uint32_t> (report.channel & 0xffu, 16u);
        if (program <= 127 && channel >= 1 && channel <= 16)
        {
            lastProgram = program;
            lastChannel = channel;
            const auto readout = formatDirectMidiReadout (program, channel);
            if (midiActivityToggle.getButtonText() != readout)
                midiActivityToggle.setButtonText (readout);
        }

        switch (report.code)
        {
        case ProgramChangeReport::slotApplied:
            flashColour = enabledDotColour;
            flashStartMs = now;
            break;
        case ProgramChangeReport::ignoredOrFailed:
            flashColour = disabledDotColour;
            flashStartMs = now;
            break;
        case ProgramChangeReport::switchedOff:
            flashColour = midiPcOffActivityDotColour;
            flashStartMs = now;
            break;
        default:
            break; // received, not yet applied: no flash
        }
    }

    // The flash fades linearly over one second. The setters repaint only on change,
    // so an idle toggle costs nothing.
    const double elapsed = now - flashStartMs;
    applyReadoutTextColour();
    midiActivityToggle.setFlashColour (flashColour);
    // A linear fade. For example, 250 ms after a flash the level is 0.75, and from 1000 ms on it
    // is 0.
    const float level = (elapsed >= 0.0 && elapsed < flashDurationMs)
                            ? (float)std::min (1.0, std::max (0.0, 1.0 - elapsed / flashDurationMs))
                            : 0.0f;
    midiActivityToggle.setFlashLevel (level);
}

// ---- support -----------------------------------------------------------------------------

void OstrelDelayAudioProcessorEditor::showSupportMenu()
{
    juce::PopupMenu menu;
    menu.setLookAndFeel (&getPresetPopupLookAndFeel());
    // Item IDs 1 and 2 are matched in the callback. Any other result, such as dismissing the menu,
    // does nothing.
    menu.addItem (1, "Email Support...");
    menu.addItem (2, "Diagnostics...");

    // The menu reports its choice later, so the callback checks that the editor still exists
    // before using it.
    juce::Component::SafePointer<OstrelDelayAudioProcessorEditor> safeThis (this);
    showEditorPopupMenu (std::move (menu), supportButton,
                         [safeThis] (int chosen)
                         {
                             auto* editor = safeThis.getComponent();
                             if (editor == nullptr)
                                 return;
                             // The mailto link carries a percent-encoded subject.
                             if (chosen == 1)
                                 juce::URL ("mailto:" + supportAddress + "?subject=Ostrel%20Delay%20Support")
                                     .launchInDefaultBrowser();
                             else if (chosen == 2)
                                 editor->confirmationOverlay.showMessage (
                                     "Ostrel Delay Diagnostics", editor->buildDiagnosticsText(), "Close");
                         });
}

juce::String OstrelDelayAudioProcessorEditor::buildDiagnosticsText() const
{
    auto& processor = processorRef;
    const double sampleRate = processor.getSampleRate();
    const int blockSize = processor.getBlockSize();
    // The program index is clamped to 0 to 127 and shown 1-based with three digits, so index 4
    // reads "005".
    const int program = juce::jlimit (0, 127, processor.getCurrentProgramIndex());

    juce::String text;
    text << "Ostrel Delay " << JucePlugin_VersionString << " Diagnostics\n\n";
    // The format the host actually loaded (set by the plug-in wrapper at construction).
    text << "Format: " << juce::AudioProcessor::getWrapperTypeDescription (processor.wrapperType) << "\n";
    // Before the processor is prepared, a sample rate of 0 or a block size below 1 reads "Not
    // prepared".
    text << "Sample rate: "
         << (sampleRate > 0.0 ? juce::String (sampleRate, 1) + " Hz" : juce::String ("Not prepared")) << "\n";
    text << "Block size: " << (blockSize >= 1 ? juce::String (blockSize) : juce::String ("Not prepared"))
         << "\n";
    text << "Input channels: " << processor.getTotalNumInputChannels() << "\n";
    text << "Output channels: " << processor.getTotalNumOutputChannels() << "\n";
    text << "Preset bank: Unified\n";
    text << "Preset: " << juce::String (program + 1).paddedLeft ('0', 3);
    return text;
}

// ---- footer button look-and-feel ---------------------------------------------------------

juce::Font FooterButtonLookAndFeel::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    // The font is 58% of the button height, held between 10 and 13.5. For example, 20 px gives
    // 11.6, 30 px gives 13.5, and 12 px gives 10.
    const float scaled = 0.58f * (float)buttonHeight;
    return UiTypography::font (scaled < 10.0f ? 10.0f : std::min (scaled, 13.5f),
                               UiTypography::Weight::medium);
}

void FooterButtonLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const auto colourId =
        button.getToggleState() ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId;
    // Disabled buttons get a lower alpha byte.
    g.setColour (button.findColour (colourId).withAlpha ((juce::uint8) (button.isEnabled() ? 0xf0 : 0x66)));
    g.setFont (getTextButtonFont (button, button.getHeight()));
    // The text is inset 8 px at the sides and 1 px at the top and bottom, on one line, squeezed to
    // at most 0.86 horizontal scale before being cut.
    g.drawFittedText (button.getButtonText(),
                      juce::Rectangle<int>{8, 1, std::max (0, button.getWidth() - 16),
                                           std::max (0, button.getHeight() - 2)},
                      juce::Justification::centred, 1, 0.86f);
}

FooterButtonLookAndFeel& getFooterButtonLookAndFeel()
{
    // A function-local static, created on the first call and kept until the process ends, so it
    // outlives every editor that uses it.
    static FooterButtonLookAndFeel instance;
    return instance;
}
