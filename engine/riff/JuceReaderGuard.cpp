#include "engine/riff/RiffChunks.h"

#include <algorithm>
#include <climits>

// JUCE 7.0.5's WAV reader trusts the sizes in the file, and JUCE's strings trust that their
// bytes are well-formed UTF-8 (their character stepping skips a lead byte's continuation
// bytes without looking, also past the terminator). These checks and patches follow the
// reader's code, so that what it reads through the patched stream stays inside the file and
// every text it turns into a string is safe to walk.
namespace riff
{
namespace
{
constexpr int64_t juceReadBufferBytes = 480 * 3 * 4;

// LIST INFO item types that JUCE's reader stores (its riffInfo keys).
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
        {
            const auto byte = (juce::juce_wchar) ((value >> (i * 8)) & 0xff);
            same = name[i] == juce::CharacterFunctions::toUpperCase (byte);
        }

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

/** Patches every malformed UTF-8 sequence of the text in [start, end) of the stream, up to
    its first zero byte, as JUCE would hold it in a string. */
void addTextPatches (std::vector<BytePatch>& patches, juce::InputStream& stream, int64_t start,
                     int64_t end)
{
    char piece[4096];

    // Reads the text up to its first zero byte, in pieces; false to stop early.
    const auto forEachPiece = [&] (auto&& use)
    {
        for (auto pos = start; pos < end;)
        {
            stream.setPosition (pos);
            const auto want = std::min<int64_t> ((int64_t) sizeof (piece), end - pos);
            const auto got = stream.read (piece, (int) want);

            if (got <= 0)
                break;

            const auto zero = std::find (piece, piece + got, '\0');

            if (! use (piece, zero) || zero != piece + got)
                break;

            pos += got;
        }
    };

    // Plain ASCII needs no patch: looked at first, without a copy (a long cue list has
    // hundreds of thousands of labels).
    bool ascii = true;
    forEachPiece ([&ascii] (const char* from, const char* to)
    {
        ascii = std::all_of (from, to, [] (char c) { return (uint8_t) c < 0x80; });
        return ascii;
    });

    if (ascii)
        return;

    std::vector<char> text;
    forEachPiece ([&text] (const char* from, const char* to)
    {
        text.insert (text.end(), from, to);
        return true;
    });

    const auto original = text;

    if (replaceMalformedUtf8 (text.data(), text.size()) == 0)
        return;

    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] != original[i])
            patches.push_back ({ start + (int64_t) i, { (uint8_t) text[i] } });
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

// What JUCE's readIntoMemoryBlock (length) takes from pos: a negative length reads to the end.
int64_t blockEnd (int64_t pos, int64_t length, int64_t streamLength) noexcept
{
    if (length < 0)
        return std::max (pos, streamLength);

    return std::min (pos + length, std::max (pos, streamLength));
}

void addBextTextPatches (std::vector<BytePatch>& patches, juce::InputStream& stream,
                         const ChunkInfo& chunk, uint64_t size)
{
    // description, originator, originator reference, date, time; coding history from 602.
    const int64_t fields[][2] = { { 0, 256 }, { 256, 288 }, { 288, 320 }, { 320, 330 },
                                  { 330, 338 }, { 602, (int64_t) size } };

    for (const auto& field : fields)
        if (field[0] < (int64_t) size)
            addTextPatches (patches, stream, chunk.dataOffset + field[0],
                            chunk.dataOffset + std::min (field[1], (int64_t) size));
}

void addListTextPatches (std::vector<BytePatch>& headerPatches, std::vector<BytePatch>& patches,
                         juce::InputStream& stream, const ChunkInfo& chunk, uint64_t listSize,
                         int64_t streamLength)
{
    JuceStreamModel in { stream, streamLength, chunk.dataOffset };
    const auto listEnd = chunk.dataOffset + (int64_t) listSize;
    const auto chunkEnd = listEnd + (int64_t) (listSize & 1);
    const auto subType = in.readUInt32();

    if (subType == fourCC ("adtl"))
    {
        while (in.pos < chunkEnd)
        {
            const auto type = in.readUInt32();
            const auto lengthAt = in.pos;
            auto length = in.readUInt32();
            const auto afterLength = in.pos;
            const bool isLabel = type == fourCC ("labl") || type == fourCC ("note");

            if (isLabel || type == fourCC ("ltxt"))
            {
                // An identifier (and for ltxt four more fields) comes before the text. JUCE
                // takes length minus those bytes as the text, all of the rest of the file when
                // that is negative: a text that would leave the list is cut at its end, so
                // that patches inside it never touch another chunk.
                const int64_t before = isLabel ? 4 : 20;
                const auto textStart = afterLength + before;
                const auto textLength = isLabel ? (int64_t) (int32_t) length - 4
                                                : (int64_t) (int32_t) (length - 20);

                const bool leavesList = textLength < 0 || textStart + textLength > listEnd;

                if (leavesList && afterLength == lengthAt + 4)
                {
                    length = (uint32_t) (before + std::max<int64_t> (0, listEnd - textStart));
                    headerPatches.push_back (sizePatch (lengthAt, length, 4));
                }

                for (int i = 0; i < before / 4; ++i)
                    in.readUInt32();

                addTextPatches (patches, stream, in.pos,
                                blockEnd (in.pos, (int64_t) length - before, streamLength));
            }

            in.pos = afterLength + (int64_t) (uint32_t) (length + (length & 1));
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
                continue;  // JUCE reads the next type right after the length

            auto textStart = in.pos;
            const auto textEnd = blockEnd (textStart, infoLength, streamLength);
            in.pos = textEnd;

            // A single byte or UTF-16 after a byte-order mark is converted, not copied.
            if (textEnd - textStart < 2)
                continue;

            uint8_t head[3] = {};
            stream.setPosition (textStart);
            stream.read (head, 3);

            if ((head[0] == 0xfe && head[1] == 0xff) || (head[0] == 0xff && head[1] == 0xfe))
                continue;

            if (textEnd - textStart >= 3 && head[0] == 0xef && head[1] == 0xbb && head[2] == 0xbf)
                textStart += 3;

            addTextPatches (patches, stream, textStart, textEnd);
        }
    }
}
} // namespace

