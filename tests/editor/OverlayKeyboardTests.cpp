#include "editor/PluginEditor.h"
#include "presets/OstrelDelayUserPresets.h"
#include "support/TestHome.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

// Every dialog of the editor, opened the way its workflow opens it, takes the keyboard:
// Escape cancels, Return confirms. These put the editor in a real window on the display
// so the focus is the framework's own.

namespace
{
void runFor (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

// Polls the message loop until the condition holds or the time is up.
bool eventually (const std::function<bool()>& condition, int timeoutMs = 2000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32)timeoutMs;
    while (!condition())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        runFor (10);
    }
    return true;
}

class OverlayKeyboardTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
            GTEST_SKIP() << "no X display";
        TestHome::freshPresetFolder();
        editor = std::make_unique<OstrelDelayAudioProcessorEditor> (processor);
        editor->setWarningPresenter ([] (const juce::String&, const juce::String&) {});
        editor->addToDesktop (0);
        editor->setVisible (true);
    }

    void TearDown() override
    {
        if (editor == nullptr)
            return;
        editor.reset();
        TestHome::freshPresetFolder();
    }

    // The window gets the keyboard as when the user clicks into it. Other tests may
    // share the display, so the window asks until it has it.
    bool windowHasFocus()
    {
        return eventually (
            [this]
            {
                auto* peer = editor->getPeer();
                if (peer == nullptr)
                    return false;
                if (!peer->isFocused())
                    peer->grabFocus();
                return peer->isFocused();
            });
    }

    // A key as the window delivers it: to the focused component, then up its parents.
    bool press (int keyCode)
    {
        auto* peer = editor->getPeer();
        return peer != nullptr && peer->handleKeyPress (juce::KeyPress (keyCode));
    }

    OstrelDelayAudioProcessor processor;
    std::unique_ptr<OstrelDelayAudioProcessorEditor> editor;
};

struct DialogCase
{
    const char* name;
    std::function<void (OstrelDelayAudioProcessorEditor&)> prepare;
    std::function<void (OstrelDelayAudioProcessorEditor&)> open;
    std::function<EditorOverlay&(OstrelDelayAudioProcessorEditor&)> overlay;
    // What confirming leaves behind; empty for a message, which only closes.
    std::function<bool (OstrelDelayAudioProcessor&)> confirmed;
};

const std::vector<DialogCase>& dialogCases()
{
    static const std::vector<DialogCase> cases{
        {"save overlay", [] (auto&) {}, [] (auto& e) { e.getSaveButton().onClick(); },
         [] (auto& e) -> EditorOverlay& { return e.getPresetSaveOverlay(); },
         [] (auto& p) { return p.presetSlotHasOverride (0); }},
        {"replace confirmation", [] (auto& e) { e.saveCurrentSoundToSlot (0, "Mine"); },
         [] (auto& e) { e.requestPresetSave (0, "Other"); },
         [] (auto& e) -> EditorOverlay& { return e.getConfirmationOverlay(); },
         [] (auto& p) { return p.getPresetSlotName (0) == "Other"; }},
        {"restore current preset", [] (auto& e) { e.saveCurrentSoundToSlot (0, "Mine"); },
         [] (auto& e) { e.confirmRestoreCurrentPreset(); },
         [] (auto& e) -> EditorOverlay& { return e.getConfirmationOverlay(); },
         [] (auto& p) { return !p.presetSlotHasOverride (0); }},
        {"restore entire bank",
         [] (auto& e)
         {
             e.saveCurrentSoundToSlot (5, "Five");
             e.saveCurrentSoundToSlot (0, "Mine");
         },
         [] (auto& e) { e.confirmRestoreEntirePresetBank(); },
         [] (auto& e) -> EditorOverlay& { return e.getConfirmationOverlay(); },
         [] (auto&) { return OstrelDelayUserPresets::getAllPresetOverrideFiles().isEmpty(); }},
        {"diagnostics", [] (auto&) {},
         [] (auto& e) {
             e.getConfirmationOverlay().showMessage ("Ostrel Delay Diagnostics", e.buildDiagnosticsText(),
                                                     "Close");
         },
         [] (auto& e) -> EditorOverlay& { return e.getConfirmationOverlay(); }, nullptr},
    };
    return cases;
}
} // namespace

