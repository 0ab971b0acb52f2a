#pragma once

// The user preset folder and its files.

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

namespace OstrelDelayUserPresets
{
const juce::String fileExtension = ".ostreldelaypreset";

juce::File getPresetDirectory();
juce::Array<juce::File> getPresetFilesForSlot (int slot);
juce::File getPresetFile (int slot);
bool loadPresetSlot (int slot, juce::ValueTree& result);
bool presetSlotHasOverride (int slot);
juce::Array<juce::File> getAllPresetOverrideFiles();
bool removePresetFilesAsOneOperation (const juce::Array<juce::File>& files);

// Counts the saves and removals this process made, so a cache of names can tell that the
// folder changed without looking at it.
uint32_t folderGeneration() noexcept;
// A cheap summary of the folder's entries (names, sizes, modification times) that changes
// when a file is added, replaced, removed or renamed from outside; one directory listing.
uint64_t folderFingerprint();

// File-name title from a display name: legal characters, single spaces, at most 80
// characters, never "." or "..", "Untitled" when nothing remains.
juce::String makeFileTitle (const juce::String& displayName);

// Writes the preset-form tree as the slot's override (atomic replace), then removes
// the slot's other files. False when nothing could be written; old files stay then.
bool savePresetToSlot (int slot, const juce::String& displayName, const juce::ValueTree& presetFormTree);

struct ExternalPresetCheck
{
    bool ok = false;
    juce::ValueTree tree;
    juce::String name;
    juce::String message; // one of the three user-facing texts when !ok
};

// Checks a preset file chosen from anywhere; currentPresetForm is the processor's
// createCompleteState(false), whose parameter ids the file must all carry.
ExternalPresetCheck checkExternalPresetFile (const juce::File& file,
                                             const juce::ValueTree& currentPresetForm);
} // namespace OstrelDelayUserPresets
