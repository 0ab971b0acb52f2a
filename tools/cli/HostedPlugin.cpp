/*
 * Loads a VST3 bundle the way a host does and drives it from a command-line process. Construction
 * finds and instantiates the plug-in, prepare fixes a stereo layout and rate, and chooseSound
 * applies a program, a state and a preset in that order. The plug-in's own state is carried inside
 * the VST3 host framing: readState unwraps the base64 IComponent part, and writeState wraps new
 * XML into the instance's current framing. Program and parameter changes finish later on the
 * message thread, so selectProgram and setParameter pump the dispatch loop and poll readState
 * until the change shows.
 */
#include "HostedPlugin.h"

#include "CliSupport.h"

namespace OstrelCli
{
namespace
{
// The VST3 host wraps each part's state in an XML element holding base64 text; the
// plug-in's own state is the "IComponent" part.
const juce::String vst3StateTag = "VST3PluginState";
const juce::String componentStateTag = "IComponent";

// A program load is one message-thread callback inside the plug-in; two equal reads
// this far apart mean it has finished.
constexpr int programPollMs = 15;
// Both polling loops, in selectProgram and setParameter, give up after this many milliseconds.
constexpr int programTimeoutMs = 10000;

// A value read back from the state within this of the one set has arrived.
constexpr double parameterTolerance = 1.0e-3;

std::unique_ptr<juce::XmlElement> hostFramedState (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock block;
    plugin.getStateInformation (block);
    // The result is null when the block is not JUCE binary XML; each caller checks for that.
    return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int)block.getSize());
}
} // namespace

HostedPlugin::HostedPlugin (const juce::File& bundle, double sampleRate, int blockSize)
{
    if (!bundle.exists())
        fail (exitPluginLoad, "plug-in bundle not found: " + bundle.getFullPathName());

    // formats takes ownership of the format object; the raw pointer is kept only to scan the
    // bundle.
    auto* vst3 = new juce::VST3PluginFormat();
    formats.addFormat (vst3);

    juce::OwnedArray<juce::PluginDescription> found;
    if (vst3->fileMightContainThisPluginType (bundle.getFullPathName()))
        vst3->findAllTypesForFile (found, bundle.getFullPathName());

    if (found.isEmpty())
        fail (exitPluginLoad, "no VST3 plug-in could be loaded from " + bundle.getFullPathName());

    // If the bundle holds several plug-in types, the first one found is used.
    pluginDescription = *found.getFirst();

    juce::String error;
    plugin = formats.createPluginInstance (pluginDescription, sampleRate, blockSize, error);
    if (plugin == nullptr)
        fail (exitPluginLoad, "the plug-in in " + bundle.getFullPathName() + " did not start: " + error);
}

HostedPlugin::~HostedPlugin()
{
    if (plugin != nullptr)
        plugin->releaseResources();
    plugin.reset();
}

void HostedPlugin::prepare (double sampleRate, int blockSize)
{
    // Resources are released first, so the layout and rate below are set on an instance that is
    // not running. This also makes prepare safe to call more than once.
    plugin->releaseResources();

    juce::AudioProcessor::BusesLayout stereo;
    stereo.inputBuses.add (juce::AudioChannelSet::stereo());
    stereo.outputBuses.add (juce::AudioChannelSet::stereo());
    if (!plugin->setBusesLayout (stereo))
        fail (exitPluginLoad, "the plug-in refused a stereo input and output");

    // The rate and block size are recorded before prepareToPlay, so the plug-in sees consistent
    // details while preparing.
    plugin->setRateAndBufferSizeDetails (sampleRate, blockSize);
    plugin->prepareToPlay (sampleRate, blockSize);
}

