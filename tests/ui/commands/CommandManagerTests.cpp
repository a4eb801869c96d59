/*
 * Checks that getCommandManager() fills the global commandManager on first use, returns that same
 * object afterwards, and fills it again after a reset.
 */
#include "ui/commands/CommandManager.h"

#include <gtest/gtest.h>

TEST (CommandManager, IsCreatedOnceAndAgainAfterReset)
{
    juce::ScopedJuceInitialiser_GUI juce;
    EXPECT_EQ (commandManager, nullptr);
    auto* first = &getCommandManager();
    EXPECT_EQ (first, &getCommandManager());
    commandManager.reset();
    EXPECT_NE (commandManager.get(), first);
    getCommandManager();
    EXPECT_NE (commandManager, nullptr);
    commandManager.reset();
}
