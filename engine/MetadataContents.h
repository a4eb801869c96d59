#pragma once

#include <juce_core/juce_core.h>

/** Makes keys and values (of equal size, keys unique under metadata's comparison rule) the
    whole content of metadata, in one pass; metadata keeps its comparison rule.

    JUCE's StringPairArray has no bulk setter: set() searches every key, and addMap() puts every
    key through a sorted map with character-by-character comparisons, which for the hundreds of
    thousands of keys of a long cue list takes seconds. getAllKeys() and getAllValues() return
    its storage, which this fills. */
void replaceMetadataContents (juce::StringPairArray& metadata, juce::StringArray keys,
                              juce::StringArray values);
