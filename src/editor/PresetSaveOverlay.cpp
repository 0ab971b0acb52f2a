/*
 * Builds and lays out the card that asks for a preset slot and a name, and reports the choice
 * through one pending callback. The owner fills the slot box with setSlotLabels, seeds the name
 * with setPresetName and stores a callback before showing the overlay. Return, Escape, the two
 * buttons and the base class's keyboard hooks all end in resolve. resolve hides the overlay and
 * hands (accepted, slot index, name) to the callback once per showing.
 */
#include "PresetSaveOverlay.h"

#include "EditorStyle.h"

#include <algorithm>

namespace
{
// These limits and the margin go to centredCard in resized; rowHeight and captionWidth size each
// labelled row.
constexpr int maxCardWidth = 520;
constexpr int maxCardHeight = 300;
constexpr int rowHeight = 34;
constexpr int captionWidth = 96;
constexpr int cardMargin = 24;
} // namespace

EditorOverlay::CardLook PresetSaveOverlay::cardLook()
{
    return {0xc7,
            raisedSurfaceColour,
            accentDimColour.withAlpha ((juce::uint8)0xeb),
            9.0f,
            accentColour.withAlpha ((juce::uint8)0xb8),
            24,
            7};
}

// Every way of finishing leads to resolve: Return and Save accept, Escape and Cancel decline. The
// input restriction caps typed or pasted text at maxNameLength characters.
PresetSaveOverlay::PresetSaveOverlay() : EditorOverlay ("Ostrel Delay preset save", cardLook())
{
    titleLabel.setText ("SAVE PRESET", juce::dontSendNotification);
    titleLabel.setFont (UiTypography::options (18.0f, 1));
    titleLabel.setColour (juce::Label::textColourId, accentColour);

    subtitleLabel.setText ("Choose a performance slot and name for the current sound.",
                           juce::dontSendNotification);
    subtitleLabel.setFont (UiTypography::options (12.5f, 0));
    subtitleLabel.setColour (juce::Label::textColourId, mutedTextColour.withAlpha ((juce::uint8)0xe0));

    for (auto* caption : {&slotCaption, &nameCaption})
    {
        caption->setFont (UiTypography::options (10.5f, 1));
        caption->setColour (juce::Label::textColourId, mutedTextColour);
    }
    slotCaption.setText ("PRESET SLOT", juce::dontSendNotification);
    nameCaption.setText ("PRESET NAME", juce::dontSendNotification);

    configureHeaderComboBox (slotBox);
    slotBox.setLookAndFeel (&getPresetPopupLookAndFeel());

    nameField.setMultiLine (false);
    nameField.setInputRestrictions (maxNameLength);
    nameField.setJustification (juce::Justification::centredLeft);
    nameField.setTextToShowWhenEmpty ("Untitled", mutedTextColour);
    nameField.setColour (juce::TextEditor::backgroundColourId, blackColour.withAlpha ((juce::uint8)0xb8));
    nameField.setColour (juce::TextEditor::textColourId, textColour);
    nameField.setColour (juce::TextEditor::highlightColourId, accentColour.withAlpha ((juce::uint8)0x75));
    nameField.setColour (juce::TextEditor::outlineColourId, outlineColour.withAlpha ((juce::uint8)0xd1));
    nameField.setColour (juce::TextEditor::focusedOutlineColourId,
                         accentColour.withAlpha ((juce::uint8)0xe6));
    nameField.onReturnKey = [this] { resolve (true); };
    nameField.onEscapeKey = [this] { resolve (false); };

    configureHeaderButton (saveButton);
    saveButton.setColour (juce::TextButton::buttonColourId, accentColour.withAlpha ((juce::uint8)0xd1));
    saveButton.setColour (juce::TextButton::buttonOnColourId, accentColour);
    configureHeaderButton (cancelButton);
    saveButton.onClick = [this] { resolve (true); };
    cancelButton.onClick = [this] { resolve (false); };

    for (juce::Component* child :
         std::initializer_list<juce::Component*>{&titleLabel, &subtitleLabel, &slotCaption, &nameCaption,
                                                 &slotBox, &nameField, &saveButton, &cancelButton})
        addAndMakeVisible (child);
}

