#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The one top-level window, with a menu bar inside it (Linux has no system menu bar): the
    application menu with About, Preferences... and Quit, and the help menu. Its close button
    asks the application to quit. */
class MainWindow : public juce::DocumentWindow, public juce::MenuBarModel
{
public:
    explicit MainWindow (const juce::String& name);
    ~MainWindow() override;

    void closeButtonPressed() override;

    juce::StringArray getMenuBarNames() override;
    juce::PopupMenu getMenuForIndex (int topLevelMenuIndex, const juce::String& menuName) override;
    void menuItemSelected (int menuItemID, int topLevelMenuIndex) override;

    static constexpr int applicationMenuIndex = 0;
    static constexpr int helpMenuIndex = 1;

private:
    juce::String helpMenuTitle;
};
