/*
 * Tests the user preset bank: where its folder lies, which file serves each of slots 0 to 127,
 * loading, cleaning names into file titles, saving, removing a list of files with rollback, and
 * checking a preset file that lies outside the bank. Each fixture test gets a preset folder under
 * a temporary home that does not exist yet, and writes files into it directly. The fixture can
 * make folders read-only and gives write permission back in TearDown before deleting. Builder
 * helpers make a preset-form tree and a file tree carrying the save properties. Folder listings
 * show whether any temporary or staging entry is left behind.
 */
#include "presets/OstrelDelayUserPresets.h"
#include "support/FolderPermissions.h"
#include "support/TestHome.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
using namespace OstrelDelayUserPresets;

// Joined after a slot prefix and title in the random title test, to build a full child file name.
const juce::String extension (".ostreldelaypreset");

// Each test starts from an empty preset folder under the temporary home.
class UserPresetStorage : public ::testing::Test
{
  protected:
    // The folder is not created here; later tests assert that it is still absent before the code
    // under test runs.
    void SetUp() override { folder = TestHome::freshPresetFolder(); }

    // The chmod loop must run before deleteRecursively, because entries inside a folder without
    // write permission cannot be removed.
    void TearDown() override
    {
        // Give permissions back so the next test can empty the folder.
        for (const auto& path : lockedFolders)
            ::chmod (path.toRawUTF8(), 0755);
        folder.deleteRecursively();
    }

    // Creating the parent first lets names like "Sub/005 - Alpha..." place a file in a subfolder.
    // The default text is a bare PARAMETERS element. A failed write is a non-fatal EXPECT, so the
    // File is still returned.
    juce::File write (const juce::String& name, const juce::String& text = "<PARAMETERS/>")
    {
        auto file = folder.getChildFile (name);
        file.getParentDirectory().createDirectory();
        EXPECT_TRUE (file.replaceWithText (text));
        return file;
    }

    // The path is recorded before chmod so TearDown restores it even if the test stops early; 0555
    // keeps read and list access but removes write permission.
    void lock (const juce::File& directory)
    {
        lockedFolders.add (directory.getFullPathName());
        ::chmod (directory.getFullPathName().toRawUTF8(), 0555);
    }

    // Lists direct children, folders included, sorted case-sensitively. ' ' (0x20) sorts before
    // '.' (0x2E), so "012 - Old..." comes before "012.ostreldelaypreset" in the expected arrays.
    juce::StringArray namesInFolder() const
    {
        juce::StringArray names;
        for (const auto& entry : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
            names.add (entry.getFileName());
        names.sort (false);
        return names;
    }

    bool hasStagingFolder() const
    {
        // The removal code stages files in a ".restore-*" folder inside the preset folder; after a
        // rollback none may remain.
        return !folder.findChildFiles (juce::File::findDirectories, false, ".restore-*").isEmpty();
    }

    // The same File that getPresetDirectory() returns, as the first test checks.
    juce::File folder;
    // Full paths made read-only by lock, restored to 0755 in TearDown.
    juce::StringArray lockedFolders;
};

// One fixed local timestamp (the false means not UTC) given to several files so their modification
// times tie exactly.
const juce::Time someTime (2024, 3, 14, 12, 0, 0, 0, false);

// A preset-form tree: a few parameters, the full topology as the last child.
juce::ValueTree makePresetForm (int slot = 12)
{
    // The root type PARAMETERS is what the loaded trees and the external check expect.
    juce::ValueTree tree ("PARAMETERS");
    // Four PARAM children in a fixed order; index 1 is "mix", which the external check cases
    // remove by index.
    for (const char* id : {"inputGain", "mix", "line1Time", "line8Tap"})
    {
        juce::ValueTree param ("PARAM");
        param.setProperty ("id", id, nullptr);
        param.setProperty ("value", 1.5, nullptr);
        tree.appendChild (param, nullptr);
    }
    // The form carries the selected slot; the save test later reads it back unchanged.
    tree.setProperty ("selectedPresetIndex", slot, nullptr);

    juce::ValueTree topology ("TOPOLOGY");
    for (int n = 1; n <= 8; ++n)
    {
        topology.setProperty ("input" + juce::String (n), -1, nullptr);
        topology.setProperty ("groupStart" + juce::String (n), -1, nullptr);
        topology.setProperty ("groupEnd" + juce::String (n), -1, nullptr);
        topology.setProperty ("sync" + juce::String (n), -1, nullptr);
        topology.setProperty ("syncPhase" + juce::String (n), 0.0, nullptr);
    }
    // Appended after the parameters, so TOPOLOGY is the last child; the save test checks that
    // position.
    tree.appendChild (topology, nullptr);
    return tree;
}

// Adds the three properties that a save writes, so tests can put valid preset files on disk
// without calling savePresetToSlot.
juce::ValueTree makePresetFile (int slot, const juce::String& name)
{
    auto tree = makePresetForm (slot);
    tree.setProperty ("formatVersion", 1, nullptr);
    tree.setProperty ("slot", slot, nullptr);
    tree.setProperty ("name", name, nullptr);
    return tree;
}

// Serialises a tree to XML text for use as file content.
juce::String xmlText (const juce::ValueTree& tree)
{
    return tree.createXml()->toString();
}
} // namespace

