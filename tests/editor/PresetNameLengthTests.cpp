#include "editor/PluginEditor.h"
#include "editor/PresetSaveOverlay.h"
#include "presets/OstrelDelayUserPresets.h"
#include "support/TestHome.h"

#include <gtest/gtest.h>

namespace
{
const juce::String ellipsis (juce::CharPointer_UTF8 ("\xe2\x80\xa6"));

juce::String longTitle (int length)
{
    juce::String title;
    for (int i = 0; title.length() < length; ++i)
        title << "Word" << i << " ";
    return title.substring (0, length).trimEnd() + "Z";
}
} // namespace

TEST (PresetNameLength, TheSaveDialogAcceptsAtMostTheLimitTypedPastedOrGiven)
{
    PresetSaveOverlay overlay;
    overlay.setBounds (0, 0, 1120, 720);
    auto& field = overlay.getNameField();

    // Typing and pasting stop at the limit.
    field.setText ({}, false);
    field.insertTextAtCaret (longTitle (250));
    EXPECT_EQ (field.getText().length(), PresetSaveOverlay::maxNameLength);

    // A prefilled name (a slot's current name) is cut the same way.
    overlay.setPresetName (longTitle (250));
    EXPECT_LE (field.getText().length(), PresetSaveOverlay::maxNameLength);
    EXPECT_TRUE (longTitle (250).startsWith (field.getText()));

    // What the dialog hands on is what it shows.
    juce::String saved;
    overlay.setResultCallback ([&] (bool, int, juce::String name) { saved = name; });
    overlay.setVisible (true);
    overlay.resolve (true);
    EXPECT_EQ (saved, field.getText().trim());

    // Names at the limit pass untouched.
    const auto exact = longTitle (PresetSaveOverlay::maxNameLength - 1);
    ASSERT_EQ (exact.length(), PresetSaveOverlay::maxNameLength);
    overlay.setPresetName (exact);
    EXPECT_EQ (field.getText(), exact);
}

TEST (PresetNameLength, ElisionKeepsShortNamesAndCutsLongOnesToTheLimit)
{
    struct Case
    {
        juce::String name;
        bool elided;
    };
    for (const auto& c : {Case{"Chorus 1", false}, Case{longTitle (63), false}, Case{longTitle (64), true},
                          Case{longTitle (250), true}})
    {
        SCOPED_TRACE (c.name.length());
        const auto shown = PresetSaveOverlay::elideName (c.name);
        if (!c.elided)
        {
            EXPECT_EQ (shown, c.name);
            continue;
        }
        EXPECT_LE (shown.length(), PresetSaveOverlay::maxNameLength);
        EXPECT_TRUE (shown.endsWith (ellipsis));
        EXPECT_TRUE (c.name.startsWith (shown.dropLastCharacters (1)));
    }
}

TEST (PresetNameLength, ALongerStoredTitleLoadsWholeAndIsElidedWhereShown)
{
    TestHome::freshPresetFolder();
    OstrelDelayAudioProcessor processor;
    // A file written elsewhere (another version, a text editor) with a long title.
    const auto title = longTitle (250);
    auto tree = processor.createCompleteState (false);
    tree.setProperty ("selectedPresetIndex", 3, nullptr);
    ASSERT_TRUE (OstrelDelayUserPresets::savePresetToSlot (3, title, tree));

    ASSERT_TRUE (processor.loadPresetSlot (3));
    EXPECT_EQ (processor.getPresetSlotName (3), title); // the name is kept whole

    OstrelDelayAudioProcessorEditor editor (processor);
    editor.timerCallback();
    auto& box = editor.getPresetBox();
    const auto item = box.getItemText (3);
    EXPECT_TRUE (item.startsWith ("004  "));
    EXPECT_EQ (item.substring (5), PresetSaveOverlay::elideName (title));
    EXPECT_TRUE (item.endsWith (ellipsis));
    EXPECT_EQ (box.getText(), item); // the box shows the same short text

    // The save dialog's slot list and its name field stay short too.
    const auto labels = editor.getPresetSelectionLabels();
    EXPECT_EQ (labels[3], "004  " + PresetSaveOverlay::elideName (title) + "  -  User");
    editor.getSaveButton().onClick(); // "Save" on a user slot asks to replace under its name
    ASSERT_TRUE (editor.getConfirmationOverlay().isVisible());
    EXPECT_EQ (editor.getConfirmationOverlay().getMessageLabel().getText(),
               "Replace \"" + PresetSaveOverlay::elideName (title) + "\"?");
    // Replacing keeps the whole name it had.
    editor.getConfirmationOverlay().resolve (true);
    EXPECT_EQ (processor.getPresetSlotName (3), title);
    TestHome::freshPresetFolder();
}
