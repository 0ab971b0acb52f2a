/*
 * Draws an analysis report as one image: a title, then an echogram of the impulse response above a
 * log-frequency spectrogram of the wet plucked note. drawAnalysisPlot divides the height between
 * the two panels and records each panel's rectangle and the echogram's time span in PlotLayout. It
 * then passes those rectangles to drawEchogram and drawSpectrogram. Each panel is scaled to its
 * own loudest value, so it shows levels relative to that value, not absolute ones.
 */
#include "AnalysisPlot.h"

#include <cmath>

namespace OstrelCli
{
namespace
{
const juce::Colour background (0xff14161b);
const juce::Colour panel (0xff1c1f26);
const juce::Colour textColour (0xffd8dce4);
const juce::Colour gridColour = juce::Colours::white.withAlpha (0.12f);
// Channel colours used both for the traces and for the L/R key.
const juce::Colour leftColour (0xff4fc3f7);
const juce::Colour rightColour (0xffffa84d);

// Levels this far below a panel's loudest reach its bottom; quieter ones are skipped in the
// echogram and drawn darkest in the spectrogram.
constexpr double echogramRangeDb = 60.0;
constexpr double spectrogramRangeDb = 80.0;
constexpr double lowestHz = 50.0, highestHz = 16000.0;
// Spectrogram frame length; at 48 kHz its bins are 48000/1024 = 46.875 Hz apart.
constexpr size_t fftSize = 1024;

// 1, 2 or 5 times a power of ten, at least `value`.
double niceCeiling (double value)
{
    // value must be positive. The 0.999 tolerance keeps a value that is already round, such as
    // 20.00001, at 20. For example, 23.1 gives power 10, and 10 and 20 fall short, so the result
    // is 50.
    const double power = std::pow (10.0, std::floor (std::log10 (value)));
    for (const double step : {1.0, 2.0, 5.0, 10.0})
        if (step * power >= value * 0.999)
            return step * power;
    return 10.0 * power;
}

// Long enough to show everything within 60 dB of the loudest, rounded to a readable span.
double echogramSpanMs (const OstrelAnalysis::Stereo& ir, double sampleRate)
{
    float loudest = 0.0f;
    for (size_t i = 0; i < ir.size(); ++i)
        loudest = std::max ({loudest, std::abs (ir.left[i]), std::abs (ir.right[i])});
    // A silent response has a floor of 0, so every sample passes, last becomes the final sample
    // and the span is the whole render.
    const double floor = loudest * std::pow (10.0, -echogramRangeDb / 20.0);
    size_t last = 0;
    for (size_t i = 0; i < ir.size(); ++i)
        if (std::abs (ir.left[i]) >= floor || std::abs (ir.right[i]) >= floor)
            last = i;
    const double lengthMs = 1000.0 * (double)ir.size() / sampleRate;
    // Example: the last sample above the floor at 100 ms gives 110 ms, which rounds up to 200 ms;
    // the span is at least 20 ms and at most the render length.
    return std::min (lengthMs, niceCeiling (std::max (20.0, 1.1 * 1000.0 * (double)last / sampleRate)));
}

juce::Font plotFont (float height)
{
    return juce::Font (height);
}

void drawEchogram (juce::Graphics& g, const OstrelAnalysis::Report& report, juce::Rectangle<int> area,
                   double spanMs, float fontHeight)
{
    const auto& ir = report.impulseResponse;
    g.setColour (panel);
    g.fillRect (area);

    // Starting above zero keeps the dB division finite for a silent response.
    float loudest = 1.0e-9f;
    for (size_t i = 0; i < ir.size(); ++i)
        loudest = std::max ({loudest, std::abs (ir.left[i]), std::abs (ir.right[i])});

    g.setFont (plotFont (fontHeight));
    // Grid rows at 0, -20, -40 and -60 dB, placed linearly in dB from top to bottom.
    for (double db = 0.0; db >= -echogramRangeDb; db -= 20.0)
    {
        const int y = area.getY() + (int)std::round (-db / echogramRangeDb * (area.getHeight() - 1));
        g.setColour (gridColour);
        g.drawHorizontalLine (y, (float)area.getX(), (float)area.getRight());
        g.setColour (textColour);
        g.drawText (juce::String ((int)db), area.getX() - 40, y - (int)fontHeight / 2, 36, (int)fontHeight,
                    juce::Justification::centredRight);
    }
    // Example: a 200 ms span gives 33.3 ms, rounded up to 50 ms ticks labelled 0 to 200; a decimal
    // place appears only for ticks under 1 ms below 10 ms.
    const double tick = niceCeiling (spanMs / 6.0);
    for (double t = 0.0; t <= spanMs + 1.0e-6; t += tick)
    {
        const int x = area.getX() + (int)std::round (t / spanMs * area.getWidth());
        g.setColour (gridColour);
        g.drawVerticalLine (x, (float)area.getY(), (float)area.getBottom());
        g.setColour (textColour);
        g.drawText (juce::String (t, t < 10.0 && tick < 1.0 ? 1 : 0) + (t == 0.0 ? " ms" : ""), x - 30,
                    area.getBottom() + 2, 60, (int)fontHeight, juce::Justification::centredTop);
    }

    // Each column shows the loudest sample it covers, left over right where both sound.
    const double samplesPerPixel = spanMs * 0.001 * report.sampleRate / area.getWidth();
    for (const auto* channel : {&ir.right, &ir.left})
    {
        g.setColour (channel == &ir.left ? leftColour : rightColour.withAlpha (0.85f));
        for (int x = 0; x < area.getWidth(); ++x)
        {
            // Column x reads samples floor(x*spp) through floor((x+1)*spp), so neighbouring
            // columns share one sample and a fractional spp leaves no gaps. For example, with spp
            // 2.5, column 1 reads samples 2 to 5 and column 2 starts at 5.
            const auto from = (size_t)std::floor (x * samplesPerPixel);
            const auto to = std::min (channel->size(), (size_t)std::floor ((x + 1) * samplesPerPixel) + 1);
            float peak = 0.0f;
            for (size_t i = from; i < to; ++i)
                peak = std::max (peak, std::abs ((*channel)[i]));
            // The 1e-12 floor keeps log10 finite, so silent columns fall below the range and are
            // skipped.
            const double db = 20.0 * std::log10 (std::max (peak, 1.0e-12f) / loudest);
            if (db < -echogramRangeDb)
                continue;
            const float top = area.getY() + (float)(-db / echogramRangeDb) * (area.getHeight() - 1);
            g.drawVerticalLine (area.getX() + x, top, (float)area.getBottom());
        }
    }

    g.setFont (plotFont (fontHeight));
    g.setColour (leftColour);
    g.drawText ("L", area.getRight() - 40, area.getY() + 2, 16, (int)fontHeight,
                juce::Justification::centred);
    g.setColour (rightColour);
    g.drawText ("R", area.getRight() - 22, area.getY() + 2, 16, (int)fontHeight,
                juce::Justification::centred);
}

void drawSpectrogram (juce::Graphics& g, const OstrelAnalysis::Report& report, juce::Rectangle<int> area,
                      float fontHeight)
{
    const auto& wet = report.wetNote;
    std::vector<float> mono (wet.size());
    for (size_t i = 0; i < mono.size(); ++i)
        mono[i] = 0.5f * (wet.left[i] + wet.right[i]);

    // The hop is the number of samples per pixel column; for example, 144000 samples over 900
    // pixels gives 160.
    const size_t hop = std::max<size_t> (1, mono.size() / (size_t)std::max (1, area.getWidth()));
    const auto frames = OstrelAnalysis::spectrogram (mono, fftSize, hop);
    g.setColour (panel);
    g.fillRect (area);
    // With no frames the panel stays blank and gets no axis labels.
    if (frames.empty())
        return;

    float loudest = -300.0f;
    for (const auto& frame : frames)
        for (const float v : frame)
            loudest = std::max (loudest, v);

    const juce::ColourGradient palette (juce::Colour (0xff0b0c10), 0.0f, 0.0f, juce::Colour (0xfffff3b0),
                                        1.0f, 0.0f, false);
    juce::ColourGradient map (palette);
    map.addColour (0.35, juce::Colour (0xff3b1f6b));
    map.addColour (0.65, juce::Colour (0xffd2463c));
    map.addColour (0.85, juce::Colour (0xffffa84d));

    const double top = std::min (highestHz, 0.5 * report.sampleRate);
    juce::Image picture (juce::Image::RGB, area.getWidth(), area.getHeight(), false);
    for (int y = 0; y < area.getHeight(); ++y)
    {
        // Frequency is logarithmic in y, from top Hz in the first row down to 50 Hz in the last.
        // At 48 kHz the middle row is sqrt(50*16000) ≈ 894 Hz, which maps to bin
        // round(894*1024/48000) = 19; the bin is capped at 511.
        const double hz = lowestHz * std::pow (top / lowestHz, 1.0 - (double)y / (area.getHeight() - 1));
        const auto bin = std::min (fftSize / 2 - 1, (size_t)std::lround (hz * fftSize / report.sampleRate));
        for (int x = 0; x < area.getWidth(); ++x)
        {
            // Frames are spread evenly across the columns and clamped to the last frame.
            const auto frame =
                std::min (frames.size() - 1, (size_t)x * frames.size() / (size_t)area.getWidth());
            // The loudest cell maps to 1 and a cell 80 dB below it maps to 0; anything outside
            // that range is clamped.
            const double level = (frames[frame][bin] - (loudest - spectrogramRangeDb)) / spectrogramRangeDb;
            picture.setPixelAt (x, y, map.getColourAtPosition (juce::jlimit (0.0, 1.0, level)));
        }
    }
    g.drawImageAt (picture, area.getX(), area.getY());

    g.setFont (plotFont (fontHeight));
    for (const double hz : {100.0, 1000.0, 10000.0})
    {
        // Labels above the top frequency are skipped; at a 16 kHz rate the top is 8 kHz, so the
        // 10k line is left out.
        if (hz > top)
            continue;
        const int y =
            area.getY() + (int)std::round ((1.0 - std::log (hz / lowestHz) / std::log (top / lowestHz)) *
                                           (area.getHeight() - 1));
        g.setColour (gridColour);
        g.drawHorizontalLine (y, (float)area.getX(), (float)area.getRight());
        g.setColour (textColour);
        g.drawText (hz >= 1000.0 ? juce::String ((int)(hz / 1000.0)) + "k" : juce::String ((int)hz),
                    area.getX() - 40, y - (int)fontHeight / 2, 36, (int)fontHeight,
                    juce::Justification::centredRight);
    }
    const double seconds = (double)wet.size() / report.sampleRate;
    // Time gets labels every 0.5 s but no grid lines.
    for (double t = 0.0; t <= seconds + 1.0e-6; t += 0.5)
    {
        const int x = area.getX() + (int)std::round (t / seconds * area.getWidth());
        g.setColour (textColour);
        g.drawText (juce::String (t, 1) + (t == 0.0 ? " s" : ""), x - 30, area.getBottom() + 2, 60,
                    (int)fontHeight, juce::Justification::centredTop);
    }
}
} // namespace

juce::Image drawAnalysisPlot (const OstrelAnalysis::Report& report, const juce::String& title, int width,
                              int height, PlotLayout& layout)
{
    juce::Image image (juce::Image::RGB, width, height, true);
    juce::Graphics g (image);
    g.fillAll (background);

    // The font scales as height/45 within 9 to 14; 540 pixels gives 12.
    const float fontHeight = juce::jlimit (9.0f, 14.0f, (float)height / 45.0f);
    const int titleHeight = (int)std::round (fontHeight * 2.0f);
    const int captionHeight = (int)std::round (fontHeight * 1.5f);
    const int axisHeight = (int)std::round (fontHeight * 1.4f);
    // The 44-pixel left margin holds the dB and Hz labels, which are drawn 40 pixels left of each
    // panel.
    auto area = juce::Rectangle<int> (0, 0, width, height).withTrimmedLeft (44).withTrimmedRight (10);

    g.setColour (textColour);
    g.setFont (plotFont (fontHeight * 1.3f));
    g.drawText (title, area.removeFromTop (titleHeight), juce::Justification::centredLeft, true);

    // Example at 540 high: after a 24-pixel title, 516 remain; captions of 18 and axis rows of 17
    // leave 442, so the echogram gets 198 and the spectrogram, after its caption, the 17-pixel
    // axis row and the 4-pixel margin, gets 244.
    const int plotsHeight = area.getHeight() - 2 * (captionHeight + axisHeight) - 4;
    g.setFont (plotFont (fontHeight));
    g.drawText ("Echogram: impulse response, dB from its loudest, left and right",
                area.removeFromTop (captionHeight), juce::Justification::bottomLeft);
    layout.echogram = area.removeFromTop (plotsHeight * 45 / 100);
    area.removeFromTop (axisHeight);
    g.setColour (textColour);
    g.drawText ("Spectrogram: plucked note, wet signal, 50 Hz to 16 kHz", area.removeFromTop (captionHeight),
                juce::Justification::bottomLeft);
    layout.spectrogram = area.removeFromTop (area.getHeight() - axisHeight - 4);

    // The span is stored in the layout before drawing, so the caller can map echogram pixels back
    // to milliseconds.
    layout.echogramMs = echogramSpanMs (report.impulseResponse, report.sampleRate);
    drawEchogram (g, report, layout.echogram, layout.echogramMs, fontHeight);
    drawSpectrogram (g, report, layout.spectrogram, fontHeight);
    return image;
}
} // namespace OstrelCli
