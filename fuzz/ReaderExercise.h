#pragma once

#include <juce_core/juce_core.h>

/** The recording reader's fuzz target body: opens recording, reads its metadata (and compares
    it with the metadata JUCE's reader makes when it reads the cue lists itself) and pulls audio
    through it as every format, with and without a decoder. Returns what went wrong beyond what
    the sanitizers catch (empty when nothing did). */
juce::String exerciseReader (const juce::File& recording);
