/*
 * Builds the factory bank's lookup tables and the display name shown for each slot. The preset and
 * topology tables are each built on first call into a function-local static and then returned by
 * reference. Topology text is cut at semicolons into records. Each record is split into tokens,
 * checked for seven numbers and written into one line of one slot. Then each slot's groups are
 * widened from their head lines, and any record that fails a check is dropped silently.
 */
#include "OstrelDelayPresets.h"

#include "FactoryPresetTable.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace OstrelDelayPresets
{
namespace
{
constexpr int fieldsPerRecord = 7;

bool isSeparator (char c)
{
    return c == ',' || c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// One whole token as a decimal integer; anything else (a fraction, trailing letters,
// overflow) makes the record malformed.
bool parseInteger (const std::string& token, long& value)
{
    // errno is reset first because strtol only sets it on overflow, so a stale value left by an
    // earlier call would reject a good token.
    errno = 0;
    char* end = nullptr;
    value = std::strtol (token.c_str(), &end, 10);
    // The whole token must be consumed: "12" passes, while "12x" or "1.5" stops early and fails.
    return end != token.c_str() && *end == 0 && errno == 0;
}

bool parseFraction (const std::string& token, float& value)
{
    errno = 0;
    char* end = nullptr;
    const double parsed = std::strtod (token.c_str(), &end);
    // isfinite rejects "inf" and "nan", which strtod otherwise accepts as whole tokens.
    if (end == token.c_str() || *end != 0 || errno != 0 || !std::isfinite (parsed))
        return false;
    value = (float)parsed;
    return true;
}

// Reads one record (the text between two semicolons). Empty records are ignored and
// records without exactly seven numbers are skipped, like out-of-range ones.
void applyRecord (const std::string& record, std::array<OstrelDelayTopology, numSlots>& topologies)
{
    std::vector<std::string> tokens;
    std::string token;
    for (const char c : record)
    {
        if (isSeparator (c))
        {
            if (!token.empty())
                tokens.push_back (token);
            token.clear();
        }
        else
        {
            token += c;
        }
    }
    if (!token.empty())
        tokens.push_back (token);

    // Runs of commas and whitespace count as one separator, so "3, 1 0 -1 -1 -1 0.25" gives seven
    // tokens, while an empty record gives none and stops here.
    if (tokens.size() != (size_t)fieldsPerRecord)
        return;

    long numbers[6] = {};
    for (int i = 0; i < 6; ++i)
        if (!parseInteger (tokens[(size_t)i], numbers[i]))
            return;

    float syncPhase = 0.0f;
    if (!parseFraction (tokens[6], syncPhase))
        return;

    const long slot = numbers[0];
    const long line = numbers[1];
    // Only slot and line are range-checked; the other four integers are narrowed to int32_t as
    // they stand.
    if (slot < 0 || slot >= numSlots || line < 0 || line >= numLines)
        return;

    auto& entry = topologies[(size_t)slot].lines[(size_t)line];
    entry.input = (int32_t)numbers[2];
    entry.groupStart = (int32_t)numbers[3];
    entry.groupEnd = (int32_t)numbers[4];
    entry.sync = (int32_t)numbers[5];
    entry.syncPhase = syncPhase;
}

// A group may be listed on its head only; every line of the range then joins it.
void completeGroups (OstrelDelayTopology& topology)
{
    for (int line = 0; line < numLines; ++line)
    {
        const auto start = topology.lines[(size_t)line].groupStart;
        const auto end = topology.lines[(size_t)line].groupEnd;

        if (start >= 0 && start < end && end < numLines)
        {
            for (int member = start; member <= end; ++member)
            {
                topology.lines[(size_t)member].groupStart = start;
                topology.lines[(size_t)member].groupEnd = end;
            }
        }
    }
}
} // namespace

OstrelDelayPreset emptyPreset (const juce::String& name)
{
    OstrelDelayPreset preset;
    preset.name = name;
    preset.inputGain = 0.0f;
    preset.mix = 100.0f;
    preset.outputGain = 0.0f;
    preset.timeScale = 100.0f;
    preset.feedbackScale = 100.0f;
    preset.modDepthScale = 100.0f;
    preset.stereoWidth = 100.0f;
    preset.effectLevel = 100.0f;
    preset.directLevel = 100.0f;
    preset.directPan = 0.0f;

    for (auto& line : preset.lines)
        line = PresetLine{}; // all off, at the bottom of every range

    return preset;
}

std::array<OstrelDelayTopology, numSlots> parseTopologyRecords (const char* text)
{
    std::array<OstrelDelayTopology, numSlots> topologies{};

    if (text != nullptr)
    {
        std::string record;
        for (const char* p = text;; ++p)
        {
            // The terminating zero also closes the last record, so text without a trailing
            // semicolon still applies it.
            if (*p == ';' || *p == 0)
            {
                applyRecord (record, topologies);
                record.clear();
                if (*p == 0)
                    break;
            }
            else
            {
                record += *p;
            }
        }
    }

    // Groups are completed only after every record is read, so a head may follow its members in
    // the text.
    for (auto& topology : topologies)
        completeGroups (topology);

    return topologies;
}

const std::array<OstrelDelayPreset, numSlots>& presets()
{
    static const auto table = OstrelDelayFactoryData::makeFactoryPresets();
    return table;
}

const std::array<OstrelDelayTopology, numSlots>& presetTopologies()
{
    static const auto table = parseTopologyRecords (OstrelDelayFactoryData::topologyRecordText);
    return table;
}

juce::String slotNumberText (int slot)
{
    // Slot 7 becomes "007"; paddedLeft only adds zeros, never truncates.
    return juce::String (slot).paddedLeft ('0', 3);
}

juce::String factoryDisplayName (int slot)
{
    if (slot < 0 || slot >= numSlots)
        return {};

    auto name = presets()[(size_t)slot].name.trim();
    const auto prefix = slotNumberText (slot);

    // Byte comparison over the prefix, then the whitespace after it goes too.
    if (name.toStdString().compare (0, (size_t)prefix.getNumBytesAsUTF8(), prefix.toStdString()) == 0)
        name = name.substring (prefix.length()).trimStart();

    // A name that was empty or only the slot prefix falls back to "Init".
    return name.isNotEmpty() ? name : juce::String ("Init");
}
} // namespace OstrelDelayPresets
