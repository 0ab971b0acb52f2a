#pragma once

#include "EditorOverlay.h"
#include "dsp/TempoMath.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

// The in-editor pad for tapping a tempo: a card like the save overlay's, a pad that the
// mouse or the space bar taps, the running tempo, and Apply or Cancel. It only measures;
// what Apply does is the editor's.
class TapTempoOverlay : public EditorOverlay
{
  public:
    // Called after the overlay hid itself: the measured tempo on Apply, nothing on Cancel.
    using ResultCallback = std::function<void (std::optional<double> bpm)>;

    TapTempoOverlay();
    ~TapTempoOverlay() override;

    // Starts a fresh count and shows the overlay; the reference tempo is the one Apply will
    // scale from, shown so the user sees what Apply sets.
    void show (double referenceBpm, ResultCallback callback);
    void setResultCallback (ResultCallback callback) { resultCallback = std::move (callback); }
    // A tap at `seconds` on a steady clock; the pad and the space bar tap at the current time.
    void tapAt (double seconds);
    // Hides the overlay and hands the result to the pending callback (Apply needs a tempo).
    void resolve (bool apply);

    // The tempo Apply would use: the last complete count, to one decimal.
    std::optional<double> getMeasuredBpm() const noexcept { return measuredBpm; }
    juce::TextButton& getTapPad() noexcept { return tapPad; }
    juce::TextButton& getApplyButton() noexcept { return applyButton; }
    juce::TextButton& getCancelButton() noexcept { return cancelButton; }
    juce::Label& getReadout() noexcept { return readoutLabel; }
    juce::Label& getDetail() noexcept { return detailLabel; }

    // The space bar taps and Return applies; the rest is the shared dialog handling.
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;

  private:
    void cancelFromKeyboard() override { resolve (false); }
    void confirmFromKeyboard() override { resolve (true); }
    // The overlay itself keeps the keyboard, so the space bar never clicks a button.
    void focusDefaultControl (bool) override { grabKeyboardFocus(); }
    void updateTexts();

    juce::Label titleLabel;
    juce::Label subtitleLabel;
    juce::TextButton tapPad{"TAP"};
    juce::Label readoutLabel;
    juce::Label detailLabel;
    juce::TextButton applyButton{"Apply"};
    juce::TextButton cancelButton{"Cancel"};
    OstrelTempo::TapTempo tapper;
    std::optional<double> measuredBpm;
    double referenceBpm = OstrelTempo::defaultReferenceBpm;
    ResultCallback resultCallback;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TapTempoOverlay)
};

// "97 BPM", "97.5 BPM": the tempo texts of the editor.
juce::String formatBpm (double bpm);
