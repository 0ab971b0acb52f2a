// Tempo in the editor: note values typed into the line Time box, the tempo menu of the
// Time Scale and line Time boxes, and the tap overlay. Each edit changes only the
// parameter it names.

#include "editor/PluginEditor.h"
#include "support/ProcessorHelpers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Preset slot that SetUp loads before every test, so each test starts from the same stored sound.
constexpr int rhythmDelay1 = 63;

// The time curve as written: 25 % gives 0.5, 100 % gives 1, 400 % gives 2.5.
double curve (double percent)
{
    // The two branches meet at 100 %, where both give 1. As a worked case, 198.46 % gives 1 + 1.5
    // * (98.46 / 300)^1.35, about 1.3333, which is 120 / 90.
    return percent <= 100.0 ? 0.5 + 0.5 * std::pow ((percent - 25.0) / 75.0, 1.35)
                            : 1.0 + 1.5 * std::pow ((percent - 100.0) / 300.0, 1.35);
}

// Play head that reports only a tempo. It stays a member of the fixture so the processor can keep
// pointing at it between blocks.
class TempoPlayHead : public juce::AudioPlayHead
{
  public:
    double bpm = 120.0;
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (bpm);
        return info;
    }
};

// Takes the slider's first Label child as its editable value box. Returns nullptr when the slider
// has no text box.
juce::Label* valueBoxOf (juce::Slider& slider)
{
    for (auto* child : slider.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            return label;
    return nullptr;
}

struct MenuEntry
{
    juce::String text;
    bool enabled;
    bool hasSubMenu;
};

// Walks only the top-level items of the menu, not their submenus. Separators count as entries too,
// with empty text.
std::vector<MenuEntry> entriesOf (const juce::PopupMenu& menu)
{
    std::vector<MenuEntry> entries;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        entries.push_back ({item.text, item.isEnabled, item.subMenu != nullptr});
    }
    return entries;
}

class EditorTempoTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Loading the slot can fail, and every later expectation assumes the preset's values, so a
        // failure stops the test here.
        ASSERT_TRUE (processor.loadPresetSlot (rhythmDelay1));
        processor.prepareToPlay (48000.0, 256);
        editor = std::make_unique<OstrelDelayAudioProcessorEditor> (processor);
        // Collects warnings as "title: message" strings instead of showing them, so tests can
        // count and search them.
        editor->setWarningPresenter ([this] (const juce::String& title, const juce::String& message)
                                     { warnings.add (title + ": " + message); });
    }

    void TearDown() override
    {
        // The editor goes first, while the processor is still alive. The play head is a member
        // declared after the processor, so it is destroyed before it. Clearing the pointer keeps
        // the processor from holding a dangling play head.
        editor.reset();
        processor.setPlayHead (nullptr);
    }

    float raw (const juce::String& id) { return TestHelpers::getParameter (processor, id); }

    void setParameter (const juce::String& id, float value)
    {
        TestHelpers::setParameter (processor, id, value);
    }

    void reportHostTempo (double bpm)
    {
        playHead.bpm = bpm;
        processor.setPlayHead (&playHead);
        juce::AudioBuffer<float> buffer (2, 256);
        buffer.clear();
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);
    }

    // Types into the selected line's Time box as a user does, ending with Return.
    void typeIntoTimeBox (const juce::String& text)
    {
        // Control 0 is the Time control bound to whichever line is selected. After selectLine (4),
        // the same box writes line5Time.
        auto* box = valueBoxOf (editor->getLineControl (0).slider);
        ASSERT_NE (box, nullptr);
        // The synchronous notification makes the box's listeners run before setText returns. The
        // parameter is therefore already updated when the test reads it.
        box->setText (text, juce::sendNotificationSync);
    }

    OstrelDelayAudioProcessor processor;
    std::unique_ptr<OstrelDelayAudioProcessorEditor> editor;
    TempoPlayHead playHead;
    juce::StringArray warnings;
};
} // namespace