// ---- The folder -------------------------------------------------------------------------

TEST_F (UserPresetStorage, FolderLiesUnderTheTemporaryHomeMusicFolder)
{
    // The bank folder must equal the fixture folder and sit at a fixed sub-path of the temporary
    // home's Music folder.
    EXPECT_EQ (getPresetDirectory(), folder);
    EXPECT_TRUE (getPresetDirectory().isAChildOf (TestHome::directory()));
    EXPECT_EQ (getPresetDirectory().getFullPathName(),
               TestHome::directory().getFullPathName() +
                   "/Music/Audio Music Apps/Presets/Kelvarin/Ostrel Delay/Preset Bank");
}

TEST_F (UserPresetStorage, ASlotWithoutFilesHasNoOverride)
{
    // With no file, the list is empty but getPresetFile still gives the canonical path: the slot
    // number padded to three digits plus the extension.
    EXPECT_TRUE (getPresetFilesForSlot (5).isEmpty());
    EXPECT_EQ (getPresetFile (5), folder.getChildFile ("005.ostreldelaypreset"));
    EXPECT_FALSE (presetSlotHasOverride (5));

    // The result starts as a valid tree so the test can see that a failed load leaves it invalid.
    juce::ValueTree result ("SOMETHING");
    EXPECT_FALSE (loadPresetSlot (5, result));
    EXPECT_FALSE (result.isValid());
    EXPECT_FALSE (folder.exists()); // reading never creates the folder
}

TEST_F (UserPresetStorage, OutOfRangeSlotsHaveNoFiles)
{
    // A slot 0 file exists, so an out-of-range slot cannot be served by a slot that clamps or
    // wraps to 0.
    write ("000.ostreldelaypreset");
    // Slots -1, 128 and 1000 all fall outside 0..127, so each gives an empty list and a default
    // File.
    for (const int slot : {-1, 128, 1000})
    {
        EXPECT_TRUE (getPresetFilesForSlot (slot).isEmpty()) << slot;
        EXPECT_EQ (getPresetFile (slot), juce::File()) << slot;
        EXPECT_FALSE (presetSlotHasOverride (slot)) << slot;
        juce::ValueTree result;
        EXPECT_FALSE (loadPresetSlot (slot, result)) << slot;
    }
}

// ---- Which file serves a slot -------------------------------------------------------------

TEST_F (UserPresetStorage, EqualTimesGoToTheByteWiseSmallerName)
{
    // The named file wins the tie on bytes: both names share "005", and then ' ' (0x20) is
    // compared with '.' (0x2E).
    auto canonical = write ("005.ostreldelaypreset");
    auto named = write ("005 - Alpha.ostreldelaypreset");
    ASSERT_TRUE (canonical.setLastModificationTime (someTime));
    ASSERT_TRUE (named.setLastModificationTime (someTime));

    // The canonical file is listed first, yet " - " sorts before ".".
    const auto files = getPresetFilesForSlot (5);
    // The listing order puts the canonical file first, which is not the order in which files
    // serve; only getPresetFile applies the newest-then-smallest-name rule.
    ASSERT_EQ (files.size(), 2);
    EXPECT_EQ (files[0], canonical);
    EXPECT_EQ (files[1], named);
    EXPECT_EQ (getPresetFile (5), named);
    EXPECT_TRUE (presetSlotHasOverride (5));
}

TEST_F (UserPresetStorage, TheNewestFileWins)
{
    auto canonical = write ("005.ostreldelaypreset");
    auto alpha = write ("005 - Alpha.ostreldelaypreset");
    auto beta = write ("005 - Beta.ostreldelaypreset");

    // Each of the three files in turn is made 10 seconds newer than the rest, so the newest one
    // must serve whatever its name.
    for (const auto& newest : {canonical, alpha, beta})
    {
        for (auto file : {canonical, alpha, beta})
            ASSERT_TRUE (file.setLastModificationTime (
                file == newest ? someTime + juce::RelativeTime::seconds (10) : someTime));
        EXPECT_EQ (getPresetFile (5), newest) << newest.getFileName();
    }
}

