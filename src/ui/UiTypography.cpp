#include "ui/UiTypography.h"

#include "OstrelDelayFonts.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <map>
#include <mutex>

namespace UiTypography
{
namespace
{
constexpr auto interFamily = "Inter";

// Asks the platform directly rather than through the font cache: the cache consults the
// default look-and-feel, which may be one of ours and would come back here.
juce::Typeface::Ptr platformFallbackFace()
{
    auto face = juce::Font::getDefaultTypefaceForFont (juce::Font ("Arial", "Regular", 14.0f));

    // JUCE's Linux font list has no aliases: a missing family yields a face with no name
    // and no glyphs, which would leave the editor without text.
    if (face == nullptr || face->getName().isEmpty())
        face = juce::Font::getDefaultTypefaceForFont (
            juce::Font (juce::Font::getDefaultSansSerifFontName(), "Regular", 14.0f));

    return face;
}

bool isBoldStyle (const juce::Font& f)
{
    return f.getTypefaceStyle().containsWholeWordIgnoreCase ("Bold");
}

// The Regular face unless the style asks for bold, as the typeface lookup does.
Weight weightForStyle (const juce::Font& f)
{
    return isBoldStyle (f) ? Weight::semiBold : Weight::regular;
}
} // namespace

juce::Typeface::Ptr typefaceFromFontData (const void* data, size_t size)
{
    // JUCE 7's FreeType loader dereferences a face it failed to open, so a block that is
    // not a font file must never reach it.
    if (data == nullptr || size < 12)
        return nullptr;

    const auto tag = juce::ByteOrder::bigEndianInt (data);
    const auto isSfnt = tag == 0x00010000u || tag == juce::ByteOrder::bigEndianInt ("true") ||
                        tag == juce::ByteOrder::bigEndianInt ("OTTO");

    return isSfnt ? juce::Typeface::createSystemTypefaceFor (data, size) : nullptr;
}

Faces buildFaces (const std::array<juce::Typeface::Ptr, 3>& candidates, std::ostream& errorStream)
{
    const auto usable = [] (const juce::Typeface::Ptr& face)
    { return face != nullptr && face->getName() == interFamily; };

    if (std::all_of (candidates.begin(), candidates.end(), usable))
        return Faces{candidates, false};

    auto fallback = platformFallbackFace();
    errorStream << "Inter unavailable; UI fallback: "
                << (fallback != nullptr ? fallback->getName() : juce::String()).toStdString() << '\n';
    errorStream.flush();
    return Faces{{fallback, fallback, fallback}, true};
}

const Faces& faces()
{
    static const Faces set = []
    {
        using namespace OstrelDelayFonts;
        auto built = buildFaces ({typefaceFromFontData (InterRegular_ttf, (size_t)InterRegular_ttfSize),
                                  typefaceFromFontData (InterMedium_ttf, (size_t)InterMedium_ttfSize),
                                  typefaceFromFontData (InterSemiBold_ttf, (size_t)InterSemiBold_ttfSize)},
                                 std::cerr);

        // The faces cache their glyphs until exit. Loading one glyph now creates JUCE's
        // leak counters for glyphs and paths before this static is complete, so they are
        // destroyed after it and do not report the cached glyphs as leaks.
        for (const auto& face : built.byWeight)
            if (face != nullptr)
                face->getStringWidth ("0");

        return built;
    }();
    return set;
}

juce::Font font (float height, Weight weight)
{
    // Font (typeface) takes the family and style from the face and keeps the face itself,
    // so the text is never looked up by name among the installed fonts.
    const auto face = faces().get (weight);

    if (face == nullptr) // no platform font at all; JUCE's default font is all that is left
        return juce::Font (height);

    juce::Font f (face);
    f.setHeight (height);
    return f;
}

juce::Font options (float height, int weightSelector)
{
    return font (height, weightSelector >= 1 ? Weight::semiBold : Weight::regular);
}

juce::Font restyle (const juce::Font& original, Weight weight)
{
    auto f = font (original.getHeight(), weight);
    f.setHorizontalScale (original.getHorizontalScale());
    return f;
}

namespace
{
// A code point no font maps (the last private-use one of the last plane): the glyph a
// typeface draws for it is its empty box.
constexpr juce::juce_wchar unmappedCharacter = 0x10fffd;

bool alwaysCovered (juce::juce_wchar c)
{
    return c < 0x80 || juce::CharacterFunctions::isWhitespace (c) || c < 0x20 || (c >= 0x7f && c < 0xa0);
}

juce::Path outlineOf (juce::Typeface& face, juce::juce_wchar c)
{
    juce::Array<int> glyphs;
    juce::Array<float> offsets;
    face.getGlyphPositions (juce::String::charToString (c), glyphs, offsets);
    juce::Path outline;
    if (!glyphs.isEmpty())
        face.getOutlineForGlyph (glyphs.getFirst(), outline);
    return outline;
}

// Coverage answers and fallback choices, kept for the process. Any thread may draw
// text (snapshot tools do), so the caches are guarded.
struct FallbackCache
{
    // The embedded faces first, so the glyph bookkeeping they set up outlives this.
    FallbackCache() { faces(); }

