#pragma once

#include "app/CommandKeys.h"
#include "app/MenuBarLookAndFeel.h"
#include "app/X11SizeLimitsKeeper.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** The one top-level window, with a menu bar inside it (Linux has no system menu bar): the
    application menu with About, Preferences... and Quit, and the help menu. Its close button
    asks the application to quit; the menus' keys work in its dialogs too. */
class MainWindow : public juce::DocumentWindow, public juce::MenuBarModel
{
public:
    explicit MainWindow (const juce::String& name);
    ~MainWindow() override;

    void closeButtonPressed() override;
    void resized() override;

    juce::StringArray getMenuBarNames() override;
    juce::PopupMenu getMenuForIndex (int topLevelMenuIndex, const juce::String& menuName) override;
    void menuItemSelected (int menuItemID, int topLevelMenuIndex) override;

    /** The smallest size of the main view; the window is larger by its menu bar. */
    static constexpr int minimumWidth = 1024;
    static constexpr int minimumHeight = 640;
    static constexpr int maximumSize = 32768;
    static constexpr int applicationMenuIndex = 0;
    static constexpr int helpMenuIndex = 1;

private:
    juce::String helpMenuTitle;
    MenuBarLookAndFeel menuBarLook;
    std::unique_ptr<X11SizeLimitsKeeper> sizeLimits;
    CommandKeys keys { *this, *this };
};