TEST_F (UserPresetStorage, OnlyDirectChildrenWithTheFullSlotNumberServe)
{
    // Each entry is a near miss: too few digits, a subfolder, the wrong extension, no spaces
    // around the dash, another slot, or folders with preset-like names.
    write ("05 - Alpha.ostreldelaypreset");
    write ("5 - Alpha.ostreldelaypreset");
    write ("Sub/005 - Alpha.ostreldelaypreset");
    write ("005 - Alpha.txt");
    write ("005-Alpha.ostreldelaypreset");
    write ("050 - Other Slot.ostreldelaypreset");
    folder.getChildFile ("005 - A Folder.ostreldelaypreset").createDirectory();
    folder.getChildFile ("005.ostreldelaypreset").createDirectory();

    EXPECT_TRUE (getPresetFilesForSlot (5).isEmpty());
    EXPECT_FALSE (presetSlotHasOverride (5));
    // A folder at the canonical path does not count as an override, but getPresetFile still
    // returns that path.
    EXPECT_EQ (getPresetFile (5), folder.getChildFile ("005.ostreldelaypreset"));

    // The slot 50 file is the only well-formed entry, so it is the only override in the whole
    // folder.
    const auto all = getAllPresetOverrideFiles();
    ASSERT_EQ (all.size(), 1);
    EXPECT_EQ (all[0].getFileName(), juce::String ("050 - Other Slot.ostreldelaypreset"));
}

TEST_F (UserPresetStorage, ALeftoverTemporaryFileNeverServes)
{
    // What an interrupted save leaves behind: a hidden file beside the target.
    write (".012 - New_temp5a1f.ostreldelaypreset", xmlText (makePresetFile (12, "Half")));
    // Even with valid preset content, a name that starts with '.' matches no slot.
    EXPECT_TRUE (getPresetFilesForSlot (12).isEmpty());
    EXPECT_TRUE (getAllPresetOverrideFiles().isEmpty());
}

TEST_F (UserPresetStorage, AllOverrideFilesComeInSlotOrder)
{
    // Written out of order; the result is sorted by slot, and within slot 0 the canonical file
    // comes before the named one.
    write ("127 - Last.ostreldelaypreset");
    write ("000.ostreldelaypreset");
    write ("064 - Middle.ostreldelaypreset");
    write ("000 - First.ostreldelaypreset");

    const auto all = getAllPresetOverrideFiles();
    juce::StringArray names;
    for (const auto& file : all)
        names.add (file.getFileName());

    EXPECT_EQ (names, juce::StringArray ({"000.ostreldelaypreset", "000 - First.ostreldelaypreset",
                                          "064 - Middle.ostreldelaypreset", "127 - Last.ostreldelaypreset"}));
}

// ---- Reading an override ------------------------------------------------------------------

TEST_F (UserPresetStorage, LoadReadsTheServingFileAsATree)
{
    // Load returns the whole file tree, including the save properties and the TOPOLOGY child.
    write ("007 - Saved.ostreldelaypreset", xmlText (makePresetFile (7, "Saved")));

    juce::ValueTree result;
    ASSERT_TRUE (loadPresetSlot (7, result));
    EXPECT_TRUE (result.hasType ("PARAMETERS"));
    EXPECT_EQ (result.getProperty ("name").toString(), juce::String ("Saved"));
    EXPECT_TRUE (result.getChildWithName ("TOPOLOGY").isValid());
}

TEST_F (UserPresetStorage, LoadRefusesAFileThatIsNotXml)
{
    write ("007 - Broken.ostreldelaypreset", "this is not <xml");

    // The result starts valid so the test can see that a parse failure makes it invalid.
    juce::ValueTree result ("LEFTOVER");
    EXPECT_FALSE (loadPresetSlot (7, result));
    EXPECT_FALSE (result.isValid());
    EXPECT_TRUE (presetSlotHasOverride (7)); // the file is still there, just unusable
}

// ---- File titles ---------------------------------------------------------------------------

TEST (UserPresetFileTitle, CleaningRules)
{
    // 81 'a's must be cut to 80. The second string is 79 'b's, " c", then 10 'd's: the cut keeps
    // 79 'b's and a space, and trimming the end leaves 79 'b's.
    const std::string eightyOne (81, 'a');
    const std::string longWithSpace = std::string (79, 'b') + " c" + std::string (10, 'd');

    // Each pair is an input name and the title expected back. Illegal characters vanish, tabs and
    // other control characters become spaces, runs of spaces collapse, the ends are trimmed, and
    // an empty result, "." or ".." becomes "Untitled". Non-ASCII letters pass unchanged.
    const std::vector<std::pair<juce::String, juce::String>> cases{
        {"Warm Slap", "Warm Slap"},
        {"  My  Preset  ", "My Preset"}, // ends trimmed, runs of spaces become one
        {"a    b", "a b"},
        {"\"#@,;:<>*^|?\\/", "Untitled"}, // only illegal characters
        {"", "Untitled"},
        {"   ", "Untitled"},
        {".", "Untitled"},
        {"..", "Untitled"},
        {" .. ", "Untitled"},
        {"...", "..."},                        // harmless once prefixed by the slot
        {"../../etc/passwd", "....etcpasswd"}, // separators dropped, stays in the folder
        {"..\\..\\x", "....x"},
        {"a/b\\c", "abc"},
        {"Tab\there", "Tab here"},
        {"Line\r\nbreak", "Line break"},
        {"Bell\x07"
         "and\x1b"
         "escape",
         "Bell and escape"}, // other control characters too
        {"\t\n", "Untitled"},
        {"Rock: Lead?", "Rock Lead"},
        {juce::String (eightyOne), juce::String (std::string (80, 'a'))},
        {juce::String (longWithSpace), juce::String (std::string (79, 'b'))}, // cut at 80, end trimmed
        {juce::CharPointer_UTF8 ("Gr\xc3\xbc\xc3\x9f"
                                 "e"),
         juce::CharPointer_UTF8 ("Gr\xc3\xbc\xc3\x9f"
                                 "e")},
    };

    // The failure message prints the input, because several inputs map to the same expected title.
    for (const auto& [input, expected] : cases)
        EXPECT_EQ (makeFileTitle (input), expected) << "input: " << input;
}

