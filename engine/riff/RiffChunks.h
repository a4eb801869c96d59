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

/** The metadata to hand to juce::WavAudioFormat::createWriterFor for a file whose iXML chunk
    appendIXmlChunk writes afterwards: outputMetadata without its "iXml" key (any case) and
    without the ASWG keys from which JUCE would build an iXML chunk of its own (JUCE matches
    those case-sensitively, and so does this). Every other key and value is kept, in order,
    with the same key comparison rule. */
juce::StringPairArray metadataForJuceWriter (const juce::StringPairArray& outputMetadata);

/** The bytes of outputMetadata's "iXml" value (hex pairs, as createOutputMetadata writes them),
    zero padding included. Empty when the key is absent or holds no hex digits. */
juce::MemoryBlock iXmlBytesOf (const juce::StringPairArray& outputMetadata);

/** Makes ixml the one iXML chunk of finishedWav, a RIFF or RF64 WAVE file that no writer has
    open any more (the JUCE writer deleted). Any earlier iXML chunk is removed: a trailing one is
    cut off, one between other chunks becomes a JUNK chunk of the same size, so no audio moves.
    The new chunk is appended after the last chunk (odd sizes get a pad byte, and anything after
    the RIFF's end is dropped), and the RIFF size, or for RF64 the ds64 riffSize, is fixed.
    An empty ixml only removes the old chunks.

    Returns false, leaving the file as it was, when it cannot be opened, is not a RIFF/RF64
    WAVE file whose chunks are all within the file, or would grow beyond RIFF's 4 GiB limit.
    Returns false too when a write fails midway; then the audio and the other chunks are
    unchanged and the RIFF sizes still describe them, but the file may have lost its old iXML
    chunk. */
bool appendIXmlChunk (const juce::File& finishedWav, const juce::MemoryBlock& ixml);
} // namespace riff
