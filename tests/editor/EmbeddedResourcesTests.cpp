/*
 * Checks the resource blocks generated into OstrelDelayFonts. Each named block must be found by
 * name with its exact pointer and size, and must map back to its original file name at the same
 * index in the parallel name lists. Unknown names must find nothing. A local copy of the generated
 * name hash checks that no two names collide. Further tests decode the contents: the licence text,
 * the 80 by 80 PNG mark, and the three font faces, which must load as Inter with the right style,
 * tabular digits and scaled disclosure triangles.
 */
#include <gtest/gtest.h>

#include "OstrelDelayFonts.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstring>
#include <set>
#include <string>

namespace
{
// One expected resource: the lookup name, the file name it was generated from, and the block
// pointer and byte size that lookups must return exactly.
struct ResourceCase
{
    const char* name;
    const char* originalFilename;
    const char* data;
    int size;
};

// Every embedded block, by the name JUCE derives from its file name.
const ResourceCase resourceCases[]{
    {"InterRegular_ttf", "Inter-Regular.ttf", OstrelDelayFonts::InterRegular_ttf,
     OstrelDelayFonts::InterRegular_ttfSize},
    {"InterMedium_ttf", "Inter-Medium.ttf", OstrelDelayFonts::InterMedium_ttf,
     OstrelDelayFonts::InterMedium_ttfSize},
    {"InterSemiBold_ttf", "Inter-SemiBold.ttf", OstrelDelayFonts::InterSemiBold_ttf,
     OstrelDelayFonts::InterSemiBold_ttfSize},
    {"LICENSE_txt", "LICENSE.txt", OstrelDelayFonts::LICENSE_txt, OstrelDelayFonts::LICENSE_txtSize},
    {"OstrelDelay_OD_Octagon_Spectrum_80x80_png", "OstrelDelay_OD_Octagon_Spectrum_80x80.png",
     OstrelDelayFonts::OstrelDelay_OD_Octagon_Spectrum_80x80_png,
     OstrelDelayFonts::OstrelDelay_OD_Octagon_Spectrum_80x80_pngSize},
};

class EmbeddedResource : public testing::TestWithParam<ResourceCase>
{
};

// The lookup hash of the generated code: h = h * 31 + byte, modulo 2^32.
juce::uint32 nameHash (const char* name)
{
    // Unsigned arithmetic wraps, so the modulo 2^32 needs no explicit step. For "ab": 0 * 31 + 97
    // = 97, then 97 * 31 + 98 = 3105.
    juce::uint32 hash = 0;
    for (auto* p = name; *p != 0; ++p)
        hash = hash * 31u + (juce::uint32) (unsigned char)*p;
    return hash;
}

// One font block with the style name its loaded typeface must report.
struct FaceCase
{
    const char* data;
    int size;
    const char* style;
};

const FaceCase faceCases[]{
    {OstrelDelayFonts::InterRegular_ttf, OstrelDelayFonts::InterRegular_ttfSize, "Regular"},
    {OstrelDelayFonts::InterMedium_ttf, OstrelDelayFonts::InterMedium_ttfSize, "Medium"},
    {OstrelDelayFonts::InterSemiBold_ttf, OstrelDelayFonts::InterSemiBold_ttfSize, "SemiBold"},
};

class EmbeddedFace : public testing::TestWithParam<FaceCase>
{
};
} // namespace

TEST_P (EmbeddedResource, NameFindsItsBlockAndSize)
{
    const auto& c = GetParam();
    // Starts at -1 so the test can tell a written size from an untouched one.
    int size = -1;
    const auto* data = OstrelDelayFonts::getNamedResource (c.name, size);

    // Pointer equality, not content equality: the lookup must hand back the generated array
    // itself.
    EXPECT_EQ (data, c.data);
    EXPECT_EQ (size, c.size);
    EXPECT_GT (size, 0);
}

TEST_P (EmbeddedResource, NameGivesItsOriginalFilename)
{
    const auto& c = GetParam();
    const auto* filename = OstrelDelayFonts::getNamedResourceOriginalFilename (c.name);

    ASSERT_NE (filename, nullptr);
    EXPECT_STREQ (filename, c.originalFilename);
}

TEST_P (EmbeddedResource, IsListedWithItsOriginalFilenameAtTheSameIndex)
{
    const auto& c = GetParam();
    int found = -1;

    // Keeps the last match. The list test below proves the five names are distinct, so there is at
    // most one.
    for (int i = 0; i < OstrelDelayFonts::namedResourceListSize; ++i)
        if (std::strcmp (OstrelDelayFonts::namedResourceList[i], c.name) == 0)
            found = i;

    ASSERT_GE (found, 0);
    // The two arrays are parallel: the name at index i and the file name at index i describe the
    // same block.
    EXPECT_STREQ (OstrelDelayFonts::originalFilenames[found], c.originalFilename);
}

