// Places every control inside the production bands. Recomputed from the size and the
// visibility flags on every pass; keeps no state of its own.

#include "PluginEditor.h"

#include <algorithm>

namespace
{
// This is the horizontal gap between neighbouring header controls.
constexpr int headerGap = 8;

// Allocates widths from a right edge leftwards, each reduced to what is left.
struct RightToLeft
{
    // right moves leftwards with each take or skip; left is a fixed limit it never crosses.
    int right;
    int left;

    // The width is clamped to 0..right-left. With right 100, left 40 and wanted 124, w is 60 and
    // the rectangle starts at 40.
    juce::Rectangle<int> take (int wanted, int y, int height)
    {
        const int w = std::max (0, std::min (wanted, right - left));
        right -= w;
        return {right, y, w, height};
    }

    // skip uses the same clamp, so a gap never pushes right past left.
    void skip (int gap) { right -= std::max (0, std::min (gap, right - left)); }
};

// The call is skipped when nothing changed, so repeated layout passes leave unchanged controls
// alone.
void setBoundsIfChanged (juce::Component& c, juce::Rectangle<int> bounds)
{
    if (c.getBounds() != bounds)
        c.setBounds (bounds);
}

void setVisibleIfChanged (juce::Component& c, bool visible)
{
    if (c.isVisible() != visible)
        c.setVisible (visible);
}

// This is true only for a label attached to this slider above it, not on its left; placeCaption
// moves only those.
bool isAttachedAbove (const juce::Label& label, const juce::Slider& slider)
{
    return label.getAttachedComponent() == &slider && !label.isAttachedOnLeft();
}
} // namespace

