// Hosts may switch the process's C locale to the user's one, which writes numbers
// with a decimal comma in many countries: the state a host stores and the preset files
// must keep "." decimals, or they would read back wrong on another machine.

#include "presets/OstrelDelayUserPresets.h"
#include "support/ProcessorHelpers.h"
#include "support/TestHome.h"

#include <gtest/gtest.h>

#include <atomic>
#include <clocale>
#include <string>
#include <thread>

namespace
{
using namespace TestHelpers;

// Switches the whole process to a comma-decimal locale for one test and back.
class CommaDecimalLocale
{
  public:
    CommaDecimalLocale()
    {
        if (const char* current = std::setlocale (LC_ALL, nullptr))
            previous = current;
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR.utf8", "fr_FR",
                                 "nl_NL.UTF-8", "ru_RU.UTF-8"})
        {
            if (std::setlocale (LC_ALL, name) != nullptr &&
                std::string (std::localeconv()->decimal_point) == ",")
            {
                active = name;
                return;
            }
        }
        std::setlocale (LC_ALL, previous.c_str());
    }

    ~CommaDecimalLocale() { std::setlocale (LC_ALL, previous.c_str()); }

    std::string active; // empty when no comma-decimal locale is installed

  private:
    std::string previous{"C"};
};

// Numbers in attribute values that a comma-decimal locale would have written: a digit,
// a comma and a digit. Lists of integers ("1,2") would match too; none are written.
bool hasCommaDecimal (const juce::XmlElement& xml)
{
    for (int i = 0; i < xml.getNumAttributes(); ++i)
    {
        const auto value = xml.getAttributeValue (i);
        for (int c = 1; c + 1 < value.length(); ++c)
            if (value[c] == ',' && juce::CharacterFunctions::isDigit (value[c - 1]) &&
                juce::CharacterFunctions::isDigit (value[c + 1]))
            {
                ADD_FAILURE() << xml.getTagName() << " " << xml.getAttributeName (i) << "=\"" << value
                              << "\"";
                return true;
            }
    }
    for (auto* child : xml.getChildIterator())
        if (hasCommaDecimal (*child))
            return true;
    return false;
}

bool hasDotDecimal (const juce::String& text)
{
    for (int c = 1; c + 1 < text.length(); ++c)
        if (text[c] == '.' && juce::CharacterFunctions::isDigit (text[c - 1]) &&
            juce::CharacterFunctions::isDigit (text[c + 1]))
            return true;
    return false;
}

TEST (Locale, StateAndPresetFilesKeepDotDecimalsUnderACommaLocale)
{
    TestHome::freshPresetFolder();
    OstrelDelayAudioProcessor processor;
    processor.prepareToPlay (48000.0, 256);
    // Values with fractions, so the written state has decimals to get wrong.
    setParameter (processor, "mix", 37.3f);
    setParameter (processor, "outputGain", -3.57f);
    const float mix = getParameter (processor, "mix");
    const float outputGain = getParameter (processor, "outputGain");

    CommaDecimalLocale locale;
    if (locale.active.empty())
        GTEST_SKIP() << "no comma-decimal locale is installed (Debian: locales, then localedef -i de_DE -f "
                        "UTF-8 de_DE.UTF-8)";

    // Processing runs on its own thread meanwhile, as in a host.
    std::atomic<bool> running{true};
    std::thread audio (
        [&]
        {
            auto input = noise (2, 256);
            juce::MidiBuffer midi;
            while (running.load())
            {
                auto block = input;
                processor.processBlock (block, midi);
            }
        });

    juce::MemoryBlock stateData;
    processor.getStateInformation (stateData);
    const auto stateXml =
        juce::AudioProcessor::getXmlFromBinary (stateData.getData(), (int)stateData.getSize());

    auto form = processor.createCompleteState (false);
    form.setProperty ("selectedPresetIndex", 12, nullptr);
    const bool saved = OstrelDelayUserPresets::savePresetToSlot (12, "Comma Locale", form);

    running.store (false);
    audio.join();

    ASSERT_NE (stateXml, nullptr);
    EXPECT_FALSE (hasCommaDecimal (*stateXml)) << "in " << locale.active;
    EXPECT_TRUE (hasDotDecimal (stateXml->toString()));

    ASSERT_TRUE (saved);
    const auto file = OstrelDelayUserPresets::getPresetFile (12);
    ASSERT_TRUE (file.existsAsFile());
    const auto fileXml = juce::parseXML (file);
    ASSERT_NE (fileXml, nullptr);
    EXPECT_FALSE (hasCommaDecimal (*fileXml)) << "in " << locale.active;
    EXPECT_TRUE (hasDotDecimal (file.loadFileAsString()));

    // And the state reads back to the same values while the locale is still active.
    OstrelDelayAudioProcessor restored;
    restored.setStateInformation (stateData.getData(), (int)stateData.getSize());
    EXPECT_NEAR (getParameter (restored, "mix"), mix, 1.0e-4f);
    EXPECT_NEAR (getParameter (restored, "outputGain"), outputGain, 1.0e-4f);
}
} // namespace
