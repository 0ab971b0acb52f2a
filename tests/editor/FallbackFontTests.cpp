/*
 * Checks that UiTypography falls back to an installed face for characters the embedded Inter faces
 * lack. uncoveredButInstalled asks the typography code itself for a sample character, and every
 * test that needs one skips when this machine has no such face. The tests check which face is
 * chosen and that height and horizontal scale carry over. They also compare pixels of text drawn
 * through the look-and-feels against the same text drawn in Inter directly, for a plain label, the
 * preset box and its menu.
 */
#include "editor/EditorStyle.h"
#include "editor/PluginEditor.h"
#include "support/TestHome.h"

#include <gtest/gtest.h>

// Characters the embedded Inter faces lack are drawn in an installed face that has
// them, instead of as empty boxes.

namespace
{
juce::String utf8 (const char* text)
{
    // Reads the bytes as UTF-8, since the sample strings hold multi-byte sequences.
    return juce::String (juce::CharPointer_UTF8 (text));
}

// Scripts Inter does not cover, from faces commonly installed with a desktop (DejaVu
// covers the first ones, Noto CJK the last).
const char* const candidates[] = {"\xd4\xb1",      // Armenian capital Ayb
                                  "\xd7\x90",      // Hebrew alef
                                  "\xe1\x83\x90",  // Georgian an
                                  "\xe2\x98\x83",  // snowman
                                  "\xe6\x97\xa5"}; // CJK "sun"

// A character Inter lacks and some installed face has, or an empty string.
juce::String uncoveredButInstalled()
{
    // Any regular Inter font works as the base; only its typeface pointer is compared below.
    const auto inter = UiTypography::font (20.0f, UiTypography::Weight::regular);
    for (auto* candidate : candidates)
    {
        const auto text = utf8 (candidate);
        // A character that Inter covers can never show a fallback, so it is skipped.
        if (UiTypography::typefaceCovers (*inter.getTypefacePtr(), text))
            continue;
        const auto chosen = UiTypography::fontForText (inter, text);
        // A different typeface pointer means fontForText found an installed face for the
        // character.
        if (chosen.getTypefacePtr() != inter.getTypefacePtr())
            return text;
    }
    // Empty means no candidate qualifies, and the callers skip their test.
    return {};
}

juce::Image drawLabel (juce::LookAndFeel& lookAndFeel, const juce::String& text)
{
    juce::Label label;
    label.setLookAndFeel (&lookAndFeel);
    label.setFont (UiTypography::options (28.0f, 0));
    label.setColour (juce::Label::textColourId, juce::Colours::white);
    label.setText (text, juce::dontSendNotification);
    label.setBounds (0, 0, 80, 40);
    // Snapshot of the 80 by 40 label at scale 1, the same size as the reference image it is
    // compared with.
    auto image = label.createComponentSnapshot (label.getLocalBounds(), true, 1.0f);
    // Detaches the look-and-feel before the label is destroyed.
    label.setLookAndFeel (nullptr);
    return image;
}

int inkPixels (const juce::Image& image)
{
    int ink = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            ink += image.getPixelAt (x, y).getBrightness() > 0.3f ? 1 : 0;
    return ink;
}

// Iterates over a's size, so b must be at least as large.
int differingPixels (const juce::Image& a, const juce::Image& b)
{
    int differing = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            differing += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
    return differing;
}
} // namespace

TEST (FallbackFont, TextTheEmbeddedFacesCoverKeepsThem)
{
    const auto inter = UiTypography::font (13.0f, UiTypography::Weight::semiBold);
    // Every sample, including the empty and the all-blank string, is covered and keeps the very
    // same font.
    for (const auto* text : {"Chorus 1", "Caf\xc3\xa9 \xce\xa9mega", "", "   "})
    {
        SCOPED_TRACE (text);
        EXPECT_TRUE (UiTypography::typefaceCovers (*inter.getTypefacePtr(), utf8 (text)));
        // The font itself is returned unchanged, not just its typeface.
        EXPECT_EQ (UiTypography::fontForText (inter, utf8 (text)), inter);
    }
}