TEST_F (EditorTempoTest, NoteValuesSetTheLineTimeHeardAfterTimeScale)
{
    struct Case
    {
        const char* text;
        double wholeNotes; // the note's length in whole notes
    };
    const Case notes[] = {
        {"1/4", 0.25}, {"1/8.", 0.1875}, {"1/8t", 1.0 / 12.0}, {"3/16", 0.1875}, {"1/2", 0.5}};

    // With no host tempo and nothing tapped, notes are measured at the reference tempo.
    for (const float timeScale : {100.0f, 62.5f, 198.46f, 25.0f})
    {
        setParameter ("timeScale", timeScale);
        for (const auto& note : notes)
        {
            SCOPED_TRACE (juce::String (note.text) + " at Time Scale " + juce::String (timeScale));
            // Length of the note at 120 BPM. For example, 1/4 gives 0.25 * 4 * 60000 / 120 = 500
            // ms.
            const double noteMs = note.wholeNotes * 4.0 * 60000.0 / 120.0;
            typeIntoTimeBox (note.text);
            // The written Time is the note length divided by the curve, so that after Time Scale
            // the heard delay matches the note. It is clamped to 1 .. 2000 ms. At 25 % the curve
            // is 0.5, so 1/2 (1000 ms) lands exactly on 2000.
            const double expected = juce::jlimit (1.0, 2000.0, noteMs / curve (timeScale));
            EXPECT_NEAR (raw ("line1Time"), expected, 0.006);
        }
    }
}

TEST_F (EditorTempoTest, NoteValuesFollowTheHostTempoElseTheTappedElseTheReference)
{
    // At 100 % the curve is 1, so the written Time equals the note length. With a reference of 100
    // BPM, a quarter note is 60000 / 100 = 600 ms.
    setParameter ("timeScale", 100.0f);
    processor.getTempoSources().setReferenceTempo (100.0);
    typeIntoTimeBox ("1/4");
    EXPECT_NEAR (raw ("line1Time"), 600.0f, 0.006f);

    // A tapped tempo outranks the reference: 60000 / 150 = 400 ms.
    processor.getTempoSources().setTappedTempo (150.0);
    typeIntoTimeBox ("1/4");
    EXPECT_NEAR (raw ("line1Time"), 400.0f, 0.006f);

    // A host tempo outranks both: 60000 / 96 = 625 ms. An eighth note is then half that, 312.5 ms.
    reportHostTempo (96.0);
    typeIntoTimeBox ("1/4");
    EXPECT_NEAR (raw ("line1Time"), 625.0f, 0.006f);

    // On another line the same box writes that line's Time.
    editor->selectLine (4);
    typeIntoTimeBox ("1/8");
    EXPECT_NEAR (raw ("line5Time"), 312.5f, 0.006f);
    EXPECT_NEAR (raw ("line1Time"), 625.0f, 0.006f);
}

TEST_F (EditorTempoTest, TextThatIsNoNumberOrNoteLeavesTheTimeAndNumbersStillWork)
{
    // A plain number is still taken as milliseconds. It sets a known value for the rejected texts
    // below to leave alone.
    typeIntoTimeBox ("321");
    EXPECT_NEAR (raw ("line1Time"), 321.0f, 0.006f);

    for (const char* text : {"abc", "", "1/3", "1/4x", "fast", "1//4", "/"})
    {
        typeIntoTimeBox (text);
        EXPECT_NEAR (raw ("line1Time"), 321.0f, 0.006f) << '"' << text << '"';
    }
}

TEST_F (EditorTempoTest, ANoteValueChangesOnlyTheLineTime)
{
    // The complete state before the edit. stateDifferences names every parameter that changed, so
    // the expectation below proves that only line1Time moved.
    const auto before = processor.createCompleteState (true);
    typeIntoTimeBox ("1/8.");
    EXPECT_EQ (TestHelpers::stateDifferences (before, processor.createCompleteState (true)),
               juce::StringArray ("line1Time"));
}

