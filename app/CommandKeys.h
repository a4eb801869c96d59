#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The command keys of the main window, also in the program's dialogs. In the main window
    every command's key works; in a dialog the keys of the main window's menu items do (Quit
    closes the dialog and quits), performed as from the main window, and the dialog keeps its
    own keys. Message thread. */
class CommandKeys : public juce::KeyListener, private juce::FocusChangeListener
{
public:
    /** Listens to window's keys, and to each dialog's once it takes the focus. */
    CommandKeys (juce::ResizableWindow& window, juce::MenuBarModel& menus);
    ~CommandKeys() override;

    bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;
    bool keyStateChanged (bool isKeyDown, juce::Component* originatingComponent) override;

private:
    void globalFocusChanged (juce::Component* focusedComponent) override;
    juce::Array<juce::CommandID> menuCommands();

    juce::ResizableWindow& window;
    juce::MenuBarModel& menus;
    juce::Array<juce::Component::SafePointer<juce::Component>> dialogs;
};

/** The key press of manager's mappings that pressed stands for. JUCE on X11 names a shifted
    key by the character it types ('?' for Shift+/), which never equals a mapping such as
    Shift+'/': a press that matches no mapping stands for a mapping with the same modifiers
    whose key is held down. Otherwise pressed itself. */
juce::KeyPress commandKeyFor (const juce::ApplicationCommandManager& manager, const juce::KeyPress& pressed);
