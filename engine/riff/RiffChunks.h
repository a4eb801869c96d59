#pragma once

#include <juce_core/juce_core.h>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

/** Our own view of a WAV file's RIFF chunks, for what JUCE's WAV reader and writer leave out:
    the raw iXML chunk, and the guards that keep JUCE's reader on bad input inside the file. */
namespace riff
{
/** A four-character chunk id as it is stored, read as a little-endian integer. */
constexpr uint32_t fourCC (const char (&id)[5]) noexcept
{
    return (uint32_t) (uint8_t) id[0] | ((uint32_t) (uint8_t) id[1] << 8)
         | ((uint32_t) (uint8_t) id[2] << 16) | ((uint32_t) (uint8_t) id[3] << 24);
}

/** One top-level chunk. Offsets are bytes from the start of the stream. */
struct ChunkInfo
{
    uint32_t id = 0;
    int64_t headerOffset = 0;   // where the id is; the 32-bit size follows it
    int64_t dataOffset = 0;     // first payload byte
    uint64_t declaredSize = 0;  // the size field; for RF64 data the ds64 size when it is set
    int64_t availableSize = 0;  // payload bytes that the stream really holds
};

/** The fields of a "fmt " chunk, read with the widths and signs that JUCE's reader uses. */
struct FormatFields
{
    uint16_t formatTag = 0;
    uint32_t numChannels = 0;    // the 16-bit field sign-extended, as JUCE does
    int32_t sampleRate = 0;
    int32_t bytesPerSecond = 0;
    uint32_t bitsPerSample = 0;  // the 16-bit field sign-extended, as JUCE does
};

/** The chunks of a WAVE stream in the order a reader meets them: those of the types JUCE's
    reader handles, and a last one of any type that reaches past the end of the stream. */
struct ChunkLayout
{
    bool isRF64 = false;
    int64_t streamLength = 0;
    int64_t ds64Offset = -1;           // RF64: where the ds64 payload starts
    int64_t rf64DataSize = 0;          // RF64: the ds64 data size; JUCE uses it when above 0
    std::vector<ChunkInfo> chunks;
    std::vector<FormatFields> formats; // every "fmt " chunk, in file order
    int64_t cutHeaderOffset = -1;      // where the walk met a chunk header cut by the end of
                                       // the stream, its id whole (JUCE reads its size as 0)
};

/** Reads the fields of every "fmt " chunk of layout from stream into layout.formats, 16 bytes
    from the chunk's start whatever its size, as JUCE's reader does: a chunk shorter than that
    reads on into the next chunk's header. Give it the patched stream that JUCE will read, so
    that isSafeForJuceReader judges the very bytes JUCE takes. */
void readFormatFields (ChunkLayout& layout, juce::InputStream& stream);

/** Walks the top-level chunks of a RIFF or RF64 WAVE stream from its start, the way JUCE's
    WAV reader does (inside the RIFF size, odd sizes padded, stopping at an unknown chunk of
    size 0), so that both see the same chunks; formats are read from this stream (see
    readFormatFields). Empty optional when the stream is not RIFF or RF64 WAVE. Leaves the
    stream's position anywhere. */
std::optional<ChunkLayout> scanChunks (juce::InputStream& stream);

/** The bytes of the first iXML chunk of a RIFF or RF64 WAV stream, read from its start.
    A chunk that claims more bytes than the stream has is cut at the end of the stream.
    Empty optional when the stream is not RIFF/RF64 WAVE or has no iXML chunk. */
std::optional<juce::MemoryBlock> findIXmlChunk (juce::InputStream& stream);

/** Bytes as two lower-case hex digits each, pairs separated by one blank: "3c 3f ff". */
juce::String toHexPairs (const juce::MemoryBlock& bytes);

/** Bytes that the guarded stream shows instead of the file's own. */
struct BytePatch
{
    int64_t offset = 0;
    std::vector<uint8_t> bytes;
};

/** False for a layout whose format fields would make JUCE's WAV reader divide by -1 or loop
    forever on its first read (a frame larger than its 5760-byte buffer, or a channel count
    that turns negative); such a file is treated as one the reader rejects. */
bool isSafeForJuceReader (const ChunkLayout& layout) noexcept;

/** The patches that keep JUCE's reader inside the file and out of endless loops, at most 8
    bytes each, sorted by offset:
    - every chunk that claims more bytes than the stream holds is cut at the end of the
      stream (RF64 data in the ds64 size), so that JUCE allocates no more than the file holds
      and reports the audio that is there; a LIST chunk is also cut to an even size when its
      padded end lies past the stream, where JUCE's walk of its sub-chunks would never end;
    - a negative RF64 data size shows as 0, which JUCE would take as a negative length;
    - iXML and axml chunks show as JUNK: JUCE would parse them for ASWG and ISRC keys, which
      this program does not use, and its XML parser never returns on some damaged texts;
    - cue chunks and adtl lists show as JUNK: readCueList reads them instead;
    - a label, note or ltxt text that would run past the end of its list (a size too small
      makes JUCE read all the rest of the file) is cut at the list's end;
    - in every text that JUCE turns into a string (bext fields, labels, notes, LIST INFO
      values), each malformed UTF-8 sequence shows as "?" (see replaceMalformedUtf8).
    The stream is read to find them. */
std::vector<BytePatch> juceReaderPatches (const ChunkLayout& layout, juce::InputStream& stream);

/** What JUCE's WAV reader reads of a file's cue chunks and adtl lists, in a few flat arrays.
    As metadata keys and values ("NumCuePoints", "Cue0Offset", "CueLabel0Text" ...) a long cue
    list is hundreds of thousands of small strings, each allocated on its own: seconds to build,
    and a heap left in pieces by every recording opened. */
struct CueList
{
    /** A cue point's six fields, as they are stored. */
    struct Point
    {
        uint32_t identifier = 0, order = 0, chunkId = 0, chunkStart = 0, blockStart = 0, offset = 0;
    };

