/*
 * Tries sibling names until one is free, numbering from 2, then moves the file to that name.
 */
#include "engine/UnreadableFile.h"

juce::File keepUnreadableAside (const juce::File& file)
{
    const auto name = file.getFileName() + ".unreadable";
    auto aside = file.getSiblingFile (name);
    for (int number = 2; aside.exists(); ++number)
        aside = file.getSiblingFile (name + "-" + juce::String (number));
    return file.moveFileTo (aside) ? aside : juce::File();
}
