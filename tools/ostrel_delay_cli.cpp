// ostrel-delay: the command-line host of the built plug-in. Every subcommand lives in
// tools/cli; see Commands.cpp for the list and `ostrel-delay --help` for usage.

#include "cli/Commands.h"

#include <juce_events/juce_events.h>

int main (int argc, char* argv[])
{
    // Message manager for the hosted plug-in's calls and the waits on its programs.
    juce::ScopedJuceInitialiser_GUI juceRuntime;

    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    return OstrelCli::runCommandLine (args);
}
