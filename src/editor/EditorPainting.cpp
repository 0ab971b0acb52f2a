// The window background: header, side columns, the eight-line overview table, the
// panels of the global strip, line panel and footer (the modified badge paints itself).
// Everything is read afresh from the parameters and topology on each paint.

#include "PluginEditor.h"

#include <algorithm>
#include <cmath>

namespace
{
// The colours in this file are packed ARGB values handed to juce::Colour. The shared palette
// colours used alongside them come from the editor's style headers.
constexpr juce::uint32 titleColourArgb = 0xffa86cff;
constexpr juce::uint32 globalStripFillArgb = 0xff070b11;
constexpr juce::uint32 linePanelFillArgb = 0xff060a10;
constexpr juce::uint32 linePanelTitleEndArgb = 0xff0a0d14;
constexpr juce::uint32 selectedRowEndArgb = 0xff101019;
constexpr juce::uint32 sideColumnFillArgb = 0xff0b0b12;
// Height of the line panel's title bar. paintLinePanel fills exactly this strip, and
// updateOverview repaints exactly this strip, so the two stay in step through this one constant.
constexpr int linePanelTitleHeight = 38;
// Opacity of the layer a disabled row is drawn into. The dot, number, texts and strokes of that
// row fade together instead of each colour being dimmed on its own.
constexpr float disabledRowOpacity = 0.3f;

// Relative column edges of the overview table, in ninths-and-a-bit of its width.
constexpr std::array<float, 9> columnEdgeFactors{0.58f, 1.96f, 2.96f, 3.91f, 4.83f,
                                                 5.71f, 6.69f, 7.51f, 8.23f};
// Divisor for the factors above. Example for a table 913 px wide: edge 1 = round(913 * 0.58 /
// 9.13) = 58, edge 2 = 196, and edge 9 = 823. Edge 10 is not scaled; it is set to the full width.
constexpr float columnEdgeScale = 9.13f;

// Takes the alpha as a byte, 0 to 255, through the uint8 cast, rather than as a float.
juce::Colour withAlphaByte (juce::Colour colour, int alpha)
{
    return colour.withAlpha ((juce::uint8)alpha);
}

// These two helpers fix the second argument of UiTypography::options, 1 here and 0 in regular, so
// call sites give only a height.
juce::Font semiBold (float height)
{
    return UiTypography::options (height, 1);
}

juce::Font regular (float height)
{
    return UiTypography::options (height, 0);
}

// A one-pixel outline drawn along the inside of the area. The table, the side columns, the global
// strip and the line panel all use it.
void drawOutline (juce::Graphics& g, juce::Rectangle<int> area)
{
    g.setColour (withAlphaByte (outlineColour, 0xb8));
    g.drawRect (area, 1);
}

// Column edges e0..e10 for a table of the given width.
std::array<int, 11> columnEdges (int tableWidth)
{
    // Value-initialised, so edge 0 stays 0. The loop fills edges 1 to 9 from the nine factors.
    std::array<int, 11> edges{};
    for (size_t k = 0; k < columnEdgeFactors.size(); ++k)
        edges[k + 1] = (int)std::nearbyint ((float)tableWidth * columnEdgeFactors[k] / columnEdgeScale);
    // Setting the last edge to the exact width means rounding can never leave a gap or an overhang
    // at the table's right end.
    edges[10] = tableWidth;
    return edges;
}
} // namespace

// Builds a comparable snapshot of everything the live parts show. It repaints only the two regions
// that depend on it, and only when that snapshot differs from the last one shown.
void OstrelDelayAudioProcessorEditor::updateOverview()
{
    // Only the main band (side columns and table) and the line panel's title show live
    // values; everything else is static or repaints itself. Nothing is repainted while
    // what they show is unchanged.
    const auto state = captureOverviewState (overviewSource, processorRef.getTopology(), selectedLine);
    // On the first call there is no stored state yet, so the comparison is skipped and both
    // regions are repainted.
    if (shownOverview.has_value() && *shownOverview == state)
        return;
    // The state is stored before repainting, so a later call with the same values returns early.
    shownOverview = state;

    const auto layout = getProductionLayout (getWidth(), getHeight());
    repaint (layout.mainBand);
    // Only the title strip of the line panel holds live text, which is the selected line number.
    // The strip is clipped to the panel's height; for example, a 30 px panel repaints 30 px, not
    // 38.
    repaint (layout.linePanel.withHeight (std::min (layout.linePanel.getHeight(), linePanelTitleHeight)));
}

