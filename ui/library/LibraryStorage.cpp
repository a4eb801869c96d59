/*
 * Loads and saves the library tree at the configured location, remembering in unreadableFile a
 * file that load could not read so that save moves it aside first.
 */
#include "ui/library/LibraryStorage.h"

juce::ValueTree LibraryStorage::load()
{
    const juce::ValueTree empty ("AssetLibrary");
    const auto file = libraryFile::location();
    if (file == juce::File())
        return empty;

    if (file.exists())
    {
        auto tree = libraryFile::read (file);
        if (tree.isValid())
            return tree;

        // an empty file holds nothing to lose; a folder is never replaced anyway
        if (file.getSize() > 0)
            unreadableFile = file;
        return empty;
    }

    // The folder must exist before save, which creates its temporary file there.
    file.getParentDirectory().createDirectory();
    save (empty);
    return empty;
}

bool LibraryStorage::save (const juce::ValueTree& library)
{
    const auto file = libraryFile::location();
    if (file == juce::File())
        return false;

    // The location may have changed since load; a different file is written without this step.
    if (unreadableFile != juce::File() && file == unreadableFile)
    {
        if (unreadableFile.existsAsFile() && ! libraryFile::keepAside (unreadableFile))
            return false;
        // Cleared only once the old file is out of the way, so a failed rename is tried again at
        // the next save.
        unreadableFile = juce::File();
    }

    return libraryFile::write (library, file, opener);
}