void OstrelDelayAudioProcessorEditor::layoutComponents()
{
    // Only bounds and visibility change here; styling that never changes (captions attached
    // above their sliders, value boxes, drag distances, fonts) is applied at construction.
    const int W = getWidth();
    const auto layout = getProductionLayout (W, getHeight());

    // Header.
    {
        const auto header = layout.header;
        const int hx = header.getX();
        const int hy = header.getY();
        const int hw = header.getWidth();
        const int hh = header.getHeight();
        // The header has two rows. inner is the height less 6 (0 below 7). Rows are 24 tall below
        // a 60 px header, otherwise half of inner less 6, capped at 30. For hh 70: inner 64, rows
        // 29, y1 hy+3, y2 hy+38.
        const int inner = hh < 7 ? 0 : hh - 6;
        const int r = hh >= 60 ? std::min ((inner - 6) / 2, 30) : 24;
        const int y1 = hy + 3;
        const int h1 = std::min (inner, r);
        const int gap1 = std::min (6, inner - h1);
        const int y2 = y1 + h1 + gap1;
        const int h2 = std::min (inner - h1 - gap1, r);

        // All header controls live in a right-aligned span at most 760 wide.
        const int w = std::min (hw, 760);
        const int x0 = hx + hw - w;

        RightToLeft row1{x0 + w, x0};
        setBoundsIfChanged (directMidiButton, row1.take (124, y1, h1));
        if (directMidiExpanded)
        {
            row1.skip (headerGap);
            // The expanded channel box and activity toggle share a sub-span of at most 500 px,
            // just left of the direct MIDI button.
            const int span = std::min (row1.right - row1.left, 500);
            RightToLeft spanRow{row1.right, row1.right - span};
            setBoundsIfChanged (midiChannelBox, spanRow.take (132, y1, h1));
            spanRow.skip (headerGap);
            setBoundsIfChanged (midiActivityToggle, spanRow.take (158, y1, h1));
        }
        else
        {
            setBoundsIfChanged (midiChannelBox, {});
            setBoundsIfChanged (midiActivityToggle, {});
        }

        // Row 2 spans at most 720 px and is right-aligned with row 1.
        const int rowWidth = std::min (w, 720);
        RightToLeft row2{x0 + w, x0 + w - rowWidth};
        setBoundsIfChanged (folderButton, row2.take (64, y2, h2));
        row2.skip (headerGap);
        setBoundsIfChanged (restoreButton, row2.take (72, y2, h2));
        row2.skip (headerGap);
        setBoundsIfChanged (loadButton, row2.take (58, y2, h2));
        row2.skip (headerGap);
        setBoundsIfChanged (saveButton, row2.take (58, y2, h2));
        row2.skip (headerGap);
        // The leftmost 82 pixels stay free for the painted "PRESET" caption.
        const int boxLeft = std::min (row2.left + 82, row2.right);
        setBoundsIfChanged (presetBox, {boxLeft, y2, row2.right - boxLeft, h2});

        const auto box = presetBox.getBounds();
        // The badge appears only inside a box wider than 259, 18 px tall, vertically centred, with
        // its right edge 36 px in from the box's right.
        if (box.getWidth() > 259)
            setBoundsIfChanged (modifiedBadge,
                                {box.getRight() - 132, box.getY() + box.getHeight() / 2 - 9, 96, 18});
        else
            setBoundsIfChanged (modifiedBadge, {});
    }

    // Main band: faders in the side columns, selector buttons over the overview rows.
    {
        // A fader takes the middle third of its column, starts 98 px down and ends 24 px above the
        // column's bottom. A 90 px column gives x+30, 30 wide.
        auto placeFader = [] (juce::Slider& fader, juce::Rectangle<int> column)
        {
            const int third = column.getWidth() / 3;
            setBoundsIfChanged (fader, {column.getX() + third, column.getY() + 98,
                                        std::max (0, column.getWidth() - 2 * third),
                                        std::max (0, column.getHeight() - 122)});
        };
        placeFader (globalControls[0].slider, layout.inputColumn);
        placeFader (globalControls[2].slider, layout.outputColumn);

        const auto panel = layout.overviewPanel;
        // The space above the line rows is 42 px when the panel is at least 285 tall, otherwise
        // 32.
        const int t = panel.getHeight() >= 285 ? 42 : 32;
        const int rowsHeight = std::max (0, panel.getHeight() - t);
        // Rows share the height evenly and the last takes the remainder; 250 px over 4 lines gives
        // 62, 62, 62 and 64.
        const int q = rowsHeight / numLines;
        for (int i = 0; i < numLines; ++i)
            setBoundsIfChanged (lineButtons[(size_t)i],
                                {panel.getX(), panel.getY() + t + i * q, panel.getWidth(),
                                 i == numLines - 1 ? rowsHeight - (numLines - 1) * q : q});
    }

    // Global strip.
    {
        const auto strip = layout.globalStrip;
        const std::array<int, 4> primary{1, 6, 8, 7};   // Mix, Width, Direct, Effect
        const std::array<int, 4> secondary{3, 4, 5, 9}; // Time Scale, Feedback Scale, Mod Scale, Direct Pan

        for (int index : secondary)
        {
            // Visibility is set before any geometry, for both an empty and a non-empty strip.
            setVisibleIfChanged (globalControls[(size_t)index].slider, secondaryGlobalsShown);
            setVisibleIfChanged (globalControls[(size_t)index].label, secondaryGlobalsShown);
        }

        // With no strip, every global control except the two faders is collapsed. Labels attached
        // to their own slider are left to follow it.
        if (strip.isEmpty())
        {
            setBoundsIfChanged (moreButton, {});
            for (auto& control : globalControls)
            {
                if (&control == &globalControls[0] || &control == &globalControls[2])
                    continue;
                setBoundsIfChanged (control.slider, {});
                if (control.label.getAttachedComponent() != &control.slider)
                    setBoundsIfChanged (control.label, {});
            }
        }
        else
        {
            // The side inset is 18 below a width of 1080, otherwise W/60 capped at 22 (W 1200
            // gives 20).
            const int s = W < 1080 ? 18 : std::min (W / 60, 22);
            const int x0 = strip.getX() + s;
            const int iw = std::max (0, strip.getWidth() - 2 * s);
            const int y0 = strip.getY() + 10;
            const int ih = std::max (0, strip.getHeight() - 20);

            // The More button is 54 x 28, 3 px in from the right, centred vertically.
            setBoundsIfChanged (moreButton, {x0 + iw - 3 - 54, y0 + (ih - 28) / 2, 54, 28});

            // R is the width left of the More button's 60 px and an 8 px gap. The primaries take
            // all of R, or 55% when the secondaries show; iw 1000 gives R 932 and P 512.
            const int R = iw - 60 - 8;
            const int P = secondaryGlobalsShown ? std::min (R, R * 55 / 100) : R;

            const int columnWidth = P / 4;
            for (int k = 0; k < 4; ++k)
            {
                const int cx = x0 + k * columnWidth;
                const int cw = k == 3 ? std::min (columnWidth, P - 3 * columnWidth) : columnWidth;
                // Each primary slider is inset 8 px on every side of its quarter column.
                setBoundsIfChanged (globalControls[(size_t)primary[(size_t)k]].slider,
                                    {cx + 8, y0 + 8, std::max (0, cw - 16), std::max (0, ih - 16)});
            }

            if (secondaryGlobalsShown)
            {
                // Secondaries fill a 2 x 2 grid 12 px right of the primaries, in row-major order.
                const int partX = x0 + P + 12;
                const int partW = std::max (0, R - P - 12);
                const int cellW = partW / 2;
                const int cellH = ih / 2;
                for (int k = 0; k < 4; ++k)
                {
                    const int cx = partX + (k % 2) * cellW;
                    const int cy = y0 + (k / 2) * cellH;
                    // f is the cell width less 14. e is the space kept left of the slider: 62 when
                    // f < 148, otherwise 42% of f capped at 92. cellW 200 gives f 186, e 78, lead
                    // 4, and a slider 104 wide at cx+89.
                    const int f = std::max (0, cellW - 14);
                    const int e = std::min (f < 148 ? 62 : std::min (f * 42 / 100, 92), f);
                    const int lead = std::min (4, f - e);
                    // The slider is at most 22 tall and centred vertically in its cell.
                    const int sliderHeight = std::min (std::max (0, cellH - 2), 22);
                    const int sliderY = cy + 1 + std::max (0, cellH - 1 - sliderHeight) / 2;
                    setBoundsIfChanged (
                        globalControls[(size_t)secondary[(size_t)k]].slider,
                        {cx + 7 + e + lead, sliderY, std::max (0, f - e - lead), sliderHeight});
                }
            }
            else
            {
                for (int index : secondary)
                {
                    setBoundsIfChanged (globalControls[(size_t)index].slider, {});
                    setBoundsIfChanged (globalControls[(size_t)index].label, {});
                }
            }
        }
    }

    // Line panel.
    {
        const auto panel = layout.linePanel;
        const int x = panel.getX();
        const int y = panel.getY();
        const int w = panel.getWidth();
        const int h = panel.getHeight();

        // The enable toggle is fixed at 100 x 26, 90 px from the panel's left edge.
        setBoundsIfChanged (lineEnableToggle, {x + 90, y + 6, 100, 26});
        const int toggleRight = lineEnableToggle.getRight();

        const int A = x + w - toggleRight - 8;
        const int U = std::max (0, A - 18);
        const int Q = U / 4;
        const int I = std::max (Q, 10) - 10;
        std::array<juce::Component*, 4> topologyControls{&connectBox, &groupBox, &syncBox, &syncPhaseSlider};
        for (int k = 0; k < 4; ++k)
        {
            const int cx = toggleRight + 13 + k * Q;
            // The first slot counts as narrow by the whole span (A < 506), the others by their own
            // slot (Q < 122).
            const bool narrow = k == 0 ? A < 506 : Q < 122;
            const int captionWidth = std::min (narrow ? 38 : std::min (I * 34 / 100, 52), I);
            const int gap = std::min (3, I - captionWidth);
            setBoundsIfChanged (topologyCaptions[(size_t)k], {cx, y + 4, captionWidth, 30});
            setBoundsIfChanged (*topologyControls[(size_t)k],
                                {cx + captionWidth + gap, y + 4, std::max (0, I - captionWidth - gap), 30});
        }

        // F is the height for the two rows of sliders below the top 60 px; r is the first row. The
        // top row uses sixths of inner and the bottom row fifths.
        const int F = std::max (0, h - 38 - 24);
        const int r = F / 2;
        const int inner = std::max (0, w - 36);
        const int c6 = inner / 6;
        const int c5 = inner / 5;

        for (int k = 0; k < 6; ++k)
        {
            const int columnWidth = k == 5 ? std::min (c6, inner - 5 * c6) : c6;
            setBoundsIfChanged (
                lineControls[(size_t)k].slider,
                {x + 24 + k * c6, y + 60, std::max (0, columnWidth - 12), std::max (0, r - 20)});
        }
        // The three lower sliders fill the first three fifths; the last two fifths hold the phase
        // and wave choices.
        for (int k = 0; k < 3; ++k)
            setBoundsIfChanged (
                lineControls[(size_t)(6 + k)].slider,
                {x + 24 + k * c5, y + 60 + r, std::max (0, c5 - 12), std::max (0, (F - r) - 20)});

        // The caption gets up to 20 px and the box up to 30, both from the lower row's height less
        // 24; each is zero when there is no room.
        const int captionHeight = std::max (0, std::min (20, F - r - 24));
        const int boxHeight = std::max (0, std::min (30, F - r - 24 - captionHeight));
        const int choiceWidth = std::max (0, c5 - 20);
        // The phase column starts at the fourth fifth, 4 px further in than the sliders.
        const int phaseX = x + 28 + 3 * c5;
        setBoundsIfChanged (phaseCaption, {phaseX, y + 62 + r, choiceWidth, captionHeight});
        setBoundsIfChanged (phaseBox, {phaseX, y + 62 + r + captionHeight, choiceWidth, boxHeight});
        setBoundsIfChanged (waveCaption, {phaseX + c5, y + 62 + r, choiceWidth, captionHeight});
        setBoundsIfChanged (waveBox, {phaseX + c5, y + 62 + r + captionHeight, choiceWidth, boxHeight});
    }

    // Footer: buttons from the right edge.
    {
        const auto footer = layout.footer;
        // The support button is at most 22 tall, centred inside the footer's 8 px top and bottom
        // padding, 76 wide and 14 px from the right.
        const int b = std::min (std::max (0, footer.getHeight() - 16), 22);
        const int top = footer.getY() + 8 + (footer.getHeight() - 16) / 2 - b / 2;
        setBoundsIfChanged (supportButton, {footer.getRight() - 14 - 76, top, 76, b});
    }

    // Captions sit on their sliders, overlapping the rail's top by one pixel.
    auto placeCaption = [] (SliderWithLabel& control)
    {
        if (!isAttachedAbove (control.label, control.slider))
            return;
        const auto s = control.slider.getBounds();
        const int ch = control.label.getHeight();
        // The caption's bottom edge ends one pixel inside the slider's top.
        setBoundsIfChanged (control.label, {s.getX(), s.getY() - ch + 1, s.getWidth(), ch});
    };
    for (auto& control : globalControls)
        placeCaption (control);
    for (auto& control : lineControls)
        placeCaption (control);

    // Overlays cover the whole editor and stay above the controls laid out before them.
    for (juce::Component* overlay :
         std::initializer_list<juce::Component*>{&presetSaveOverlay, &tapTempoOverlay, &confirmationOverlay})
    {
        // The overlays are resized on every pass, and visible ones are raised over the controls.
        // The confirmation overlay is raised last, so it stays on top when several are visible.
        setBoundsIfChanged (*overlay, getLocalBounds());
        if (overlay->isVisible())
            overlay->toFront (false);
    }
    applyDirectMidiVisibility();
    // The badge lies inside the preset box's bounds, so it is raised to stay above it.
    if (modifiedBadge.isVisible())
        modifiedBadge.toFront (false);
}
