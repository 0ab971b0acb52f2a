#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// Shows a folder in the system's file browser and says whether that worked. On Linux the
// opener ("xdg-open" on the PATH) runs as a child process that is watched from the
// message thread and reaped when it ends, so no defunct process stays behind in the
// host, and its failure is reported instead of being lost.
namespace FolderReveal
{
// Starts showing the folder. Returns false when nothing could be started (no opener
// installed, the start failed). Otherwise onFinished runs later on the message thread,
// with true when the opener reported success; where the platform gives no answer it
// is not called at all.
bool showInFileBrowser (const juce::File& folder, std::function<void (bool shown)> onFinished);

// How many started openers have not yet been reaped (tests, diagnostics).
int getNumPendingOpeners();
} // namespace FolderReveal
