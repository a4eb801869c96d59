#pragma once

#include <juce_core/juce_core.h>
#include <optional>

/** Our own view of a WAV file's RIFF chunks, for what JUCE's WAV reader and writer leave out:
    the raw iXML chunk. */
namespace riff
{
/** The bytes of the first iXML chunk of a RIFF or RF64 WAV stream, read from its start.
    A chunk that claims more bytes than the stream has is cut at the end of the stream.
    Empty optional when the stream is not RIFF/RF64 WAVE or has no iXML chunk. */
std::optional<juce::MemoryBlock> findIXmlChunk (juce::InputStream& stream);

/** Bytes as two lower-case hex digits each, pairs separated by one blank: "3c 3f ff". */
juce::String toHexPairs (const juce::MemoryBlock& bytes);
} // namespace riff
