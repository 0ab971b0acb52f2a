/*
 * Runs a modal tap-tempo card. Taps come from the pad, which fires on mouse down, or from the
 * space bar; each one goes to the tapper, whose tempo is rounded to one decimal and kept as the
 * measured value. updateTexts derives the readout, the detail line and whether Apply is enabled
 * from the tap count, the measured tempo and the reference tempo. show resets this state, stores
 * the callback and presents the card. resolve hides the card and hands the callback either the
 * measured tempo or nothing, at most once per show.
 */
#include "TapTempoOverlay.h"

#include "EditorStyle.h"
#include "PresetSaveOverlay.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int maxCardWidth = 420;
constexpr int maxCardHeight = 300;
constexpr int rowHeight = 34;
constexpr int padHeight = 64;
constexpr int cardMargin = 24;

// The high-resolution millisecond counter converted to seconds, used as the steady clock for
// tapAt.
double nowSeconds()
{
    return juce::Time::getMillisecondCounterHiRes() * 0.001;
}

// What is shown is what Apply uses.
double toOneDecimal (double bpm)
{
    // 97.46 becomes 974.6, rounds to 975 and comes back as 97.5.
    return std::round (bpm * 10.0) / 10.0;
}
} // namespace

// Formats to two decimals, then trims trailing zeros and a bare dot: 97.50 gives "97.5 BPM" and
// 97.00 gives "97 BPM". The dot check stops zeros in whole numbers such as 100 from being trimmed.
juce::String formatBpm (double bpm)
{
    auto text = juce::String (bpm, 2);
    if (text.containsChar ('.'))
        text = text.trimCharactersAtEnd ("0").trimCharactersAtEnd (".");
    return text + " BPM";
}

TapTempoOverlay::TapTempoOverlay() : EditorOverlay ("Ostrel Delay tap tempo", PresetSaveOverlay::cardLook())
{

    titleLabel.setText ("TAP TEMPO", juce::dontSendNotification);
    titleLabel.setFont (UiTypography::options (18.0f, 1));
    titleLabel.setColour (juce::Label::textColourId, accentColour);

    subtitleLabel.setText ("Tap the pad or the space bar four times or more.", juce::dontSendNotification);
    subtitleLabel.setFont (UiTypography::options (12.5f, 0));
    subtitleLabel.setColour (juce::Label::textColourId, mutedTextColour.withAlpha ((juce::uint8)0xe0));

    readoutLabel.setFont (UiTypography::options (26.0f, 1));
    readoutLabel.setJustificationType (juce::Justification::centred);
    readoutLabel.setColour (juce::Label::textColourId, textColour);
    detailLabel.setFont (UiTypography::options (11.5f, 0));
    detailLabel.setJustificationType (juce::Justification::centred);
    detailLabel.setColour (juce::Label::textColourId, mutedTextColour);

    // Taps count when the button goes down, not when it comes up: that is when the beat is.
    configureHeaderButton (tapPad);
    tapPad.setTriggeredOnMouseDown (true);
    tapPad.onClick = [this] { tapAt (nowSeconds()); };

    configureHeaderButton (applyButton);
    applyButton.setColour (juce::TextButton::buttonColourId, accentColour.withAlpha ((juce::uint8)0xd1));
    applyButton.setColour (juce::TextButton::buttonOnColourId, accentColour);
    configureHeaderButton (cancelButton);
    applyButton.onClick = [this] { resolve (true); };
    cancelButton.onClick = [this] { resolve (false); };

    for (juce::Component* child : std::initializer_list<juce::Component*>{
             &titleLabel, &subtitleLabel, &tapPad, &readoutLabel, &detailLabel, &applyButton, &cancelButton})
    {
        // The overlay keeps the focus, so the space bar always taps and never clicks a button.
        child->setWantsKeyboardFocus (false);
        addAndMakeVisible (child);
    }

    // Fills the labels at once, so the card first shows "--- BPM" with Apply disabled.
    updateTexts();
}

TapTempoOverlay::~TapTempoOverlay()
{
    // Clears the callbacks and look-and-feel before the members are destroyed.
    tapPad.onClick = nullptr;
    applyButton.onClick = nullptr;
    cancelButton.onClick = nullptr;
    for (auto* button : {&tapPad, &applyButton, &cancelButton})
        button->setLookAndFeel (nullptr);
}

