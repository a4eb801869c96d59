#pragma once

#include <juce_core/juce_core.h>

/** Renames a file this program could not read out of the way, so that the next save does not
    overwrite it: "<name>.unreadable" beside it ("<name>.unreadable-2" and so on when that name
    is taken). The file it now is, or an empty juce::File when it could not be moved. */
juce::File keepUnreadableAside (const juce::File& file);