void OstrelDelayAudioProcessorEditor::paint (juce::Graphics& g)
{
    // The layout is recomputed from the current size on every paint, so the bands always match the
    // window even right after a resize.
    const auto layout = getProductionLayout (getWidth(), getHeight());

    // Back to front: the workspace, then each band over it.
    g.fillAll (workspaceSurfaceColour);

    paintHeader (g, layout.header);

    // Row texts are rebuilt from the parameters and topology on each paint and handed to the table
    // as one array.
    const auto rows = buildFieldLinePresentations (overviewSource, processorRef.getTopology());

    // A layout without room for a side column gives it an empty rectangle, and then neither the
    // fill nor the caption is drawn.
    if (!layout.inputColumn.isEmpty())
        drawSideAnchor (g, layout.inputColumn, "INPUT", readRawValue (overviewSource.inputGain));
    if (!layout.outputColumn.isEmpty())
        drawSideAnchor (g, layout.outputColumn, "OUTPUT", readRawValue (overviewSource.outputGain));

    // Caption left of the preset box, in the strip the header layout keeps free for it.
    const auto box = presetBox.getBounds();
    // The caption box is 74 px wide and ends 8 px left of the preset box. With the box at x = 500,
    // it spans 418 to 492. It is right-justified, so the text sits against the box.
    g.setColour (withAlphaByte (mutedTextColour, 0xd1));
    g.setFont (semiBold (9.0f));
    g.drawText ("PRESET", juce::Rectangle<int>{box.getX() - 82, box.getY(), 74, box.getHeight()},
                juce::Justification::centredRight, false);

    // The table is painted after the header and side columns, back to front, as noted above.
    paintOverviewTable (g, layout.overviewPanel, rows);

    // Only the strip's background and outline are painted here. Its sliders are child components
    // drawn on top afterwards.
    if (!layout.globalStrip.isEmpty())
    {
        g.setColour (juce::Colour (globalStripFillArgb));
        g.fillRect (layout.globalStrip);
        drawOutline (g, layout.globalStrip);
    }

    paintLinePanel (g, layout.linePanel);

    // The footer only receives its fill here. Its controls and the badge are children that paint
    // themselves.
    g.setColour (sectionSurfaceColour);
    g.fillRect (layout.footer);
}

void OstrelDelayAudioProcessorEditor::paintHeader (juce::Graphics& g, juce::Rectangle<int> header)
{
    const int x = header.getX();
    const int y = header.getY();
    const int w = header.getWidth();
    const int h = header.getHeight();
    g.setColour (sectionSurfaceColour);
    g.fillRect (header);

    // bw is the logo area's width, capped at 44 px and shrinking in narrow headers. For example, w
    // = 1120 gives 44, w = 50 gives 26, and anything below 24 gives 0.
    const int bw = std::min (std::max (w - 24, 0), 44);
    const int bh = std::max (h - 8, 0);

    // Image scaling is skipped when the logo did not load or when the current clip region is
    // empty.
    if (productMark.isValid() && !g.isClipEmpty())
    {
        // Centres a 40x40 box in the bw by bh area that starts 12 px in and 4 px down. With bw =
        // 44, boxX is x + 14.
        const int boxX = x + 12 + (bw - 40) / 2;
        const int boxY = y + 4 + (bh - 40) / 2;
        const float iw = (float)productMark.getWidth();
        const float ih = (float)productMark.getHeight();
        // Fits the image into 40x40 without enlarging it. For example, a 160x80 image gets s =
        // 0.25 and is drawn 40x20, 10 px below the box's top.
        const float s = std::min ({40.0f / iw, 40.0f / ih, 1.0f});
        const juce::Rectangle<float> target{(float)boxX + (40.0f - iw * s) / 2.0f,
                                            (float)boxY + (40.0f - ih * s) / 2.0f, iw * s, ih * s};
        g.drawImage (productMark, target, juce::RectanglePlacement::stretchToFit);
    }

    g.setColour (juce::Colour (titleColourArgb));
    g.setFont (UiTypography::font (21.0f, UiTypography::Weight::semiBold));
    // The title always starts at x + 60 and is drawn on one line. Its width is the header width
    // less margins and the logo area, capped at 260 px, and it is centred vertically in bh.
    g.drawFittedText (
        "Ostrel Delay",
        juce::Rectangle<int>{x + 60, y + 4 + (bh - 30) / 2, std::min (std::max (w - 24, 0) - bw, 260), 30},
        juce::Justification::centredLeft, 1);
}

