// The 128 program names are kept in memory, so they must stay exactly what the folder
// rules give: after this process saves or removes presets at once, and after files are
// added, replaced, removed or renamed from outside once the folder check has run.

#include "plugin/PluginProcessor.h"
#include "presets/OstrelDelayPresets.h"
#include "presets/OstrelDelayUserPresets.h"
#include "support/TestHome.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace
{
// A preset file as a save writes it, for the given slot and name.
juce::String presetText (OstrelDelayAudioProcessor& source, int slot, const juce::String& name)
{
    auto tree = source.createCompleteState (false);
    tree.setProperty ("formatVersion", 1, nullptr);
    tree.setProperty ("slot", slot, nullptr);
    tree.setProperty ("name", name, nullptr);
    return tree.toXmlString();
}

std::vector<juce::String> allNames (OstrelDelayAudioProcessor& p)
{
    std::vector<juce::String> names;
    for (int slot = 0; slot < OstrelDelayAudioProcessor::numSlots; ++slot)
        names.push_back (p.getProgramName (slot));
    return names;
}

// The names the folder rules give: the factory names with these slots overridden.
std::vector<juce::String> expectedNames (const std::map<int, juce::String>& overrides)
{
    std::vector<juce::String> names;
    for (int slot = 0; slot < OstrelDelayAudioProcessor::numSlots; ++slot)
    {
        const auto found = overrides.find (slot);
        const auto display =
            found != overrides.end() ? found->second : OstrelDelayPresets::factoryDisplayName (slot);
        names.push_back (juce::String (slot + 1).paddedLeft ('0', 3) + "  " + display);
    }
    return names;
}

} // namespace

TEST (ProgramNames, OutsideChangesShowAfterTheFolderCheckAndOwnChangesAtOnce)
{
    const auto folder = TestHome::freshPresetFolder();
    ASSERT_TRUE (folder.createDirectory());
    OstrelDelayAudioProcessor source;
    OstrelDelayAudioProcessor p;
    ASSERT_EQ (allNames (p), expectedNames ({}));

    struct Step
    {
        const char* what;
        std::function<void()> change;
        std::map<int, juce::String> overrides;
    };
    const auto write = [&] (const juce::String& fileName, int slot, const juce::String& name)
    { return folder.getChildFile (fileName).replaceWithText (presetText (source, slot, name)); };

    const std::vector<Step> steps{
        {"file added", [&] { write ("005 - Warm.ostreldelaypreset", 5, "Warm"); }, {{5, "Warm"}}},
        {"second slot added",
         [&] { write ("017 - X.ostreldelaypreset", 17, "  "); },
         {{5, "Warm"}, {17, "017"}}},
        // Same size, within the same second: the folder check must still see it.
        {"file replaced with a new name",
         [&] { write ("005 - Warm.ostreldelaypreset", 5, "Cold"); },
         {{5, "Cold"}, {17, "017"}}},
        // Written within the same second: equal times, so the smaller name serves.
        {"second file for the slot",
         [&] { write ("005 - Other.ostreldelaypreset", 5, "Other"); },
         {{5, "Other"}, {17, "017"}}},
        {"file renamed to another slot",
         [&]
         {
             folder.getChildFile ("017 - X.ostreldelaypreset")
                 .moveFileTo (folder.getChildFile ("042 - X.ostreldelaypreset"));
         },
         {{5, "Other"}, {42, "042"}}},
        {"file without topology ignored",
         [&] {
             folder.getChildFile ("090 - Bad.ostreldelaypreset")
                 .replaceWithText ("<PARAMETERS name=\"Bad\"/>");
         },
         {{5, "Other"}, {42, "042"}}},
        {"files removed",
         [&]
         {
             folder.getChildFile ("005 - Other.ostreldelaypreset").deleteFile();
             folder.getChildFile ("042 - X.ostreldelaypreset").deleteFile();
         },
         {{5, "Cold"}}},
        {"folder removed", [&] { folder.deleteRecursively(); }, {}},
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);
        step.change();
        p.checkPresetFolderForChanges();
        EXPECT_EQ (allNames (p), expectedNames (step.overrides));
    }

    // This process's own saves and removals show at once, without a folder check.
    ASSERT_TRUE (
        OstrelDelayUserPresets::savePresetToSlot (9, "Saved Here", source.createCompleteState (false)));
    EXPECT_EQ (allNames (p), expectedNames ({{9, "Saved Here"}}));
    ASSERT_TRUE (OstrelDelayUserPresets::removePresetFilesAsOneOperation (
        OstrelDelayUserPresets::getAllPresetOverrideFiles()));
    EXPECT_EQ (allNames (p), expectedNames ({}));
    folder.deleteRecursively();
}

TEST (ProgramNames, TheProcessorTimerNoticesAnOutsideChange)
{
    const auto folder = TestHome::freshPresetFolder();
    OstrelDelayAudioProcessor source;
    OstrelDelayAudioProcessor p;
    EXPECT_EQ (p.getPresetSlotName (3), OstrelDelayPresets::factoryDisplayName (3));

    ASSERT_TRUE (folder.createDirectory());
    ASSERT_TRUE (folder.getChildFile ("003 - Outside.ostreldelaypreset")
                     .replaceWithText (presetText (source, 3, "Outside")));
    // The check runs a few times a second on the message thread.
    const auto until = juce::Time::getMillisecondCounter() + 5000;
    while (p.getPresetSlotName (3) != "Outside" && juce::Time::getMillisecondCounter() < until)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (p.getPresetSlotName (3), "Outside");
    folder.deleteRecursively();
}

TEST (ProgramNames, LoadingASlotRefreshesItsNameFromTheFileItRead)
{
    const auto folder = TestHome::freshPresetFolder();
    OstrelDelayAudioProcessor source;
    OstrelDelayAudioProcessor p;
    EXPECT_EQ (p.getPresetSlotName (12), OstrelDelayPresets::factoryDisplayName (12));

    ASSERT_TRUE (folder.createDirectory());
    ASSERT_TRUE (folder.getChildFile ("012 - Fresh.ostreldelaypreset")
                     .replaceWithText (presetText (source, 12, "Fresh")));
    // No folder check yet: the load itself read the file, and its name shows with it.
    ASSERT_TRUE (p.loadPresetSlot (12));
    EXPECT_EQ (p.getPresetSlotName (12), "Fresh");

    ASSERT_TRUE (folder.getChildFile ("012 - Fresh.ostreldelaypreset").deleteFile());
    ASSERT_TRUE (p.loadPresetSlot (12));
    EXPECT_EQ (p.getPresetSlotName (12), OstrelDelayPresets::factoryDisplayName (12));
    folder.deleteRecursively();
}
