/*
 * Splits a metadata key into label flag, index and field by moving one pointer through it once,
 * without copying text.
 */
#include "engine/CueKeyName.h"

namespace
{
// Moves p only on a full match; after a mismatch the caller goes on from the same place.
bool skipWord (juce::CharPointer_UTF8& p, const char* word, bool ignoreCase)
{
    auto q = p;

    for (auto* w = word; *w != 0; ++w, ++q)
    {
        const auto c = *q;
        const auto expected = (juce::juce_wchar) *w;

        if (c == 0 || (ignoreCase ? juce::CharacterFunctions::toLowerCase (c)
                                        != juce::CharacterFunctions::toLowerCase (expected)
                                  : c != expected))
            return false;
    }

    p = q;
    return true;
}
} // namespace

bool CueKeyName::isField (const char* name, bool ignoreCase) const
{
    const juce::CharPointer_UTF8 other (name);
    return ignoreCase ? field.compareIgnoreCase (other) == 0 : field.compare (other) == 0;
}

std::optional<CueKeyName> parseCueKeyName (const juce::String& key, bool ignoreCase, size_t limit)
{
    auto p = key.getCharPointer();

    if (! skipWord (p, "Cue", ignoreCase))
        return std::nullopt;

    CueKeyName name;
    name.label = skipWord (p, "Label", ignoreCase);

    // Needs a digit and refuses a leading zero: "Cue0Offset" passes, "Cue07Offset" does not.
    if (*p < '0' || *p > '9' || (*p == '0' && p[1] >= '0' && p[1] <= '9'))
        return std::nullopt;

    for (; *p >= '0' && *p <= '9'; ++p)
    {
        name.index = name.index * 10 + (size_t) (*p - '0');

        // Tested after each digit, so a long number ends early: with limit 100, "Cue1000" fails at
        // its third digit.
        if (name.index >= limit)
            return std::nullopt;
    }

    name.field = p;
    return name;
}
