#include "app/CommandKeys.h"

#include "ui/CommandManager.h"

CommandKeys::CommandKeys (juce::ResizableWindow& windowToServe) : window (windowToServe)
{
    window.addKeyListener (this);
}

CommandKeys::~CommandKeys()
{
    window.removeKeyListener (this);
}

bool CommandKeys::keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent)
{
    if (commandManager == nullptr)
        return false;
    return commandManager->getKeyMappings()->keyPressed (commandKeyFor (*commandManager, key), originatingComponent);
}

bool CommandKeys::keyStateChanged (bool isKeyDown, juce::Component* originatingComponent)
{
    return commandManager != nullptr && commandManager->getKeyMappings()->keyStateChanged (isKeyDown, originatingComponent);
}

juce::KeyPress commandKeyFor (const juce::ApplicationCommandManager& manager, const juce::KeyPress& pressed)
{
    const auto& mappings = *manager.getKeyMappings();
    if (mappings.findCommandForKeyPress (pressed) != 0 || ! pressed.getModifiers().isShiftDown())
        return pressed;
    for (int i = 0; i < manager.getNumCommands(); ++i)
        for (const auto& mapped : mappings.getKeyPressesAssignedToCommand (manager.getCommandForIndex (i)->commandID))
        {
            const int key = mapped.getKeyCode();
            if (mapped.getModifiers() == pressed.getModifiers() && key > ' ' && key < 0x7f
                && juce::KeyPress::isKeyCurrentlyDown (key))
                return { key, pressed.getModifiers(), pressed.getTextCharacter() };
        }
    return pressed;
}
