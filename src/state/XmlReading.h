#pragma once

#include <juce_core/juce_core.h>

// XML from outside the plug-in (host projects, preset files). JUCE 7's parser can read
// past the end of its text when that text holds malformed UTF-8, and never returns from
// a processing instruction followed by text inside an element, so both are refused
// before parsing; anything refused reads as no XML at all.
namespace XmlReading
{
std::unique_ptr<juce::XmlElement> parseText (const void* data, size_t sizeInBytes);
std::unique_ptr<juce::XmlElement> parseFile (const juce::File& file);
// The host-state framing of AudioProcessor::copyXmlToBinary, read back safely.
std::unique_ptr<juce::XmlElement> parseHostBinary (const void* data, int sizeInBytes);
} // namespace XmlReading
