/*
 * Writes the synthetic test phrase as a 24-bit WAV, at --rate when given, otherwise at
 * defaultPhraseRate.
 */
#include "AudioFiles.h"
#include "CliSupport.h"
#include "CommandFunctions.h"
#include "TestPhrase.h"

namespace OstrelCli
{
int runGeneratePhrase (const juce::StringArray& rawArgs)
{
    const Arguments args (rawArgs, {"rate"});
    args.requirePositional (1);

    const double rate = sampleRateOption (args, defaultPhraseRate);
    writeWav24 (fileArgument (args.positionalAt (0)), generateTestPhrase (rate), rate);
    return exitOk;
}
} // namespace OstrelCli
