#pragma once

#include <juce_core/juce_core.h>

/** The user-files fuzz target body: bytes as the library file and as the settings file.

    Library: the walk before JUCE's reader must stop where JUCE stops (the same number of
    nodes), and a tree it lets JUCE read must, written back as the program saves it, read as
    an intact library. Settings: bytes the check accepts must load into JUCE's properties file
    as the values it counted, and JUCE's own save of them must pass the check again (unless a
    value is itself XML, which JUCE saves as an element). scratchFile is where the settings go.

    Returns what went wrong beyond what the sanitizers catch (empty when nothing did). */
juce::String exerciseUserFiles (const juce::MemoryBlock& bytes, const juce::File& scratchFile);
