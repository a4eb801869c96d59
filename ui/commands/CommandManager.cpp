/*
 * Builds a manager whenever the holder is empty, so a reset holder gets another one.
 */
#include "ui/commands/CommandManager.h"

std::unique_ptr<juce::ApplicationCommandManager> commandManager;

juce::ApplicationCommandManager& getCommandManager()
{
    if (commandManager == nullptr)
        commandManager = std::make_unique<juce::ApplicationCommandManager>();
    return *commandManager;
}