TEST (UserPresetFileTitle, NeverContainsASeparatorOrControlCharacter)
{
    // The fixed seed makes the 500 names the same on every run.
    juce::Random random (1234);
    for (int i = 0; i < 500; ++i)
    {
        juce::String name;
        // Each name has 0 to 39 characters, half of them drawn from 1..128 and half from
        // 1..0x3000, so control characters, separators and wide characters all occur.
        for (int c = random.nextInt (40); --c >= 0;)
            name += (juce::juce_wchar) (random.nextBool() ? random.nextInt (128) + 1
                                                          : random.nextInt (0x3000) + 1);

        // Whatever the input, the title must be non-empty, at most 80 characters long, free of
        // slashes and control characters, and never "." or "..".
        const auto title = makeFileTitle (name);
        EXPECT_FALSE (title.isEmpty());
        EXPECT_LE (title.length(), 80);
        EXPECT_FALSE (title.containsAnyOf ("/\\"));
        EXPECT_NE (title, ".");
        EXPECT_NE (title, "..");
        for (auto p = title.getCharPointer(); !p.isEmpty();)
        {
            const auto c = p.getAndAdvance();
            EXPECT_FALSE (c < 0x20 || c == 0x7f);
        }
        // Pure path arithmetic on a folder that need not exist: the slot prefix, the title and the
        // extension together must still name a direct child.
        EXPECT_EQ (juce::File ("/tmp/x").getChildFile ("012 - " + title + extension).getParentDirectory(),
                   juce::File ("/tmp/x"));
    }
}

// ---- Saving --------------------------------------------------------------------------------

TEST_F (UserPresetStorage, SaveWritesTheNamedFileWithTheSaveProperties)
{
    // The name has outer and doubled inner spaces; the file title collapses the inner run, while
    // the stored name only trims the ends.
    ASSERT_TRUE (savePresetToSlot (12, "  My  Preset  ", makePresetForm (12)));

    const auto file = folder.getChildFile ("012 - My Preset.ostreldelaypreset");
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_EQ (namesInFolder(),
               juce::StringArray ({"012 - My Preset.ostreldelaypreset"})); // no temporary left

    // The raw bytes are read to check the file format: rfind with position 0 tests that the text
    // starts with "<?xml", and it must hold at least one LF and no CR.
    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    const std::string text (static_cast<const char*> (bytes.getData()), bytes.getSize());
    EXPECT_EQ (text.rfind ("<?xml", 0), 0u);         // declaration first, no byte-order mark
    EXPECT_EQ (text.find ('\r'), std::string::npos); // "\n" line endings only
    EXPECT_NE (text.find ('\n'), std::string::npos);

    juce::ValueTree loaded;
    ASSERT_TRUE (loadPresetSlot (12, loaded));
    // Load returns formatVersion 1 and slot 12 from the save, plus selectedPresetIndex carried
    // over from the form.
    EXPECT_EQ ((int)loaded.getProperty ("formatVersion"), 1);
    EXPECT_EQ ((int)loaded.getProperty ("slot"), 12);
    EXPECT_EQ (loaded.getProperty ("name").toString(), juce::String ("My  Preset")); // inner spaces kept
    EXPECT_EQ ((int)loaded.getProperty ("selectedPresetIndex"), 12);
    // Five children, the four parameters and TOPOLOGY, with no property folded into an extra
    // child.
    EXPECT_EQ (loaded.getNumChildren(), makePresetForm().getNumChildren());
    EXPECT_TRUE (loaded.getChild (loaded.getNumChildren() - 1).hasType ("TOPOLOGY"));
}