size_t replaceMalformedUtf8 (char* text, size_t size) noexcept
{
    size_t replaced = 0;

    for (size_t i = 0; i < size; ++i)
    {
        const auto lead = (uint8_t) text[i];

        if (lead < 0x80)
            continue;

        if (lead < 0xc0)
        {
            text[i] = '?';  // a continuation byte without its lead
            ++replaced;
            continue;
        }

        const size_t needed = lead >= 0xf0 ? 3 : (lead >= 0xe0 ? 2 : 1);
        const uint32_t smallest[] = { 0, 0x80, 0x800, 0x10000 };
        uint32_t value = lead & (0x7fu >> needed);  // the lead's bits as JUCE keeps them
        size_t found = 0;

        while (found < needed && i + 1 + found < size
               && ((uint8_t) text[i + 1 + found] & 0xc0) == 0x80)
        {
            value = (value << 6) | ((uint8_t) text[i + 1 + found] & 0x3f);
            ++found;
        }

        if (found == needed && value >= smallest[needed])
        {
            i += needed;
        }
        else
        {
            text[i] = '?';
            ++replaced;
        }
    }

    return replaced;
}

bool isSafeForJuceReader (const ChunkLayout& layout) noexcept
{
    for (const auto& format : layout.formats)
        if (format.bitsPerSample > 64 && format.sampleRate == -1
            && format.bytesPerSecond == INT_MIN)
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
    std::vector<BytePatch> headerPatches, textPatches;

    // JUCE takes a negative ds64 data size as the length of the audio, and then reads
    // far past the end of the caller's buffers.
    if (layout.isRF64 && layout.ds64Offset >= 0 && layout.rf64DataSize < 0)
        headerPatches.push_back (sizePatch (layout.ds64Offset + 8, 0, 8));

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
                headerPatches.push_back (sizePatch (layout.ds64Offset + 8, size, 8));
            else
                headerPatches.push_back (sizePatch (chunk.headerOffset + 4, size, 4));
        }

        const bool isXml = chunk.id == fourCC ("iXML") || chunk.id == fourCC ("axml");

        // JUCE parses XML chunks only for its ASWG and ISRC keys, and its XML parser can loop
        // forever on a damaged text: it sees them as JUNK. The raw iXML reaches the metadata
        // through findIXmlChunk. Cue lists it would add to its metadata in n log n time:
        // readCueMetadata reads them, through the same patches.
        if ((isXml && size > 0) || (size > 0 && isReadByCueMetadata (chunk, stream)))
            headerPatches.push_back ({ chunk.headerOffset, { 'J', 'U', 'N', 'K' } });

        if (isXml)
            continue;

        if (chunk.id == fourCC ("Trkn"))
            addTextPatches (textPatches, stream, chunk.dataOffset,
                            chunk.dataOffset + (int64_t) size);
        else if (chunk.id == fourCC ("bext"))
            addBextTextPatches (textPatches, stream, chunk, size);
        else if (isList)
            addListTextPatches (headerPatches, textPatches, stream, chunk, size,
                                layout.streamLength);
    }

    // Texts lie inside their chunks (labels are cut to their list), apart from the headers.
    auto patches = headerPatches;
    patches.insert (patches.end(), textPatches.begin(), textPatches.end());

    std::sort (patches.begin(), patches.end(),
               [] (const BytePatch& a, const BytePatch& b) { return a.offset < b.offset; });

    const auto sameOffset = [] (const BytePatch& a, const BytePatch& b)
    {
        return a.offset == b.offset;
    };
    patches.erase (std::unique (patches.begin(), patches.end(), sameOffset), patches.end());
    return patches;
}
} // namespace riff
