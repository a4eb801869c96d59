#include "engine/riff/RiffChunks.h"

#include <algorithm>
#include <climits>

// JUCE 7.0.5's WAV reader trusts the sizes in the file. These checks and patches are derived
// from its reading code, so that what it reads through the patched stream stays inside the
// file and inside its own buffers.
namespace riff
{
namespace
{
constexpr int64_t juceReadBufferBytes = 480 * 3 * 4;

// LIST INFO item types JUCE's reader stores (its riffInfo keys).
constexpr const char* listInfoTypes[] = {
    "AGES", "CMNT", "CODE", "COMM", "DIRC", "DISP", "GENR", "IARL", "IART", "IAS1", "IAS2",
    "IAS3", "IAS4", "IAS5", "IAS6", "IAS7", "IAS8", "IAS9", "IBSU", "ICAS", "ICDS", "ICMS",
    "ICMT", "ICNM", "ICNT", "ICOP", "ICRD", "ICRP", "IDIM", "IDIT", "IDPI", "IDST", "IEDT",
    "IENG", "IKEY", "ILGT", "ILGU", "ILIU", "IMBI", "IMBU", "IMED", "IMIT", "IMIU", "IMUS",
    "INAM", "IPDS", "IPRD", "IPRO", "IPRT", "IRIP", "IRTD", "ISBJ", "ISDT", "ISFT", "ISGN",
    "ISHP", "ISMP", "ISRC", "ISRF", "ISTR", "ITCH", "IWMU", "IWRI", "LANG", "LOCA", "PRT1",
    "PRT2", "RATE", "STAR", "STAT", "TAPE", "TCDO", "TCOD", "TLEN", "TORG", "TRCK", "TURL",
    "TVER", "VMAJ", "VMIN", "YEAR"
};

bool isListInfoType (uint32_t value) noexcept
{
    for (auto* name : listInfoTypes)
    {
        bool same = true;

        for (int i = 0; i < 4 && same; ++i)
            same = name[i] == juce::CharacterFunctions::toUpperCase ((juce::juce_wchar) ((value >> (i * 8)) & 0xff));

        if (same)
            return true;
    }

    return false;
}

BytePatch sizePatch (int64_t offset, uint64_t value, int numBytes)
{
    BytePatch patch { offset, {} };

    for (int i = 0; i < numBytes; ++i)
        patch.bytes.push_back ((uint8_t) (value >> (8 * i)));

    return patch;
}

// Reads a little-endian int as JUCE's stream does: partial reads advance and give 0.
struct JuceStreamModel
{
    juce::InputStream& stream;
    int64_t length;
    int64_t pos = 0;

