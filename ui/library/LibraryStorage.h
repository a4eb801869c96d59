#pragma once

#include "ui/library/LibraryFile.h"

/** Where the library list keeps its tree between runs: loads "Assets.db" once and rewrites it
    whole at every save. A file that holds no valid tree is not overwritten: the first save
    into it keeps it aside as "Assets.db.unreadable" first. Message thread. */
class LibraryStorage
{
public:
    /** The tree of the library file in the library folder, or an empty "AssetLibrary" tree when
        the file holds none. Without a file the folder is created and an empty library saved. */
    juce::ValueTree load();

    /** Rewrites the library file in the library folder as the setting names it now. False, with
        the previous file unchanged, when it could not be written. */
    bool save (const juce::ValueTree& library);

    /** Where the bytes go; tests put failing streams here. */
    libraryFile::StreamOpener opener = libraryFile::openStream;

private:
    juce::File unreadableFile;  // loaded from, holds no valid tree, not yet kept aside
};