INSTANTIATE_TEST_SUITE_P (AllBlocks, EmbeddedResource, testing::ValuesIn (resourceCases),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (EmbeddedResources, ListHoldsExactlyTheFiveBlocks)
{
    // Checked first, because the set comparison alone would pass with duplicates that a set
    // merges.
    ASSERT_EQ (OstrelDelayFonts::namedResourceListSize, 5);

    std::set<std::string> listed, expected;
    for (int i = 0; i < OstrelDelayFonts::namedResourceListSize; ++i)
        listed.insert (OstrelDelayFonts::namedResourceList[i]);
    for (const auto& c : resourceCases)
        expected.insert (c.name);

    EXPECT_EQ (listed, expected);
}

TEST (EmbeddedResources, NamesHaveDistinctLookupHashes)
{
    std::set<juce::uint32> hashes;
    for (const auto& c : resourceCases)
        hashes.insert (nameHash (c.name));

    // A collision would merge two hashes in the set and leave it smaller than the case count.
    EXPECT_EQ (hashes.size(), std::size (resourceCases));
}

TEST (EmbeddedResources, UnknownOrNullNameFindsNothing)
{
    // Lookup is exact: a missing weight, another letter case, the original file name instead of
    // the generated name, a trailing space and the empty string must all miss.
    for (const char* name : {"InterBold_ttf", "intermedium_ttf", "Inter-Medium.ttf", "InterMedium_ttf ", ""})
    {
        int size = -1;
        EXPECT_EQ (OstrelDelayFonts::getNamedResource (name, size), nullptr) << name;
        // A miss must reset the size to 0, not leave the caller's -1.
        EXPECT_EQ (size, 0) << name;
        EXPECT_EQ (OstrelDelayFonts::getNamedResourceOriginalFilename (name), nullptr) << name;
    }

    int size = -1;
    // A null name must also give null and set the size to 0.
    EXPECT_EQ (OstrelDelayFonts::getNamedResource (nullptr, size), nullptr);
    EXPECT_EQ (size, 0);
}

TEST (EmbeddedResources, LicenceIsTheOpenFontLicenceText)
{
    // The explicit byte count bounds the conversion to the block.
    const juce::String licence (juce::CharPointer_UTF8 (OstrelDelayFonts::LICENSE_txt),
                                (size_t)OstrelDelayFonts::LICENSE_txtSize);

    EXPECT_TRUE (licence.contains ("The Inter Project Authors"));
    EXPECT_TRUE (licence.contains ("SIL Open Font License, Version 1.1"));
}

TEST (EmbeddedResources, ProductMarkIsAn80By80OpaquePng)
{
    const auto* data = OstrelDelayFonts::OstrelDelay_OD_Octagon_Spectrum_80x80_png;
    const auto size = (size_t)OstrelDelayFonts::OstrelDelay_OD_Octagon_Spectrum_80x80_pngSize;

    juce::PNGImageFormat png;
    // false: the stream reads the block in place rather than keeping its own copy.
    juce::MemoryInputStream stream (data, size, false);
    // canUnderstand looks at the stream's header before the full decode below.
    ASSERT_TRUE (png.canUnderstand (stream));

    const auto image = juce::ImageFileFormat::loadFrom (data, size);
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getWidth(), 80);
    EXPECT_EQ (image.getHeight(), 80);
    EXPECT_FALSE (image.hasAlphaChannel());

    // The octagon leaves the corners to the dark surface and fills the middle with colour.
    const auto corner = image.getPixelAt (0, 0);
    // Pixel (0, 0) is a corner outside the octagon.
    EXPECT_LT (corner.getBrightness(), 0.1f);
    // (12, 40) lies inside, on the left of the middle row. A saturation above 0.3 means coloured,
    // not grey.
    EXPECT_GT (image.getPixelAt (12, 40).getSaturation(), 0.3f);
}

TEST_P (EmbeddedFace, LoadsAsInterWithItsWeightAsStyle)
{
    const auto& c = GetParam();
    // Loads the face straight from the memory block.
    auto face = juce::Typeface::createSystemTypefaceFor (c.data, (size_t)c.size);

    ASSERT_NE (face, nullptr);
    EXPECT_EQ (face->getName(), "Inter");
    EXPECT_EQ (face->getStyle(), c.style);
}

TEST_P (EmbeddedFace, DigitsAreTabular)
{
    const auto& c = GetParam();
    const juce::Font font (juce::Typeface::createSystemTypefaceFor (c.data, (size_t)c.size));
    // Measured at height 100 so that small advance differences are not lost.
    const auto zeroWidth = font.withHeight (100.0f).getStringWidthFloat ("0");

    EXPECT_GT (zeroWidth, 0.0f);
    for (char digit : std::string ("123456789"))
        EXPECT_FLOAT_EQ (font.withHeight (100.0f).getStringWidthFloat (
                             juce::String::charToString ((juce::juce_wchar)digit)),
                         zeroWidth)
            << digit;

    // Numbers of equal length line up whatever their digits.
    EXPECT_FLOAT_EQ (font.withHeight (13.0f).getStringWidthFloat ("111.11"),
                     font.withHeight (13.0f).getStringWidthFloat ("808.08"));
}

TEST_P (EmbeddedFace, HasSmallDisclosureTriangles)
{
    // Inter has no U+25BE / U+25B4; the faces carry them as 0.7-scaled copies of the
    // black triangles U+25BC / U+25B2, so their advances keep that ratio (a missing glyph
    // would draw the much wider .notdef box instead).
    const auto& c = GetParam();
    const juce::Font font (juce::Typeface::createSystemTypefaceFor (c.data, (size_t)c.size));
    // Measures one character at height 100. Only ratios are compared, so the height cancels out.
    const auto width = [&] (juce::juce_wchar ch)
    { return font.withHeight (100.0f).getStringWidthFloat (juce::String::charToString (ch)); };

    EXPECT_NEAR (width (0x25be) / width (0x25bc), 0.7f, 0.002f);
    EXPECT_NEAR (width (0x25b4) / width (0x25b2), 0.7f, 0.002f);
}

// Test names come from the style strings, which are valid identifiers.
INSTANTIATE_TEST_SUITE_P (ThreeWeights, EmbeddedFace, testing::ValuesIn (faceCases),
                          [] (const auto& info) { return std::string (info.param.style); });
