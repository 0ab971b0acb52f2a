/*
 * Draws the editor's controls in its own palette: buttons, popup menus, linear sliders and their
 * value labels, warning tooltips and alert boxes. Each look-and-feel class overrides the
 * framework's drawing for one kind of control. The get functions hand out one shared instance of
 * each, and the configure helpers set a control's colours and then attach one of those instances.
 * Because configureDialogButton runs configureHeaderButton and only then swaps in the dialog look,
 * the order of those two calls matters.
 */
#include "ui/LookAndFeels.h"

namespace
{
// Opacity is given as a byte, where 0 is transparent and 255 is opaque: 0xad is 173/255, about 68
// percent.
juce::Colour withAlphaByte (juce::Colour colour, int alpha)
{
    return colour.withAlpha ((juce::uint8)alpha);
}

// These four styles get the thin upright track; every other style falls through to the horizontal
// branch of drawLinearSlider.
bool isVerticalStyle (juce::Slider::SliderStyle style)
{
    return style == juce::Slider::LinearVertical || style == juce::Slider::LinearBarVertical ||
           style == juce::Slider::TwoValueVertical || style == juce::Slider::ThreeValueVertical;
}
} // namespace

//==============================================================================
float ControlLookAndFeel::cornerSizeFor (float insetHeight)
{
    // The corner radius is 30 percent of the height, capped at 7: a 20 pixel inset gets 6, and
    // anything 23.4 pixels or taller gets 7.
    return juce::jmin (0.3f * insetHeight, 7.0f);
}

void ControlLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button,
                                               const juce::Colour& backgroundColour,
                                               bool shouldDrawButtonAsHighlighted,
                                               bool shouldDrawButtonAsDown)
{
    // Inset by 0.75 so that the 1 pixel outline stroked along the edge stays inside the button's
    // bounds.
    const auto r = button.getLocalBounds().toFloat().reduced (0.75f);

    if (r.getWidth() <= 0.0f || r.getHeight() <= 0.0f)
        return;

    const auto toggled = button.getToggleState();
    // A toggled-on button ignores the background it was given and uses the accent at about 68
    // percent opacity, so the on state looks the same whatever colour the button carries.
    auto base = toggled ? withAlphaByte (accentColour, 0xad) : backgroundColour;

    // Pressed takes precedence over hover: a pressed button brightens by 0.1, a hovered one by
    // 0.06.
    if (shouldDrawButtonAsDown)
        base = base.brighter (0.1f);
    else if (shouldDrawButtonAsHighlighted)
        base = base.brighter (0.06f);

    const auto corner = cornerSizeFor (r.getHeight());

    // The gradient runs vertically from a brighter top to a darker bottom; toggled buttons are
    // darkened less (0.12 against 0.2), which keeps the accent strong.
    const auto top = base.brighter (toggled ? 0.08f : 0.04f);
    const auto bottom = base.darker (toggled ? 0.12f : 0.2f);
    g.setGradientFill (
        juce::ColourGradient (top, r.getX(), r.getY(), bottom, r.getX(), r.getBottom(), false));
    g.fillRoundedRectangle (r, corner);

    // The outline follows the state: a brightened accent when on, the plain outline colour at
    // about 72 percent when off.
    g.setColour (toggled ? withAlphaByte (accentColour.brighter (0.25f), 0xcc)
                         : withAlphaByte (outlineColour, 0xb8));
    g.drawRoundedRectangle (r, corner, 1.0f);
}

void ControlLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    // The text colour depends on the toggle state, and disabled buttons draw it at 0x66, 40
    // percent opacity.
    const auto colourId =
        button.getToggleState() ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId;
    g.setColour (withAlphaByte (button.findColour (colourId), button.isEnabled() ? 0xf0 : 0x66));
    g.setFont (getTextButtonFont (button, button.getHeight()));

    // The text keeps 8 pixels off each side and 1 off the top and bottom; jmax keeps a tiny button
    // from giving a negative area. drawFittedText may use two lines and squeeze glyphs to 68
    // percent width before it truncates.
    const juce::Rectangle<int> textArea (8, 1, juce::jmax (button.getWidth() - 16, 0),
                                         juce::jmax (button.getHeight() - 2, 0));
    g.drawFittedText (button.getButtonText(), textArea, juce::Justification::centred, 2, 0.68f);
}

//==============================================================================
juce::Font DialogButtonLookAndFeel::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    // The size follows the button: 58 percent of its height, kept between 10 and 13.5. A 20 pixel
    // button gets 11.6, and any button 24 pixels or taller gets 13.5.
    return UiTypography::options (juce::jlimit (10.0f, 13.5f, (float)buttonHeight * 0.58f), 1);
}

