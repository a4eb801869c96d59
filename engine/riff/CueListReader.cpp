/*
 * Collects cue points, labels, notes and regions as metadata keys and merges them into the array
 * JUCE filled. readCueMetadata goes through the layout's chunks in order and passes cue chunks and
 * adtl lists to their own readers, which write to one shared key map. mergeCueMetadata then swaps
 * the array's old cue keys for the collected ones. The stream must be the patched one, because the
 * readers rely on lengths that juceReaderPatches has already cut to fit.
 */
#include "engine/riff/RiffChunks.h"

#include "engine/MetadataContents.h"

// JUCE's WAV reader turns cue and adtl chunks into metadata keys and adds them to its array
// through a sorted map with character-by-character comparisons: seconds for a long cue list.
// The guard shows those chunks to JUCE as JUNK, and this reads them the way JUCE's reader does
// (its calls, on the same patched stream), so the keys and values are the same.
namespace riff
{
namespace
{
bool isAdtlList (juce::InputStream& stream, const ChunkInfo& chunk)
{
    // Moves the stream, so callers must set their own position afterwards.
    stream.setPosition (chunk.dataOffset);
    return chunk.id == fourCC ("LIST") && (uint32_t) stream.readInt() == fourCC ("adtl");
}

void readCueChunk (juce::InputStream& stream, uint32_t length, CueMetadata& keys)
{
    // JUCE reads the chunk into a zeroed block of at least 28 bytes (count and one point).
    juce::HeapBlock<uint8_t> block;
    block.calloc (std::max<size_t> ((size_t) length + 1, 28));
    stream.read (block, (int) length);

    const auto value = [&block] (size_t offset)
    {
        return juce::String (juce::ByteOrder::littleEndianInt (block + offset));
    };

    // The count is stored as the chunk declares it, even if fewer points fit; the loop below stops
    // at the real end.
    keys["NumCuePoints"] = value (0);
    const auto numCues = (int) juce::ByteOrder::littleEndianInt (block.get());
    const char* const names[] = { "Identifier", "Order", "ChunkID", "ChunkStart", "BlockStart", "Offset" };

    for (int i = 0; i < numCues; ++i)
    {
        // Point i ends at byte 4 + 24 * (i + 1). A chunk of 52 bytes holds points 0 and 1, and
        // point 2 would need 76.
        if (4 + 24 * ((int64_t) i + 1) > (int64_t) (int) length)
            break;

        // The names follow the order of the six 4-byte fields in the chunk, so the Offset of point
        // 1 is read at 4 + 24 + 20 = 48.
        for (size_t field = 0; field < 6; ++field)
            keys["Cue" + juce::String (i) + names[field]] = value (4 + 24 * (size_t) i + 4 * field);
    }
}

// One instance serves all the adtl lists of a file, so a second list continues the numbering
// instead of overwriting the first list's keys.
struct AdtlCounts
{
    int labels = 0, notes = 0, regions = 0;
};

void readAdtlList (juce::InputStream& in, int64_t chunkEnd, AdtlCounts& counts, CueMetadata& keys)
{
    while (in.getPosition() < chunkEnd)
    {
        const auto type = (uint32_t) in.readInt();
        const auto length = (uint32_t) in.readInt();
        // The length leaves out the pad byte: an item of 7 bytes ends 8 bytes after its header.
        const auto end = in.getPosition() + (uint32_t) (length + (length & 1));

        if (type == fourCC ("labl") || type == fourCC ("note"))
        {
            juce::String prefix;

            if (type == fourCC ("labl"))
                prefix << "CueLabel" << counts.labels++;
            else
                prefix << "CueNote" << counts.notes++;

            const auto identifier = (uint32_t) in.readInt();
            juce::MemoryBlock text;
            // The length includes the identifier, so 10 leaves 6 bytes of text. A negative count
            // would mean the rest of the stream; juceReaderPatches rewrites lengths that lead to
            // one.
            in.readIntoMemoryBlock (text, (int) length - 4);

            keys[prefix + "Identifier"] = juce::String (identifier);
            keys[prefix + "Text"] = text.toString();
        }
        else if (type == fourCC ("ltxt"))
        {
            const auto prefix = "CueRegion" + juce::String (counts.regions++);
            const auto identifier = (uint32_t) in.readInt();
            const auto sampleLength = (uint32_t) in.readInt();
            const auto purpose = (uint32_t) in.readInt();
            const auto country = (uint16_t) in.readShort();
            const auto language = (uint16_t) in.readShort();
            const auto dialect = (uint16_t) in.readShort();
            const auto codePage = (uint16_t) in.readShort();
            juce::MemoryBlock text;
            // Three ints and four shorts make the 20 bytes that come before the text.
            in.readIntoMemoryBlock (text, (int) (length - 20));

            keys[prefix + "Identifier"] = juce::String (identifier);
            keys[prefix + "SampleLength"] = juce::String (sampleLength);
            keys[prefix + "Purpose"] = juce::String (purpose);
            keys[prefix + "Country"] = juce::String (country);
            keys[prefix + "Language"] = juce::String (language);
            keys[prefix + "Dialect"] = juce::String (dialect);
            keys[prefix + "CodePage"] = juce::String (codePage);
            keys[prefix + "Text"] = text.toString();
        }

        // Steps over the pad byte and over items of other types, whose contents were not read.
        in.setPosition (end);
    }
}

bool isCueKey (const juce::String& key)
{
    return key.startsWithIgnoreCase ("Cue") || key.startsWithIgnoreCase ("NumCue");
}
} // namespace

bool isReadByCueMetadata (const ChunkInfo& chunk, juce::InputStream& stream)
{
    return chunk.id == fourCC ("cue ") || isAdtlList (stream, chunk);
}

CueMetadata readCueMetadata (const ChunkLayout& layout, juce::InputStream& patchedStream)
{
    CueMetadata keys;
    AdtlCounts counts;

    for (const auto& chunk : layout.chunks)
    {
        // The ids come from the layout because the patched stream can show these same chunks as
        // JUNK.
        if (chunk.id != fourCC ("cue ") && chunk.id != fourCC ("LIST"))
            continue;

        // The length is read again from the stream, since a patch may have lowered the declared
        // one.
        patchedStream.setPosition (chunk.headerOffset + 4);
        const auto length = (uint32_t) patchedStream.readInt();
        const auto chunkEnd = patchedStream.getPosition() + length + (length & 1);

        if (chunk.id == fourCC ("cue "))
            readCueChunk (patchedStream, length, keys);
        else if ((uint32_t) patchedStream.readInt() == fourCC ("adtl"))
            readAdtlList (patchedStream, chunkEnd, counts, keys);
    }

    if (layout.cutHeaderOffset >= 0)
    {
        patchedStream.setPosition (layout.cutHeaderOffset);

        // Read with length 0, such a chunk gives a NumCuePoints of 0 and no points, and replaces
        // the count from an earlier cue chunk.
        if ((uint32_t) patchedStream.readInt() == fourCC ("cue "))
            readCueChunk (patchedStream, 0, keys);
    }

    if (counts.labels > 0)   keys["NumCueLabels"] = juce::String (counts.labels);
    if (counts.notes > 0)    keys["NumCueNotes"] = juce::String (counts.notes);
    if (counts.regions > 0)  keys["NumCueRegions"] = juce::String (counts.regions);
    return keys;
}

void mergeCueMetadata (juce::StringPairArray& metadata, const CueMetadata& cueKeys)
{
    juce::StringArray keys, values;
    const auto& oldKeys = metadata.getAllKeys();
    // The extra place is for MetaDataSource.
    keys.ensureStorageAllocated (oldKeys.size() + (int) cueKeys.size() + 1);
    values.ensureStorageAllocated (oldKeys.size() + (int) cueKeys.size() + 1);
    bool hasSource = false;

    for (int i = 0; i < oldKeys.size(); ++i)
    {
        if (isCueKey (oldKeys[i]))
            continue;  // from a chunk of size 0 that JUCE read itself; read again below

        hasSource = hasSource || oldKeys[i].equalsIgnoreCase ("MetaDataSource");
        keys.add (oldKeys[i]);
        values.add (metadata.getAllValues()[i]);
    }

    // Appended without a search for duplicates: the loop above has dropped every old key that
    // starts like a cue key.
    for (const auto& [key, value] : cueKeys)
    {
        keys.add (key);
        values.add (value);
    }

    if (! hasSource && ! cueKeys.empty())
    {
        keys.add ("MetaDataSource");
        values.add ("WAV");
    }

    replaceMetadataContents (metadata, std::move (keys), std::move (values));
}
} // namespace riff
