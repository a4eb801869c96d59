#pragma once

#include <juce_core/juce_core.h>

/** The folder in the user setting "libraryPath" joined with the recording's file name without
    its extension followed by suffix. An absent setting (or no settings object) reads as an
    empty folder, as does a path that is not absolute. Message thread. */
juce::File proposedOutputFile (const juce::File& recording, const juce::String& suffix);
