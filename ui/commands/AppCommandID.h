#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The application commands: 0x11xx view, 0x21xx dialogs and help. */
struct AppCommandID
{
    enum : juce::CommandID
    {
        toggleFullscreen = 0x1100,
        showAbout = 0x2100,
        showPreferences = 0x2101,
        showHelp = 0x2102,
        showFileInfo = 0x2103
    };
};
