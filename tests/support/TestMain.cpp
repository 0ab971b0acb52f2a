#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>
#include <dlfcn.h>
#include <string>
#include <unistd.h>

// Every test process gets its own temporary home folder before JUCE looks at it, so
// no test can read or write the user's music folder or settings.
static std::string makeTemporaryHome()
{
    const char* base = std::getenv ("OSTREL_TEST_TMP");
    std::string root = (base != nullptr && *base != 0) ? base : "/tmp";
    std::string command = "mkdir -p '" + root + "'";
    if (std::system (command.c_str()) != 0)
        root = "/tmp";
    std::string pattern = root + "/home-XXXXXX";
    if (mkdtemp (pattern.data()) == nullptr)
        std::abort();
    return pattern;
}

// A bare X server without a window manager (the tests' virtual display) knows none of
// the atoms a JUCE window declares, and JUCE, which looks them up once when it opens the
// display, passes the missing ones on as 0, which the server refuses with a fatal error.
// A window manager would have created them; this does so before JUCE starts, through the
// X library that JUCE itself loads at run time, so tests can open real windows. The
// connection stays open while the tests run: a virtual server resets, and forgets its
// atoms, whenever its last client disconnects.
namespace WindowManagerAtoms
{
// Loaded for the life of the process: unloaded at exit, the library's own lasting
// allocations (made for JUCE's connection as well) would look leaked to the leak checker.
static void* x11 = nullptr;
static void* display = nullptr;

static void create()
{
    if (std::getenv ("DISPLAY") == nullptr ||
        (x11 = dlopen ("libX11.so.6", RTLD_NOW | RTLD_NODELETE)) == nullptr)
        return;
    using OpenDisplay = void* (*)(const char*);
    using InternAtom = unsigned long (*) (void*, const char*, int);
    auto openDisplay = (OpenDisplay)dlsym (x11, "XOpenDisplay");
    auto internAtom = (InternAtom)dlsym (x11, "XInternAtom");
    if (openDisplay == nullptr || internAtom == nullptr || (display = openDisplay (nullptr)) == nullptr)
        return;
    for (auto* name : {"WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE",
                       "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN",
                       "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_COMBO"})
        internAtom (display, name, 0);
}

static void release()
{
    using CloseDisplay = int (*) (void*);
    if (auto closeDisplay = x11 != nullptr ? (CloseDisplay)dlsym (x11, "XCloseDisplay") : nullptr;
        closeDisplay != nullptr && display != nullptr)
        closeDisplay (display);
    display = nullptr;
}
} // namespace WindowManagerAtoms

int main (int argc, char** argv)
{
    const auto home = makeTemporaryHome();
    setenv ("HOME", home.c_str(), 1);
    unsetenv ("XDG_CONFIG_HOME");
    unsetenv ("XDG_MUSIC_DIR");
    WindowManagerAtoms::create();

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        testing::InitGoogleTest (&argc, argv);
        result = RUN_ALL_TESTS();
    }
    WindowManagerAtoms::release();
    std::string cleanup = "rm -rf '" + home + "'";
    (void)std::system (cleanup.c_str());
    return result;
}
