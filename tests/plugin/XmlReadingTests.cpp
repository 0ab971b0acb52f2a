/*
 * Tests XML reading. XmlReading::parseText must return null for malformed UTF-8, for empty input
 * and for a processing instruction that follows the opening of an element. Plain text, UTF-8 with
 * a byte-order mark and UTF-16 with a byte-order mark give the element named in each case. A
 * second test shows setStateInformation ignoring a frame with such a payload, while a frame
 * produced by getStateInformation still parses.
 */
#include "plugin/PluginProcessor.h"
#include "state/XmlReading.h"

#include <gtest/gtest.h>

namespace
{
// Builds raw bytes from a list, so cases can hold values that cannot appear as literal characters.
juce::MemoryBlock bytes (std::initializer_list<int> values)
{
    juce::MemoryBlock block;
    for (int v : values)
        block.append (&v, 1);
    return block;
}

juce::MemoryBlock text (const char* s)
{
    return juce::MemoryBlock (s, std::strlen (s));
}
} // namespace

TEST (XmlReading, MalformedUtf8NeverReachesTheParser)
{
    struct Case
    {
        const char* what;
        juce::MemoryBlock data;
        const char* expectedTag; // nullptr: rejected
    };
    juce::MemoryBlock utf16 = bytes ({0xff, 0xfe});
    // After the FF FE byte-order mark, each character is appended as one byte followed by a zero
    // byte, giving little-endian UTF-16.
    for (auto c : juce::String ("<UTF16/>"))
    {
        utf16.append (&c, 1);
        utf16.append ("\0", 1);
    }
    const Case cases[] = {
        {"plain", text ("<PARAMETERS a=\"1\"/>"), "PARAMETERS"},
        {"utf-8 with byte-order mark", bytes ({0xef, 0xbb, 0xbf, '<', 'B', 'O', 'M', '/', '>'}), "BOM"},
        {"utf-16 with byte-order mark", utf16, "UTF16"},
        {"accented name", text ("<A n=\"Caf\xc3\xa9\"/>"), "A"},
        {"a fuzzer's find: a lead byte cut off by the end", bytes ({0xbc, '1', 0xcc, 0x00, 0xcd}), nullptr},
        {"lead byte at the very end", bytes ({'<', 'A', ' ', 'n', '=', '"', 0xcd}), nullptr},
        {"stray continuation byte", text ("<A n=\"\x80\"/>"), nullptr},
        {"empty", juce::MemoryBlock(), nullptr},
        {"declaration then element", text ("<?xml version=\"1.0\"?>\n<A/>"), "A"},
        {"a fuzzer's find: an instruction followed by text in an element", text ("<A>t<?x?>more</A>"),
         nullptr},
        {"instruction before text, no declaration", text ("<A><?x?>more</A>"), nullptr},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto xml = XmlReading::parseText (c.data.getData(), c.data.getSize());
        // A null expectedTag means the input must be refused and nothing parsed.
        if (c.expectedTag == nullptr)
            EXPECT_EQ (xml, nullptr);
        else
        {
            ASSERT_NE (xml, nullptr);
            EXPECT_EQ (xml->getTagName(), c.expectedTag);
        }
    }
}

TEST (XmlReading, HostStateWithMalformedTextIsIgnored)
{
    OstrelDelayAudioProcessor p;
    const auto before = p.createCompleteState (true).toXmlString();

    juce::MemoryBlock framed;
    // The frame is a magic value and a length of 5, followed by the five payload bytes of the
    // first fuzzer case.
    const juce::uint32 magic = 0x21324356, length = 5;
    framed.append (&magic, 4);
    framed.append (&length, 4);
    framed.append ("\xbc"
                   "1\xcc\0\xcd",
                   5);
    p.setStateInformation (framed.getData(), (int)framed.getSize());
    // The state after the call must equal the state before it, as XML text, so nothing was partly
    // applied.
    EXPECT_EQ (p.createCompleteState (true).toXmlString(), before);

    // A good frame still restores.
    juce::MemoryBlock good;
    // A frame written by the processor itself parses, so the refusal comes from the payload and
    // not from the framing.
    p.getStateInformation (good);
    EXPECT_NE (XmlReading::parseHostBinary (good.getData(), (int)good.getSize()), nullptr);
}
