#include "XmlReading.h"

namespace XmlReading
{
namespace
{
constexpr juce::uint32 hostXmlMagic = 0x21324356; // "VC2!", the framework's binary XML frame
constexpr int hostHeaderBytes = 8;

// JUCE 7's parser loops forever on a processing instruction followed by text inside an
// element. Nothing this product writes holds one beyond the leading XML declaration.
bool hasProcessingInstructionAfterDeclaration (const juce::String& text)
{
    const auto trimmed = text.trimStart();
    int searchFrom = 0;
    if (trimmed.startsWith ("<?"))
    {
        const int declarationEnd = trimmed.indexOf ("?>");
        if (declarationEnd < 0)
            return false; // an unterminated declaration ends the parse on its own
        searchFrom = declarationEnd + 2;
    }
    return trimmed.indexOf (searchFrom, "<?") >= 0;
}
} // namespace

std::unique_ptr<juce::XmlElement> parseText (const void* data, size_t sizeInBytes)
{
    if (data == nullptr || sizeInBytes == 0 || sizeInBytes > (size_t)std::numeric_limits<int>::max())
        return nullptr;

    const auto* bytes = static_cast<const unsigned char*> (data);
    const bool utf16 = sizeInBytes >= 2 &&
                       ((bytes[0] == 0xfe && bytes[1] == 0xff) || (bytes[0] == 0xff && bytes[1] == 0xfe));

    // UTF-16 text is converted by the framework into well-formed characters; UTF-8 is
    // taken as it is, so it must be well-formed first.
    if (!utf16 && !juce::CharPointer_UTF8::isValidString (static_cast<const char*> (data), (int)sizeInBytes))
        return nullptr;

    // Same decoding as the framework's file reading (byte-order marks honoured).
    const auto text = juce::String::createStringFromData (data, (int)sizeInBytes);
    if (hasProcessingInstructionAfterDeclaration (text))
        return nullptr;
    return juce::parseXML (text);
}

std::unique_ptr<juce::XmlElement> parseFile (const juce::File& file)
{
    juce::MemoryBlock contents;
    if (!file.existsAsFile() || !file.loadFileAsData (contents))
        return nullptr;
    return parseText (contents.getData(), contents.getSize());
}

std::unique_ptr<juce::XmlElement> parseHostBinary (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= hostHeaderBytes ||
        juce::ByteOrder::littleEndianInt (data) != hostXmlMagic)
        return nullptr;

    const auto declaredLength = (int)juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
    if (declaredLength <= 0)
        return nullptr;

    return parseText (juce::addBytesToPointer (data, hostHeaderBytes),
                      (size_t)juce::jmin (sizeInBytes - hostHeaderBytes, declaredLength));
}
} // namespace XmlReading
