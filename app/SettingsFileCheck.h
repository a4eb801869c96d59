#pragma once

#include <juce_core/juce_core.h>

/** The settings file is a flat list of a few values; JUCE's XML reader recurses once per
    nested element and its property set adds values in quadratic time, so a settings file is
    looked at before JUCE reads it. */
namespace settingsFileCheck
{
/** Larger than any settings file this program writes (a library path is at most a few KB). */
constexpr size_t maximumSize = 64 * 1024;

/** The number of values in bytes when they are a settings file as JUCE writes it: at most
    maximumSize bytes of UTF-8, a "PROPERTIES" element holding only "VALUE" elements, each with
    a name of its own and nothing inside; -1 for anything else (damaged). An empty file holds 0. */
int countValues (const juce::MemoryBlock& bytes);
} // namespace settingsFileCheck
