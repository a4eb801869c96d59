#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** The library's bytes as JUCE's value-tree stream. JUCE's reader trusts depths and counts, so
    the bytes are walked first as it would read them: two levels at most (the root and its
    entries), no count beyond the bytes left, no arrays or binary data, text in strict UTF-8;
    anything else is not given to it. */
namespace libraryStream
{
struct Contents
{
    /** What JUCE reads; invalid when the bytes hold no tree or were not safe to read. */
    juce::ValueTree tree;
    /** The tree accounts for every byte: writing it back gives exactly the bytes read. */
    bool intact = false;
    /** The bytes were safe for JUCE's reader (and tree is what it read). */
    bool readable = false;
};

Contents read (const juce::MemoryBlock& bytes);

/** The nodes (root and entries) that JUCE's reader makes of bytes, or -1 when they are not safe
    to hand to it. */
int countReadableNodes (const juce::MemoryBlock& bytes);
} // namespace libraryStream