//==============================================================================
PresetPopupLookAndFeel::PresetPopupLookAndFeel()
{
    // These colours serve the parts the framework draws itself, so they match the custom item
    // drawing below.
    setColour (juce::PopupMenu::backgroundColourId, raisedSurfaceColour);
    setColour (juce::PopupMenu::textColourId, textColour);
    setColour (juce::PopupMenu::headerTextColourId, mutedTextColour);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, withAlphaByte (accentDimColour, 0xd1));
    setColour (juce::PopupMenu::highlightedTextColourId, textColour);
}

void PresetPopupLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    g.fillAll (raisedSurfaceColour);
    g.setColour (withAlphaByte (outlineColour, 0xf2));
    g.drawRect (0, 0, width, height, 1);
}

void PresetPopupLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                bool isSeparator, bool isActive, bool isHighlighted,
                                                bool isTicked, bool, const juce::String& text,
                                                const juce::String&, const juce::Drawable*,
                                                const juce::Colour*)
{
    const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    // e is the item width less a 20 pixel margin, never negative; it sets the separator's length
    // and the right edge of the text.
    const auto e = juce::jmax (w - 20, 0);

    // A separator is a 1 pixel line, e long and centred in the item: in a 200 pixel item it runs
    // from 10 to 190.
    if (isSeparator)
    {
        g.setColour (withAlphaByte (outlineColour, 0x8c));
        g.fillRect (x + w / 2 - e / 2, y + h / 2, e, 1);
        return;
    }

    // Only active items get the highlight, so hovering a disabled entry shows nothing.
    if (isHighlighted && isActive)
    {
        g.setColour (withAlphaByte (accentDimColour, 0xd1));
        g.fillRoundedRectangle (
            juce::Rectangle<int> (x + 2, y + 1, juce::jmax (w - 4, 0), juce::jmax (h - 2, 0)).toFloat(),
            3.0f);
    }

    // The tick column shrinks with very narrow menus so the text keeps its room.
    const auto t = juce::jmin (e, 18);

    // The tick is a 5 pixel dot centred in the tick column, which starts 10 pixels in; with t at
    // 18, its centre is 19 pixels from the item's left edge.
    if (isTicked)
    {
        constexpr auto dotDiameter = 5.0f;
        g.setColour (accentColour);
        g.fillEllipse (juce::Rectangle<float> (dotDiameter, dotDiameter)
                           .withCentre ({(float)x + 10.0f + (float)t * 0.5f, (float)y + (float)h * 0.5f}));
    }

    // Inactive items switch to the disabled text colour instead of only fading the normal one.
    g.setColour (isActive ? withAlphaByte (textColour, 0xf5) : withAlphaByte (disabledTextColour, 0xb8));
    g.setFont (UiTypography::fontForText (getPopupMenuFont(), text));
    // The text starts after the margin and the tick column (x + t + 10) and is e - t wide, so its
    // right edge sits 10 pixels short of the item's. It uses one line, squeezed to 90 percent
    // before truncation.
    g.drawFittedText (text, {x + t + 10, y, e - t, h}, juce::Justification::centredLeft, 1, 0.9f);
}

juce::Font PresetPopupLookAndFeel::getPopupMenuFont()
{
    return UiTypography::options (14.0f, 0);
}

void PresetPopupLookAndFeel::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator,
                                                        int standardMenuItemHeight, int& idealWidth,
                                                        int& idealHeight)
{
    // Starts from the framework's size, which measures the text in getPopupMenuFont, then raises
    // ordinary items to at least 30 pixels tall and adds 16 pixels of width.
    LookAndFeel_V4::getIdealPopupMenuItemSize (text, isSeparator, standardMenuItemHeight, idealWidth,
                                               idealHeight);

    if (!isSeparator)
        idealHeight = juce::jmax (idealHeight, 30);

    idealWidth += 16;
}

juce::PopupMenu::Options PresetPopupLookAndFeel::getOptionsForComboBoxPopupMenu (juce::ComboBox& box,
                                                                                 juce::Label& label)
{
    return LookAndFeel_V4::getOptionsForComboBoxPopupMenu (box, label);
}

//==============================================================================
void RailLookAndFeel::SliderValueLabel::mouseWheelMove (const juce::MouseEvent&,
                                                        const juce::MouseWheelDetails&)
{
    // Deliberately empty: the default hands the wheel to the slider, which would change
    // its value while the pointer only rests on the number.
}

// Calls Component's hit test directly, bypassing any override in the classes in between.
bool RailLookAndFeel::SliderValueLabel::hitTest (int x, int y)
{
    return Component::hitTest (x, y);
}