    std::mutex lock;
    std::map<std::pair<juce::Typeface*, juce::juce_wchar>, bool> coverage;
    std::map<juce::Typeface*, juce::Path> emptyBoxes;
    std::map<std::pair<bool, juce::String>, juce::Typeface::Ptr> choices;
    juce::ReferenceCountedArray<juce::Typeface> keptFaces; // every face a key points at
};

FallbackCache& fallbackCache()
{
    static FallbackCache cache;
    return cache;
}

bool coversLocked (FallbackCache& cache, juce::Typeface& face, juce::juce_wchar c)
{
    if (alwaysCovered (c))
        return true;

    const auto key = std::make_pair (&face, c);
    if (const auto found = cache.coverage.find (key); found != cache.coverage.end())
        return found->second;

    auto box = cache.emptyBoxes.find (&face);
    if (box == cache.emptyBoxes.end())
    {
        cache.keptFaces.addIfNotAlreadyThere (&face);
        box = cache.emptyBoxes.emplace (&face, outlineOf (face, unmappedCharacter)).first;
    }

    const auto outline = outlineOf (face, c);
    // A face whose box is empty draws nothing for what it lacks: only ink counts then.
    const bool covered = box->second.isEmpty() ? !outline.isEmpty() : !(outline == box->second);
    cache.coverage.emplace (key, covered);
    return covered;
}

juce::String missingCharacters (FallbackCache& cache, juce::Typeface& face, const juce::String& text)
{
    juce::String missing;
    for (auto p = text.getCharPointer(); !p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (!missing.containsChar (c) && !coversLocked (cache, face, c))
            missing += c;
    }
    return missing;
}

// The family's upright style of the wanted weight, as the platform names it.
juce::String styleFor (const juce::String& family, bool bold)
{
    const auto styles = juce::Font::findAllTypefaceStyles (family);
    const juce::StringArray preferred =
        bold ? juce::StringArray{"Bold", "SemiBold", "Semibold", "Medium"}
             : juce::StringArray{"Regular", "Book", "Normal", "Roman", "Medium"};
    for (const auto& style : preferred)
        if (styles.contains (style, true))
            return style;
    return styles.isEmpty() ? juce::String ("Regular") : styles[0];
}

// The installed face that has the most of the missing characters; null when none has
// any. The platform's default sans-serif family is tried first, then every family.
juce::Typeface::Ptr chooseFallback (FallbackCache& cache, const juce::String& missing, bool bold)
{
    juce::StringArray families{juce::Font::getDefaultSansSerifFontName()};
    families.addArray (juce::Font::findAllTypefaceNames());
    families.removeDuplicates (false);

    juce::Typeface::Ptr best;
    int bestCount = 0;
    for (const auto& family : families)
    {
        // Asked of the platform directly: the font cache would consult the default
        // look-and-feel, which may be one of ours and map every family to Inter.
        auto face =
            juce::Font::getDefaultTypefaceForFont (juce::Font (family, styleFor (family, bold), 14.0f));
        if (face == nullptr || face->getName().isEmpty())
            continue;
        cache.keptFaces.addIfNotAlreadyThere (face.get());

        int count = 0;
        for (auto p = missing.getCharPointer(); !p.isEmpty();)
            if (coversLocked (cache, *face, p.getAndAdvance()))
                ++count;

        if (count > bestCount)
        {
            best = face;
            bestCount = count;
            if (count == missing.length())
                break;
        }
    }
    return best;
}
} // namespace

bool typefaceCovers (juce::Typeface& face, const juce::String& text)
{
    auto& cache = fallbackCache();
    const std::lock_guard<std::mutex> guard (cache.lock);
    return missingCharacters (cache, face, text).isEmpty();
}

juce::Font fontForText (const juce::Font& original, const juce::String& text)
{
    // Plain ASCII, the common case, never needs the lock.
    bool ascii = true;
    for (auto p = text.getCharPointer(); ascii && !p.isEmpty();)
        ascii = p.getAndAdvance() < 0x80;
    auto face = original.getTypefacePtr();
    if (ascii || face == nullptr)
        return original;

    auto& cache = fallbackCache();
    const std::lock_guard<std::mutex> guard (cache.lock);
    const auto missing = missingCharacters (cache, *face, text);
    if (missing.isEmpty())
        return original;

    const bool bold = face == faces().get (Weight::semiBold) || isBoldStyle (original);
    const auto key = std::make_pair (bold, missing);
    auto choice = cache.choices.find (key);
    if (choice == cache.choices.end())
        choice = cache.choices.emplace (key, chooseFallback (cache, missing, bold)).first;

    if (choice->second == nullptr)
        return original; // nothing installed has them: the boxes stay

    juce::Font fallback (choice->second);
    fallback.setHeight (original.getHeight());
    fallback.setHorizontalScale (original.getHorizontalScale());
    return fallback;
}

juce::TextLayout tooltipLayout (const juce::String& text, juce::Colour colour)
{
    juce::AttributedString s;
    s.setJustification (juce::Justification::centred);
    s.append (text, font (13.0f, Weight::regular), colour);

    juce::TextLayout layout;
    layout.createLayoutWithBalancedLineLengths (s, 400.0f);
    return layout;
}

//==============================================================================
juce::Typeface::Ptr LookAndFeel::getTypefaceForFont (const juce::Font& f)
{
    return faces().get (weightForStyle (f));
}

juce::Font LookAndFeel::getTextButtonFont (juce::TextButton& button, int buttonHeight)
{
    return restyle (LookAndFeel_V4::getTextButtonFont (button, buttonHeight), Weight::medium);
}

float LookAndFeel::toggleFontSize (int buttonHeight)
{
    return juce::jmin (15.0f, (float)buttonHeight * 0.75f);
}

void LookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button,
                                    bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const auto fontSize = toggleFontSize (button.getHeight());
    const auto tickWidth = fontSize * 1.1f;

