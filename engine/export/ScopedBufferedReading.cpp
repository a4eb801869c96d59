/*
 * Swaps a reader's input for a buffered view of the same stream and later restores it.
 */
#include "engine/export/ScopedBufferedReading.h"

#include "engine/HVFile.h"

#include <stdexcept>

ScopedBufferedReading::ScopedBufferedReading (juce::AudioFormatReader& r, int bufferBytes)
    : reader (r), original (r.input), buffered (r.input, bufferBytes, false)
{
    reader.input = &buffered;
}

ScopedBufferedReading::~ScopedBufferedReading()
{
    // The reader deletes its input when destroyed, so it must not be left pointing at this member.
    reader.input = original;
}

void stopReadingIfChanged (const HVFile& file)
{
    if (file.changedSinceOpened())
        throw std::runtime_error ("The recording changed while it was being read.");
}
