/*
 * Gives a fuzzing process a folder named after the target and its process id, and writes inputs to
 * files.
 */
#include "fuzz/FuzzScratch.h"

#include <unistd.h>

FuzzScratch::FuzzScratch (const juce::String& target)
{
    auto parent = juce::File ("/dev/shm");

    if (! parent.isDirectory())
        parent = juce::File::getSpecialLocation (juce::File::tempDirectory);

    folder = parent.getChildFile ("halvora-fuzz-" + target + "-" + juce::String ((int) getpid()));
    // Clears what an earlier process with the same id may have left.
    folder.deleteRecursively();
    folder.createDirectory();
}

FuzzScratch::~FuzzScratch()
{
    folder.deleteRecursively();
}

bool writeFuzzInput (const juce::File& file, const uint8_t* data, size_t size)
{
    // JUCE's replaceWithData deletes the file when given no bytes, so an empty input needs its own
    // path.
    if (size == 0)
        return (! file.exists() || file.deleteFile()) && file.create();

    return file.replaceWithData (data, size);
}