    drawTickBox (g, button, 4.0f, ((float)button.getHeight() - tickWidth) * 0.5f, tickWidth, tickWidth,
                 button.getToggleState(), button.isEnabled(), shouldDrawButtonAsHighlighted,
                 shouldDrawButtonAsDown);

    g.setColour (button.findColour (juce::ToggleButton::textColourId));
    g.setFont (font (fontSize, Weight::regular));

    if (!button.isEnabled())
        g.setOpacity (0.5f);

    g.drawFittedText (
        button.getButtonText(),
        button.getLocalBounds().withTrimmedLeft (juce::roundToInt (tickWidth) + 10).withTrimmedRight (2),
        juce::Justification::centredLeft, 10);
}

void LookAndFeel::changeToggleButtonWidthToFitText (juce::ToggleButton& button)
{
    const auto fontSize = toggleFontSize (button.getHeight());
    const auto tickWidth = fontSize * 1.1f;
    const auto textWidth = font (fontSize, Weight::regular).getStringWidthFloat (button.getButtonText());

    button.setSize ((int)std::ceil (textWidth) + juce::roundToInt (tickWidth) + 14, button.getHeight());
}

juce::Font LookAndFeel::getAlertWindowTitleFont()
{
    return restyle (LookAndFeel_V4::getAlertWindowTitleFont(), Weight::semiBold);
}

juce::Font LookAndFeel::getAlertWindowMessageFont()
{
    return restyle (LookAndFeel_V4::getAlertWindowMessageFont(), Weight::regular);
}

