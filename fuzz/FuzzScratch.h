#pragma once

#include <juce_core/juce_core.h>
#include <cstdint>

/** A folder of the fuzzing process's own (in /dev/shm when there is one), removed with its
    contents when the object goes. */
struct FuzzScratch
{
    explicit FuzzScratch (const juce::String& target);
    ~FuzzScratch();

    juce::File folder;
};

/** Makes file hold exactly the input's bytes; false when it cannot. */
bool writeFuzzInput (const juce::File& file, const uint8_t* data, size_t size);