// Drops the lambdas that capture this, and clears the children's look-and-feel pointers before the
// members are destroyed.
PresetSaveOverlay::~PresetSaveOverlay()
{
    nameField.onReturnKey = nullptr;
    nameField.onEscapeKey = nullptr;
    saveButton.onClick = nullptr;
    cancelButton.onClick = nullptr;
    slotBox.setLookAndFeel (nullptr);
    saveButton.setLookAndFeel (nullptr);
    cancelButton.setLookAndFeel (nullptr);
}

// Item ids are index + 1 because a ComboBox id of 0 means nothing is selected. With five labels,
// an index of 9 becomes 4 and -2 becomes 0; with no labels the range collapses to 0 and id 1 is
// asked for though no item has it.
void PresetSaveOverlay::setSlotLabels (const juce::StringArray& labels, int indexToSelect)
{
    slotLabels = labels;
    slotBox.clear (juce::dontSendNotification);
    for (int i = 0; i < labels.size(); ++i)
        slotBox.addItem (labels[i], i + 1);
    selectedIndex = std::clamp (indexToSelect, 0, std::max (0, labels.size() - 1));
    slotBox.setSelectedId (selectedIndex + 1, juce::dontSendNotification);
}

// Example: a 70-character name keeps its first 64 characters, then drops any trailing space the
// cut exposed.
void PresetSaveOverlay::setPresetName (const juce::String& name)
{
    // Input restrictions apply to typing and pasting, not to text set here.
    nameField.setText (name.trim().substring (0, maxNameLength).trimEnd(), false);
}

// Longer names keep maxNameLength - 1 characters and lose trailing spaces before the suffix is
// appended.
juce::String PresetSaveOverlay::elideName (const juce::String& name)
{
    if (name.length() <= maxNameLength)
        return name;
    return name.substring (0, maxNameLength - 1).trimEnd() +
           juce::String (juce::CharPointer_UTF8 ("\xe2\x80\xa6"));
}

void PresetSaveOverlay::open()
{
    present();
}

void PresetSaveOverlay::focusDefaultControl (bool initial)
{
    nameField.grabKeyboardFocus();
    // Only a fresh dialog selects the name, so typing replaces it; focus taken back
    // later keeps what the user selected.
    if (initial)
        nameField.selectAll();
}

// Once the overlay is hidden, later calls return here, so a key press and a click arriving
// together report only once.
void PresetSaveOverlay::resolve (bool accepted)
{
    if (!isVisible())
        return;

    const int id = slotBox.getSelectedId();
    // Id 5 gives slot 4; id 0 (nothing selected) and id 1 both give slot 0.
    const int slotIndex = id < 2 ? 0 : id - 1;
    auto name = nameField.getText().trim();
    if (name.isEmpty())
        name = "Untitled";

    // The member is cleared explicitly because a moved-from std::function has no guaranteed state,
    // and a callback that installs a new one is not wiped afterwards.
    auto callback = std::move (resultCallback);
    resultCallback = nullptr;
    // An open slot popup would stay up over the hidden overlay, so it is closed and the box
    // repainted.
    if (slotBox.isPopupActive())
    {
        juce::PopupMenu::dismissAllActiveMenus();
        slotBox.repaint();
    }
    setVisible (false);

    if (callback)
        callback (accepted, slotIndex, name);
}

void PresetSaveOverlay::resized()
{
    const int width = getWidth();
    const int height = getHeight();
    const auto card = centredCard (width, height, cardMargin, maxCardWidth, maxCardHeight);
    CardColumn column (card);
    const int ix = column.x;
    const int iw = column.width;
    auto take = [&column] (int wanted) { return column.take (wanted); };

    column.placeHeading (titleLabel, subtitleLabel);
    take (14);

    auto [slotY, slotH] = take (rowHeight);
    slotCaption.setBounds (ix, slotY, std::min (iw, captionWidth), slotH);
    // Fields in both rows share this left edge. With ix = 100 and iw = 400 they start at 204 and
    // are 296 wide; the max with 0 keeps a card narrower than 104 pixels from giving a negative
    // width.
    const int fieldLeft = ix + captionWidth + 8;
    slotBox.setBounds (fieldLeft, slotY, std::max (0, ix + iw - fieldLeft), slotH);
    take (12);

    auto [nameY, nameH] = take (rowHeight);
    nameCaption.setBounds (ix, nameY, std::min (iw, captionWidth), nameH);
    nameField.setBounds (fieldLeft, nameY, std::max (0, ix + iw - fieldLeft), nameH);

    column.placeButtons (saveButton, cancelButton, rowHeight);

    setCardGeometry (card, titleLabel.getBottom());
}
