#pragma once

#include "look/HVLookAndFeel.h"

/** The program's look for the menu bar, whose menus open inside the main window rather than
    in X windows of their own. Under X11 JUCE closes a menu window whenever its owner gets a
    ConfigureNotify, and a window manager sends one for the size hints that JUCE rewrites at
    every mouse release: a quick click on a title, or a move across titles, closed the menu
    it had just opened. */
class MenuBarLookAndFeel : public HVLookAndFeel
{
public:
    juce::Component* getParentComponentForMenuOptions (const juce::PopupMenu::Options& options) override;
};
