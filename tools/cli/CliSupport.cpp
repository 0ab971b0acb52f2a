/*
 * Splits one subcommand's arguments into positional arguments, valued options and switches, then
 * converts option text to numbers, raising exitUsage for anything malformed. The constructor walks
 * the list once; text, integer and number read the options map afterwards, and requirePositional
 * checks the positional count.
 */
#include "CliSupport.h"

namespace OstrelCli
{
Arguments::Arguments (const juce::StringArray& args, const juce::StringArray& knownOptions,
                      const juce::StringArray& knownSwitches)
{
    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];

        // Switches are tested first, so a declared switch never consumes the following argument. A
        // repeated switch is kept once.
        if (arg.startsWith ("--") && knownSwitches.contains (arg.substring (2)))
        {
            switches.addIfNotAlreadyThere (arg.substring (2));
            continue;
        }

        if (arg.startsWith ("--"))
        {
            const auto name = arg.substring (2);
            if (!knownOptions.contains (name))
                fail (exitUsage, "unknown option " + arg);
            if (i + 1 >= args.size())
                fail (exitUsage, "option " + arg + " needs a value");
            if (options.containsKey (name))
                fail (exitUsage, "option " + arg + " given twice");
            // ++i consumes the value, whatever it looks like. For example, "--rate --block" stores
            // "--block" as the value of rate.
            options.set (name, args[++i]);
            continue;
        }

        // Anything not starting with "--" is positional, including "-3" or "-h".
        positional.add (arg);
    }
}

std::optional<juce::String> Arguments::text (const juce::String& option) const
{
    if (!has (option))
        return std::nullopt;
    return options[option];
}

std::optional<int> Arguments::integer (const juce::String& option) const
{
    const auto value = text (option);
    if (!value)
        return std::nullopt;

    // One leading minus is allowed. At most 9 digits means the largest accepted value, 999999999,
    // still fits an int.
    const auto digits = value->startsWithChar ('-') ? value->substring (1) : *value;
    if (digits.isEmpty() || !digits.containsOnly ("0123456789") || digits.length() > 9)
        fail (exitUsage, "--" + option + " needs a whole number, not \"" + *value + "\"");
    return value->getIntValue();
}

std::optional<double> Arguments::number (const juce::String& option) const
{
    const auto value = text (option);
    if (!value)
        return std::nullopt;

    const auto trimmed = value->trim();
    // Only digits and a single dot are accepted, with no sign or exponent, so negative numbers are
    // usage errors. "5." and ".5" pass.
    if (trimmed.isEmpty() || !trimmed.containsOnly ("0123456789.") ||
        trimmed.indexOfChar ('.') != trimmed.lastIndexOfChar ('.'))
        fail (exitUsage, "--" + option + " needs a positive number, not \"" + *value + "\"");
    return trimmed.getDoubleValue();
}

void Arguments::requirePositional (int expected) const
{
    if (positional.size() < expected)
        fail (exitUsage, "missing arguments (see --help)");
    // positional[expected] is the first surplus argument, named in the message.
    if (positional.size() > expected)
        fail (exitUsage, "unexpected argument \"" + positional[expected] + "\" (see --help)");
}

juce::File fileArgument (const juce::String& path)
{
    // A relative path is taken from the working directory; an absolute path is used as given.
    return juce::File::getCurrentWorkingDirectory().getChildFile (path);
}
} // namespace OstrelCli