    uint32_t readUInt32()
    {
        stream.setPosition (std::min (pos, length));
        const auto value = (uint32_t) stream.readInt();
        pos = pos < length ? std::min (pos + 4, length) : pos;
        return value;
    }
};

// JUCE decodes a text block of exactly this many bytes as UTF-8 without a terminator; a
// block that ends inside a multi-byte sequence makes its decoder read past the block.
// Returns the offset of the lead byte of that last sequence.
std::optional<int64_t> overrunningLeadByte (juce::InputStream& stream, int64_t start, int64_t end)
{
    if (end <= start)
        return std::nullopt;

    uint8_t buffer[4096];

    for (auto pos = start; pos < end;)
    {
        const auto want = (int) std::min<int64_t> ((int64_t) sizeof (buffer), end - pos);
        stream.setPosition (pos);
        const auto got = stream.read (buffer, want);

        if (got <= 0)
            return std::nullopt;

        if (std::find (buffer, buffer + got, (uint8_t) 0) != buffer + got)
            return std::nullopt;  // decoding stops at the zero

        pos += got;
    }

    const auto tailStart = std::max (start, end - 4);
    uint8_t tail[4] = {};
    stream.setPosition (tailStart);
    const auto tailLength = stream.read (tail, (int) (end - tailStart));

    for (int i = tailLength - 1, continuations = 0; i >= 0; --i, ++continuations)
    {
        const auto byte = tail[i];

        if (byte >= 0x80 && byte < 0xc0)
            continue;

        if (byte < 0xc0)
            return std::nullopt;

        const int needed = byte >= 0xf0 ? 3 : (byte >= 0xe0 ? 2 : 1);
        return continuations < needed ? std::optional<int64_t> (tailStart + i) : std::nullopt;
    }

    return std::nullopt;
}

void addTextPatch (std::vector<BytePatch>& patches, juce::InputStream& stream, int64_t start,
                   int64_t end)
{
    if (auto lead = overrunningLeadByte (stream, start, end))
        patches.push_back ({ *lead, { 0 } });
}

// What JUCE's readIntoMemoryBlock (length) takes from pos: a negative length reads to the end.
int64_t blockEnd (int64_t pos, int64_t length, int64_t streamLength) noexcept
{
    if (length < 0)
        return std::max (pos, streamLength);

    return std::min (pos + length, std::max (pos, streamLength));
}

void addListTextPatches (std::vector<BytePatch>& patches, juce::InputStream& stream,
                         const ChunkInfo& chunk, uint64_t listSize, int64_t streamLength)
{
    JuceStreamModel in { stream, streamLength, chunk.dataOffset };
    const auto chunkEnd = chunk.dataOffset + (int64_t) listSize + (int64_t) (listSize & 1);
    const auto subType = in.readUInt32();

    if (subType == fourCC ("adtl"))
    {
        while (in.pos < chunkEnd)
        {
            const auto type = in.readUInt32();
            const auto length = in.readUInt32();
            const auto subEnd = in.pos + (int64_t) (uint32_t) (length + (length & 1));

            // JUCE computes (int) length - 4, which overflows for these four sizes.
            if (length >= 0x80000000u && length <= 0x80000003u
                && (type == fourCC ("labl") || type == fourCC ("note")))
                patches.push_back (sizePatch (in.pos - 4, 0x7fffffff, 4));

            if (type == fourCC ("labl") || type == fourCC ("note"))
            {
                in.readUInt32();
                const auto textStart = in.pos;
                addTextPatch (patches, stream, textStart,
                              blockEnd (textStart, (int64_t) (int32_t) length - 4, streamLength));
            }
            else if (type == fourCC ("ltxt"))
            {
                for (int i = 0; i < 5; ++i)
                    in.readUInt32();  // identifier, length, purpose, four 16-bit codes

                const auto textStart = in.pos;
                addTextPatch (patches, stream, textStart,
                              blockEnd (textStart, (int) (length - 20), streamLength));
            }

            in.pos = subEnd;
        }
    }
    else if (subType == fourCC ("INFO") || subType == fourCC ("info"))
    {
        while (in.pos < chunkEnd)
        {
            const auto type = in.readUInt32();
            auto infoLength = chunkEnd - in.pos;

            if (infoLength <= 0)
                continue;

            infoLength = std::min (infoLength, (int64_t) (int32_t) in.readUInt32());

            if (infoLength <= 0)
                return;

            if (! isListInfoType (type))
                continue;

            auto textStart = in.pos;
            const auto textEnd = blockEnd (textStart, infoLength, streamLength);
            in.pos = textEnd;

            // createStringFromData: UTF-16 with a byte-order mark, a single byte, or UTF-8
            // after an optional UTF-8 byte-order mark.
            if (textEnd - textStart < 2)
                continue;

            uint8_t head[3] = {};
            stream.setPosition (textStart);
            stream.read (head, 3);

            if ((head[0] == 0xfe && head[1] == 0xff) || (head[0] == 0xff && head[1] == 0xfe))
                continue;

            if (textEnd - textStart >= 3 && head[0] == 0xef && head[1] == 0xbb && head[2] == 0xbf)
                textStart += 3;

            addTextPatch (patches, stream, textStart, textEnd);
        }
    }
}
} // namespace

bool isSafeForJuceReader (const ChunkLayout& layout) noexcept
{
    for (const auto& format : layout.formats)
        if (format.bitsPerSample > 64 && format.sampleRate == -1 && format.bytesPerSecond == INT_MIN)
            return false;

    if (layout.formats.empty())
        return true;  // JUCE rejects it by itself

    // The fields JUCE keeps are those of the last format chunk.
    const auto& format = layout.formats.back();
    auto bits = format.bitsPerSample;
    int64_t bytesPerFrame = 0;

    if (bits > 64 && format.sampleRate != 0)
    {
        bytesPerFrame = format.bytesPerSecond / format.sampleRate;

        if (format.numChannels != 0)
            bits = 8 * (uint32_t) bytesPerFrame / format.numChannels;
    }
    else
    {
        bytesPerFrame = (int32_t) (format.numChannels * bits / 8);
    }

    if (bytesPerFrame <= 0)
        return true;  // JUCE rejects it by itself

    // Other depths are accepted by JUCE but never decoded: the buffers would keep old data.
    const bool decodableDepth = bits == 8 || bits == 16 || bits == 24 || bits == 32;
    return decodableDepth && format.numChannels <= (uint32_t) juceReadBufferBytes
        && bytesPerFrame <= juceReadBufferBytes;
}

std::vector<BytePatch> juceReaderPatches (const ChunkLayout& layout, juce::InputStream& stream)
{
    std::vector<BytePatch> patches;

    for (const auto& chunk : layout.chunks)
    {
        auto size = chunk.declaredSize;
        const bool isList = chunk.id == fourCC ("LIST");

        // JUCE's adtl walk never ends when the list's padded end lies beyond the stream.
        const bool listEndsPastStream = isList
            && chunk.dataOffset + (int64_t) (size + (size & 1)) > layout.streamLength;

        if (size > (uint64_t) chunk.availableSize || listEndsPastStream)
        {
            size = (uint64_t) chunk.availableSize;

            if (isList)
                size &= ~(uint64_t) 1;

            if (layout.isRF64 && chunk.id == fourCC ("data") && layout.rf64DataSize > 0)
                patches.push_back (sizePatch (layout.ds64Offset + 8, size, 8));
            else
                patches.push_back (sizePatch (chunk.headerOffset + 4, size, 4));
        }

        if (chunk.id == fourCC ("iXML") || chunk.id == fourCC ("axml") || chunk.id == fourCC ("Trkn"))
            addTextPatch (patches, stream, chunk.dataOffset, chunk.dataOffset + (int64_t) size);
        else if (isList)
            addListTextPatches (patches, stream, chunk, size, layout.streamLength);
    }

    std::sort (patches.begin(), patches.end(),
               [] (const BytePatch& a, const BytePatch& b) { return a.offset < b.offset; });
    return patches;
}
} // namespace riff
