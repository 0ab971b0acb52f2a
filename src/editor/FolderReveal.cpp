#include "FolderReveal.h"

#if JUCE_LINUX
#include <cerrno>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;
#endif

namespace FolderReveal
{
#if JUCE_LINUX
namespace
{
// Watches started openers from the message thread and reaps each one when it ends.
// Process-wide, so an opener that outlives the editor that started it is still reaped.
class OpenerReaper : private juce::Timer, public juce::DeletedAtShutdown
{
  public:
    ~OpenerReaper() override
    {
        stopTimer();
        reapFinished(); // best effort; the rest go when the process does
        clearSingletonInstance();
    }

    void watch (pid_t pid, std::function<void (bool)> onFinished)
    {
        openers.push_back ({pid, std::move (onFinished)});
        if (!isTimerRunning())
            startTimer (pollPeriodMs);
    }

    int numPending() const { return (int)openers.size(); }

    JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL (OpenerReaper)

  private:
    static constexpr int pollPeriodMs = 100;

    struct Opener
    {
        pid_t pid;
        std::function<void (bool)> onFinished;
    };

    void timerCallback() override
    {
        reapFinished();
        if (openers.empty())
            stopTimer();
    }

    void reapFinished()
    {
        std::vector<std::function<void()>> reports;
        for (auto it = openers.begin(); it != openers.end();)
        {
            int status = 0;
            const auto result = ::waitpid (it->pid, &status, WNOHANG);
            if (result == 0 || (result < 0 && errno == EINTR))
            {
                ++it; // still running
                continue;
            }
            // Ended. A host that ignores SIGCHLD has its children reaped by the system
            // (ECHILD); the outcome is unknown then and nothing is reported.
            if (result == it->pid && it->onFinished)
                reports.push_back ([callback = it->onFinished,
                                    ok = WIFEXITED (status) && WEXITSTATUS (status) == 0] { callback (ok); });
            it = openers.erase (it);
        }
        // Outside the loop: a report may show a warning or start another opener.
        for (auto& report : reports)
            report();
    }

    std::vector<Opener> openers;
};

JUCE_IMPLEMENT_SINGLETON (OpenerReaper)

// The opener's full path from the PATH, or an empty string.
juce::String findOnPath (const juce::String& program)
{
    const auto path = juce::SystemStats::getEnvironmentVariable ("PATH", {});
    for (const auto& dir : juce::StringArray::fromTokens (path, ":", {}))
    {
        if (dir.isEmpty())
            continue;
        const auto candidate = juce::File::createFileWithoutCheckingPath (dir).getChildFile (program);
        if (candidate.existsAsFile() && ::access (candidate.getFullPathName().toRawUTF8(), X_OK) == 0)
            return candidate.getFullPathName();
    }
    return {};
}
} // namespace

bool showInFileBrowser (const juce::File& folder, std::function<void (bool)> onFinished)
{
    const auto opener = findOnPath ("xdg-open");
    if (opener.isEmpty() || !folder.isDirectory())
        return false;

    const auto openerPath = opener.toStdString();
    const auto folderPath = folder.getFullPathName().toStdString();
    char* const argv[] = {const_cast<char*> (openerPath.c_str()), const_cast<char*> (folderPath.c_str()),
                          nullptr};

    // Its own session, so the file browser it may start does not go down with the host.
    posix_spawnattr_t attributes;
    posix_spawnattr_init (&attributes);
    posix_spawnattr_setflags (&attributes, POSIX_SPAWN_SETSID);
    pid_t pid = 0;
    const auto error = ::posix_spawn (&pid, openerPath.c_str(), nullptr, &attributes, argv, environ);
    posix_spawnattr_destroy (&attributes);
    if (error != 0)
        return false;

    OpenerReaper::getInstance()->watch (pid, std::move (onFinished));
    return true;
}

int getNumPendingOpeners()
{
    auto* reaper = OpenerReaper::getInstanceWithoutCreating();
    return reaper != nullptr ? reaper->numPending() : 0;
}
#else
bool showInFileBrowser (const juce::File& folder, std::function<void (bool)>)
{
    if (!folder.isDirectory())
        return false;
    // The platform's own reveal starts nothing that has to be reaped.
    folder.revealToUser();
    return true;
}

int getNumPendingOpeners()
{
    return 0;
}
#endif
} // namespace FolderReveal
