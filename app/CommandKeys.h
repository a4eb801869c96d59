#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The command keys of the main window. Message thread. */
class CommandKeys : public juce::KeyListener
{
public:
    /** Listens to window's keys. */
    explicit CommandKeys (juce::ResizableWindow& window);
    ~CommandKeys() override;

    bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;
    bool keyStateChanged (bool isKeyDown, juce::Component* originatingComponent) override;

private:
    juce::ResizableWindow& window;
};

/** The key press of manager's mappings that pressed stands for. JUCE on X11 names a shifted
    key by the character it types ('?' for Shift+/), which never equals a mapping such as
    Shift+'/': a press that matches no mapping stands for a mapping with the same modifiers
    whose key is held down. Otherwise pressed itself. */
juce::KeyPress commandKeyFor (const juce::ApplicationCommandManager& manager, const juce::KeyPress& pressed);