void TapTempoOverlay::show (double reference, ResultCallback callback)
{
    tapper.reset();
    measuredBpm.reset();
    referenceBpm = reference;
    resultCallback = std::move (callback);
    updateTexts();
    present();
}

void TapTempoOverlay::tapAt (double seconds)
{
    tapper.tap (seconds);
    // While the tapper yields no tempo, the previous measurement stays.
    if (const auto bpm = tapper.bpm())
        measuredBpm = toOneDecimal (*bpm);
    updateTexts();
}

void TapTempoOverlay::resolve (bool apply)
{
    // A second resolve, or Apply with no tempo yet, does nothing.
    if (!isVisible() || (apply && !measuredBpm))
        return;

    // The callback is moved out and cleared before hiding, so it runs once even if it shows the
    // overlay again or resolve is reached again.
    auto callback = std::move (resultCallback);
    resultCallback = nullptr;
    setVisible (false);

    if (callback)
        callback (apply ? measuredBpm : std::nullopt);
}

void TapTempoOverlay::updateTexts()
{
    const auto readout = measuredBpm ? formatBpm (*measuredBpm) : juce::String ("--- BPM");
    if (readoutLabel.getText() != readout)
        readoutLabel.setText (readout, juce::dontSendNotification);

    juce::String detail;
    const int taps = tapper.tapCount();
    // Below the minimum count, the detail shows the tap count. Once there is a tempo, it shows the
    // Time Scale that Apply would set, or that the tempo is out of reach. Otherwise it shows the
    // reference tempo.
    if (taps > 0 && taps < OstrelTempo::TapTempo::minimumTaps)
        detail =
            juce::String (taps) + (taps == 1 ? " tap" : " taps") + "; pauses over two seconds start again.";
    else if (measuredBpm)
    {
        const auto scaling = OstrelTempo::scaleToTempo (referenceBpm, *measuredBpm);
        detail = scaling.reachable
                     ? "Apply sets Time Scale to " + juce::String (scaling.timeScalePercent, 2) +
                           " % for a sound designed at " + formatBpm (referenceBpm) + "."
                     : "Out of reach for a sound designed at " + formatBpm (referenceBpm) + ".";
    }
    else
        detail = "The sound counts as designed at " + formatBpm (referenceBpm) + ".";
    if (detailLabel.getText() != detail)
        detailLabel.setText (detail, juce::dontSendNotification);

    const bool canApply = measuredBpm.has_value();
    if (applyButton.isEnabled() != canApply)
        applyButton.setEnabled (canApply);
}

// Any key with a modifier is passed on. Return is consumed even when Apply is refused for lack of
// a tempo.
bool TapTempoOverlay::keyPressed (const juce::KeyPress& key)
{
    const auto modifiers = key.getModifiers();
    if (modifiers.isAnyModifierKeyDown())
        return false;
    if (key.getKeyCode() == juce::KeyPress::spaceKey)
    {
        tapAt (nowSeconds());
        return true;
    }
    if (key.getKeyCode() == juce::KeyPress::returnKey)
    {
        resolve (true);
        return true;
    }
    return EditorOverlay::keyPressed (key);
}

void TapTempoOverlay::resized()
{
    const int width = getWidth();
    const int height = getHeight();
    // The card is centred and limited to 420 by 300, keeping a 24-pixel margin.
    const auto card = centredCard (width, height, cardMargin, maxCardWidth, maxCardHeight);
    CardColumn column (card);
    const int ix = column.x;
    const int iw = column.width;
    auto take = [&column] (int wanted) { return column.take (wanted); };

    column.placeHeading (titleLabel, subtitleLabel);
    take (10);
    // Rows are taken from the column top to bottom: heading, a gap, the pad, a gap, the readout,
    // the detail, and then the buttons.
    auto [padY, padH] = take (padHeight);
    tapPad.setBounds (ix, padY, iw, padH);
    take (6);
    auto [readY, readH] = take (34);
    readoutLabel.setBounds (ix, readY, iw, readH);
    auto [detailY, detailH] = take (20);
    detailLabel.setBounds (ix, detailY, iw, detailH);

    column.placeButtons (applyButton, cancelButton, rowHeight);

    setCardGeometry (card, titleLabel.getBottom());
}