TEST_F (EditorTempoTest, MenuOffersTheHostTempoOnlyWhenThereIsOne)
{
    auto entries = entriesOf (editor->buildTempoMenu());
    // Three top-level items: follow host, tap, and the reference submenu. The first item stays
    // present but disabled while no host tempo is known.
    ASSERT_EQ (entries.size(), 3u);
    EXPECT_EQ (entries[0].text, "Follow host tempo (no tempo from the host)");
    EXPECT_FALSE (entries[0].enabled);
    EXPECT_EQ (entries[1].text, juce::String::fromUTF8 ("Tap tempo\xe2\x80\xa6"));
    EXPECT_TRUE (entries[1].enabled);
    EXPECT_EQ (entries[2].text, "Sound designed at 120 BPM");
    EXPECT_TRUE (entries[2].hasSubMenu);

    reportHostTempo (97.0);
    entries = entriesOf (editor->buildTempoMenu());
    EXPECT_EQ (entries[0].text, "Follow host tempo (97 BPM)");
    EXPECT_TRUE (entries[0].enabled);

    // A fractional host tempo is shown with its decimal; a whole one is shown without.
    reportHostTempo (97.5);
    EXPECT_EQ (entriesOf (editor->buildTempoMenu())[0].text, "Follow host tempo (97.5 BPM)");
}

TEST_F (EditorTempoTest, OnlyARightClickInAValueBoxAsksForTheMenu)
{
    // Real popup windows need a window manager: the trigger's choice is checked on its own,
    // on the editor's Time slider.
    auto mouseDown = [] (juce::Component& target, juce::ModifierKeys mods)
    {
        const auto now = juce::Time::getCurrentTime();
        // Builds a one-click press at (5, 5), with the target as both the original and the event
        // component, so the trigger can tell which component was pressed.
        return juce::MouseEvent (
            juce::Desktop::getInstance().getMainMouseSource(), {5.0f, 5.0f}, mods,
            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
            juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
            juce::MouseInputSource::defaultTiltY, &target, &target, now, {5.0f, 5.0f}, now, 1, false);
    };
    std::vector<juce::Component*> asked;
    // The trigger only reports the box it would open the menu for, so no popup window is needed.
    ValueBoxMenuTrigger trigger ([&] (juce::Component& box) { asked.push_back (&box); });

    auto& time = editor->getLineControl (0).slider;
    auto* box = valueBoxOf (time);
    ASSERT_NE (box, nullptr);
    const auto right = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
    const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);

    trigger.mouseDown (mouseDown (time, right)); // the rail
    trigger.mouseDown (mouseDown (*box, left));  // editing the box
    EXPECT_TRUE (asked.empty());
    trigger.mouseDown (mouseDown (*box, right));
    ASSERT_EQ (asked.size(), 1u);
    EXPECT_EQ (asked[0], box);
}

TEST_F (EditorTempoTest, FollowingTheHostTempoIsOneTimeScaleEdit)
{
    reportHostTempo (90.0);
    const auto before = processor.createCompleteState (true);
    // Choice 1 is "follow host tempo". With the reference at 120 and the host at 90, Time Scale
    // must make the curve equal 120 / 90.
    editor->handleTempoMenuChoice (1);

    // Factor 120 / 90 through the curve, on the parameter's step.
    const float timeScale = raw ("timeScale");
    EXPECT_NEAR (curve (timeScale), 120.0 / 90.0, 3.0e-5);
    // Time Scale lands on a 0.01 step. That is also why the curve check above allows 3e-5 rather
    // than an exact match.
    EXPECT_NEAR (timeScale * 100.0f, std::round (timeScale * 100.0f), 0.01f);
    EXPECT_EQ (TestHelpers::stateDifferences (before, processor.createCompleteState (true)),
               juce::StringArray ("timeScale"));
    EXPECT_TRUE (warnings.isEmpty());
    EXPECT_TRUE (editor->getModifiedBadge().isVisible());

    // A reference chosen in the menu counts from then on: a 160 BPM design at 120 BPM.
    editor->handleTempoMenuChoice (1000 + 160);
    EXPECT_EQ (processor.getTempoSources().getReferenceTempo(), 160.0);
    EXPECT_EQ (entriesOf (editor->buildTempoMenu())[2].text, "Sound designed at 160 BPM");
    reportHostTempo (120.0);
    editor->handleTempoMenuChoice (1);
    EXPECT_NEAR (curve (raw ("timeScale")), 160.0 / 120.0, 3.0e-5);
}

