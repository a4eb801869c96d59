/*
 * Reads the cue points, labels, notes and regions of a WAV file into a CueList and turns them into
 * metadata pairs. isReadByCueMetadata tells which chunks belong here; readCueList walks the
 * layout's chunks, filling the points from cue chunks and the text entries from adtl lists. The
 * texts share one byte vector, and entries hold offsets into it, so they stay valid as it grows.
 * mergeCueMetadata then swaps the cue keys of a metadata array for those made from the list. The
 * functions that take a stream move its position and do not restore it.
 */
#include "engine/riff/RiffChunks.h"

#include "engine/MetadataContents.h"

#include <algorithm>
#include <limits>

// JUCE's WAV reader turns cue and adtl chunks into metadata keys and adds them to its array
// through a sorted map with character-by-character comparisons: seconds for a long cue list.
// The guard shows those chunks to JUCE as JUNK, and this reads them the way JUCE's reader does
// (its calls, on the same patched stream), so the keys and values made of them are the same.
namespace riff
{
namespace
{
bool isAdtlList (juce::InputStream& stream, const ChunkInfo& chunk)
{
    stream.setPosition (chunk.dataOffset);
    return chunk.id == fourCC ("LIST") && (uint32_t) stream.readInt() == fourCC ("adtl");
}

void readCueChunk (juce::InputStream& stream, uint32_t length, CueList& cues)
{
    // JUCE reads the chunk into a zeroed block of at least 28 bytes (count and one point).
    juce::HeapBlock<uint8_t> block;
    // The sum is made in size_t, so with 64 bits a length of 0xFFFFFFFF does not wrap to 0. Bytes
    // that a short read does not deliver stay zero.
    block.calloc (std::max<size_t> ((size_t) length + 1, 28));
    stream.read (block, (int) length);

    const auto value = [&block] (size_t offset) { return juce::ByteOrder::littleEndianInt (block + offset); };

    cues.numCuePoints = value (0);
    // Signed on purpose of the loop below: a count of 2^31 or more turns negative and yields no
    // points, while numCuePoints keeps the unsigned value.
    const auto numCues = (int) value (0);

    for (int i = 0; i < numCues; ++i)
    {
        // The chunk's length limits the count: with 52 bytes and a count of 5, the points ending
        // at 28 and 52 are read and the third, ending at 76, stops the loop.
        if (4 + 24 * ((int64_t) i + 1) > (int64_t) (int) length)
            break;

        // Grows but never shrinks: a second cue chunk overwrites points from index 0 and leaves
        // those beyond its own count in place.
        if ((size_t) i >= cues.points.size())
            cues.points.resize ((size_t) i + 1);

        const auto at = 4 + 24 * (size_t) i;
        cues.points[(size_t) i] = { value (at), value (at + 4), value (at + 8),
                                    value (at + 12), value (at + 16), value (at + 20) };
    }
}

/** Appends what juce::InputStream::readIntoMemoryBlock (maxBytes) would read, with the same
    reads: everything up to streamLength when maxBytes is negative or larger. (The stream's
    own getTotalLength asks the file system every time.) */
CueList::TextRange appendText (juce::InputStream& in, int64_t streamLength, int64_t maxBytes,
                               std::vector<char>& text)
{
    const CueList::TextRange range { text.size(), 0 };
    const auto available = streamLength - in.getPosition();

    // With 100 bytes left, a limit of 6 stays 6, while 500 or -1 becomes 100.
    if (available > 0 && (maxBytes < 0 || available < maxBytes))
        maxBytes = available;

    // Still negative when nothing is left before streamLength; the loop then runs until the stream
    // itself delivers no more.
    if (maxBytes < 0)
        maxBytes = std::numeric_limits<int64_t>::max();

    while (maxBytes > 0)
    {
        char buffer[8192];
        const auto num = in.read (buffer, (int) std::min<int64_t> (maxBytes, (int64_t) sizeof (buffer)));

        if (num <= 0)
            break;

        text.insert (text.end(), buffer, buffer + num);
        maxBytes -= num;
    }

    // The size comes from what arrived, so a stream that ends early gives a shorter range.
    return { range.start, text.size() - range.start };
}

void readAdtlList (juce::InputStream& in, int64_t streamLength, int64_t chunkEnd, CueList& cues)
{
    while (in.getPosition() < chunkEnd)
    {
        const auto type = (uint32_t) in.readInt();
        const auto length = (uint32_t) in.readInt();
        // Sub-chunks are padded to an even size: a length of 7 puts the end 8 bytes on. The padded
        // length is kept to 32 bits, so 0xFFFFFFFF becomes 0.
        const auto end = in.getPosition() + (uint32_t) (length + (length & 1));

        if (type == fourCC ("labl") || type == fourCC ("note"))
        {
            CueList::Text entry;
            entry.identifier = (uint32_t) in.readInt();
            // The identifier took 4 bytes, so a length of 10 leaves 6 for the text. A length of 3
            // gives -1, which appendText treats as no limit.
            entry.text = appendText (in, streamLength, (int) length - 4, cues.text);
            (type == fourCC ("labl") ? cues.labels : cues.notes).push_back (entry);
        }
        else if (type == fourCC ("ltxt"))
        {
            CueList::Region region;
            region.identifier = (uint32_t) in.readInt();
            region.sampleLength = (uint32_t) in.readInt();
            region.purpose = (uint32_t) in.readInt();
            region.country = (uint16_t) in.readShort();
            region.language = (uint16_t) in.readShort();
            region.dialect = (uint16_t) in.readShort();
            region.codePage = (uint16_t) in.readShort();
            // Three 4-byte and four 2-byte fields make the 20. The unsigned difference turns
            // negative in the cast when the length is smaller: 18 gives -2, again no limit.
            region.text = appendText (in, streamLength, (int) (length - 20), cues.text);
            cues.regions.push_back (region);
        }

        // Puts the stream at the next sub-chunk however much the text read took, and steps over
        // types that are not handled.
        in.setPosition (end);
    }
}

// Matches by prefix and without regard to case, so it covers points, labels, notes, regions and
// their counts alike.
bool isCueKey (const juce::String& key)
{
    return key.startsWithIgnoreCase ("Cue") || key.startsWithIgnoreCase ("NumCue");
}

/** Adds the keys of cues, in the order JUCE's reader makes them (its map is unordered, so
    nobody can rely on more). */
void addCueKeys (const CueList& cues, juce::StringArray& keys, juce::StringArray& values)
{
    // Appends without looking for an equal key, which keeps long lists fast. That works because
    // prefix, index and suffix make each name different.
    const auto add = [&] (juce::String key, juce::String value)
    {
        keys.add (std::move (key));
        values.add (std::move (value));
    };

    // Tests whether a count was read, not its value: a cue chunk that says 0 still gets the key.
    if (cues.numCuePoints)
        add ("NumCuePoints", juce::String (*cues.numCuePoints));

    for (size_t i = 0; i < cues.points.size(); ++i)
    {
        const auto prefix = "Cue" + juce::String ((int) i);
        const auto& point = cues.points[i];
        add (prefix + "Identifier", juce::String (point.identifier));
        add (prefix + "Order", juce::String (point.order));
        add (prefix + "ChunkID", juce::String (point.chunkId));
        add (prefix + "ChunkStart", juce::String (point.chunkStart));
        add (prefix + "BlockStart", juce::String (point.blockStart));
        add (prefix + "Offset", juce::String (point.offset));
    }

    // Labels and notes are numbered separately from 0, so the second label becomes
    // CueLabel1Identifier and CueLabel1Text.
    const auto addTexts = [&] (const std::vector<CueList::Text>& texts, const char* name)
    {
        for (size_t i = 0; i < texts.size(); ++i)
        {
            const auto prefix = name + juce::String ((int) i);
            add (prefix + "Identifier", juce::String (texts[i].identifier));
            add (prefix + "Text", cues.stringOf (texts[i].text));
        }
    };
    addTexts (cues.labels, "CueLabel");
    addTexts (cues.notes, "CueNote");

    for (size_t i = 0; i < cues.regions.size(); ++i)
    {
        const auto prefix = "CueRegion" + juce::String ((int) i);
        const auto& region = cues.regions[i];
        add (prefix + "Identifier", juce::String (region.identifier));
        add (prefix + "SampleLength", juce::String (region.sampleLength));
        add (prefix + "Purpose", juce::String (region.purpose));
        add (prefix + "Country", juce::String (region.country));
        add (prefix + "Language", juce::String (region.language));
        add (prefix + "Dialect", juce::String (region.dialect));
        add (prefix + "CodePage", juce::String (region.codePage));
        add (prefix + "Text", cues.stringOf (region.text));
    }

    // Unlike NumCuePoints, these counts are left out when they would be 0.
    if (! cues.labels.empty())   add ("NumCueLabels", juce::String ((int) cues.labels.size()));
    if (! cues.notes.empty())    add ("NumCueNotes", juce::String ((int) cues.notes.size()));
    if (! cues.regions.empty())  add ("NumCueRegions", juce::String ((int) cues.regions.size()));
}
} // namespace

bool CueList::empty() const noexcept
{
    // A list whose point count was read as 0 is not empty, so mergeCueMetadata still names a
    // source for it.
    return ! numCuePoints && points.empty() && labels.empty() && notes.empty() && regions.empty();
}

juce::String CueList::stringOf (TextRange range) const
{
    // fromUTF8 takes an int and reads a negative size as "up to the terminator", so a larger range
    // is cut to the int maximum rather than cast.
    const auto size = (int) std::min<size_t> (range.size, (size_t) std::numeric_limits<int>::max());
    return size > 0 ? juce::String::fromUTF8 (text.data() + range.start, size) : juce::String();
}

std::string CueList::bytesOf (TextRange range) const
{
    // Text ends at the first zero byte, if there is one: the 6 bytes of "Verse" with its
    // terminator give 5.
    const auto* begin = text.data() + range.start;
    const auto* end = std::find (begin, begin + range.size, '\0');

    // Plain ASCII is the same in UTF-8, so it skips the detour through juce::String. Other text
    // takes it and comes out as stringOf decodes it.
    if (std::all_of (begin, end, [] (char c) { return (uint8_t) c < 0x80; }))
        return std::string (begin, end);

    return stringOf (range).toStdString();
}

bool isReadByCueMetadata (const ChunkInfo& chunk, juce::InputStream& stream)
{
    // Chunk ids have four characters, so the space in "cue " is part of the id.
    return chunk.id == fourCC ("cue ") || isAdtlList (stream, chunk);
}

CueList readCueList (const ChunkLayout& layout, juce::InputStream& patchedStream)
{
    CueList cues;

    for (const auto& chunk : layout.chunks)
    {
        if (chunk.id != fourCC ("cue ") && chunk.id != fourCC ("LIST"))
            continue;

        // Skips the id, which the layout already holds, and reads the size from the patched
        // stream.
        patchedStream.setPosition (chunk.headerOffset + 4);
        const auto length = (uint32_t) patchedStream.readInt();
        // Counted from just after the size field, so for a LIST it includes the 4 bytes of list
        // type read below. The stream position is 64 bits wide, which keeps the sum from wrapping.
        const auto chunkEnd = patchedStream.getPosition() + length + (length & 1);

        if (chunk.id == fourCC ("cue "))
            readCueChunk (patchedStream, length, cues);
        else if ((uint32_t) patchedStream.readInt() == fourCC ("adtl"))
            readAdtlList (patchedStream, layout.streamLength, chunkEnd, cues);
    }

    if (layout.cutHeaderOffset >= 0)
    {
        patchedStream.setPosition (layout.cutHeaderOffset);

        // Length 0 reads no data: the zeroed block sets numCuePoints to 0 and adds no points.
        if ((uint32_t) patchedStream.readInt() == fourCC ("cue "))
            readCueChunk (patchedStream, 0, cues);
    }

    return cues;
}

void mergeCueMetadata (juce::StringPairArray& metadata, const CueList& cues)
{
    juce::StringArray keys, values;
    const auto& oldKeys = metadata.getAllKeys();
    // An upper bound used just to reserve space: the point count, 6 keys a point, 2 a label or
    // note, 8 a region and 3 counts. Two points and one label reserve 18 and use 16.
    const auto numCueKeys = (int) (1 + 6 * cues.points.size() + 2 * (cues.labels.size() + cues.notes.size())
                                   + 8 * cues.regions.size() + 3);
    keys.ensureStorageAllocated (oldKeys.size() + numCueKeys + 1);
    values.ensureStorageAllocated (oldKeys.size() + numCueKeys + 1);
    bool hasSource = false;

    for (int i = 0; i < oldKeys.size(); ++i)
    {
        if (isCueKey (oldKeys[i]))
            continue;  // from a chunk of size 0 that JUCE read itself; read again below

        // A source that is already named is kept; otherwise one is added below, provided the list
        // is not empty.
        hasSource = hasSource || oldKeys[i].equalsIgnoreCase ("MetaDataSource");
        keys.add (oldKeys[i]);
        values.add (metadata.getAllValues()[i]);
    }

    addCueKeys (cues, keys, values);

    if (! hasSource && ! cues.empty())
    {
        keys.add ("MetaDataSource");
        values.add ("WAV");
    }

    // Comes last because oldKeys refers into metadata, which has to stay unchanged while its pairs
    // are copied.
    replaceMetadataContents (metadata, std::move (keys), std::move (values));
}
} // namespace riff