void OstrelDelayAudioProcessorEditor::drawSideAnchor (juce::Graphics& g, juce::Rectangle<int> area,
                                                      const juce::String& caption, float value)
{
    const int x = area.getX();
    const int y = area.getY();
    const int w = area.getWidth();
    const int h = area.getHeight();

    g.setColour (juce::Colour (sideColumnFillArgb));
    g.fillRect (area);
    drawOutline (g, area);

    g.setColour (withAlphaByte (mutedTextColour, 0xeb));
    g.setFont (semiBold (9.0f));
    // The caption sits 12 px in from each side and 10 px down, in a box at most 16 px tall.
    g.drawText (
        caption,
        juce::Rectangle<int>{x + 12, y + 10, std::max (w - 24, 0), std::min (std::max (h - 20, 0), 16)},
        juce::Justification::centred, true);

    g.setColour (textColour);
    // Narrow columns, under 120 px, use the smaller number font. The value box sits at a fixed 54
    // px below the column's top.
    g.setFont (regular (w < 120 ? 21.0f : 25.0f));
    g.drawFittedText (OverviewText::fixed (value, 2),
                      juce::Rectangle<int>{x + 10, y + 54, std::max (w - 20, 0), 34},
                      juce::Justification::centred, 1);
}

void OstrelDelayAudioProcessorEditor::drawComparisonStrokes (juce::Graphics& g, juce::Rectangle<int> area,
                                                             float value)
{
    // Ten bars are always drawn, and the first n of them are lit.
    const int n = OverviewText::litSegments (value);
    // Bar width is one eighteenth of the area, at least 1 px, and each bar is followed by a gap of
    // half that, also at least 1 px. For an area 90 px wide: c = 5, pitch = 7, and the ten bars
    // span 68 px.
    const int c = std::max (area.getWidth() / 18, 1);
    const int pitch = c + std::max (c / 2, 1);
    const auto lit = withAlphaByte (accentColour, 0xf2);
    const auto unlit = withAlphaByte (outlineColour, 0xb8);
    for (int i = 0; i < 10; ++i)
    {
        g.setColour (i < n ? lit : unlit);
        g.fillRect (area.getX() + i * pitch, area.getY() + area.getHeight() / 2 - 3, c, 6);
    }
}

