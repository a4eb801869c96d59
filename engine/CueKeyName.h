#pragma once

#include <juce_core/juce_core.h>
#include <optional>

/** A metadata key of a cue point or its label, "Cue" + index + field or "CueLabel" + index +
    field, with the index written as juce::String writes it (no leading zeros). */
struct CueKeyName
{
    bool label = false;
    size_t index = 0;
    juce::CharPointer_UTF8 field { "" };  // points into the key: "Identifier", "Offset", "Text"...

    /** The field compared as the metadata compares its keys. */
    bool isField (const char* name, bool ignoreCase) const;
};

/** The parts of key, or nothing when it is not such a key or its index is limit or more.
    Cheap: a long cue list has hundreds of thousands of keys, read in one pass. */
std::optional<CueKeyName> parseCueKeyName (const juce::String& key, bool ignoreCase, size_t limit);