    /** Where a text lies in text: size bytes from start. */
    struct TextRange
    {
        size_t start = 0, size = 0;
    };

    /** A labl or note sub-chunk. */
    struct Text
    {
        uint32_t identifier = 0;
        TextRange text;
    };

    /** An ltxt sub-chunk. */
    struct Region
    {
        uint32_t identifier = 0, sampleLength = 0, purpose = 0;
        uint16_t country = 0, language = 0, dialect = 0, codePage = 0;
        TextRange text;
    };

    /** The count field of the last cue chunk read; none without a cue chunk. */
    std::optional<uint32_t> numCuePoints;
    /** By index: a later cue chunk replaces the points it holds and keeps the rest. */
    std::vector<Point> points;
    /** In file order over every adtl list. */
    std::vector<Text> labels, notes;
    std::vector<Region> regions;
    /** The bytes of every text, one after another. */
    std::vector<char> text;

    bool empty() const noexcept;
    /** The text as JUCE's reader makes its string (UTF-8 up to a zero byte). */
    juce::String stringOf (TextRange range) const;
    /** The same text's UTF-8 bytes, without a juce::String in between when they are plain ASCII. */
    std::string bytesOf (TextRange range) const;
};

/** True for a cue chunk or an adtl list: readCueList reads them. juceReaderPatches shows
    those that are not empty to JUCE's reader as JUNK (its walk would end at an unknown chunk of
    size 0, so it reads empty ones itself). */
bool isReadByCueMetadata (const ChunkInfo& chunk, juce::InputStream& stream);

/** What JUCE's reader would read of every cue chunk and adtl list of layout, read from the
    patched stream it reads, with its calls, in linear time. */
CueList readCueList (const ChunkLayout& layout, juce::InputStream& patchedStream);

/** Puts the keys JUCE's reader makes of cues into the metadata it made with those chunks
    hidden, as if it had read them itself ("MetaDataSource" included), in one pass. */
void mergeCueMetadata (juce::StringPairArray& metadata, const CueList& cues);

/** Replaces with "?" each byte of 0x80 or above that is not part of a well-formed UTF-8
    sequence: a lead with the continuation bytes it needs (1 to 3; 0xF0 and above count as
    four-byte leads, as JUCE reads them) and no overlong form. JUCE's strings step over a lead's
    bytes without looking, and size their copies from the decoded characters (which end at a
    decoded zero), so such bytes let them run past their end. Returns the bytes replaced. */
size_t replaceMalformedUtf8 (char* text, size_t size) noexcept;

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
    the RIFF's end is dropped), and the RIFF size, or for RF64 the ds64 riffSize, is fixed; an
    RF64 file's ds64 sample count becomes its data size over the fmt block align (JUCE's writer
    leaves it 0).
    An empty ixml only removes the old chunks.

    Returns false, leaving the file as it was, when it cannot be opened, is not a RIFF/RF64
    WAVE file whose chunks are all within the file, or would grow beyond RIFF's 4 GiB limit.
    Returns false too when a write fails midway; then the audio and the other chunks are
    unchanged and the RIFF sizes still describe them, but the file may have lost its old iXML
    chunk. */
bool appendIXmlChunk (const juce::File& finishedWav, const juce::MemoryBlock& ixml);

/** Makes finishedWav, which JUCE's WAV writer wrote with no samples (its header ending at
    dataStart) and after whose header dataBytes bytes of samples were then written straight to
    the stream, the file JUCE's writer would have made of those samples: a pad byte after an odd
    size, the data chunk's size and the RIFF size, and from 4 GiB of samples on JUCE's RF64 form
    (its padding chunk becomes the ds64 chunk, the fmt chunk its extensible form). Integer
    samples only. False when the file is not such a file or a write fails; the file may then
    be partly changed. */
bool setDataChunkSize (const juce::File& finishedWav, juce::int64 dataStart, juce::uint64 dataBytes);
} // namespace riff
