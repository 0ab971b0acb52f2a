#include "editor/EditorStyle.h"
#include "editor/PluginEditor.h"
#include "presets/OstrelDelayUserPresets.h"
#include "support/TestHome.h"

#include <gtest/gtest.h>

#include <cstdlib>

// The editor's warning boxes keep their texts and take the editor's look: its panel,
// outline and accent, dialog buttons, and the warning sign inside the box.

namespace
{
bool isSignColour (juce::Colour c)
{
    return c.getRed() > 230 && c.getGreen() > 170 && c.getGreen() < 225 && c.getBlue() < 90;
}

juce::Rectangle<int> signPixels (const juce::Image& image)
{
    juce::Rectangle<int> area;
    bool any = false;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (isSignColour (image.getPixelAt (x, y)))
            {
                const juce::Rectangle<int> pixel (x, y, 1, 1);
                area = any ? area.getUnion (pixel) : pixel;
                any = true;
            }
    return area;
}
} // namespace

TEST (WarningBox, IsDrawnInTheEditorsLookWithTheSignInsideTheBox)
{
    juce::AlertWindow box ("Load Preset", "The preset file is malformed or unreadable.",
                           juce::MessageBoxIconType::WarningIcon);
    box.setLookAndFeel (&getAlertLookAndFeel());
    box.addButton ("OK", 0);
    ASSERT_GT (box.getWidth(), 100);
    const auto image = box.createComponentSnapshot (box.getLocalBounds(), true, 1.0f);

    // The sign lies in its area, well inside the box.
    const auto sign = signPixels (image);
    ASSERT_FALSE (sign.isEmpty());
    EXPECT_TRUE (AlertLookAndFeel::iconArea().expanded (1.0f).contains (sign.toFloat()));
    EXPECT_TRUE (box.getLocalBounds().reduced (8).contains (sign));

    // The card is the editor's panel; its title is in the accent colour.
    EXPECT_EQ (image.getPixelAt (box.getWidth() - 12, 12).withAlpha ((juce::uint8)0xff), panelColour);
    int accent = 0;
    for (int y = 30; y < 60; ++y)
        for (int x = 80; x < box.getWidth() - 22; ++x)
        {
            const auto c = image.getPixelAt (x, y);
            accent += (c.getBlue() > 200 && c.getRed() > 110 && c.getGreen() < 110) ? 1 : 0;
        }
    EXPECT_GT (accent, 20);

    EXPECT_EQ (box.getName(), "Load Preset"); // the title stays as given
    box.setLookAndFeel (nullptr);
}

TEST (WarningBox, TheEditorsWarningsOpenInThatLook)
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "no X display";

    // A folder that cannot be shown (no opener on the PATH) is the warning to watch.
    const auto savedPath = juce::SystemStats::getEnvironmentVariable ("PATH", {});
    ::setenv ("PATH", TestHome::directory().getFullPathName().toRawUTF8(), 1);
    TestHome::freshPresetFolder();
    {
        OstrelDelayAudioProcessor processor;
        OstrelDelayAudioProcessorEditor editor (processor);
        for (auto* child : editor.getChildren())
            if (auto* button = dynamic_cast<juce::TextButton*> (child))
                if (button->getButtonText() == "Folder")
                    button->onClick();

        auto* box = dynamic_cast<juce::AlertWindow*> (
            juce::ModalComponentManager::getInstance()->getModalComponent (0));
        ASSERT_NE (box, nullptr);
        EXPECT_EQ (&box->getLookAndFeel(), &getAlertLookAndFeel());
        EXPECT_EQ (box->getAlertType(), juce::MessageBoxIconType::WarningIcon);
        EXPECT_EQ (box->getName(), "Preset Folder");
        ASSERT_EQ (box->getNumButtons(), 1);
        juce::TextButton* ok = nullptr;
        for (auto* child : box->getChildren())
            if (auto* button = dynamic_cast<juce::TextButton*> (child))
                ok = button;
        ASSERT_NE (ok, nullptr);
        EXPECT_EQ (ok->getButtonText(), "OK");
        box->exitModalState (0);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
        EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
    }
    ::setenv ("PATH", savedPath.toRawUTF8(), 1);
}