TEST_F (UserPresetStorage, SaveDoesNotChangeTheCallersTree)
{
    // A const juce::ValueTree still shares its data with any copy, so the check compares against a
    // deep copy from createCopy.
    const auto form = makePresetForm (12);
    const auto before = form.createCopy();
    ASSERT_TRUE (savePresetToSlot (12, "Kept", form));
    EXPECT_TRUE (form.isEquivalentTo (before));
}

TEST_F (UserPresetStorage, SaveOfAnAllIllegalNameIsUntitled)
{
    // Every character is illegal, so the file title is "Untitled", yet the stored name keeps the
    // raw text.
    ASSERT_TRUE (savePresetToSlot (12, "<>|?*", makePresetForm (12)));
    EXPECT_EQ (namesInFolder(), juce::StringArray ({"012 - Untitled.ostreldelaypreset"}));

    juce::ValueTree loaded;
    ASSERT_TRUE (loadPresetSlot (12, loaded));
    EXPECT_EQ (loaded.getProperty ("name").toString(), juce::String ("<>|?*"));
}

TEST_F (UserPresetStorage, SaveOfABlankNameIsUntitledInNameAndFile)
{
    // Unlike an illegal-only name, a blank name trims to nothing, so "Untitled" becomes the stored
    // name as well.
    ASSERT_TRUE (savePresetToSlot (3, "  ", makePresetForm (3)));
    EXPECT_EQ (namesInFolder(), juce::StringArray ({"003 - Untitled.ostreldelaypreset"}));

    juce::ValueTree loaded;
    ASSERT_TRUE (loadPresetSlot (3, loaded));
    EXPECT_EQ (loaded.getProperty ("name").toString(), juce::String ("Untitled"));
}

TEST_F (UserPresetStorage, SaveRefusesAnInvalidTree)
{
    // An invalid tree is refused before the folder is created.
    EXPECT_FALSE (savePresetToSlot (3, "Nothing", juce::ValueTree()));
    EXPECT_FALSE (folder.exists());
}

TEST_F (UserPresetStorage, SaveWithPathCharactersStaysInsideTheFolder)
{
    // The three "../" give six dots once the slashes are dropped, so the file lands inside the
    // folder.
    ASSERT_TRUE (savePresetToSlot (12, "../../../escape", makePresetForm (12)));
    EXPECT_EQ (namesInFolder(), juce::StringArray ({"012 - ......escape.ostreldelaypreset"}));
    EXPECT_FALSE (folder.getParentDirectory().getChildFile ("escape.ostreldelaypreset").exists());
}

TEST_F (UserPresetStorage, SaveLeavesOnlyTheNewFileOfTheSlot)
{
    // The slot 12 canonical file and its named file must both go after the save; slot 13 must
    // stay.
    write ("012.ostreldelaypreset", xmlText (makePresetFile (12, "Canonical")));
    write ("012 - Old.ostreldelaypreset", xmlText (makePresetFile (12, "Old")));
    write ("013 - Neighbour.ostreldelaypreset", xmlText (makePresetFile (13, "Neighbour")));

    ASSERT_TRUE (savePresetToSlot (12, "New", makePresetForm (12)));

    EXPECT_EQ (namesInFolder(),
               juce::StringArray ({"012 - New.ostreldelaypreset", "013 - Neighbour.ostreldelaypreset"}));
    EXPECT_EQ (getPresetFile (12), folder.getChildFile ("012 - New.ostreldelaypreset"));
}

TEST_F (UserPresetStorage, SavingUnderTheSameNameReplacesTheFile)
{
    // Saving twice under one name gives one file holding the second tree, as the changed first
    // parameter read back shows.
    ASSERT_TRUE (savePresetToSlot (12, "Same", makePresetForm (12)));
    auto changed = makePresetForm (12);
    changed.getChild (0).setProperty ("value", -7.25, nullptr);
    ASSERT_TRUE (savePresetToSlot (12, "Same", changed));

    EXPECT_EQ (namesInFolder(), juce::StringArray ({"012 - Same.ostreldelaypreset"}));
    juce::ValueTree loaded;
    ASSERT_TRUE (loadPresetSlot (12, loaded));
    EXPECT_DOUBLE_EQ ((double)loaded.getChild (0).getProperty ("value"), -7.25);
}

TEST_F (UserPresetStorage, SaveCreatesTheMissingFolder)
{
    // The fixture folder starts absent, so the save itself must create it.
    ASSERT_FALSE (folder.exists());
    ASSERT_TRUE (savePresetToSlot (0, "First", makePresetForm (0)));
    EXPECT_TRUE (folder.getChildFile ("000 - First.ostreldelaypreset").existsAsFile());
}

TEST_F (UserPresetStorage, SaveRefusesOutOfRangeSlotsAndWritesNothing)
{
    // Both out-of-range slots are refused before any folder is made.
    EXPECT_FALSE (savePresetToSlot (128, "Nope", makePresetForm (0)));
    EXPECT_FALSE (savePresetToSlot (-1, "Nope", makePresetForm (0)));
    EXPECT_FALSE (folder.exists());
}