TEST (FallbackFont, UncoveredCharactersGetAFaceThatHasThemAtTheSameSize)
{
    const auto character = uncoveredButInstalled();
    if (character.isEmpty())
        GTEST_SKIP() << "no installed face covers what Inter lacks";

    for (auto weight : {UiTypography::Weight::regular, UiTypography::Weight::semiBold})
    {
        auto inter = UiTypography::font (17.5f, weight);
        // A non-default scale checks that the fallback copies the font's settings, not only its
        // height.
        inter.setHorizontalScale (0.9f);
        // One uncovered character among covered ones is enough to switch the whole string.
        const auto chosen = UiTypography::fontForText (inter, "Caf" + utf8 ("\xc3\xa9 ") + character + " 1");
        EXPECT_NE (chosen.getTypefacePtr(), inter.getTypefacePtr());
        EXPECT_TRUE (UiTypography::typefaceCovers (*chosen.getTypefacePtr(), character));
        EXPECT_FLOAT_EQ (chosen.getHeight(), 17.5f);
        EXPECT_FLOAT_EQ (chosen.getHorizontalScale(), 0.9f);
    }
}

TEST (FallbackFont, ALabelDrawsTheGlyphWhereInterWouldDrawAnEmptyBox)
{
    const auto character = uncoveredButInstalled();
    if (character.isEmpty())
        GTEST_SKIP() << "no installed face covers what Inter lacks";

    // The empty box: the character set in Inter itself, bypassing the adapter.
    const auto inter = UiTypography::options (28.0f, 0);
    // A cleared ARGB image of the label's size, so that differingPixels compares like with like.
    juce::Image box (juce::Image::ARGB, 80, 40, true);
    {
        juce::Graphics g (box);
        g.setColour (juce::Colours::white);
        g.setFont (inter);
        g.drawText (character, box.getBounds(), juce::Justification::centredLeft, false);
    }

    UiTypography::LookAndFeel lookAndFeel;
    const auto drawn = drawLabel (lookAndFeel, character);
    // The ink count shows that something visible was drawn. The difference count shows that it is
    // not Inter's own rendering of the character.
    EXPECT_GT (inkPixels (drawn), 10);
    EXPECT_GT (differingPixels (drawn, box), 20);
}

TEST (FallbackFont, ThePresetBoxAndItsMenuUseTheFallbackForANameWithUncoveredCharacters)
{
    const auto character = uncoveredButInstalled();
    if (character.isEmpty())
        GTEST_SKIP() << "no installed face covers what Inter lacks";

    // An empty preset folder, so slot 0 starts free. It is called again at the end so that no
    // presets from this test are left behind.
    TestHome::freshPresetFolder();
    OstrelDelayAudioProcessor processor;
    OstrelDelayAudioProcessorEditor editor (processor);
    const auto name = utf8 ("Caf\xc3\xa9 \xce\xa9mega ") + character;
    editor.saveCurrentSoundToSlot (0, name);
    EXPECT_EQ (processor.getPresetSlotName (0), name); // stored as typed

    auto& box = editor.getPresetBox();
    ASSERT_TRUE (box.getText().endsWith (character));
    // The box's text is a label drawn with its look-and-feel's label font.
    juce::Label* label = nullptr;
    // Takes the first Label child, which holds the box's text.
    for (auto* child : box.getChildren())
        if ((label = dynamic_cast<juce::Label*> (child)) != nullptr)
            break;
    ASSERT_NE (label, nullptr);
    const auto labelFont = box.getLookAndFeel().getLabelFont (*label);
    // The whole text, uncovered character included, must be covered by the font that the
    // look-and-feel picks for it.
    EXPECT_TRUE (UiTypography::typefaceCovers (*labelFont.getTypefacePtr(), box.getText()));

    // A menu item with the name draws the glyph, not the box.
    auto& popupLookAndFeel = getPresetPopupLookAndFeel();
    auto drawItem = [&] (const juce::String& text)
    {
        juce::Image image (juce::Image::ARGB, 300, 30, true);
        juce::Graphics g (image);
        // Not a separator, active, not highlighted, not ticked, no sub-menu: only the text is
        // drawn.
        popupLookAndFeel.drawPopupMenuItem (g, image.getBounds(), false, true, false, false, false, text, {},
                                            nullptr, nullptr);
        return image;
    };
    const auto withGlyph = drawItem (character);
    juce::Image boxOnly (juce::Image::ARGB, 300, 30, true);
    {
        juce::Graphics g (boxOnly);
        // Draws the character as an active item would in the menu font alone: text colour at alpha
        // 0xf5, text area starting at x = 28 after the tick column.
        g.setColour (textColour.withAlpha ((juce::uint8)0xf5));
        g.setFont (popupLookAndFeel.getPopupMenuFont());
        g.drawFittedText (character, {28, 0, 262, 30}, juce::Justification::centredLeft, 1, 0.9f);
    }
    EXPECT_GT (differingPixels (withGlyph, boxOnly), 20);
    TestHome::freshPresetFolder();
}