std::unique_ptr<juce::AccessibilityHandler> RailLookAndFeel::SliderValueLabel::createAccessibilityHandler()
{
    // Marked as ignored, so accessibility clients skip this label.
    return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::ignored);
}

juce::Font RailLookAndFeel::getLabelFont (juce::Label& label)
{
    const auto typographyFont = UiTypography::LookAndFeel::getLabelFont (label);

    // Only labels whose parent is a slider, which are the slider text boxes, get the medium
    // weight; every other label keeps the typography font.
    if (dynamic_cast<juce::Slider*> (label.getParentComponent()) != nullptr)
        return UiTypography::restyle (typographyFont, UiTypography::Weight::medium);

    return typographyFont;
}

void RailLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                                        float sliderPos, float, float, juce::Slider::SliderStyle style,
                                        juce::Slider& slider)
{
    if (width < 1 || height < 1)
        return;

    const auto vertical = isVerticalStyle (style);
    // The vertical track is 2 pixels wide and centred, 4 pixels in at the top and bottom. The
    // horizontal track is 5 pixels tall and 4 pixels in at each side.
    const auto track = vertical ? juce::Rectangle<int> (x + width / 2 - 1, y + 4, 2, height - 8)
                                : juce::Rectangle<int> (x + 4, y + height / 2 - 2, width - 8, 5);

    // A slider 8 pixels or shorter along its track leaves no track, so nothing is drawn.
    if (track.getWidth() <= 0 || track.getHeight() <= 0)
        return;

    const auto enabled = slider.isEnabled();
    // The fill is drawn at 0xf0 opacity when enabled and 0x5c when disabled.
    const auto fill = withAlphaByte (accentColour, enabled ? 0xf0 : 0x5c);
    const auto trackArea = track.toFloat();

    g.setColour (withAlphaByte (outlineColour, enabled ? 0xeb : 0x6b));
    g.fillRoundedRectangle (trackArea, 2.5f);

    if (vertical)
    {
        // sliderPos is clamped to the track so the fill never overhangs it; the vertical fill runs
        // from the bottom up to p.
        const auto p = juce::jlimit (trackArea.getY(), trackArea.getBottom(), sliderPos);
        const auto filledHeight = trackArea.getBottom() - p;
        g.setColour (fill);

        if (filledHeight > 0.0f)
            g.fillRoundedRectangle ({trackArea.getX(), p, 2.0f, filledHeight}, 1.5f);

        // The vertical thumb is an 18 by 3 bar across the track, centred on p.
        g.fillRect (juce::Rectangle<float> ((float)(x + width / 2) - 9.0f, p - 1.5f, 18.0f, 3.0f));
        return;
    }

    // The horizontal fill runs from the track's left edge to p: with a track starting at 4 and p
    // at 54, 50 pixels are filled.
    const auto p = juce::jlimit (trackArea.getX(), trackArea.getRight(), sliderPos);
    const auto filledWidth = p - trackArea.getX();

    if (filledWidth > 0.0f)
    {
        g.setColour (fill);
        g.fillRoundedRectangle ({trackArea.getX(), trackArea.getY(), filledWidth, 5.0f}, 2.5f);
    }

    // The thumb is a 9 pixel circle centred on the track's middle line, which is its top plus half
    // of its 5 pixel height.
    constexpr auto thumbDiameter = 9.0f;
    g.setColour (withAlphaByte (textColour, enabled ? 0xfa : 0x73));
    g.fillEllipse (
        juce::Rectangle<float> (thumbDiameter, thumbDiameter).withCentre ({p, trackArea.getY() + 2.5f}));
}

juce::Label* RailLookAndFeel::createSliderTextBox (juce::Slider& slider)
{
    // The label is returned as a raw pointer, and the slider takes ownership of the text box it
    // gets from this call.
    auto* label = new SliderValueLabel();
    label->setJustificationType (juce::Justification::centred);
    label->setKeyboardType (juce::TextInputTarget::decimalKeyboard);

    // The colours come from the slider, so each slider's own text-box colours carry over. They are
    // set both as Label colours and as TextEditor colours because the editor opened for typing
    // takes its colours from those ids on the label.
    const auto text = slider.findColour (juce::Slider::textBoxTextColourId);
    const auto background = slider.findColour (juce::Slider::textBoxBackgroundColourId);
    const auto outline = slider.findColour (juce::Slider::textBoxOutlineColourId);

    label->setColour (juce::Label::textColourId, text);
    label->setColour (juce::Label::backgroundColourId, background);
    label->setColour (juce::Label::outlineColourId, outline);
    label->setColour (juce::TextEditor::textColourId, text);
    label->setColour (juce::TextEditor::backgroundColourId, background);
    label->setColour (juce::TextEditor::outlineColourId, outline);
    label->setColour (juce::TextEditor::highlightColourId,
                      slider.findColour (juce::Slider::textBoxHighlightColourId));
    return label;
}

