#pragma once

#include <juce_core/juce_core.h>

/** Hands a URL, a file or a folder to the desktop's opener ("xdg-open" on the PATH) as one
    argument, without a shell, so that no character of a path can become a command. Does not
    wait for it; returns whether it was started. */
bool openWithDesktop (const juce::String& target);

/** Shows the folder that holds file in the file manager (the nearest existing folder above it
    when it has gone); nothing when none exists. */
bool revealInFileManager (const juce::File& file);
