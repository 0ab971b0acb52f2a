#include "OstrelDelayUserPresets.h"

#include "state/ParameterStateTree.h"
#include "state/StateKeys.h"
#include "state/XmlReading.h"
#include "OstrelDelayPresets.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <vector>

#if JUCE_LINUX || JUCE_BSD
#include <sys/stat.h>
#endif

namespace OstrelDelayUserPresets
{
namespace
{
constexpr int numSlots = OstrelDelayPresets::numSlots;
constexpr int maxTitleLength = 80;
constexpr int presetFormatVersion = 1;

const juce::Identifier& formatVersionProperty = StateKeys::formatVersion;
const juce::Identifier& slotProperty = StateKeys::slot;
const juce::Identifier& nameProperty = StateKeys::name;
const juce::Identifier& parametersType = StateKeys::parametersType;
const juce::Identifier& topologyType = StateKeys::topologyType;
const juce::Identifier idProperty ("id");

const char* const unreadableFileMessage = "Select a readable Ostrel Delay preset file.";
const char* const malformedFileMessage = "The preset file is malformed or unreadable.";
const char* const incompleteFileMessage = "The file is not a complete Ostrel Delay preset.";

bool isValidSlot (int slot)
{
    return slot >= 0 && slot < numSlots;
}

bool containsPathIgnoringCase (const juce::Array<juce::File>& files, const juce::File& file)
{
    for (const auto& f : files)
        if (f.getFullPathName().equalsIgnoreCase (file.getFullPathName()))
            return true;
    return false;
}

// Byte-wise, so the order does not depend on the locale or on JUCE's natural sort.
bool fileNameSortsBefore (const juce::File& a, const juce::File& b)
{
    return std::strcmp (a.getFileName().toRawUTF8(), b.getFileName().toRawUTF8()) < 0;
}

// A missing property gives the fallback; text that is not a whole integer gives the
// fallback too, so "1abc" is not taken for 1.
int readIntegerProperty (const juce::ValueTree& tree, const juce::Identifier& property, int fallback)
{
    if (!tree.hasProperty (property))
        return fallback;

    const auto& value = tree.getProperty (property);
    if (value.isInt() || value.isInt64() || value.isBool())
        return (int)value;

    const auto text = value.toString().trim();
    const auto digits = text.startsWithChar ('-') ? text.substring (1) : text;
    if (digits.isEmpty() || !digits.containsOnly ("0123456789") || digits.length() > 9)
        return fallback;

    return text.getIntValue();
}

bool hasCompleteTopology (const juce::ValueTree& tree)
{
    const auto topology = tree.getChildWithName (topologyType);
    if (!topology.isValid())
        return false;

    for (int line = 0; line < numLines; ++line)
        for (const char* field : StateKeys::topologyFields)
            if (!topology.hasProperty (StateKeys::topologyProperty (field, line)))
                return false;

    return true;
}

// Writes the text to a hidden temporary file beside the target and renames it over the
// target only when every byte was written, so a reader sees the old file or the complete
// new one. This is what File::replaceWithText does, minus two gaps in JUCE 7: it ignores a
// failed or short write of the temporary file, and when the rename fails it deletes the
// target and copies the temporary file over it, which is not all-or-nothing.
bool replaceFileWithTextAtomically (const juce::File& target, const juce::String& text)
{
    juce::TemporaryFile temporary (target, juce::TemporaryFile::useHiddenFile);

    {
        juce::FileOutputStream out (temporary.getFile());
        if (out.failedToOpen())
            return false;

        if (!out.writeText (text, false, false, "\n"))
            return false;

        out.flush();
        if (out.getStatus().failed())
            return false;
    }

#if JUCE_WINDOWS
    // ReplaceFile, all-or-nothing on NTFS.
    return temporary.overwriteTargetFileWithTemporary();
#else
    // rename() replaces the target atomically within one file system. The temporary file
    // is removed by its destructor when this fails.
    return std::rename (temporary.getFile().getFullPathName().toRawUTF8(),
                        target.getFullPathName().toRawUTF8()) == 0;
#endif
}
std::atomic<uint32_t> folderChangeCount{0};

// Whatever way a save or removal ends, it may have changed the folder.
struct FolderChangeNotice
{
    ~FolderChangeNotice() { folderChangeCount.fetch_add (1); }
};
} // namespace

uint32_t folderGeneration() noexcept
{
    return folderChangeCount.load();
}

uint64_t folderFingerprint()
{
    // Each entry's name, kind, size and modification time, combined without regard to the
    // order the directory lists them in.
    uint64_t fingerprint = 0;
    const auto folder = getPresetDirectory();
    if (!folder.isDirectory())
        return fingerprint;

    for (const auto& entry :
         juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
    {
        uint64_t hash = 1469598103934665603ull;
        const auto mix = [&hash] (uint64_t word)
        {
            for (int byte = 0; byte < 8; ++byte)
                hash = (hash ^ ((word >> (byte * 8)) & 0xffu)) * 1099511628211ull;
        };
        mix ((uint64_t)entry.getFile().getFileName().hashCode64());
        mix (entry.isDirectory() ? 1u : 0u);
        mix ((uint64_t)entry.getFileSize());
#if JUCE_LINUX || JUCE_BSD
        // The framework's times have whole seconds here; a rewrite within the same second
        // still gives a new inode (replace through a temporary file) or a new nanosecond time.
        struct stat info;
        if (::stat (entry.getFile().getFullPathName().toRawUTF8(), &info) == 0)
        {
            mix ((uint64_t)info.st_ino);
            mix ((uint64_t)info.st_mtim.tv_sec);
            mix ((uint64_t)info.st_mtim.tv_nsec);
            mix ((uint64_t)info.st_ctim.tv_nsec);
        }
#else
        mix ((uint64_t)entry.getModificationTime().toMilliseconds());
#endif
        fingerprint += hash;
    }
    return fingerprint + 1; // an empty folder differs from a missing one
}

juce::File getPresetDirectory()
{
    return juce::File::getSpecialLocation (juce::File::userMusicDirectory)
        .getChildFile ("Audio Music Apps")
        .getChildFile ("Presets")
        .getChildFile ("Kelvarin")
        .getChildFile ("Ostrel Delay")
        .getChildFile ("Preset Bank");
}

juce::Array<juce::File> getPresetFilesForSlot (int slot)
{
    juce::Array<juce::File> files;
    if (!isValidSlot (slot))
        return files;

    const auto folder = getPresetDirectory();
    const auto prefix = OstrelDelayPresets::slotNumberText (slot);

    const auto canonical = folder.getChildFile (prefix + fileExtension);
    if (canonical.existsAsFile())
        files.add (canonical);

    if (!folder.isDirectory())
        return files;

    // Direct children only: a file in a subfolder never serves a slot.
    auto named = folder.findChildFiles (juce::File::findFiles, false, prefix + " - *" + fileExtension);
    std::sort (named.begin(), named.end(), fileNameSortsBefore);

    for (const auto& file : named)
        if (file.existsAsFile() && !containsPathIgnoringCase (files, file))
            files.add (file);

    return files;
}

juce::File getPresetFile (int slot)
{
    if (!isValidSlot (slot))
        return {};

    juce::File best;
    juce::int64 bestTime = 0;
    bool haveBest = false;

    for (const auto& file : getPresetFilesForSlot (slot))
    {
        // A file that cannot be examined reads as time 0 (JUCE reports the epoch).
        const auto time = file.getLastModificationTime().toMilliseconds();

        if (!haveBest || time > bestTime || (time == bestTime && fileNameSortsBefore (file, best)))
        {
            best = file;
            bestTime = time;
            haveBest = true;
        }
    }

    if (haveBest)
        return best;

    return getPresetDirectory().getChildFile (OstrelDelayPresets::slotNumberText (slot) + fileExtension);
}

bool loadPresetSlot (int slot, juce::ValueTree& result)
{
    result = juce::ValueTree();
    if (!isValidSlot (slot))
        return false;

    const auto file = getPresetFile (slot);
    if (file.getFullPathName().isEmpty() || !file.existsAsFile())
        return false;

    const auto xml = XmlReading::parseFile (file);
    if (xml == nullptr)
        return false;

    auto tree = juce::ValueTree::fromXml (*xml);
    if (!tree.isValid())
        return false;

    result = tree;
    return true;
}

bool presetSlotHasOverride (int slot)
{
    const auto file = getPresetFile (slot);
    return file.getFullPathName().isNotEmpty() && file.existsAsFile();
}

juce::Array<juce::File> getAllPresetOverrideFiles()
{
    juce::Array<juce::File> all;
    for (int slot = 0; slot < numSlots; ++slot)
        for (const auto& file : getPresetFilesForSlot (slot))
            if (!containsPathIgnoringCase (all, file))
                all.add (file);
    return all;
}

bool removePresetFilesAsOneOperation (const juce::Array<juce::File>& files)
{
    if (files.isEmpty())
        return true;

    const FolderChangeNotice notice;
    const auto staging =
        getPresetDirectory().getChildFile (".restore-" + juce::Uuid().toString().toLowerCase());
    if (staging.exists() || staging.createDirectory().failed() || !staging.isDirectory())
        return false;

    struct StagedFile
    {
        juce::File original;
        juce::File staged;
    };
    std::vector<StagedFile> moved;
    moved.reserve ((size_t)files.size());

    for (const auto& file : files)
    {
        const auto staged = staging.getChildFile (file.getFileName());

        // A staged name that is taken (two listed files with one name) would be
        // overwritten by the move, so it counts as a failed move.
        const bool ok = !staged.exists() && file.getFullPathName().isNotEmpty() && file.moveFileTo (staged);

        if (!ok)
        {
            bool allRestored = true;
            for (auto it = moved.rbegin(); it != moved.rend(); ++it)
                allRestored = it->staged.moveFileTo (it->original) && allRestored;

            // Keep the staging folder if a file could not go back: deleting it would
            // destroy that file.
            if (allRestored)
                staging.deleteRecursively();
            return false;
        }

        moved.push_back ({file, staged});
    }

    staging.deleteRecursively();
    return true;
}

juce::String makeFileTitle (const juce::String& displayName)
{
    auto title = juce::File::createLegalFileName (displayName.trim());

    // Tab, CR and LF become spaces; so does every other control character, which a
    // file name should never carry either.
    juce::String cleaned;
    for (auto p = title.getCharPointer(); !p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        cleaned += (c < 0x20 || c == 0x7f) ? juce::juce_wchar (' ') : c;
    }

    title = cleaned.trim();
    while (title.contains ("  "))
        title = title.replace ("  ", " ");

    if (title == "." || title == "..")
        title = {};

    if (title.length() > maxTitleLength)
        title = title.substring (0, maxTitleLength).trimEnd();

    return title.isEmpty() ? juce::String ("Untitled") : title;
}

bool savePresetToSlot (int slot, const juce::String& displayName, const juce::ValueTree& presetFormTree)
{
    if (!isValidSlot (slot) || !presetFormTree.isValid())
        return false;

    const auto folder = getPresetDirectory();
    const auto title = makeFileTitle (displayName);
    const auto target =
        folder.getChildFile (OstrelDelayPresets::slotNumberText (slot) + " - " + title + fileExtension);

    // The title can never leave the folder, but a save must never write elsewhere.
    if (target.getFullPathName().isEmpty() || target.getParentDirectory() != folder)
        return false;

    auto tree = presetFormTree.createCopy();
    tree.setProperty (formatVersionProperty, presetFormatVersion, nullptr);
    tree.setProperty (slotProperty, slot, nullptr);
    // A blank name would make a file that the external-file check refuses.
    const auto name = displayName.trim();
    tree.setProperty (nameProperty, name.isNotEmpty() ? name : juce::String ("Untitled"), nullptr);

    const FolderChangeNotice notice;
    if (target.getParentDirectory().createDirectory().failed())
        return false;

    const auto xml = tree.createXml();
    if (xml == nullptr)
        return false;

    if (!replaceFileWithTextAtomically (target, xml->toString()))
        return false;

    // The new file is the newest, so it serves the slot even if a delete fails.
    for (const auto& other : getPresetFilesForSlot (slot))
        if (!other.getFullPathName().equalsIgnoreCase (target.getFullPathName()))
            other.deleteFile();

    return true;
}

ExternalPresetCheck checkExternalPresetFile (const juce::File& file, const juce::ValueTree& currentPresetForm)
{
    ExternalPresetCheck check;

    if (!file.existsAsFile() || !file.getFileExtension().equalsIgnoreCase (fileExtension))
    {
        check.message = unreadableFileMessage;
        return check;
    }

    const auto xml = XmlReading::parseFile (file);
    if (xml == nullptr)
    {
        check.message = malformedFileMessage;
        return check;
    }

    const auto tree = juce::ValueTree::fromXml (*xml);
    const auto name = tree.isValid() ? tree.getProperty (nameProperty).toString().trim() : juce::String();
    const auto slot = readIntegerProperty (tree, slotProperty, -1);

    if (!tree.isValid() || readIntegerProperty (tree, formatVersionProperty, -1) != presetFormatVersion ||
        !isValidSlot (slot) || name.isEmpty())
    {
        check.message = incompleteFileMessage;
        return check;
    }

    bool complete = tree.hasType (parametersType) && hasCompleteTopology (tree);

    for (const auto& child : currentPresetForm)
    {
        if (!complete)
            break;
        const auto id = child.getProperty (idProperty).toString();
        if (id.isNotEmpty() && !ParameterStateTree::valueTreeHasParameterState (tree, id))
            complete = false;
    }

    if (!complete)
    {
        check.message = incompleteFileMessage;
        return check;
    }

    check.ok = true;
    check.tree = tree;
    check.name = name;
    return check;
}
} // namespace OstrelDelayUserPresets
