#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace OstrelCli
{
struct Command
{
    const char* name;
    const char* synopsis;    // arguments after the command name
    const char* description; // what it does, options and notes, several lines
    // Returns the exit code; reports failures by throwing Failure.
    int (*run) (const juce::StringArray& args);
};

// Every subcommand, in the order --help lists them. A new subcommand is one more
// entry here and one function in its own file.
const std::vector<Command>& allCommands();

// Parses the whole command line (without the program name), runs the command and
// prints failures; returns the process exit code.
int runCommandLine (const juce::StringArray& args);
} // namespace OstrelCli
