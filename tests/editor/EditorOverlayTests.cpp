/*
 * Tests the editor's modal pieces one at a time: the confirmation overlay in its question and
 * message forms, the preset save card, and the editor's popup movement bookkeeping. Each overlay
 * follows one cycle: a show or setVisible call makes it visible, then resolve, a button click or a
 * key press hides it and only afterwards runs the stored callback once. The layout tests pin exact
 * rectangles at a 1120 x 720 overlay and derive them from fixed margins, gaps and button widths.
 * The popup tests drive the editor's generation counter directly, with no real menu windows.
 */
#include "editor/ConfirmationOverlay.h"
#include "editor/PluginEditor.h"
#include "editor/PresetSaveOverlay.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace
{
using R = juce::Rectangle<int>;

class ConfirmationOverlayTest : public ::testing::Test
{
  protected:
    // Every rectangle expected in these tests assumes this 1120 x 720 size; a different size moves
    // the centred panel and all child bounds.
    void SetUp() override { overlay.setBounds (0, 0, 1120, 720); }

    ConfirmationOverlay overlay;
};
} // namespace

TEST_F (ConfirmationOverlayTest, StartsHiddenAndNamed)
{
    EXPECT_FALSE (overlay.isVisible());
    EXPECT_EQ (overlay.getName(), "Ostrel Delay confirmation");
    EXPECT_EQ (overlay.getCancelButton().getButtonText(), "Cancel");
}

TEST_F (ConfirmationOverlayTest, QuestionShowsTextsAndCancel)
{
    overlay.show ("Replace Preset", "Replace \"Chorus 1\"?", "Replace", [] (bool) {});
    EXPECT_TRUE (overlay.isVisible());
    EXPECT_FALSE (overlay.isMessageForm());
    EXPECT_EQ (overlay.getTitleLabel().getText(), "Replace Preset");
    EXPECT_EQ (overlay.getMessageLabel().getText(), "Replace \"Chorus 1\"?");
    EXPECT_EQ (overlay.getConfirmButton().getButtonText(), "Replace");
    EXPECT_TRUE (overlay.getCancelButton().isVisible());
}

TEST_F (ConfirmationOverlayTest, QuestionLayoutAtDefaultEditorSize)
{
    // Worked layout: the panel origin is ((1120 - 390) / 2, (720 - 190) / 2) = (365, 265). The
    // inner area is inset 22 across and 18 down, giving x 387 and width 346. The button row sits
    // at the inner bottom: 283 + 154 - 32 = 405. Cancel is right-aligned at 733 - 84 = 649, and
    // Confirm sits 8 to its left at 649 - 8 - 120 = 521.
    overlay.show ("T", "M", "OK", [] (bool) {});
    // Panel 390 x 190 centred in 1120 x 720.
    EXPECT_EQ (overlay.getPanelBounds(), (R{365, 265, 390, 190}));
    EXPECT_EQ (overlay.getTitleLabel().getBounds(), (R{387, 283, 346, 28}));
    // Inner height 154: title 28, gap 12, buttons 32, message 82 less 12.
    EXPECT_EQ (overlay.getMessageLabel().getBounds(), (R{387, 323, 346, 70}));
    EXPECT_EQ (overlay.getCancelButton().getBounds(), (R{649, 405, 84, 32}));
    EXPECT_EQ (overlay.getConfirmButton().getBounds(), (R{521, 405, 120, 32}));
}

// While a question is open, a second show is refused by calling its callback with false at once,
// and the first question keeps its texts and its pending callback.
TEST_F (ConfirmationOverlayTest, SecondQuestionWhileVisibleIsAnsweredFalseAtOnce)
{
    std::vector<bool> first, second;
    overlay.show ("First", "m", "Yes", [&] (bool r) { first.push_back (r); });
    overlay.show ("Second", "m", "Yes", [&] (bool r) { second.push_back (r); });
    EXPECT_EQ (second, std::vector<bool>{false});
    EXPECT_TRUE (first.empty());
    EXPECT_EQ (overlay.getTitleLabel().getText(), "First");
    EXPECT_TRUE (overlay.isVisible());

    overlay.resolve (true);
    EXPECT_EQ (first, std::vector<bool>{true});
    EXPECT_EQ (second, std::vector<bool>{false});
}

