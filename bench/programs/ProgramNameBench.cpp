// What a host pays for program names with 128 override files in the preset folder: all
// 128 names read from the folder on every call (as each query did before the names were
// kept in memory), all 128 from memory, the folder check the timer runs, and the first
// query after an outside change. Prints only; nothing here is asserted.

#include "plugin/PluginProcessor.h"
#include "presets/OstrelDelayPresets.h"
#include "presets/OstrelDelayUserPresets.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace
{
constexpr int numSlots = OstrelDelayAudioProcessor::numSlots;

double medianMicroseconds (int runs, const std::function<void()>& work)
{
    std::vector<double> times;
    for (int r = 0; r < runs; ++r)
    {
        const auto start = std::chrono::steady_clock::now();
        work();
        times.push_back (
            std::chrono::duration<double, std::micro> (std::chrono::steady_clock::now() - start).count());
    }
    std::sort (times.begin(), times.end());
    return times[times.size() / 2];
}

// The name of one slot straight from the folder, as every query used to read it.
juce::String nameFromFolder (int slot)
{
    juce::ValueTree tree;
    if (OstrelDelayUserPresets::loadPresetSlot (slot, tree) && tree.getChildWithName ("TOPOLOGY").isValid())
    {
        auto name = tree.getProperty ("name").toString().trim();
        return name.isEmpty() ? OstrelDelayPresets::slotNumberText (slot) : name;
    }
    return OstrelDelayPresets::factoryDisplayName (slot);
}

void run()
{
    const auto folder = OstrelDelayUserPresets::getPresetDirectory();
    folder.deleteRecursively();
    OstrelDelayAudioProcessor source;
    for (int slot = 0; slot < numSlots; ++slot)
        OstrelDelayUserPresets::savePresetToSlot (slot, "User " + juce::String (slot),
                                                  source.createCompleteState (false));

    OstrelDelayAudioProcessor p;
    size_t sink = 0;
    const auto allFromFolder = [&]
    {
        for (int slot = 0; slot < numSlots; ++slot)
            sink += (size_t)nameFromFolder (slot).length();
    };
    const auto allFromProcessor = [&]
    {
        for (int slot = 0; slot < numSlots; ++slot)
            sink += (size_t)p.getProgramName (slot).length();
    };
    allFromProcessor();

    const double before = medianMicroseconds (9, allFromFolder);
    const double after = medianMicroseconds (201, allFromProcessor);
    const double check = medianMicroseconds (51, [&] { p.checkPresetFolderForChanges(); });

    // An outside change (one file rewritten with a new name) and the timer's check; only
    // the first query after them is timed.
    int round = 0;
    std::vector<double> firstQuery;
    for (int r = 0; r < 9; ++r)
    {
        const auto file = OstrelDelayUserPresets::getPresetFile (7);
        auto tree = juce::ValueTree::fromXml (*juce::parseXML (file));
        tree.setProperty ("name", "Outside " + juce::String (++round), nullptr);
        file.replaceWithText (tree.toXmlString());
        p.checkPresetFolderForChanges();
        const auto start = std::chrono::steady_clock::now();
        sink += (size_t)p.getProgramName (0).length();
        firstQuery.push_back (
            std::chrono::duration<double, std::micro> (std::chrono::steady_clock::now() - start).count());
    }
    std::sort (firstQuery.begin(), firstQuery.end());

    std::printf ("Program names, 128 override files in the folder\n");
    std::printf ("  all 128 names read from the folder per query (before)   %10.1f us\n", before);
    std::printf ("  all 128 names from memory (after)                       %10.1f us\n", after);
    std::printf ("  folder check run by the timer (4 per second)            %10.1f us\n", check);
    std::printf ("  first query after an outside change (rebuilds all 128)  %10.1f us\n",
                 firstQuery[firstQuery.size() / 2]);
    std::printf ("  (checksum %zu)\n", sink);
    folder.deleteRecursively();
}
} // namespace

int main()
{
    // Never the user's real preset folder: a temporary home for the whole run.
    char pattern[] = "/tmp/ostrel-bench-home-XXXXXX";
    if (mkdtemp (pattern) == nullptr)
        return 1;
    setenv ("HOME", pattern, 1);
    unsetenv ("XDG_MUSIC_DIR");
    {
        juce::ScopedJuceInitialiser_GUI juce;
        run();
    }
    juce::File (pattern).deleteRecursively();
    return 0;
}
