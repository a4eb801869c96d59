/*
 * Decides whether one dotted version is higher than another without turning the fields into
 * integers. Both texts are checked first, then split at the dots and compared until two fields
 * differ.
 */
#include "app/VersionComparison.h"

namespace
{
bool isDottedVersion (const juce::String& text)
{
    if (text.isEmpty() || text.startsWithChar ('.') || text.endsWithChar ('.') || text.contains (".."))
        return false;
    return text.containsOnly ("0123456789.");
}

// Digit strings of any length compare without overflow once their leading zeros are gone.
int compareNumbers (juce::String a, juce::String b)
{
    // "007" becomes "7", while "0" and a missing field both become empty and so compare equal.
    a = a.trimCharactersAtStart ("0");
    b = b.trimCharactersAtStart ("0");
    // Without leading zeros the longer number is the larger: "10" beats "9".
    if (a.length() != b.length())
        return a.length() < b.length() ? -1 : 1;
    return a.compare (b);
}
} // namespace

bool isNewerVersion (const juce::String& candidate, const juce::String& local)
{
    const auto trimmed = candidate.trim();
    if (! isDottedVersion (trimmed) || ! isDottedVersion (local))
        return false;

    const auto candidateFields = juce::StringArray::fromTokens (trimmed, ".", "");
    const auto localFields = juce::StringArray::fromTokens (local, ".", "");
    const int numFields = juce::jmax (candidateFields.size(), localFields.size());

    for (int i = 0; i < numFields; ++i)
    {
        const auto order = compareNumbers (candidateFields[i], localFields[i]);
        if (order != 0)
            return order > 0;
    }
    return false;
}