TEST_F (UserPresetStorage, FailedReplaceKeepsTheOldFiles)
{
    // A folder in the way of the target cannot be replaced by a file, whoever runs the test.
    const auto oldText = xmlText (makePresetFile (12, "Old"));
    write ("012 - Old.ostreldelaypreset", oldText);
    // The directory holds the new target name, so putting the new file in place fails.
    folder.getChildFile ("012 - New.ostreldelaypreset").createDirectory();

    EXPECT_FALSE (savePresetToSlot (12, "New", makePresetForm (12)));

    // Both entries survive: the blocking directory and the old file, with its text unchanged.
    EXPECT_EQ (namesInFolder(),
               juce::StringArray ({"012 - New.ostreldelaypreset", "012 - Old.ostreldelaypreset"}));
    EXPECT_TRUE (folder.getChildFile ("012 - New.ostreldelaypreset").isDirectory());
    EXPECT_EQ (folder.getChildFile ("012 - Old.ostreldelaypreset").loadFileAsString(), oldText);
}

TEST_F (UserPresetStorage, SaveIntoAReadOnlyFolderFailsAndKeepsTheOldFiles)
{
    // Skipped where the helper reports that folder permissions do not restrict writes.
    OSTREL_SKIP_UNLESS_FOLDER_PERMISSIONS_APPLY();

    const auto oldText = xmlText (makePresetFile (12, "Old"));
    write ("012.ostreldelaypreset", oldText);
    write ("012 - Old.ostreldelaypreset", oldText);
    // With the folder read-only, neither a new file can be written nor an old one removed.
    lock (folder);

    EXPECT_FALSE (savePresetToSlot (12, "New", makePresetForm (12)));
    EXPECT_EQ (namesInFolder(), juce::StringArray ({"012 - Old.ostreldelaypreset", "012.ostreldelaypreset"}));
    EXPECT_EQ (folder.getChildFile ("012 - Old.ostreldelaypreset").loadFileAsString(), oldText);
}

TEST_F (UserPresetStorage, SaveFailsWhenTheFolderCannotBeCreated)
{
    // A plain file where the preset folder should be.
    folder.getParentDirectory().createDirectory();
    // A plain file where the folder should be makes creating the folder fail; its text must
    // survive.
    ASSERT_TRUE (folder.replaceWithText ("in the way"));

    EXPECT_FALSE (savePresetToSlot (12, "New", makePresetForm (12)));
    EXPECT_EQ (folder.loadFileAsString(), juce::String ("in the way"));
    // Removed here because the fixture's folder is a file in this test.
    folder.deleteFile();
}

// ---- Removing as one operation ----------------------------------------------------------------

TEST_F (UserPresetStorage, RemovingAnEmptyListSucceedsAndTouchesNothing)
{
    // An empty list succeeds without creating a staging folder, or even the bank folder.
    EXPECT_TRUE (removePresetFilesAsOneOperation ({}));
    EXPECT_FALSE (folder.exists());
}

TEST_F (UserPresetStorage, RemovingRemovesEveryFileAndTheStagingFolder)
{
    // Three files are removed and a fourth must stay; the listing also includes hidden entries, so
    // a leftover staging folder would show.
    const juce::Array<juce::File> files{write ("001 - One.ostreldelaypreset"),
                                        write ("002.ostreldelaypreset"),
                                        write ("003 - Three.ostreldelaypreset")};
    write ("004 - Kept.ostreldelaypreset");

    EXPECT_TRUE (removePresetFilesAsOneOperation (files));
    EXPECT_EQ (namesInFolder(), juce::StringArray ({"004 - Kept.ostreldelaypreset"}));
}

TEST_F (UserPresetStorage, RemovalRollsBackWhenTheSecondFileCannotMove)
{
    // The second entry is missing, so its move fails after the first file has moved.
    const auto first = write ("001 - One.ostreldelaypreset", "one");
    const auto third = write ("003 - Three.ostreldelaypreset", "three");
    // The missing middle entry makes the second move fail after the first file has already been
    // staged.
    const juce::Array<juce::File> files{first, folder.getChildFile ("002 - Gone.ostreldelaypreset"), third};

    EXPECT_FALSE (removePresetFilesAsOneOperation (files));
    // The first file is moved back with its content, and the staging folder is removed.
    EXPECT_EQ (namesInFolder(),
               juce::StringArray ({"001 - One.ostreldelaypreset", "003 - Three.ostreldelaypreset"}));
    EXPECT_EQ (first.loadFileAsString(), juce::String ("one"));
    EXPECT_EQ (third.loadFileAsString(), juce::String ("three"));
    EXPECT_FALSE (hasStagingFolder());
}