TEST_F (EditorTempoTest, TheReferenceCanBeTheHostsOrTheTappedTempo)
{
    // Nothing to offer yet: the 10 BPM grid only.
    auto references = [this]
    {
        std::vector<MenuEntry> entries;
        const auto menu = editor->buildTempoMenu();
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (it.getItem().subMenu != nullptr)
                entries = entriesOf (*it.getItem().subMenu);
        return entries;
    };
    auto entries = references();
    // The grid runs 60, 70, …, 240 BPM, which is 19 entries.
    ASSERT_EQ (entries.size(), 19u);
    EXPECT_EQ (entries.front().text, "60 BPM");
    EXPECT_EQ (entries.back().text, "240 BPM");

    reportHostTempo (97.0);
    processor.getTempoSources().setTappedTempo (133.3);
    entries = references();
    // 19 grid entries, one separator and two tempos: the host tempo at index 20 and the tapped
    // tempo at 21. Choices 3 and 4 below select them.
    ASSERT_EQ (entries.size(), 22u); // a separator, then the two tempos
    EXPECT_EQ (entries[20].text, "Host tempo (97 BPM)");
    EXPECT_EQ (entries[21].text, "Tapped tempo (133.3 BPM)");

    editor->handleTempoMenuChoice (3);
    EXPECT_EQ (processor.getTempoSources().getReferenceTempo(), 97.0);
    EXPECT_EQ (entriesOf (editor->buildTempoMenu())[2].text, "Sound designed at 97 BPM");
    editor->handleTempoMenuChoice (4);
    EXPECT_EQ (processor.getTempoSources().getReferenceTempo(), 133.3);

    // A tempo a design could not have is not offered.
    reportHostTempo (300.0);
    processor.getTempoSources().setTappedTempo (40.0);
    // Host 300 and tapped 40 are both left out, so only the grid remains.
    EXPECT_EQ (references().size(), 19u);
}

TEST_F (EditorTempoTest, ATempoOutOfReachIsReportedAndChangesNothing)
{
    // The curve covers 0.5 to 2.5, so from the 120 BPM reference, reachable host tempos are 120 /
    // 2.5 = 48 to 120 / 0.5 = 240 BPM. At 300 BPM the factor would need to be 0.4.
    reportHostTempo (300.0);
    const auto before = processor.createCompleteState (true);
    editor->handleTempoMenuChoice (1);

    ASSERT_EQ (warnings.size(), 1);
    EXPECT_TRUE (warnings[0].contains ("300 BPM")) << warnings[0];
    EXPECT_TRUE (warnings[0].contains ("48 BPM to 240 BPM")) << warnings[0];
    EXPECT_TRUE (warnings[0].contains ("nearest tempo is 240 BPM")) << warnings[0];
    EXPECT_TRUE (TestHelpers::stateDifferences (before, processor.createCompleteState (true)).isEmpty());
}

