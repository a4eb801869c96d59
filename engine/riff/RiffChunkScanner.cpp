/*
 * Walks the chunk headers of a WAVE stream into a ChunkLayout, and builds the iXML lookup on that
 * walk. Sizes in the file are not believed: each is held against the bytes the stream has before
 * the walk steps over it. The format fields are read in a second pass, because reading them moves
 * the stream that the walk is using.
 */
#include "engine/riff/RiffChunks.h"

namespace riff
{
namespace
{
// The chunk types JUCE's reader handles; any other type with size 0 ends its walk.
bool isTypeJuceReads (uint32_t id) noexcept
{
    for (auto known : { fourCC ("fmt "), fourCC ("data"), fourCC ("bext"), fourCC ("smpl"),
                        fourCC ("inst"), fourCC ("INST"), fourCC ("cue "), fourCC ("axml"),
                        fourCC ("iXML"), fourCC ("LIST"), fourCC ("acid"), fourCC ("Trkn") })
        if (id == known)
            return true;

    return false;
}

// Field by field, as JUCE reads it: a field cut by the end of the stream reads as 0.
FormatFields readFormatFieldsAt (juce::InputStream& stream, int64_t dataOffset)
{
    FormatFields fields;
    stream.setPosition (dataOffset);
    fields.formatTag = (uint16_t) stream.readShort();
    fields.numChannels = (uint32_t) (int32_t) stream.readShort();
    fields.sampleRate = stream.readInt();
    fields.bytesPerSecond = stream.readInt();
    // Steps over the 16-bit block align, which lies between the byte rate and the bits per sample.
    stream.skipNextBytes (2);
    fields.bitsPerSample = (uint32_t) (int32_t) stream.readShort();
    return fields;
}

// Limits the size to the room left before adding, so a huge size cannot overflow the sum: offset
// 100, size 5000 and limit 150 give 150. An offset at or past the limit has no room and comes back
// unchanged.
int64_t clampedEnd (int64_t offset, uint64_t size, int64_t limit) noexcept
{
    const auto room = (uint64_t) std::max<int64_t> (0, limit - offset);
    return offset + (int64_t) std::min (size, room);
}
} // namespace

std::optional<ChunkLayout> scanChunks (juce::InputStream& stream)
{
    ChunkLayout layout;
    layout.streamLength = stream.getTotalLength();

    if (layout.streamLength < 12 || ! stream.setPosition (0))
        return std::nullopt;

    const auto first = (uint32_t) stream.readInt();
    uint64_t end = 0;

    if (first == fourCC ("RF64"))
    {
        layout.isRF64 = true;
        stream.skipNextBytes (4);
    }
    else if (first == fourCC ("RIFF"))
    {
        // The RIFF size leaves out its own 8-byte header. The unsigned cast keeps sizes of 2 GiB
        // and more from turning negative.
        end = (uint64_t) (uint32_t) stream.readInt() + 8;
    }
    else
    {
        return std::nullopt;
    }

    if ((uint32_t) stream.readInt() != fourCC ("WAVE"))
        return std::nullopt;

    int64_t pos = 12;
    int64_t rf64DataSize = 0;

    if (layout.isRF64)
    {
        // Still a WAVE stream, so the caller gets a layout without chunks, not an empty optional.
        if ((uint32_t) stream.readInt() != fourCC ("ds64"))
            return layout;

        const auto length = (uint32_t) stream.readInt();

        // The fixed part of ds64 takes 28 bytes: three 64-bit values and a 32-bit table length.
        if (length < 28)
            return layout;

        layout.ds64Offset = 20;
        end = (uint64_t) stream.readInt64() + 8;
        rf64DataSize = stream.readInt64();
        layout.rf64DataSize = rf64DataSize;
        // The payload starts at 20, after the 12-byte file header and the chunk's own 8 bytes. A
        // length of 28 gives 48; 29 gives 50 with its pad byte.
        pos = 20 + (int64_t) length + (int64_t) (length & 1);
    }

    while ((uint64_t) pos < end && pos + 8 <= layout.streamLength)
    {
        stream.setPosition (pos);
        ChunkInfo chunk;
        chunk.id = (uint32_t) stream.readInt();
        chunk.headerOffset = pos;
        chunk.dataOffset = pos + 8;
        chunk.declaredSize = (uint32_t) stream.readInt();

        if (layout.isRF64 && chunk.id == fourCC ("data") && rf64DataSize > 0)
            chunk.declaredSize = (uint64_t) rf64DataSize;

        // For example, data at 44 that claims 1000 bytes in a stream of 144 has 100 available, and
        // so counts as past the end.
        chunk.availableSize = clampedEnd (chunk.dataOffset, chunk.declaredSize, layout.streamLength)
                            - chunk.dataOffset;
        const bool pastTheEnd = chunk.declaredSize > (uint64_t) chunk.availableSize;

        // Only what a reader looks at, so that a file of countless tiny chunks stays cheap.
        if (isTypeJuceReads (chunk.id) || pastTheEnd)
            layout.chunks.push_back (chunk);

        if (chunk.declaredSize == 0 && ! isTypeJuceReads (chunk.id))
            break;

        if (pastTheEnd)
            break;  // it is the last one

        // The declared size is at most the available one here, so the cast and the sum cannot
        // overflow. After either break above, pos stays on a whole header, which keeps the
        // cut-header test below from matching.
        pos = chunk.dataOffset + (int64_t) chunk.declaredSize + (int64_t) (chunk.declaredSize & 1);
    }

    // JUCE's reader still reads a header that the end of the stream cuts (its missing bytes
    // as 0) when at least its id is there.
    if ((uint64_t) pos < end && pos + 8 > layout.streamLength && pos + 4 <= layout.streamLength)
        layout.cutHeaderOffset = pos;

    readFormatFields (layout, stream);
    return layout;
}

void readFormatFields (ChunkLayout& layout, juce::InputStream& stream)
{
    // Cleared first, so that a second call with another stream replaces the fields instead of
    // adding to them.
    layout.formats.clear();

    for (const auto& chunk : layout.chunks)
        if (chunk.id == fourCC ("fmt "))
            layout.formats.push_back (readFormatFieldsAt (stream, chunk.dataOffset));
}

std::optional<juce::MemoryBlock> findIXmlChunk (juce::InputStream& stream)
{
    const auto layout = scanChunks (stream);

    if (! layout)
        return std::nullopt;

    for (const auto& chunk : layout->chunks)
    {
        if (chunk.id != fourCC ("iXML"))
            continue;

        juce::MemoryBlock bytes;

        if (chunk.availableSize > 0)
        {
            stream.setPosition (chunk.dataOffset);
            stream.readIntoMemoryBlock (bytes, (ssize_t) chunk.availableSize);
        }

        // The first iXML chunk decides, even when it is empty: an empty block means the chunk is
        // there without content.
        return bytes;
    }

    return std::nullopt;
}

juce::String toHexPairs (const juce::MemoryBlock& bytes)
{
    static const char digits[] = "0123456789abcdef";
    const auto size = bytes.getSize();

    if (size == 0)
        return {};

    // Each byte takes three characters, and the last blank gives its place to the terminator: 2
    // bytes need 6 characters, with the zero at index 5.
    juce::HeapBlock<char> text (size * 3);
    auto* data = static_cast<const uint8_t*> (bytes.getData());

    for (size_t i = 0; i < size; ++i)
    {
        text[3 * i] = digits[data[i] >> 4];
        text[3 * i + 1] = digits[data[i] & 15];
        text[3 * i + 2] = ' ';
    }

    text[3 * size - 1] = 0;
    return juce::String (text.get());
}
} // namespace riff
