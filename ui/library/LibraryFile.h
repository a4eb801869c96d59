#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** The library file "Assets.db": exactly one value tree in JUCE's binary stream form, nothing
    before or after it. Message thread. */
namespace libraryFile
{
/** "Assets.db" in the folder of the user setting "libraryPath", read now with an empty
    default. An empty juce::File when the setting is not an absolute path or there are no
    settings yet. */
juce::File location();

/** The tree the file holds; an invalid tree when the file is missing, empty, a folder, cannot
    be opened or does not start with a valid tree. */
juce::ValueTree read (const juce::File& file);

/** Opens the stream the bytes go to; null when it cannot be opened. Tests pass failing ones. */
using StreamOpener = std::function<std::unique_ptr<juce::OutputStream> (const juce::File&)>;

/** A juce::FileOutputStream with a 16384-byte buffer. */
std::unique_ptr<juce::OutputStream> openStream (const juce::File& file);

/** Writes the tree to a temporary file in file's folder, flushes it to disk and renames it
    over file in one step. False when anything failed: file is then exactly as it was (or
    still absent) and no temporary file is left. */
bool write (const juce::ValueTree& tree, const juce::File& file,
            const StreamOpener& opener = openStream);

/** Renames an unreadable library out of the way as "Assets.db.unreadable" beside it
    ("Assets.db.unreadable-2" and so on when that name is taken). True when the file is out of the way. */
bool keepAside (const juce::File& file);
} // namespace libraryFile