void HostedPlugin::selectProgram (int program)
{
    const int numPrograms = plugin->getNumPrograms();
    if (program < 0 || program >= numPrograms)
        fail (exitProgramOrState, "unknown program " + juce::String (program) +
                                      ": the plug-in has programs 0 to " + juce::String (numPrograms - 1));

    plugin->setCurrentProgram (program);

    // The host's own answer (getCurrentProgram) changes at once; the plug-in loads
    // the program later on its message thread. Its state names the program once it
    // has, and stops changing when the load is complete.
    juce::String previous;
    // The deadline uses the 32-bit millisecond counter, the same clock as the loop test.
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32)programTimeoutMs;

    while (juce::Time::getMillisecondCounter() < deadline)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (programPollMs);

        const auto state = readState();
        const auto text = state->toString();
        // Both the program index and an unchanged state text are required. A load therefore takes
        // at least two polls after the program first appears, i.e. at least about 30 ms.
        if (selectedProgramOf (*state) == program && text == previous)
            return;
        previous = text;
    }

    fail (exitProgramOrState, "the plug-in did not apply program " + juce::String (program) + " within " +
                                  juce::String (programTimeoutMs / 1000) + " s");
}
void HostedPlugin::setParameter (const juce::String& name, const juce::String& stateId, double plainValue)
{
    juce::AudioProcessorParameter* parameter = nullptr;
    // Names are compared in full up to 1024 characters. If two parameters share a name, the last
    // one wins.
    for (auto* candidate : plugin->getParameters())
        if (candidate->getName (1024) == name)
            parameter = candidate;
    if (parameter == nullptr)
        fail (exitProgramOrState, "the plug-in has no parameter \"" + name + "\"");

    parameter->beginChangeGesture();
    // The plain value is converted to the normalised range by the parameter's own text parser, fed
    // a two-decimal string; for example, 1.5 is sent as "1.50".
    parameter->setValueNotifyingHost (parameter->getValueForText (juce::String (plainValue, 2)));
    parameter->endChangeGesture();

    // The change has arrived when the PARAM child whose id attribute is stateId holds a value
    // within 0.001 of the one set. A missing PARAM counts as not yet arrived.
    const auto arrived = [&]
    {
        const auto state = readState();
        for (const auto* param : state->getChildWithTagNameIterator ("PARAM"))
            if (param->getStringAttribute ("id") == stateId)
                return std::abs (param->getDoubleAttribute ("value") - plainValue) < parameterTolerance;
        return false;
    };
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32)programTimeoutMs;
    // The check runs before the first pump, so a value already in place returns without waiting.
    while (!arrived())
    {
        if (juce::Time::getMillisecondCounter() >= deadline)
            fail (exitProgramOrState, "the plug-in did not take " + name + " " +
                                          juce::String (plainValue, 2) + " within " +
                                          juce::String (programTimeoutMs / 1000) + " s");
        juce::MessageManager::getInstance()->runDispatchLoopUntil (programPollMs);
    }
}

std::unique_ptr<juce::XmlElement> HostedPlugin::readState()
{
    const auto framed = hostFramedState (*plugin);
    // A missing framing or a missing IComponent part both end in the same failure below.
    const auto* component = framed != nullptr ? framed->getChildByName (componentStateTag) : nullptr;

    juce::MemoryBlock pluginData;
    if (component == nullptr || !pluginData.fromBase64Encoding (component->getAllSubText()))
        fail (exitProgramOrState, "the plug-in gave no state");

    // The plug-in's own data is itself JUCE binary-framed XML, which is why there are two layers
    // of getXmlFromBinary.
    auto state = juce::AudioProcessor::getXmlFromBinary (pluginData.getData(), (int)pluginData.getSize());
    if (state == nullptr)
        fail (exitProgramOrState, "the plug-in's state is not XML in JUCE's binary framing");
    return state;
}

void HostedPlugin::chooseSound (std::optional<int> program, const juce::XmlElement* state,
                                const juce::XmlElement* preset)
{
    // The order matters because later steps override earlier ones: a preset is applied on top of
    // the program or state, as the render help describes.
    if (program)
        selectProgram (*program);
    if (state != nullptr)
        writeState (*state);
    if (preset != nullptr)
        writeState (*preset);
}

void HostedPlugin::writeState (const juce::XmlElement& pluginState)
{
    juce::MemoryBlock pluginData;
    juce::AudioProcessor::copyXmlToBinary (pluginState, pluginData);

    // Start from the instance's own framing so the controller part stays as it is.
    auto framed = hostFramedState (*plugin);
    // If the instance gives no usable framing, a bare one is built that holds only the component
    // part.
    if (framed == nullptr || !framed->hasTagName (vst3StateTag))
        framed = std::make_unique<juce::XmlElement> (vst3StateTag);

    // Only the component part is replaced; any controller part in the framing is kept.
    if (auto* old = framed->getChildByName (componentStateTag))
        framed->removeChildElement (old, true);
    framed->createNewChildElement (componentStateTag)->addTextElement (pluginData.toBase64Encoding());

    juce::MemoryBlock hostData;
    juce::AudioProcessor::copyXmlToBinary (*framed, hostData);
    plugin->setStateInformation (hostData.getData(), (int)hostData.getSize());

    // Let the host's parameter cache catch up with the values the state set.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (programPollMs);
}

int selectedProgramOf (const juce::XmlElement& pluginState)
{
    // An absent attribute gives -1, which never matches a program that selectProgram accepts,
    // because that function rejects negative indices.
    return pluginState.hasAttribute ("selectedPresetIndex")
               ? pluginState.getIntAttribute ("selectedPresetIndex")
               : -1;
}
} // namespace OstrelCli