juce::Font LookAndFeel::getAlertWindowFont()
{
    return restyle (LookAndFeel_V4::getAlertWindowFont(), Weight::regular);
}

void LookAndFeel::fillTextEditorBackground (juce::Graphics& g, int width, int height,
                                            juce::TextEditor& editor)
{
    // Text editors pick their font up when created, outside any look-and-feel call; this is
    // the first place that sees them, so their text is moved to the Regular face here.
    // A name being typed may hold characters the Regular face lacks; then the whole
    // text moves to a face that has them, and back once they are gone.
    const auto current = editor.getFont();
    const auto wanted = fontForText (restyle (current, Weight::regular), editor.getText());

    if (current.getTypefacePtr() != wanted.getTypefacePtr())
        editor.applyFontToAllText (wanted);

    LookAndFeel_V4::fillTextEditorBackground (g, width, height, editor);
}

juce::Font LookAndFeel::getPopupMenuFont()
{
    return restyle (LookAndFeel_V4::getPopupMenuFont(), Weight::regular);
}

juce::Font LookAndFeel::getMenuBarFont (juce::MenuBarComponent& menuBar, int itemIndex,
                                        const juce::String& itemText)
{
    return restyle (LookAndFeel_V4::getMenuBarFont (menuBar, itemIndex, itemText), Weight::medium);
}

juce::Font LookAndFeel::getComboBoxFont (juce::ComboBox& box)
{
    return restyle (LookAndFeel_V4::getComboBoxFont (box), Weight::medium);
}

juce::Font LookAndFeel::getLabelFont (juce::Label& label)
{
    const auto own = label.getFont();
    const auto face = own.getTypefacePtr();

    auto weight = Weight::regular;
    if (isBoldStyle (own) || face == faces().get (Weight::semiBold))
        weight = Weight::semiBold;
    else if (face == faces().get (Weight::medium))
        weight = Weight::medium;

    // Labels show preset names, which may hold characters the embedded faces lack.
    return fontForText (restyle (own, weight), label.getText());
}

juce::Font LookAndFeel::getSliderPopupFont (juce::Slider& slider)
{
    return restyle (LookAndFeel_V4::getSliderPopupFont (slider), Weight::medium);
}

juce::Colour LookAndFeel::tooltipColour (int colourId) const
{
    return isColourSpecified (colourId) ? findColour (colourId) : juce::Colours::black;
}

juce::Rectangle<int> LookAndFeel::getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                                    juce::Rectangle<int> parentArea)
{
    const auto layout = tooltipLayout (tipText, tooltipColour (juce::TooltipWindow::textColourId));
    const auto w = (int)layout.getWidth();
    const auto h = (int)layout.getHeight();

    // Keep the tip clear of the pointer, on the side of it that faces the middle of the area.
    const auto x = screenPos.x > parentArea.getCentreX() ? screenPos.x - w - 26 : screenPos.x + 24;
    const auto y = screenPos.y > parentArea.getCentreY() ? screenPos.y - h - 12 : screenPos.y + 6;

    return juce::Rectangle<int> (x, y, w + 14, h + 6).constrainedWithin (parentArea);
}

void LookAndFeel::drawTooltipFrame (juce::Graphics& g, int width, int height) const
{
    const auto bounds = juce::Rectangle<int> (width, height).toFloat();
    constexpr auto cornerSize = 5.0f;

    g.setColour (tooltipColour (juce::TooltipWindow::backgroundColourId));
    g.fillRoundedRectangle (bounds, cornerSize);

    g.setColour (tooltipColour (juce::TooltipWindow::outlineColourId));
    g.drawRoundedRectangle (bounds.reduced (0.5f), cornerSize, 1.0f);
}

void LookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    drawTooltipFrame (g, width, height);
    tooltipLayout (text, tooltipColour (juce::TooltipWindow::textColourId))
        .draw (g, juce::Rectangle<int> (width, height).toFloat());
}

juce::Font LookAndFeel::getTabButtonFont (juce::TabBarButton& button, float height)
{
    return restyle (LookAndFeel_V4::getTabButtonFont (button, height), Weight::semiBold);
}
} // namespace UiTypography