juce::Slider::SliderLayout RailLookAndFeel::getSliderLayout (juce::Slider& slider)
{
    return LookAndFeel_V4::getSliderLayout (slider);
}

//==============================================================================
void WarningTooltipLookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width,
                                             int height)
{
    const juce::String marker (warningTooltipMarker);

    // Only text that starts with warningTooltipMarker gets the warning layout; all other text uses
    // the ordinary tooltip drawing.
    if (!text.startsWith (marker))
    {
        UiTypography::LookAndFeel::drawTooltip (g, text, width, height);
        return;
    }

    // The marker and any whitespace after it are dropped from the shown text.
    const auto body = text.substring (marker.length()).trimStart();
    drawTooltipFrame (g, width, height);

    // Inside 8 pixel side margins there is a 24 pixel icon column and a 2 pixel gap, and both
    // shrink on narrow tooltips. With a width of 200, available is 184 and the body gets 158
    // pixels starting at x 34.
    const auto available = juce::jmax (width - 16, 0);
    const auto iconWidth = juce::jmin (available, 24);
    const auto gap = juce::jmin (available - iconWidth, 2);
    const auto innerHeight = juce::jmax (height - 8, 0);

    // The sign is not among Inter's glyphs, so it comes from the framework's default face.
    g.setColour (juce::Colour (0xffffc928));
    g.setFont (juce::Font (16.0f, juce::Font::bold));
    g.drawText (juce::String::charToString ((juce::juce_wchar)0x26a0),
                juce::Rectangle<int> (8, 4, iconWidth, innerHeight), juce::Justification::centred, true);

    g.setColour (tooltipColour (juce::TooltipWindow::textColourId));
    g.setFont (UiTypography::options (13.0f, 0));
    // The body may wrap to four lines and is squeezed to 90 percent before it truncates.
    g.drawFittedText (body, {8 + iconWidth + gap, 4, available - iconWidth - gap, innerHeight},
                      juce::Justification::centredLeft, 4, 0.9f);
}

//==============================================================================
ControlLookAndFeel& getControlLookAndFeel()
{
    // One instance is shared by every control and created on first use; controls keep only a
    // pointer to it through setLookAndFeel.
    static ControlLookAndFeel instance;
    return instance;
}

AlertLookAndFeel::AlertLookAndFeel()
{
    // The button colours are set here too, so the alert's own buttons take the editor's palette.
    setColour (juce::AlertWindow::backgroundColourId, panelColour);
    setColour (juce::AlertWindow::textColourId, textColour);
    setColour (juce::AlertWindow::outlineColourId, outlineColour);
    setColour (juce::TextButton::buttonColourId, controlInsetColour);
    setColour (juce::TextButton::buttonOnColourId, withAlphaByte (accentColour, 0xad));
    setColour (juce::TextButton::textColourOffId, textColour);
    setColour (juce::TextButton::textColourOnId, textColour);
}

juce::Rectangle<float> AlertLookAndFeel::iconArea()
{
    // The alert window lays its text out 80 pixels in and 30 down when it has an icon.
    return {24.0f, 30.0f, 34.0f, 30.0f};
}

