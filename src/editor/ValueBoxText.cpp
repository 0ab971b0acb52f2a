#include "ValueBoxText.h"

#include <array>
#include <cmath>

namespace
{
// The units the editor's value boxes stand for. A unit is only accepted, never
// converted: "1.5 s" in a millisecond box is refused rather than read as 1.5 ms.
bool isAcceptedUnit (const juce::String& unit)
{
    static const std::array<const char*, 4> units{"ms", "dB", "%", "Hz"};
    for (auto* accepted : units)
        if (unit.equalsIgnoreCase (accepted))
            return true;
    return false;
}
} // namespace

std::optional<double> parseTypedNumber (const juce::String& text)
{
    const auto trimmed = text.trim();
    auto p = trimmed.getCharPointer();

    bool negative = false;
    const auto sign = *p;
    if (sign == '+' || sign == '-' || sign == 0x2212) // U+2212, the typographic minus
    {
        negative = sign != '+';
        ++p;
    }

    // Digits with at most one decimal separator, '.' or ','; a comma is never read as
    // a thousands separator. The number is rebuilt with a '.' so the conversion below
    // does not depend on the locale.
    juce::String number;
    bool hasDigit = false;
    bool separatorSeen = false;
    for (;; ++p)
    {
        const auto c = *p;
        if (c >= '0' && c <= '9')
        {
            hasDigit = true;
            number += (juce::juce_wchar)c;
        }
        else if ((c == '.' || c == ',') && !separatorSeen)
        {
            separatorSeen = true;
            number += '.';
        }
        else
        {
            break;
        }
    }
    if (!hasDigit)
        return std::nullopt;

    const auto unit = juce::String (p).trimStart();
    if (unit.isNotEmpty() && !isAcceptedUnit (unit))
        return std::nullopt;

    const double magnitude = number.getDoubleValue();
    if (!std::isfinite (magnitude))
        return std::nullopt;
    return negative ? -magnitude : magnitude;
}

void useTypedNumberEntry (juce::Slider& slider, ValueTextParser parser)
{
    slider.valueFromTextFunction = [&slider, parse = std::move (parser)] (const juce::String& text)
    {
        const auto value = parse != nullptr ? parse (text) : std::nullopt;
        return value.has_value() ? *value : slider.getValue();
    };
}
