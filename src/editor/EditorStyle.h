#pragma once

// The visual style the editor draws with: typography, palette, look-and-feels and the
// styling helpers live in src/ui. Until that code is on this branch, small stand-ins
// with the same names keep the editor compiling; they draw with the stock face.

#include <juce_gui_basics/juce_gui_basics.h>

#if __has_include("../ui/UiTypography.h") && __has_include("../ui/ControlLookAndFeels.h")
    #include "../ui/ControlLookAndFeels.h"
    #include "../ui/UiTypography.h"
#else
    #define OSTREL_EDITOR_STYLE_STAND_INS 1

namespace UiTypography
{
enum class Weight
{
    regular = 0,
    medium = 1,
    semiBold = 2
};

inline juce::Font font (float height, Weight weight)
{
    return juce::Font (height, weight == Weight::semiBold ? juce::Font::bold : juce::Font::plain);
}

inline juce::Font options (float height, int selector)
{
    return font (height, selector == 1 ? Weight::semiBold : Weight::regular);
}

inline juce::Font restyle (const juce::Font& f, Weight weight)
{
    return font (f.getHeight(), weight).withHorizontalScale (f.getHorizontalScale());
}

class LookAndFeel : public juce::LookAndFeel_V4
{
};
} // namespace UiTypography

inline const juce::Colour blackColour{0xff020407};
inline const juce::Colour backgroundColour{0xff07090e};
inline const juce::Colour panelColour{0xff0e1219};
inline const juce::Colour panelDarkColour{0xff080b10};
inline const juce::Colour selectedPanelColour{0xff11141e};
inline const juce::Colour outlineColour{0xff2b313b};
inline const juce::Colour accentColour{0xff8e53ff};
inline const juce::Colour accentDimColour{0xff533782};
inline const juce::Colour textColour{0xffeef0f5};
inline const juce::Colour mutedTextColour{0xff9a9ea7};
inline const juce::Colour disabledTextColour{0xff6c707a};
inline const juce::Colour enabledDotColour{0xff58da80};
inline const juce::Colour fieldWarmColour{0xffffd18a};
inline const juce::Colour connectColour{0xff9bbcff};
inline const juce::Colour groupColour{0xffcbb5ff};
inline const juce::Colour valueWellColour{0xff030509};
inline const juce::Colour controlInsetColour{0xff06090d};
inline const juce::Colour workspaceSurfaceColour{0xff06080d};
inline const juce::Colour sectionSurfaceColour{0xff08090f};
inline const juce::Colour raisedSurfaceColour{0xff0c0d14};
inline const juce::Colour selectedWashColour{0xff291c3d};
inline const juce::Colour disabledDotColour{0xffe84b59};
inline const juce::Colour midiPcOffActivityDotColour{0xff848a94};

class ControlLookAndFeel : public UiTypography::LookAndFeel
{
};
class DialogButtonLookAndFeel : public ControlLookAndFeel
{
};
class PresetPopupLookAndFeel : public ControlLookAndFeel
{
};
class RailLookAndFeel : public UiTypography::LookAndFeel
{
};
class WarningTooltipLookAndFeel : public UiTypography::LookAndFeel
{
};

inline ControlLookAndFeel& getControlLookAndFeel()
{
    static ControlLookAndFeel instance;
    return instance;
}
inline DialogButtonLookAndFeel& getDialogButtonLookAndFeel()
{
    static DialogButtonLookAndFeel instance;
    return instance;
}
inline PresetPopupLookAndFeel& getPresetPopupLookAndFeel()
{
    static PresetPopupLookAndFeel instance;
    return instance;
}

inline void configureHeaderButton (juce::TextButton& button)
{
    button.setColour (juce::TextButton::buttonColourId, controlInsetColour);
    button.setColour (juce::TextButton::buttonOnColourId, accentColour.withAlpha ((juce::uint8) 0xad));
    button.setColour (juce::TextButton::textColourOffId, textColour);
    button.setColour (juce::TextButton::textColourOnId, textColour);
    button.setLookAndFeel (&getControlLookAndFeel());
}

inline void configureDialogButton (juce::TextButton& button)
{
    configureHeaderButton (button);
    button.setLookAndFeel (&getDialogButtonLookAndFeel());
}

inline void configureHeaderComboBox (juce::ComboBox& box)
{
    box.setColour (juce::ComboBox::backgroundColourId, controlInsetColour);
    box.setColour (juce::ComboBox::outlineColourId, outlineColour.withAlpha ((juce::uint8) 0x9e));
    box.setColour (juce::ComboBox::textColourId, textColour);
    box.setLookAndFeel (&getControlLookAndFeel());
}
#endif
