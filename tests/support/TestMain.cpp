#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>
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

int main (int argc, char** argv)
{
    const auto home = makeTemporaryHome();
    setenv ("HOME", home.c_str(), 1);
    unsetenv ("XDG_CONFIG_HOME");
    unsetenv ("XDG_MUSIC_DIR");

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        testing::InitGoogleTest (&argc, argv);
        result = RUN_ALL_TESTS();
    }
    std::string cleanup = "rm -rf '" + home + "'";
    (void)std::system (cleanup.c_str());
    return result;
}