void OstrelDelayAudioProcessorEditor::paintOverviewTable (
    juce::Graphics& g, juce::Rectangle<int> panel, const std::array<FieldLinePresentation, numLines>& rows)
{
    const int x = panel.getX();
    const int y = panel.getY();
    const int w = panel.getWidth();
    const int h = panel.getHeight();

    g.setColour (sectionSurfaceColour);
    g.fillRect (panel);
    drawOutline (g, panel);

    // The header band is taller in tall panels, and the rows share the rest. Example with numLines
    // 8 and h = 300: t = 42, rowsHeight = 258, q = 32.
    const int t = h >= 285 ? 42 : 32;
    // In a panel shorter than t, the header takes the whole height and every row gets zero height.
    const int headerHeight = std::min (h, t);
    const int rowsHeight = std::max (h - t, 0);
    const int q = rowsHeight / numLines;
    // Edges are computed for the width less 16 px, and cells are placed 12 px in from the panel's
    // left. Below 850 px, the smaller fonts are chosen.
    const auto e = columnEdges (std::max (w - 16, 0));
    const bool narrow = w < 850;

    // Column numbers are 1-based. A cell spans from edge column-1 to edge column, less an 8 px
    // gutter, and its width is never negative.
    auto cell = [&] (int column, int top, int height)
    {
        return juce::Rectangle<int>{x + 12 + e[(size_t)column - 1], top,
                                    std::max (e[(size_t)column] - e[(size_t)column - 1] - 8, 0), height};
    };

    struct Column
    {
        const char* header;
        juce::Colour headerColour;
    };
    // The order here matches the 1-based column numbers used by the text and meter calls below,
    // for example 2 for the time and 10 for the sync text.
    const std::array<Column, 10> columns{{{"LINE", mutedTextColour},
                                          {"TIME", mutedTextColour},
                                          {"LEVEL", mutedTextColour},
                                          {"PAN", mutedTextColour},
                                          {"FEED", mutedTextColour},
                                          {"RATE", mutedTextColour},
                                          {"DEPTH", mutedTextColour},
                                          {"CONNECT", connectColour},
                                          {"GROUP", groupColour},
                                          {"SYNC", fieldWarmColour}}};

    g.setFont (semiBold (narrow ? 7.5f : 8.7f));
    for (int k = 1; k <= 10; ++k)
    {
        g.setColour (columns[(size_t)k - 1].headerColour);
        g.drawText (columns[(size_t)k - 1].header, cell (k, y, headerHeight),
                    juce::Justification::centredLeft, true);
    }

    const auto cellFont = semiBold (narrow ? 8.5f : 10.0f);
    for (int i = 0; i < numLines; ++i)
    {
        const auto& row = rows[(size_t)i];
        const int top = y + headerHeight + i * q;
        // The last row takes whatever is left of the rows' height, so the rows end exactly at the
        // panel's bottom. In the example above it is 258 - 7 * 32 = 34 px.
        const int rowHeight = i == numLines - 1 ? rowsHeight - (numLines - 1) * q : q;

        // The wash and the 6 px accent marker are drawn before the transparency layer opens, so a
        // selected row keeps them at full strength even when it is disabled.
        if (i == selectedLine)
        {
            g.setGradientFill (juce::ColourGradient (selectedWashColour, (float)x, 0.0f,
                                                     juce::Colour (selectedRowEndArgb), (float)(x + w), 0.0f,
                                                     false));
            g.fillRect (x, top, w, rowHeight);
            juce::Path marker;
            marker.startNewSubPath ((float)x, (float)top + 2.0f);
            marker.lineTo ((float)x + 6.0f, (float)top + 1.0f);
            marker.lineTo ((float)x + 6.0f, (float)(top + rowHeight) - 1.0f);
            marker.lineTo ((float)x, (float)(top + rowHeight) - 2.0f);
            marker.closeSubPath();
            g.setColour (accentColour);
            g.fillPath (marker);
        }

        // Everything up to the matching endTransparencyLayer at the end of this iteration is
        // composited at disabledRowOpacity. The two enabled checks must therefore stay paired.
        if (!row.enabled)
            g.beginTransparencyLayer (disabledRowOpacity);

        if (w > 0)
        {
            // A one-pixel separator along the bottom of each row.
            g.setColour (withAlphaByte (outlineColour, 0x94));
            g.fillRect (x, top + rowHeight - 1, w, 1);
        }

        g.setFont (cellFont);
        g.setColour (row.enabled ? enabledDotColour : disabledTextColour);
        g.fillEllipse ((float)x + 13.0f, (float)(top + rowHeight / 2 - 3), 6.0f, 6.0f);

        g.setColour (row.enabled ? textColour : disabledTextColour);
        // The 1-based line number sits in column 1, to the right of the status dot, starting at x
        // + 24.
        g.drawText (juce::String (i + 1),
                    juce::Rectangle<int>{x + 24, top, std::max (e[1] - 8, 12) - 12, rowHeight},
                    juce::Justification::centredLeft, true);

        auto text = [&] (int column, const juce::String& s, juce::Colour colour)
        {
            g.setColour (colour);
            g.drawText (s, cell (column, top, rowHeight), juce::Justification::centredLeft, true);
        };
        // The strokes fill the right two-thirds of a column, to the right of its text. For
        // example, a span of 100 gives m = 33, so the strokes start 33 px in and are 67 px wide.
        auto meter = [&] (int column, float value)
        {
            const int span = e[(size_t)column] - e[(size_t)column - 1];
            const int m = span / 3;
            drawComparisonStrokes (g, {x + 8 + e[(size_t)column - 1] + m, top, span - m, rowHeight}, value);
        };

        text (2, OverviewText::general (row.time) + " ms", textColour);
        text (3, OverviewText::general (row.level), fieldWarmColour);
        // Level and feedback are scaled by 0.01 before litSegments turns them into a lit count, so
        // 50 is passed as 0.5.
        meter (3, row.level * 0.01f);
        text (4, OverviewText::formatPan (row.pan), fieldWarmColour);
        text (5, OverviewText::general (row.feedback), fieldWarmColour);
        meter (5, row.feedback * 0.01f);
        text (6, OverviewText::fixed (row.modRate, 2), fieldWarmColour);
        text (7, OverviewText::fixed (row.modDepth, 2), fieldWarmColour);
        text (8, row.connectText, connectColour);
        text (9, row.groupText, groupColour);
        text (10, row.syncText, fieldWarmColour);

        if (!row.enabled)
            g.endTransparencyLayer();
    }
}

void OstrelDelayAudioProcessorEditor::paintLinePanel (juce::Graphics& g, juce::Rectangle<int> panel)
{
    // Only the title strip is painted here. The panel's own controls are child components.
    const int x = panel.getX();
    const int y = panel.getY();
    const int w = panel.getWidth();

    g.setColour (juce::Colour (linePanelFillArgb));
    g.fillRect (panel);
    drawOutline (g, panel);

    // The same left-to-right wash as the selected table row, so the panel title reads as that row.
    g.setGradientFill (juce::ColourGradient (selectedWashColour, (float)x, 0.0f,
                                             juce::Colour (linePanelTitleEndArgb), (float)(x + w), 0.0f,
                                             false));
    g.fillRect (x, y, w, linePanelTitleHeight);
    g.setColour (accentColour);
    g.fillRect (x, y + 2, 6, 34);

    g.setColour (textColour);
    g.setFont (semiBold (14.0f));
    g.drawText ("LINE " + juce::String (selectedLine + 1),
                juce::Rectangle<int>{x + 18, y, std::max (w - 18, 0), linePanelTitleHeight},
                juce::Justification::centredLeft, true);
}
