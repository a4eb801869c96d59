/*
 * Loads and saves the library tree, looking up its location anew each time. Loading marks a
 * damaged file in unreadableFile, and saving checks that mark before writing, so load must come
 * first.
 */
#include "ui/library/LibraryStorage.h"

#include "engine/UnreadableFile.h"

juce::ValueTree LibraryStorage::load()
{
    const juce::ValueTree empty ("AssetLibrary");
    const auto file = libraryFile::location();
    if (file == juce::File())
        return empty;

    if (file.exists())
    {
        const auto contents = libraryFile::read (file);
        if (contents.intact)
            return contents.tree;

        // an empty file holds nothing to lose; a folder is never replaced anyway
        if (file.getSize() > 0)
            unreadableFile = file;
        return contents.tree.isValid() ? contents.tree : empty;
    }

    file.getParentDirectory().createDirectory();
    save (empty);
    return empty;
}

juce::Result LibraryStorage::save (const juce::ValueTree& library)
{
    const auto file = libraryFile::location();
    if (file == juce::File())
        return juce::Result::fail (TRANS ("No library folder is set."));

    // After a change of folder the mark stays, so a later save back into the damaged file still
    // keeps it aside.
    if (unreadableFile != juce::File() && file == unreadableFile)
    {
        if (unreadableFile.existsAsFile() && keepUnreadableAside (unreadableFile) == juce::File())
            return juce::Result::fail (TRANS ("The damaged library file could not be kept aside."));
        // Reached once the file is aside or gone; a failed attempt keeps the mark and the next
        // save retries.
        unreadableFile = juce::File();
    }

    return libraryFile::write (library, file, opener);
}