// The overlay hides before the callback runs, so a callback that checks isVisible sees false. This
// ordering is also what lets a callback open a new question.
TEST_F (ConfirmationOverlayTest, CallbackRunsAfterTheOverlayIsHidden)
{
    std::optional<bool> visibleDuringCallback;
    overlay.show ("T", "M", "OK", [&] (bool) { visibleDuringCallback = overlay.isVisible(); });
    overlay.resolve (true);
    ASSERT_TRUE (visibleDuringCallback.has_value());
    EXPECT_FALSE (*visibleDuringCallback);
}

// Confirm answers true, while Cancel and a plain Escape both answer false. Each answer hides the
// overlay, so every following show is accepted rather than refused.
TEST_F (ConfirmationOverlayTest, ConfirmCancelAndEscape)
{
    std::vector<bool> answers;
    auto record = [&] (bool r) { answers.push_back (r); };

    overlay.show ("T", "M", "OK", record);
    overlay.getConfirmButton().onClick();
    overlay.show ("T", "M", "OK", record);
    overlay.getCancelButton().onClick();
    overlay.show ("T", "M", "OK", record);
    EXPECT_TRUE (overlay.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (answers, (std::vector<bool>{true, false, false}));
    EXPECT_FALSE (overlay.isVisible());
}

// Returning false tells the component chain the key was not handled, so other handlers can use it.
// Only an unmodified Escape is consumed; Return is not mapped to confirm here.
TEST_F (ConfirmationOverlayTest, EscapeWithModifiersAndOtherKeysPassOn)
{
    bool answered = false;
    overlay.show ("T", "M", "OK", [&] (bool) { answered = true; });
    EXPECT_FALSE (overlay.keyPressed (
        juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_FALSE (overlay.keyPressed (juce::KeyPress ('a')));
    EXPECT_FALSE (overlay.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_FALSE (answered);
    EXPECT_TRUE (overlay.isVisible());
}

// The callback is cleared on the first resolve, so a second resolve while hidden calls nothing
// even with true.
TEST_F (ConfirmationOverlayTest, ResolveWhileHiddenDoesNothing)
{
    bool called = false;
    overlay.show ("T", "M", "OK", [&] (bool) { called = true; });
    overlay.resolve (false);
    called = false;
    overlay.resolve (true);
    EXPECT_FALSE (called);
}

// Because hiding happens before the callback, the nested show finds the overlay hidden and is
// accepted, not refused as in the second-question case. The second callback stays pending until
// the next resolve.
TEST_F (ConfirmationOverlayTest, CallbackMayShowTheOverlayAgain)
{
    int secondAnswers = 0;
    overlay.show ("First", "m", "OK",
                  [&] (bool)
                  { overlay.show ("Second", "m", "OK", [&] (bool r) { secondAnswers += r ? 1 : 100; }); });
    overlay.resolve (true);
    EXPECT_TRUE (overlay.isVisible());
    EXPECT_EQ (overlay.getTitleLabel().getText(), "Second");
    EXPECT_EQ (secondAnswers, 0);
    overlay.resolve (true);
    EXPECT_EQ (secondAnswers, 1);
}

// In message form the Cancel button is hidden and given empty bounds. The confirm button takes
// Cancel's place and width, 84, right-aligned to the inner edge.
TEST_F (ConfirmationOverlayTest, MessageHasOneButtonWhereCancelSits)
{
    overlay.showMessage ("Ostrel Delay Diagnostics", "text", "Close");
    EXPECT_TRUE (overlay.isVisible());
    EXPECT_TRUE (overlay.isMessageForm());
    EXPECT_FALSE (overlay.getCancelButton().isVisible());
    EXPECT_TRUE (overlay.getCancelButton().getBounds().isEmpty());
    EXPECT_EQ (overlay.getConfirmButton().getButtonText(), "Close");
    // The large panel fits a large editor.
    EXPECT_EQ (overlay.getPanelBounds(), (R{280, 180, 560, 360}));
    const auto panel = overlay.getPanelBounds();
    const int ix = panel.getX() + 22;
    const int iw = panel.getWidth() - 44;
    EXPECT_EQ (overlay.getConfirmButton().getBounds().getRight(), ix + iw);
    EXPECT_EQ (overlay.getConfirmButton().getWidth(), 84);

    // Its button and Escape only hide it.
    overlay.getConfirmButton().onClick();
    EXPECT_FALSE (overlay.isVisible());
    overlay.showMessage ("T", "M", "Close");
    EXPECT_TRUE (overlay.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (overlay.isVisible());
}

// A message never replaces an open question: the question keeps its title, its form and its Cancel
// button, and it still answers through its own callback.
TEST_F (ConfirmationOverlayTest, MessageWhileVisibleIsNotShown)
{
    bool answer = true;
    overlay.show ("Question", "m", "OK", [&] (bool r) { answer = r; });
    overlay.showMessage ("Message", "m", "Close");
    EXPECT_EQ (overlay.getTitleLabel().getText(), "Question");
    EXPECT_FALSE (overlay.isMessageForm());
    EXPECT_TRUE (overlay.getCancelButton().isVisible());
    overlay.resolve (false);
    EXPECT_FALSE (answer);
}

// Resolving the message hides it, so the following question is accepted and returns to the 390 x
// 190 panel with Cancel shown.
TEST_F (ConfirmationOverlayTest, QuestionAfterMessageUsesTheSmallPanelAgain)
{
    overlay.showMessage ("M", "m", "Close");
    overlay.resolve (true);
    overlay.show ("Q", "m", "OK", [] (bool) {});
    EXPECT_FALSE (overlay.isMessageForm());
    EXPECT_TRUE (overlay.getCancelButton().isVisible());
    EXPECT_EQ (overlay.getPanelBounds().getWidth(), 390);
    EXPECT_EQ (overlay.getPanelBounds().getHeight(), 190);
}

// Runs both forms at degenerate sizes, from zero up to a few pixels and strongly one-sided. The
// panel must keep at least 1 x 1, and every visible, non-empty child must stay inside the overlay.
// Containment is waived when a side is zero because nothing can fit. Painting goes into an image
// of at least 1 x 1, since an image needs positive dimensions. The closing resolve hides the
// overlay so the next show in the loop is not refused.
TEST_F (ConfirmationOverlayTest, TinyOverlaysClampInsteadOfGoingNegative)
{
    for (auto [w, h] :
         std::vector<std::pair<int, int>>{{0, 0}, {30, 30}, {41, 41}, {42, 42}, {60, 500}, {500, 60}})
    {
        SCOPED_TRACE (juce::String (w) + "x" + juce::String (h));
        overlay.setSize (w, h);
        for (bool message : {false, true})
        {
            if (message)
                overlay.showMessage ("T", "M", "Close");
            else
                overlay.show ("T", "M", "OK", [] (bool) {});
            EXPECT_GE (overlay.getPanelBounds().getWidth(), 1);
            EXPECT_GE (overlay.getPanelBounds().getHeight(), 1);
            // Everything visible stays inside the panel, and the panel inside the overlay.
            EXPECT_TRUE (overlay.getLocalBounds().contains (overlay.getPanelBounds()) || w == 0 || h == 0)
                << overlay.getPanelBounds().toString();
            for (auto* child : overlay.getChildren())
                if (child->isVisible() && !child->getBounds().isEmpty())
                {
                    EXPECT_TRUE (overlay.getLocalBounds().contains (child->getBounds()))
                        << child->getName() << " " << child->getBounds().toString();
                }
            juce::Image image (juce::Image::ARGB, std::max (w, 1), std::max (h, 1), true);
            juce::Graphics g (image);
            overlay.paintEntireComponent (g, false);
            overlay.resolve (false);
        }
    }
}

// ---- preset save overlay -----------------------------------------------------------------

TEST (PresetSaveOverlayTest, ResolveReportsSlotAndTrimmedNameAfterHiding)
{
    // Slot labels mimic the editor's format, a three-digit one-based number followed by name and
    // origin; index 11 is preselected.
    PresetSaveOverlay overlay;
    overlay.setBounds (0, 0, 1120, 720);
    juce::StringArray labels;
    for (int i = 0; i < 128; ++i)
        labels.add (juce::String (i + 1).paddedLeft ('0', 3) + "  Name  -  Built-in");
    overlay.setSlotLabels (labels, 11);
    // A name made only of spaces trims to empty, which the overlay reports as "Untitled".
    overlay.setPresetName ("   ");

    struct Result
    {
        bool accepted;
        int slot;
        juce::String name;
        bool visible;
    };
    std::vector<Result> results;
    overlay.setResultCallback (
        [&] (bool a, int s, juce::String n) {
            // Records visibility at call time to show that the card is hidden before the callback
            // runs.
            results.push_back ({a, s, n, overlay.isVisible()});
        });
    overlay.setVisible (true);
    overlay.resolve (true);
    ASSERT_EQ (results.size(), 1u);
    EXPECT_TRUE (results[0].accepted);
    EXPECT_EQ (results[0].slot, 11);
    EXPECT_EQ (results[0].name, "Untitled");
    EXPECT_FALSE (results[0].visible);

    // The callback was taken out: a second resolve reports nothing.
    overlay.setVisible (true);
    overlay.resolve (true);
    EXPECT_EQ (results.size(), 1u);
}

// Escape reports a rejection, yet it still passes the trimmed name. The card is 520 x 300 centred:
// ((1120 - 520) / 2, (720 - 300) / 2) = (300, 210).
TEST (PresetSaveOverlayTest, EscapeCancelsAndCardIsCentred)
{
    PresetSaveOverlay overlay;
    overlay.setBounds (0, 0, 1120, 720);
    overlay.setSlotLabels ({"001  A  -  User"}, 0);
    overlay.setPresetName ("  Keep  ");
    bool accepted = true;
    juce::String name;
    overlay.setResultCallback (
        [&] (bool a, int, juce::String n)
        {
            accepted = a;
            name = n;
        });
    overlay.setVisible (true);
    overlay.resized();
    EXPECT_EQ (overlay.getCardBounds(), (R{300, 210, 520, 300}));
    EXPECT_TRUE (overlay.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (accepted);
    EXPECT_EQ (name, "Keep");
    EXPECT_FALSE (overlay.isVisible());
}

// ---- popup movement watcher ----------------------------------------------------------------
// Real popup windows need a window manager, so these drive the bookkeeping that every
// editor menu goes through.

TEST (PopupWatcherTest, MovingTheEditorClosesItsMenuButResizingDoesNot)
{
    OstrelDelayAudioProcessor processor;
    OstrelDelayAudioProcessorEditor editor (processor);

    // The token returned on opening equals the current generation; a later dismissal bumps the
    // generation, which makes that token stale.
    const auto token = editor.notePopupOpened();
    EXPECT_TRUE (editor.isPopupActive());
    EXPECT_TRUE (editor.isWatchingForPopupMoves());
    EXPECT_EQ (editor.getPopupGeneration(), token);

    // A resize that keeps the top-left corner is not treated as a move, so the menu stays open and
    // the generation is unchanged.
    editor.setSize (1200, 760); // top-left corner unchanged
    EXPECT_TRUE (editor.isPopupActive());
    EXPECT_EQ (editor.getPopupGeneration(), token);

    editor.setTopLeftPosition (40, 30);
    EXPECT_FALSE (editor.isPopupActive());
    EXPECT_FALSE (editor.isWatchingForPopupMoves());
    EXPECT_EQ (editor.getPopupGeneration(), token + 1);

    // The dismissed menu's close no longer touches the newer state.
    const auto next = editor.notePopupOpened();
    editor.notePopupClosed (token);
    EXPECT_TRUE (editor.isPopupActive());
    editor.notePopupClosed (next);
    EXPECT_FALSE (editor.isPopupActive());
    EXPECT_FALSE (editor.isWatchingForPopupMoves());
}

// With no menu open, neither a move nor hiding the editor changes the generation.
TEST (PopupWatcherTest, MovesWhileNoMenuIsOpenDoNothing)
{
    OstrelDelayAudioProcessor processor;
    OstrelDelayAudioProcessorEditor editor (processor);
    const auto generation = editor.getPopupGeneration();
    editor.setTopLeftPosition (10, 10);
    editor.setVisible (false);
    EXPECT_EQ (editor.getPopupGeneration(), generation);
    EXPECT_FALSE (editor.isPopupActive());
}

// Hiding the editor dismisses an open menu the same way a move does: the watch stops and the
// generation passes the token.
TEST (PopupWatcherTest, HidingTheEditorClosesItsMenu)
{
    OstrelDelayAudioProcessor processor;
    OstrelDelayAudioProcessorEditor editor (processor);
    editor.setVisible (true);
    const auto token = editor.notePopupOpened();
    editor.setVisible (false);
    EXPECT_FALSE (editor.isPopupActive());
    EXPECT_FALSE (editor.isWatchingForPopupMoves());
    EXPECT_GT (editor.getPopupGeneration(), token);
}

// The editor sits inside a host component so that only the ancestor moves; the timer callback is
// called directly instead of waiting for the timer.
TEST (PopupWatcherTest, WatcherTimerNoticesAMoveOfAnAncestor)
{
    OstrelDelayAudioProcessor processor;
    juce::Component host;
    host.setBounds (0, 0, 2000, 1000);
    auto editor = std::make_unique<OstrelDelayAudioProcessorEditor> (processor);
    host.addAndMakeVisible (*editor);
    editor->notePopupOpened();
    // Moving a parent window is no move of the editor inside it; only the watcher's
    // periodic check of the screen corner sees it.
    host.setTopLeftPosition (100, 100);
    EXPECT_TRUE (editor->isPopupActive());
    editor->getPopupWatcher().timerCallback();
    EXPECT_FALSE (editor->isPopupActive());
    // Detaches the editor from the host before both go out of scope.
    host.removeChildComponent (editor.get());
}

TEST (PresetSaveOverlayTest, CardLayoutAtDefaultEditorSize)
{
    // Worked card layout: the inner left is 300 + 24 = 324 and the inner width is 520 - 48 = 472.
    // Fields start after a 96-wide caption plus 8, at 428, and are 472 - 104 = 368 wide. The
    // button row ends 20 above the card bottom (510), so y = 510 - 20 - 34 = 456. Cancel is
    // right-aligned at 796 - 92 = 704, and Save is at 704 - 8 - 110 = 586.
    PresetSaveOverlay overlay;
    overlay.setBounds (0, 0, 1120, 720);
    // Card 520 x 300 at (300, 210); inner left 324, inner width 472, rows from y 230.
    struct Placement
    {
        const char* name;
        R bounds;
    };
    const std::vector<Placement> table{
        {"Preset slot", R{428, 308, 368, 34}},
        {"Preset name", R{428, 354, 368, 34}},
        {"Cancel", R{704, 456, 92, 34}},
        {"Save", R{586, 456, 110, 34}},
    };
    EXPECT_EQ (overlay.getCardBounds(), (R{300, 210, 520, 300}));
    EXPECT_EQ (overlay.getSlotBox().getBounds(), table[0].bounds);
    EXPECT_EQ (overlay.getNameField().getBounds(), table[1].bounds);
    EXPECT_EQ (overlay.getCancelButton().getBounds(), table[2].bounds);
    EXPECT_EQ (overlay.getSaveButton().getBounds(), table[3].bounds);
    // Title (324, 230, 472, 28), subtitle (324, 272, 472, 22), captions 96 wide.
    std::vector<R> labels;
    // Labels are collected in child order, so the expected list also fixes the order in which the
    // card adds its labels.
    for (auto* child : overlay.getChildren())
        if (dynamic_cast<juce::Label*> (child) != nullptr)
            labels.push_back (child->getBounds());
    EXPECT_EQ (labels, (std::vector<R>{R{324, 230, 472, 28}, R{324, 272, 472, 22}, R{324, 308, 96, 34},
                                       R{324, 354, 96, 34}}));
}

TEST (PresetSaveOverlayTest, ReturnInTheNameFieldSavesAndEscapeCancels)
{
    // A fresh overlay per key keeps one case's hidden state and consumed callback from affecting
    // the other; both keys must report the preselected slot 1.
    for (const auto& [key, expectAccepted] : std::vector<std::pair<int, bool>>{
             {juce::KeyPress::returnKey, true}, {juce::KeyPress::escapeKey, false}})
    {
        PresetSaveOverlay overlay;
        overlay.setBounds (0, 0, 1120, 720);
        overlay.setSlotLabels ({"001  A  -  User", "002  B  -  Built-in"}, 1);
        overlay.setPresetName ("Named");
        std::optional<bool> accepted;
        int slot = -1;
        overlay.setResultCallback (
            [&] (bool a, int s, juce::String)
            {
                accepted = a;
                slot = s;
            });
        overlay.setVisible (true);
        EXPECT_TRUE (overlay.getNameField().keyPressed (juce::KeyPress (key)));
        // The text field posts its Return and Escape notifications.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        ASSERT_TRUE (accepted.has_value());
        EXPECT_EQ (*accepted, expectAccepted);
        EXPECT_EQ (slot, 1);
        EXPECT_FALSE (overlay.isVisible());
    }
}