TEST_F (UserPresetStorage, RemovalRollsBackWhenTwoFilesShareAName)
{
    // Moving the second file would overwrite the first one in the staging folder.
    const auto first = write ("001 - One.ostreldelaypreset", "top");
    // The twin lies in a subfolder but has the same file name as the first file, so both would
    // land at one path in the staging folder.
    const auto twin = write ("Elsewhere/001 - One.ostreldelaypreset", "nested");
    const auto third = write ("003 - Three.ostreldelaypreset", "three");

    EXPECT_FALSE (removePresetFilesAsOneOperation ({first, twin, third}));
    EXPECT_EQ (first.loadFileAsString(), juce::String ("top"));
    EXPECT_EQ (twin.loadFileAsString(), juce::String ("nested"));
    EXPECT_EQ (third.loadFileAsString(), juce::String ("three"));
    EXPECT_FALSE (hasStagingFolder());
}

TEST_F (UserPresetStorage, RemovalRollsBackWhenAFileSitsInAReadOnlyFolder)
{
    // Skipped where the helper reports that folder permissions do not restrict writes.
    OSTREL_SKIP_UNLESS_FOLDER_PERMISSIONS_APPLY();

    const auto first = write ("001 - One.ostreldelaypreset", "one");
    const auto locked = write ("Locked/002 - Two.ostreldelaypreset", "two");
    const auto third = write ("003 - Three.ostreldelaypreset", "three");
    // A file cannot be moved out of a read-only folder, so the second move fails and the first
    // file must be restored.
    lock (locked.getParentDirectory());

    EXPECT_FALSE (removePresetFilesAsOneOperation ({first, locked, third}));
    EXPECT_EQ (first.loadFileAsString(), juce::String ("one"));
    EXPECT_EQ (locked.loadFileAsString(), juce::String ("two"));
    EXPECT_EQ (third.loadFileAsString(), juce::String ("three"));
    EXPECT_FALSE (hasStagingFolder());
}

TEST_F (UserPresetStorage, RemovalFailsWithoutTouchingFilesWhenStagingCannotBeCreated)
{
    OSTREL_SKIP_UNLESS_FOLDER_PERMISSIONS_APPLY();

    const auto first = write ("001 - One.ostreldelaypreset", "one");
    // Locking the bank folder stops the staging folder from being created inside it, so the
    // removal must fail before any file moves.
    lock (folder);

    EXPECT_FALSE (removePresetFilesAsOneOperation ({first}));
    EXPECT_EQ (first.loadFileAsString(), juce::String ("one"));
}

// ---- Checking an external file ------------------------------------------------------------------

namespace
{
// The three exact messages. unreadable covers a missing file, a wrong extension or a folder;
// malformed covers text that does not parse as XML; incomplete covers XML that fails the structure
// checks.
const juce::String unreadable ("Select a readable Ostrel Delay preset file.");
const juce::String malformed ("The preset file is malformed or unreadable.");
const juce::String incomplete ("The file is not a complete Ostrel Delay preset.");

struct ExternalCase
{
    // Label shown through SCOPED_TRACE.
    const char* what;
    // Created in the outside folder; the extension case matters, as the capitals case shows.
    const char* fileName;
    std::function<juce::String()> content; // null: no file at all
    juce::String expectedMessage;          // empty: accepted
};

// Starts from a valid slot 12 file whose name has padding spaces, so a passing check must report
// the trimmed name "Outside".
juce::String presetWith (const std::function<void (juce::ValueTree&)>& change)
{
    auto tree = makePresetFile (12, "  Outside  ");
    change (tree);
    return xmlText (tree);
}
} // namespace

