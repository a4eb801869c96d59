#pragma once

#include "ui/commands/AppCommandID.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** What the five application commands show and do, for the main component that is their
    target. Message thread. */
namespace AppCommands
{
/** Appends the five ids in menu order. */
void getAllCommands (juce::Array<juce::CommandID>& commands);

/** Fills result for one of the five ids and returns true; leaves it alone for any other.
    fullScreenTicked: whether the window is full screen now. */
bool getCommandInfo (juce::CommandID commandID, juce::ApplicationCommandInfo& result, bool fullScreenTicked);

/** Ends the desktop's kiosk mode when there is one, else puts window into it. */
void toggleFullScreen (juce::Component* window);
void showAbout();
void showPreferences();
/** Opens the documentation page in the default browser; the outcome is ignored. */
void showHelp();

/** "https://<documentation host>/docs/t8-qs/" */
juce::URL documentationPage();
} // namespace AppCommands
