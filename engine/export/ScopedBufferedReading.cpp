/*
 * Points the reader at a non-owning buffer over its stream, then restores the original pointer on
 * destruction.
 */
#include "engine/export/ScopedBufferedReading.h"

ScopedBufferedReading::ScopedBufferedReading (juce::AudioFormatReader& r, int bufferBytes)
    : reader (r), original (r.input), buffered (r.input, bufferBytes, false)
{
    reader.input = &buffered;
}

ScopedBufferedReading::~ScopedBufferedReading()
{
    reader.input = original;
}