void AlertLookAndFeel::drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert, const juce::Rectangle<int>&,
                                     juce::TextLayout& textLayout)
{
    const auto bounds = alert.getLocalBounds().toFloat();
    // The card is inset by half a pixel so the 1 pixel outline stroked on its edge stays inside
    // the window.
    const juce::Rectangle<float> card{0.5f, 0.5f, juce::jmax (bounds.getWidth() - 1.0f, 0.0f),
                                      juce::jmax (bounds.getHeight() - 1.0f, 0.0f)};
    g.setColour (alert.findColour (juce::AlertWindow::backgroundColourId));
    g.fillRoundedRectangle (card, 7.0f);
    g.setColour (alert.findColour (juce::AlertWindow::outlineColourId));
    g.drawRoundedRectangle (card, 7.0f, 1.0f);

    // The text starts 22 pixels in without an icon and 80 with one, which matches the window's own
    // text position beside an icon.
    int textLeft = 22;
    if (alert.getAlertType() != juce::MessageBoxIconType::NoIcon)
    {
        textLeft = 80;
        const auto icon = iconArea();
        if (alert.getAlertType() == juce::MessageBoxIconType::WarningIcon)
        {
            juce::Path sign;
            // The triangle has its apex at the top centre of the icon area and its base along the
            // bottom, with corners rounded by 3.
            sign.addTriangle (icon.getCentreX(), icon.getY(), icon.getRight(), icon.getBottom(), icon.getX(),
                              icon.getBottom());
            sign = sign.createPathWithRoundedCorners (3.0f);
            g.setColour (juce::Colour (warningSignArgb));
            g.fillPath (sign);

            // The exclamation mark, cut in the panel colour.
            const auto cx = icon.getCentreX();
            g.setColour (alert.findColour (juce::AlertWindow::backgroundColourId));
            // The bar and dot are placed for the 34 by 30 icon area: the bar runs from 9 to 20
            // pixels below its top, and the dot ends 3.5 pixels above its bottom.
            g.fillRoundedRectangle ({cx - 1.75f, icon.getY() + 9.0f, 3.5f, 11.0f}, 1.5f);
            g.fillEllipse (cx - 2.0f, icon.getBottom() - 7.5f, 4.0f, 4.0f);
        }
        else
        {
            // Every other icon type gets a plain 28 pixel ring in the accent colour.
            g.setColour (accentColour);
            g.drawEllipse (icon.withSizeKeepingCentre (28.0f, 28.0f), 2.0f);
        }
    }

    // The window's own layout of title and message, in the editor's colours: the title
    // (the run in the title font) in the accent, the message in the text colour.
    const auto titleFont = getAlertWindowTitleFont();
    // Runs are told apart only by comparing fonts, so any run set in the title font takes the
    // accent colour.
    for (int i = 0; i < textLayout.getNumLines(); ++i)
        for (auto* run : textLayout.getLine (i).runs)
            run->colour = run->font == titleFont ? accentColour : withAlphaByte (textColour, 0xeb);

    // The layout is drawn from textLeft to 22 pixels short of the right edge and from 30 pixels
    // down, leaving the button height plus 50 pixels at the bottom.
    textLayout.draw (
        g, juce::Rectangle<int> (textLeft, 30, juce::jmax (alert.getWidth() - textLeft - 22, 0),
                                 juce::jmax (alert.getHeight() - getAlertWindowButtonHeight() - 50, 0))
               .toFloat());
}

int AlertLookAndFeel::getAlertWindowButtonHeight()
{
    // drawAlertBox also subtracts this height when it sizes the text area.
    return 32;
}

AlertLookAndFeel& getAlertLookAndFeel()
{
    static AlertLookAndFeel instance;
    return instance;
}

DialogButtonLookAndFeel& getDialogButtonLookAndFeel()
{
    static DialogButtonLookAndFeel instance;
    return instance;
}

PresetPopupLookAndFeel& getPresetPopupLookAndFeel()
{
    static PresetPopupLookAndFeel instance;
    return instance;
}

void configureHeaderButton (juce::TextButton& button)
{
    button.setColour (juce::TextButton::buttonColourId, controlInsetColour);
    button.setColour (juce::TextButton::buttonOnColourId, withAlphaByte (accentColour, 0xad));
    button.setColour (juce::TextButton::textColourOffId, textColour);
    button.setColour (juce::TextButton::textColourOnId, textColour);
    // The colours are set on the button itself before the shared look is attached; the look reads
    // them back through findColour when drawing.
    button.setLookAndFeel (&getControlLookAndFeel());
}

void configureDialogButton (juce::TextButton& button)
{
    // Takes the header colours first and then replaces the look with the dialog one; the reverse
    // order would leave the header look attached.
    configureHeaderButton (button);
    button.setLookAndFeel (&getDialogButtonLookAndFeel());
}

void configureHeaderComboBox (juce::ComboBox& box)
{
    box.setColour (juce::ComboBox::backgroundColourId, controlInsetColour);
    // The combo box outline uses the outline colour at 0x9e, about 62 percent opacity.
    box.setColour (juce::ComboBox::outlineColourId, withAlphaByte (outlineColour, 0x9e));
    box.setColour (juce::ComboBox::textColourId, textColour);
    box.setLookAndFeel (&getControlLookAndFeel());
}

void configureSectionLabel (juce::Label& label, const juce::String& text)
{
    label.setText (text, juce::dontSendNotification);
    label.setJustificationType (juce::Justification::centredLeft);
    label.setColour (juce::Label::textColourId, mutedTextColour);

    const auto sectionFont = UiTypography::options (12.5f, 1);

    if (label.getFont() != sectionFont)
        label.setFont (sectionFont);
}
