/*
 * Turns key presses in the main window and in dialogs into commands. When a dialog takes the
 * focus, this object becomes its key listener too. Each press first goes through commandKeyFor,
 * which gives the form the mappings know. The main window's presses then go to the command
 * manager's mappings, while a dialog's are checked against the menus and invoked on the window's
 * content component.
 */
#include "app/CommandKeys.h"

#include "ui/commands/CommandManager.h"

CommandKeys::CommandKeys (juce::ResizableWindow& windowToServe, juce::MenuBarModel& windowMenus)
    : window (windowToServe), menus (windowMenus)
{
    window.addKeyListener (this);
    juce::Desktop::getInstance().addFocusChangeListener (this);
}

CommandKeys::~CommandKeys()
{
    juce::Desktop::getInstance().removeFocusChangeListener (this);
    // The entries are safe pointers, so a dialog deleted in the meantime reads as null and is
    // passed over.
    for (auto& dialog : dialogs)
        if (dialog != nullptr)
            dialog->removeKeyListener (this);
    window.removeKeyListener (this);
}

bool CommandKeys::keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent)
{
    if (commandManager == nullptr)
        return false;
    auto& mappings = *commandManager->getKeyMappings();
    const auto press = commandKeyFor (*commandManager, key);
    if (originatingComponent == &window)
        return mappings.keyPressed (press, originatingComponent);

    // a dialog: its focus would find no target for the main view's commands
    const auto command = mappings.findCommandForKeyPress (press);
    auto* target = dynamic_cast<juce::ApplicationCommandTarget*> (window.getContentComponent());
    // False leaves the key to the dialog's own handling.
    if (command == 0 || target == nullptr || ! menuCommands().contains (command))
        return false;
    juce::ApplicationCommandTarget::InvocationInfo info (command);
    info.invocationMethod = juce::ApplicationCommandTarget::InvocationInfo::fromKeyPress;
    info.keyPress = press;
    info.isKeyDown = true;
    info.originatingComponent = originatingComponent;
    // Invoked asynchronously, so this key callback returns before the command runs; Quit dismisses
    // the very dialog that sent the key.
    return target->invoke (info, true);
}

bool CommandKeys::keyStateChanged (bool isKeyDown, juce::Component* originatingComponent)
{
    return originatingComponent == &window && commandManager != nullptr
        && commandManager->getKeyMappings()->keyStateChanged (isKeyDown, originatingComponent);
}

void CommandKeys::globalFocusChanged (juce::Component* focusedComponent)
{
    auto* top = focusedComponent != nullptr ? focusedComponent->getTopLevelComponent() : nullptr;
    if (dynamic_cast<juce::DialogWindow*> (top) == nullptr || dialogs.contains (top))
        return;
    // Drops dialogs deleted since, so the list does not grow with every dialog opened.
    dialogs.removeAllInstancesOf (nullptr);
    dialogs.add (top);
    top->addKeyListener (this);
}

juce::Array<juce::CommandID> CommandKeys::menuCommands()
{
    juce::Array<juce::CommandID> commands;
    // The menus are asked for anew at each call; submenus are searched, and separators, having no
    // command manager, are skipped.
    const auto names = menus.getMenuBarNames();
    for (int i = 0; i < names.size(); ++i)
        for (juce::PopupMenu::MenuItemIterator item (menus.getMenuForIndex (i, names[i]), true); item.next();)
            if (item.getItem().commandManager != nullptr)
                commands.add (item.getItem().itemID);
    return commands;
}

juce::KeyPress commandKeyFor (const juce::ApplicationCommandManager& manager, const juce::KeyPress& pressed)
{
    const auto& mappings = *manager.getKeyMappings();
    if (mappings.findCommandForKeyPress (pressed) != 0 || ! pressed.getModifiers().isShiftDown())
        return pressed;
    for (int i = 0; i < manager.getNumCommands(); ++i)
        for (const auto& mapped : mappings.getKeyPressesAssignedToCommand (manager.getCommandForIndex (i)->commandID))
        {
            // Only '!' to '~' qualify. For '?' with Shift, a mapping of '/' (0x2f) with Shift
            // matches while '/' is down, giving '/' with Shift and the text character '?'.
            const int key = mapped.getKeyCode();
            if (mapped.getModifiers() == pressed.getModifiers() && key > ' ' && key < 0x7f
                && juce::KeyPress::isKeyCurrentlyDown (key))
                return { key, pressed.getModifiers(), pressed.getTextCharacter() };
        }
    return pressed;
}
