#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// Listens to a slider and its children and asks for a context menu on a right click in the
// slider's value box. The rail keeps its own mouse handling, and the box's text editor its
// cut-and-paste menu while it is open.
class ValueBoxMenuTrigger : public juce::MouseListener
{
  public:
    using ShowMenu = std::function<void (juce::Component& valueBox)>;

    explicit ValueBoxMenuTrigger (ShowMenu showMenu) : show (std::move (showMenu)) {}

    void mouseDown (const juce::MouseEvent& e) override
    {
        if (e.mods.isPopupMenu() && dynamic_cast<juce::Label*> (e.originalComponent) != nullptr && show)
            show (*e.originalComponent);
    }

  private:
    ShowMenu show;
};