TEST_F (EditorTempoTest, TappingFourTimesOrMoreAndApplyingSetsTheTempo)
{
    // Choice 2 opens the tap overlay over the whole editor.
    editor->handleTempoMenuChoice (2);
    auto& overlay = editor->getTapTempoOverlay();
    ASSERT_TRUE (overlay.isVisible());
    EXPECT_EQ (overlay.getBounds(), editor->getLocalBounds());
    EXPECT_EQ (overlay.getReadout().getText(), "--- BPM");
    EXPECT_FALSE (overlay.getApplyButton().isEnabled());

    const auto before = processor.createCompleteState (true);
    for (const double t : {10.0, 10.6, 11.2})
        overlay.tapAt (t);
    EXPECT_FALSE (overlay.getMeasuredBpm().has_value());
    EXPECT_FALSE (overlay.getApplyButton().isEnabled());
    // The fourth tap completes a count. Taps 0.6 s apart give 60 / 0.6 = 100 BPM.
    overlay.tapAt (11.8);
    ASSERT_TRUE (overlay.getMeasuredBpm().has_value());
    EXPECT_EQ (*overlay.getMeasuredBpm(), 100.0);
    EXPECT_EQ (overlay.getReadout().getText(), "100 BPM");
    EXPECT_TRUE (overlay.getApplyButton().isEnabled());

    // A long pause starts a new count; the last result stays until the new one is complete.
    overlay.tapAt (20.0);
    EXPECT_EQ (*overlay.getMeasuredBpm(), 100.0);
    for (const double t : {20.5, 21.0, 21.5})
        overlay.tapAt (t);
    EXPECT_EQ (*overlay.getMeasuredBpm(), 120.0);

    overlay.getApplyButton().triggerClick();
    // Runs the message loop briefly, so work posted by the click has happened before the checks.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_FALSE (overlay.isVisible());
    // Designed at 120, tapped at 120: Time Scale 100 %; the tapped tempo now measures notes.
    EXPECT_NEAR (raw ("timeScale"), 100.0f, 1.0e-4f);
    EXPECT_EQ (processor.getTempoSources().getTappedTempo(), 120.0);
    const auto changed = TestHelpers::stateDifferences (before, processor.createCompleteState (true));
    // The loaded preset may already sit at 100 %, so an unchanged state is accepted too.
    EXPECT_TRUE (changed.isEmpty() || changed == juce::StringArray ("timeScale"));
}

TEST_F (EditorTempoTest, TapOverlayTakesTheSpaceBarAndEscapeCancels)
{
    editor->showTapTempo();
    auto& overlay = editor->getTapTempoOverlay();
    ASSERT_TRUE (overlay.isVisible());

    EXPECT_TRUE (overlay.keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));
    EXPECT_TRUE (overlay.getDetail().getText().startsWith ("1 tap")) << overlay.getDetail().getText();

    const auto before = processor.createCompleteState (true);
    EXPECT_TRUE (overlay.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (overlay.isVisible());
    EXPECT_TRUE (TestHelpers::stateDifferences (before, processor.createCompleteState (true)).isEmpty());
    // Cancelling keeps no tapped tempo, even though one tap was taken.
    EXPECT_FALSE (processor.getTempoSources().getTappedTempo().has_value());

    // Return without a complete count does not apply.
    editor->showTapTempo();
    EXPECT_TRUE (overlay.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_TRUE (overlay.isVisible());
    // Closes the overlay without applying, so the test ends with it hidden.
    overlay.resolve (false);
}

TEST_F (EditorTempoTest, TappedTempoAppliesFromTheReferenceAndRefusesOutOfReach)
{
    editor->showTapTempo();
    auto& overlay = editor->getTapTempoOverlay();
    // 90 BPM: two thirds of a second apart.
    for (int i = 0; i < 6; ++i)
        overlay.tapAt (i * 2.0 / 3.0);
    EXPECT_EQ (*overlay.getMeasuredBpm(), 90.0);
    // The detail shows the Time Scale the tap would set: 198.46 %, where the curve gives 120 / 90.
    EXPECT_TRUE (overlay.getDetail().getText().contains ("198.46 %")) << overlay.getDetail().getText();
    overlay.resolve (true);
    EXPECT_NEAR (curve (raw ("timeScale")), 120.0 / 90.0, 3.0e-5);

    editor->showTapTempo();
    for (int i = 0; i < 6; ++i)
        overlay.tapAt (i * 0.2); // 300 BPM
    // 300 BPM is outside 48 .. 240. It yields the one warning, and Time Scale keeps the earlier
    // value.
    overlay.resolve (true);
    EXPECT_EQ (warnings.size(), 1);
    EXPECT_NEAR (curve (raw ("timeScale")), 120.0 / 90.0, 3.0e-5);
}
