/*
 * Draws the plug-in's editor to a PNG without hosting the bundle. It builds the processor
 * in-process and loads one preset slot into it. The editor is then rendered with the size, line
 * and switches from the command line. All options and the target's folder are checked before the
 * processor is built. The image is encoded in memory and written through a temporary file.
 */
#include "CliSupport.h"
#include "CommandFunctions.h"

#include "editor/EditorSnapshot.h"
#include "plugin/PluginProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace OstrelCli
{
namespace
{
// An absent option reads as off; any text other than "on" or "off" fails with exitUsage.
bool switchOption (const Arguments& args, const juce::String& name)
{
    const auto value = args.text (name);
    if (!value.has_value())
        return false;
    if (*value == "on")
        return true;
    if (*value == "off")
        return false;
    fail (exitUsage, "--" + name + " takes on or off");
}
} // namespace

// The editor is built in-process from the plug-in's own code (a hosted VST3 keeps its
// editor in its own window), so anyone can look at it without a DAW or a display.
int runSnapshot (const juce::StringArray& rawArgs)
{
    const Arguments args (rawArgs, {"size", "program", "line", "more", "direct-midi"});
    args.requirePositional (1);

    int width = 1120, height = 720;
    if (const auto size = args.text ("size"))
    {
        // Exactly two all-digit parts around an "x": "1120x720" passes, while "1120x", "-5x3" and
        // "1120x720x2" fail.
        const auto parts = juce::StringArray::fromTokens (*size, "x", {});
        if (parts.size() != 2 || !parts[0].containsOnly ("0123456789") ||
            !parts[1].containsOnly ("0123456789") || parts[0].isEmpty() || parts[1].isEmpty())
            fail (exitUsage, "--size takes WIDTHxHEIGHT, e.g. 1120x720");
        width = parts[0].getIntValue();
        height = parts[1].getIntValue();
    }

    const int program = args.integer ("program").value_or (0);
    // The program is a 0-based slot, checked against numSlots.
    if (program < 0 || program >= OstrelDelayAudioProcessor::numSlots)
        fail (exitProgramOrState, "unknown program " + juce::String (program) + " (0-127)");
    const int line = args.integer ("line").value_or (1);
    if (line < 1 || line > 8)
        fail (exitUsage, "--line takes a line number 1-8");

    EditorSnapshotOptions options;
    options.width = width;
    options.height = height;
    options.selectedLine = line - 1;
    options.showMore = switchOption (args, "more");
    options.showDirectMidi = switchOption (args, "direct-midi");

    const auto target = fileArgument (args.positionalAt (0));
    // Only the parent folder must exist; the target file itself may be new.
    if (!target.getParentDirectory().isDirectory())
        fail (exitOutput, "the folder of " + target.getFullPathName() + " does not exist");

    OstrelDelayAudioProcessor processor;
    if (!processor.loadPresetSlot (program))
        fail (exitProgramOrState, "program " + juce::String (program) + " could not be loaded");

    const auto image = renderEditorSnapshot (processor, options);

    juce::MemoryOutputStream png;
    // Encoding happens in memory first, so a failed encode leaves no file behind.
    if (!image.isValid() || !juce::PNGImageFormat().writeImageToStream (image, png))
        fail (exitOutput, "the editor picture could not be encoded");

    // The PNG goes into a temporary file and is then moved over the target, so an existing target
    // is only replaced once the whole image has been written.
    const juce::TemporaryFile temporary (target);
    if (!temporary.getFile().replaceWithData (png.getData(), png.getDataSize()) ||
        !temporary.overwriteTargetFileWithTemporary())
        fail (exitOutput, "cannot write " + target.getFullPathName());
    return exitOk;
}
} // namespace OstrelCli
