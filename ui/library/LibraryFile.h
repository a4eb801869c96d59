#pragma once

#include "ui/library/LibraryStream.h"

#include <juce_data_structures/juce_data_structures.h>

/** The library file "Assets.db": exactly one value tree in JUCE's binary stream form, nothing
    before or after it. Message thread. */
namespace libraryFile
{
/** "Assets.db" in the folder of the user setting "libraryPath", read now with an empty
    default. An empty juce::File when the setting is not an absolute path or there are no
    settings yet. */
juce::File location();

/** What the file holds (libraryStream::read); no tree when the file is missing, a folder or
    cannot be read. */
libraryStream::Contents read (const juce::File& file);

/** Opens the stream the bytes go to; null when it cannot be opened. Tests pass failing ones. */
using StreamOpener = std::function<std::unique_ptr<juce::OutputStream> (const juce::File&)>;

/** A juce::FileOutputStream with a 16384-byte buffer. */
std::unique_ptr<juce::OutputStream> openStream (const juce::File& file);

/** Writes the tree to a temporary file in file's folder, flushes it to disk and renames it
    over file in one step. A failure, with the system's words for it, when anything failed:
    file is then exactly as it was (or still absent) and no temporary file is left. */
juce::Result write (const juce::ValueTree& tree, const juce::File& file,
                    const StreamOpener& opener = openStream);
} // namespace libraryFile
