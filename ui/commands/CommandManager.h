#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

/** Holder of the one application command manager; empty until its first user asks. */
extern std::unique_ptr<juce::ApplicationCommandManager> commandManager;

/** The held manager, created on first use. Message thread only. */
juce::ApplicationCommandManager& getCommandManager();
