#pragma once

#include "ui/library/LibraryFile.h"

/** Where the library list keeps its tree between runs: loads "Assets.db" once and rewrites it
    whole at every save. A damaged file (one the tree read from it does not account for) is not
    overwritten: the first save into it keeps it aside as "Assets.db.unreadable" first.
    Message thread. */
class LibraryStorage
{
public:
    /** The tree of the library file in the library folder (what can be read of a damaged one),
        or an empty "AssetLibrary" tree when it holds none or is not safe to read. Without a file
        the folder is created and an empty library saved. */
    juce::ValueTree load();

    /** Rewrites the library file in the library folder as the setting names it now. A failure
        saying why, with the previous file unchanged, when it could not be written. */
    juce::Result save (const juce::ValueTree& library);

    /** Where the bytes go; tests put failing streams here. */
    libraryFile::StreamOpener opener = libraryFile::openStream;

private:
    juce::File unreadableFile;  // loaded from, damaged, not yet kept aside
};
