#include "editor/FolderReveal.h"
#include "editor/PluginEditor.h"
#include "presets/OstrelDelayUserPresets.h"
#include "support/TestHome.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <vector>

#include <unistd.h>

// The "Folder" button shows the preset folder through an opener found on the PATH. These
// put a stand-in opener (or none) on a PATH of their own, so no real file browser starts.

namespace
{
bool eventually (const std::function<bool()>& condition, int timeoutMs = 5000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32)timeoutMs;
    while (!condition())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }
    return true;
}

// The processes whose parent is this one, in any state (defunct ones included).
int childProcessCount()
{
    const auto self = juce::String ((int)::getpid());
    int count = 0;
    for (const auto& entry :
         juce::RangedDirectoryIterator (juce::File ("/proc"), false, "*", juce::File::findDirectories))
    {
        const auto stat = entry.getFile().getChildFile ("stat").loadFileAsString();
        // "pid (name) state ppid ...": the name may hold spaces, so read after the ')'.
        const auto fields =
            juce::StringArray::fromTokens (stat.fromLastOccurrenceOf (")", false, false), " ", {});
        if (fields.size() > 2 && fields[2] == self)
            ++count;
    }
    return count;
}

class FolderButtonTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        savedPath = juce::SystemStats::getEnvironmentVariable ("PATH", {});
        bin = TestHome::directory().getChildFile ("opener-bin");
        bin.deleteRecursively();
        bin.createDirectory();
        ::setenv ("PATH", bin.getFullPathName().toRawUTF8(), 1);

        TestHome::freshPresetFolder();
        editor = std::make_unique<OstrelDelayAudioProcessorEditor> (processor);
        editor->setWarningPresenter ([this] (const juce::String& title, const juce::String& message)
                                     { warnings.push_back (title + ": " + message); });
    }

    void TearDown() override
    {
        editor.reset();
        ::setenv ("PATH", savedPath.toRawUTF8(), 1);
        bin.deleteRecursively();
    }

    // A stand-in "xdg-open" running the given shell commands.
    void installOpener (const juce::String& commands)
    {
        auto script = bin.getChildFile ("xdg-open");
        script.replaceWithText ("#!/bin/sh\n" + commands + "\n", false, false, "\n");
        script.setExecutePermission (true);
    }

    juce::TextButton& folderButton()
    {
        for (auto* child : editor->getChildren())
            if (auto* button = dynamic_cast<juce::TextButton*> (child))
                if (button->getButtonText() == "Folder")
                    return *button;
        throw std::runtime_error ("no Folder button");
    }

    void clickFolder (int times)
    {
        for (int i = 0; i < times; ++i)
            folderButton().onClick();
    }

    juce::String savedPath;
    juce::File bin;
    std::vector<juce::String> warnings;
    OstrelDelayAudioProcessor processor;
    std::unique_ptr<OstrelDelayAudioProcessorEditor> editor;
};
} // namespace

TEST_F (FolderButtonTest, WithoutAnOpenerEachClickWarnsNamingTheFolderAndStartsNothing)
{
    clickFolder (3);
    const auto folder = OstrelDelayUserPresets::getPresetDirectory();
    EXPECT_TRUE (folder.isDirectory()); // created, so it can be opened by hand
    ASSERT_EQ (warnings.size(), 3u);
    for (const auto& warning : warnings)
    {
        EXPECT_TRUE (warning.startsWith ("Preset Folder: "));
        EXPECT_TRUE (warning.contains (folder.getFullPathName()));
    }
    EXPECT_EQ (childProcessCount(), 0);
}

TEST_F (FolderButtonTest, AFailingOpenerWarnsAndIsReaped)
{
    installOpener ("exit 3"); // what xdg-open answers when no file browser is installed
    clickFolder (3);
    EXPECT_TRUE (eventually ([this] { return warnings.size() == 3; }));
    EXPECT_TRUE (eventually ([] { return FolderReveal::getNumPendingOpeners() == 0; }));
    EXPECT_EQ (childProcessCount(), 0);
    for (const auto& warning : warnings)
        EXPECT_TRUE (warning.contains (OstrelDelayUserPresets::getPresetDirectory().getFullPathName()));
}

TEST_F (FolderButtonTest, AWorkingOpenerGetsTheFolderIsReapedAndWarnsNothing)
{
    const auto record = TestHome::directory().getChildFile ("opened.txt");
    record.deleteFile();
    installOpener ("echo \"$1\" >> '" + record.getFullPathName() + "'");
    clickFolder (3);
    EXPECT_TRUE (eventually ([] { return FolderReveal::getNumPendingOpeners() == 0; }));
    EXPECT_EQ (childProcessCount(), 0);
    EXPECT_TRUE (warnings.empty()) << (warnings.empty() ? juce::String() : warnings.front());

    juce::StringArray lines;
    lines.addLines (record.loadFileAsString().trim());
    ASSERT_EQ (lines.size(), 3);
    for (const auto& line : lines)
        EXPECT_EQ (line, OstrelDelayUserPresets::getPresetDirectory().getFullPathName());
    record.deleteFile();
}

TEST_F (FolderButtonTest, AnOpenerStillRunningWhenTheEditorClosesIsReapedAfterwards)
{
    installOpener ("/bin/sleep 0.3; exit 4"); // the PATH holds only the stand-in
    clickFolder (1);
    editor.reset(); // its warning can no longer be shown, and is not
    EXPECT_TRUE (eventually ([] { return FolderReveal::getNumPendingOpeners() == 0; }));
    EXPECT_EQ (childProcessCount(), 0);
    EXPECT_TRUE (warnings.empty());
}