TEST_F (UserPresetStorage, ExternalFileCheckMessages)
{
    // The current form is the reference that a file's parameters and topology are checked against.
    const auto current = makePresetForm();
    const auto valid = [] { return presetWith ([] (juce::ValueTree&) {}); };

    // Each case changes one thing in a valid file. The last case removes the mix PARAM child
    // (index 1) and sets mix as a root property, and it is still accepted.
    const std::vector<ExternalCase> cases{
        {"valid", "a.ostreldelaypreset", valid, {}},
        {"extension in capitals", "b.OSTRELDELAYPRESET", valid, {}},
        {"missing file", "none.ostreldelaypreset", nullptr, unreadable},
        {"wrong extension", "c.xml", valid, unreadable},
        {"no extension", "ostreldelaypreset", valid, unreadable},
        {"not XML", "d.ostreldelaypreset", [] { return juce::String ("just words, no markup"); }, malformed},
        {"empty file", "e.ostreldelaypreset", [] { return juce::String(); }, malformed},
        {"formatVersion 2", "f.ostreldelaypreset",
         [] { return presetWith ([] (auto& t) { t.setProperty ("formatVersion", 2, nullptr); }); },
         incomplete},
        {"no formatVersion", "g.ostreldelaypreset",
         [] { return presetWith ([] (auto& t) { t.removeProperty ("formatVersion", nullptr); }); },
         incomplete},
        {"slot 128", "h.ostreldelaypreset",
         [] { return presetWith ([] (auto& t) { t.setProperty ("slot", 128, nullptr); }); }, incomplete},
        {"slot -1", "i.ostreldelaypreset",
         [] { return presetWith ([] (auto& t) { t.setProperty ("slot", -1, nullptr); }); }, incomplete},
        {"slot not a number", "j.ostreldelaypreset",
         [] { return presetWith ([] (auto& t) { t.setProperty ("slot", "twelve", nullptr); }); }, incomplete},
        {"no slot", "k.ostreldelaypreset",
         [] { return presetWith ([] (auto& t) { t.removeProperty ("slot", nullptr); }); }, incomplete},
        {"blank name", "l.ostreldelaypreset",
         [] { return presetWith ([] (auto& t) { t.setProperty ("name", "   ", nullptr); }); }, incomplete},
        {"no name", "m.ostreldelaypreset",
         [] { return presetWith ([] (auto& t) { t.removeProperty ("name", nullptr); }); }, incomplete},
        {"other root type", "n.ostreldelaypreset",
         []
         {
             // Same properties and children under a root other than PARAMETERS.
             auto tree = makePresetFile (12, "Other");
             juce::ValueTree other ("SETTINGS");
             other.copyPropertiesAndChildrenFrom (tree, nullptr);
             return xmlText (other);
         },
         incomplete},
        {"no topology", "o.ostreldelaypreset",
         []
         { return presetWith ([] (auto& t) { t.removeChild (t.getChildWithName ("TOPOLOGY"), nullptr); }); },
         incomplete},
        {"no syncPhase8", "p.ostreldelaypreset",
         []
         {
             return presetWith ([] (auto& t)
                                { t.getChildWithName ("TOPOLOGY").removeProperty ("syncPhase8", nullptr); });
         },
         incomplete},
        {"no input1", "q.ostreldelaypreset",
         [] {
             return presetWith ([] (auto& t)
                                { t.getChildWithName ("TOPOLOGY").removeProperty ("input1", nullptr); });
         },
         incomplete},
        {"missing a parameter", "r.ostreldelaypreset",
         [] { return presetWith ([] (auto& t) { t.removeChild (1, nullptr); }); }, incomplete},
        {"parameter as an older root property",
         "s.ostreldelaypreset",
         []
         {
             return presetWith (
                 [] (auto& t)
                 {
                     // Index 1 is the mix PARAM from makePresetForm, replaced by a root property
                     // of the same id.
                     t.removeChild (1, nullptr);
                     t.setProperty ("mix", 40.0, nullptr);
                 });
         },
         {}},
    };

    // A folder outside the bank, recreated empty, so the check is shown to work on files anywhere.
    const auto outside = TestHome::directory().getChildFile ("Downloads");
    outside.deleteRecursively();
    ASSERT_TRUE (outside.createDirectory());

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto file = outside.getChildFile (c.fileName);
        // A null content function means no file is written, which gives the missing-file case.
        if (c.content != nullptr)
        {
            ASSERT_TRUE (file.replaceWithText (c.content()));
        }

        const auto check = checkExternalPresetFile (file, current);
        // A file is accepted exactly when no message is expected, and the message is then empty.
        EXPECT_EQ (check.ok, c.expectedMessage.isEmpty());
        EXPECT_EQ (check.message, c.expectedMessage);
        if (check.ok)
        {
            EXPECT_EQ (check.name, juce::String ("Outside"));
            EXPECT_TRUE (check.tree.hasType ("PARAMETERS"));
        }
        else
        {
            // A rejected file never yields a partial tree.
            EXPECT_FALSE (check.tree.isValid());
        }
        // Each case's file is deleted before the next case runs.
        file.deleteFile();
    }

    // A folder with the right extension is not a preset file either.
    const auto folderFile = outside.getChildFile ("folder.ostreldelaypreset");
    // A folder whose name has the preset extension is rejected as unreadable, not as malformed.
    ASSERT_TRUE (folderFile.createDirectory());
    EXPECT_EQ (checkExternalPresetFile (folderFile, current).message, unreadable);

    outside.deleteRecursively();
    EXPECT_FALSE (folder.exists()); // checking never copies into the bank
}

TEST_F (UserPresetStorage, ASavedPresetPassesTheExternalCheck)
{
    // Slot 40 is saved through the real save path, and the check then reads that file back as if
    // it came from outside.
    ASSERT_TRUE (savePresetToSlot (40, "Round Trip", makePresetForm (40)));
    const auto check = checkExternalPresetFile (getPresetFile (40), makePresetForm());
    EXPECT_TRUE (check.ok) << check.message;
    EXPECT_EQ (check.name, juce::String ("Round Trip"));
}
