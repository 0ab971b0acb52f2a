#include "ProductionLayout.h"

#include <algorithm>
#include <cmath>

namespace
{
// Size at and above which the layout is at its most generous, and at and below
// which it is most compact.
constexpr float fullWidth = 1320.0f;
constexpr float fullHeight = 800.0f;
constexpr float compactWidthRange = 280.0f;  // 1320 - 1040
constexpr float compactHeightRange = 120.0f; // 800 - 680

// Nominal size at c = 0 less the shrink at c = 1, rounded half to even (the default
// floating-point rounding mode).
int scaled (float fullSize, float shrink, float c)
{
    return (int)std::nearbyint (fullSize - shrink * c);
}
} // namespace

ProductionLayout getProductionLayout (int width, int height)
{
    ProductionLayout layout;

    const float c = std::clamp (std::max ((fullWidth - (float)width) / compactWidthRange,
                                          (fullHeight - (float)height) / compactHeightRange),
                                0.0f, 1.0f);
    layout.compactness = c;
    layout.margin = scaled (14.0f, 4.0f, c);
    layout.gap = scaled (8.0f, 2.0f, c);
    const int headerHeight = scaled (76.0f, 18.0f, c);
    const int mainHeight = scaled (306.0f, 58.0f, c);
    const int sideWidth = scaled (122.0f, 14.0f, c);
    const int globalHeight = scaled (92.0f, 18.0f, c);
    const int linePanelHeight = scaled (228.0f, 10.0f, c);
    const int footerHeight = scaled (46.0f, 2.0f, c);

    const int m = layout.margin;
    layout.content = {m, m, std::max (0, width - 2 * m), std::max (0, height - 2 * m)};

    // Bands are taken from the top; each gets what is left when the content is short.
    const int x = layout.content.getX();
    const int w = layout.content.getWidth();
    int y = layout.content.getY();
    int left = layout.content.getHeight();

    auto take = [&] (int nominal)
    {
        const int h = std::min (nominal, left);
        juce::Rectangle<int> band{x, y, w, h};
        y += h;
        left -= h;
        return band;
    };

    layout.header = take (headerHeight);
    take (layout.gap);
    layout.mainBand = take (mainHeight);
    layout.globalStrip = take (globalHeight);
    take (layout.gap);
    layout.linePanel = take (linePanelHeight);
    take (layout.gap);
    layout.footer = take (footerHeight);

    const auto& band = layout.mainBand;
    const int inputWidth = std::min (band.getWidth(), sideWidth);
    const int outputWidth = std::min (band.getWidth() - inputWidth, sideWidth);
    layout.inputColumn = {band.getX(), band.getY(), inputWidth, band.getHeight()};
    layout.outputColumn = {band.getRight() - outputWidth, band.getY(), outputWidth, band.getHeight()};
    layout.overviewPanel = {band.getX() + inputWidth, band.getY(), band.getWidth() - inputWidth - outputWidth,
                            band.getHeight()};
    return layout;
}
