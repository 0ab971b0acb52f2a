#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// Shared vocabulary of the command-line tool: exit codes, the failure type every
// command reports through, and a small argument reader.
namespace OstrelCli
{
// Documented in --help; tests and scripts rely on them.
enum ExitCode
{
    exitOk = 0,
    exitUsage = 2,
    exitInput = 3,
    exitPluginLoad = 4,
    exitProgramOrState = 5,
    exitOutput = 6,
    exitProcessing = 7
};

// Thrown by commands and turned into one line on standard error and the exit code
// by main. Nothing is written to the destination once a command fails.
struct Failure
{
    ExitCode code;
    juce::String message;
};

[[noreturn]] inline void fail (ExitCode code, const juce::String& message)
{
    throw Failure{code, message};
}

// Positional arguments, "--name value" options and "--name" switches of one
// subcommand; a name the command did not declare is a usage error.
class Arguments
{
  public:
    Arguments (const juce::StringArray& args, const juce::StringArray& knownOptions,
               const juce::StringArray& knownSwitches = {});

    int numPositional() const { return positional.size(); }
    bool isSet (const juce::String& switchName) const { return switches.contains (switchName); }
    juce::String positionalAt (int index) const { return positional[index]; }
    bool has (const juce::String& option) const { return options.containsKey (option); }
    std::optional<juce::String> text (const juce::String& option) const;
    // Whole decimal numbers only ("12", "-3"); anything else is a usage error.
    std::optional<int> integer (const juce::String& option) const;
    std::optional<double> number (const juce::String& option) const;

    // Usage error unless the count of positional arguments is exactly `expected`.
    void requirePositional (int expected) const;

  private:
    juce::StringArray positional;
    juce::StringPairArray options;
    juce::StringArray switches;
};

// An argument naming a file, resolved against the working directory.
juce::File fileArgument (const juce::String& path);
} // namespace OstrelCli