TEST_F (OverlayKeyboardTest, EveryDialogTakesTheKeyboardAndAnswersEscapeAndReturn)
{
    if (!windowHasFocus())
        GTEST_SKIP() << "the display gives the test window no keyboard focus";

    for (const auto& dialog : dialogCases())
        for (const int key : {juce::KeyPress::escapeKey, juce::KeyPress::returnKey})
        {
            SCOPED_TRACE (juce::String (dialog.name) +
                          (key == juce::KeyPress::escapeKey ? ", Escape" : ", Return"));
            TestHome::freshPresetFolder();
            dialog.prepare (*editor);
            ASSERT_TRUE (windowHasFocus());

            // Opened from a menu or a button, the focus starts on an editor control.
            editor->getMoreButton().grabKeyboardFocus();
            dialog.open (*editor);
            auto& overlay = dialog.overlay (*editor);
            ASSERT_TRUE (overlay.isVisible());
            EXPECT_TRUE (overlay.hasKeyboardFocus (true));

            EXPECT_TRUE (press (key));
            // A focused button clicks itself through a posted message.
            EXPECT_TRUE (eventually ([&] { return !overlay.isVisible(); }));
            if (dialog.confirmed)
            {
                EXPECT_EQ (dialog.confirmed (processor), key == juce::KeyPress::returnKey);
            }
        }
}

TEST_F (OverlayKeyboardTest, TheFocusReturnsToAnOpenDialogWhenTheWindowGivesItElsewhere)
{
    if (!windowHasFocus())
        GTEST_SKIP() << "the display gives the test window no keyboard focus";

    editor->confirmRestoreEntirePresetBank();
    auto& overlay = editor->getConfirmationOverlay();
    ASSERT_TRUE (overlay.isVisible());

    // What a window manager does on re-activating the window: the control last
    // clicked gets the focus back.
    editor->getMoreButton().grabKeyboardFocus();
    EXPECT_TRUE (eventually ([&] { return windowHasFocus() && overlay.hasKeyboardFocus (true); }));
    EXPECT_TRUE (overlay.getConfirmButton().hasKeyboardFocus (false));
    overlay.resolve (false);
}

TEST (OverlayKeys, KeysReachingTheEditorFromItsControlsAnswerTheOpenDialog)
{
    // Before the focus has moved in, Escape and Return arrive at the editor from the
    // control that still has it.
    for (const int key : {juce::KeyPress::escapeKey, juce::KeyPress::returnKey})
    {
        OstrelDelayAudioProcessor processor;
        OstrelDelayAudioProcessorEditor editor (processor);
        std::optional<bool> answer;
        editor.getConfirmationOverlay().show ("T", "M", "OK", [&] (bool r) { answer = r; });
        EXPECT_TRUE (editor.keyPressed (juce::KeyPress (key)));
        ASSERT_TRUE (answer.has_value());
        EXPECT_EQ (*answer, key == juce::KeyPress::returnKey);

        // Other keys, modified keys and keys without a dialog are not the editor's.
        editor.getConfirmationOverlay().show ("T", "M", "OK", [] (bool) {});
        EXPECT_FALSE (editor.keyPressed (juce::KeyPress ('a')));
        EXPECT_FALSE (editor.keyPressed (juce::KeyPress (key, juce::ModifierKeys::commandModifier, 0)));
        EXPECT_TRUE (editor.getConfirmationOverlay().isVisible());
        editor.getConfirmationOverlay().resolve (false);
        EXPECT_FALSE (editor.keyPressed (juce::KeyPress (key)));
    }
}

TEST (OverlayKeys, SaveOverlayAnswersKeysFromTheEditorToo)
{
    TestHome::freshPresetFolder();
    OstrelDelayAudioProcessor processor;
    OstrelDelayAudioProcessorEditor editor (processor);
    editor.getSaveButton().onClick();
    ASSERT_TRUE (editor.getPresetSaveOverlay().isVisible());
    EXPECT_TRUE (editor.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (editor.getPresetSaveOverlay().isVisible());
    EXPECT_FALSE (processor.presetSlotHasOverride (0));

    editor.getSaveButton().onClick();
    EXPECT_TRUE (editor.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_FALSE (editor.getPresetSaveOverlay().isVisible());
    EXPECT_TRUE (processor.presetSlotHasOverride (0));
    TestHome::freshPresetFolder();
}
