/*
 * Checks how appended iXML chunks change WAV and RF64 files in place, and how metadata is filtered
 * and decoded around JUCE's own iXML handling. The append tests put a file on disk, through JUCE's
 * writer or byte by byte, call the function under test, then walk the resulting chunks with a
 * small parser of their own. Reading the file with JUCE before and after gives a second view, in
 * which audio and metadata must be unchanged. The fixture supplies a temporary file and metadata,
 * but each test has to write the file itself before it edits or reads it.
 */
#include "engine/riff/RiffChunks.h"
#include "support/TestFolder.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Holds a chunk header as stored: the size excludes the pad byte and stays 0xffffffff for RF64
// data, and the offset is that of the four-character id, not of the contents.
struct ChunkSeen
{
    std::string id;
    juce::uint32 size = 0;
    juce::int64 offset = 0;
};

juce::uint32 uint32At (const juce::MemoryBlock& bytes, size_t offset)
{
    // RIFF numbers are little-endian whatever the host is. There is no bounds check, so the caller
    // must know that four bytes exist at the offset.
    return juce::ByteOrder::littleEndianInt (static_cast<const char*> (bytes.getData()) + offset);
}

/** The top-level chunks as a plain RIFF walk sees them (an RF64 data size taken from ds64). */
std::vector<ChunkSeen> chunksOf (const juce::MemoryBlock& bytes)
{
    std::vector<ChunkSeen> chunks;
    const auto* data = static_cast<const char*> (bytes.getData());
    juce::uint64 rf64DataSize = 0;

    // The first chunk follows the 12 bytes of RIFF id, size and WAVE. A tail shorter than an
    // 8-byte chunk header ends the walk.
    for (size_t pos = 12; pos + 8 <= bytes.getSize();)
    {
        ChunkSeen chunk { std::string (data + pos, 4), uint32At (bytes, pos + 4), (juce::int64) pos };
        juce::uint64 size = chunk.size;

        // The ds64 contents start 8 bytes in with the 64-bit RIFF size, so the data size is at 16.
        // The ds64 chunk has to come before the data chunk for the walk to know it in time.
        if (chunk.id == "ds64")
            rf64DataSize = juce::ByteOrder::littleEndianInt64 (data + pos + 16);

        // Only the local size is replaced, so the walk can step over the audio while the recorded
        // chunk keeps the stored marker.
        if (chunk.id == "data" && chunk.size == 0xffffffff)
            size = rf64DataSize;

        chunks.push_back (chunk);
        // Odd chunks are followed by a pad byte that their size leaves out: a size of 45 moves the
        // walk by 8 + 45 + 1 = 54 bytes.
        pos += 8 + size + (size & 1);
    }

    return chunks;
}

int countOf (const std::vector<ChunkSeen>& chunks, const std::string& id)
{
    return (int) std::count_if (chunks.begin(), chunks.end(), [&] (const ChunkSeen& c) { return c.id == id; });
}

juce::MemoryBlock textBytes (const juce::String& text)
{
    // The byte count leaves out the terminating zero, so chunk sizes in the tests equal the
    // visible text length.
    return juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

template <size_t N>
juce::MemoryBlock rawBytes (const char (&bytes)[N])
{
    // Taking the length from the array type keeps zeros inside the literal, where a C string
    // length would stop; N - 1 drops only the terminating zero.
    return juce::MemoryBlock (bytes, N - 1);
}

// Writes stereo 24-bit audio at 48 kHz. The assertions return from this helper only, so a failure
// is recorded but the calling test goes on.
void writeJuceWav (const juce::File& file, const juce::StringPairArray& metadata, int numFrames = 100)
{
    // A juce::FileOutputStream opens an existing file at its end, so an old file would be extended
    // instead of replaced.
    file.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream> (file);
    ASSERT_TRUE (stream->openedOk());
    std::unique_ptr<juce::AudioFormatWriter> writer (
        juce::WavAudioFormat().createWriterFor (stream.get(), 48000.0, 2, 24, metadata, 0));
    ASSERT_NE (writer, nullptr);
    // The writer owns the stream once it has been created. Releasing it only after the null check
    // avoids a leak on failure and a double delete on success.
    stream.release();

    juce::AudioBuffer<float> buffer (2, numFrames);

    for (int i = 0; i < numFrames; ++i)
    {
        // A ramp makes any shift of the audio visible in the left channel, since neighbouring
        // samples differ.
        buffer.setSample (0, i, (float) i / (float) numFrames);
        buffer.setSample (1, i, -0.5f);
    }

    ASSERT_TRUE (writer->writeFromAudioSampleBuffer (buffer, 0, numFrames));
}

struct ReadBack
{
    juce::int64 lengthInSamples = 0;
    juce::StringPairArray metadata;
    std::vector<float> left;
};

// Returns an empty result with length 0 if JUCE cannot open the file. Only the first channel's
// samples are kept, which is enough to notice moved audio.
ReadBack readWithJuce (const juce::File& file)
{
    ReadBack result;
    std::unique_ptr<juce::AudioFormatReader> reader (
        juce::WavAudioFormat().createReaderFor (new juce::FileInputStream (file), true));

    if (reader == nullptr)
        return result;

    result.lengthInSamples = reader->lengthInSamples;
    result.metadata = reader->metadataValues;
    juce::AudioBuffer<float> buffer ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&buffer, 0, (int) reader->lengthInSamples, 0, true, true);
    result.left.assign (buffer.getReadPointer (0), buffer.getReadPointer (0) + buffer.getNumSamples());
    return result;
}

// Provides metadata that makes JUCE write description and cue chunks beside the audio, so the
// tests can see whether these survive. The temporary file must be declared before the path taken
// from it, as members are initialised in that order.
class AppendIXmlChunk : public ::testing::Test
{
protected:
    void SetUp() override
    {
        metadata.set (juce::WavAudioFormat::bwavDescription, "qTRK1=W\r\nqNOTE=hello");
        metadata.set (juce::WavAudioFormat::bwavCodingHistory, "Rec Mode=FuMa;        ");
        metadata.set ("NumCuePoints", "1");
        metadata.set ("Cue0Identifier", "1");
        metadata.set ("Cue0Offset", "10");
        metadata.set ("NumCueLabels", "1");
        metadata.set ("CueLabel0Identifier", "1");
        metadata.set ("CueLabel0Text", "mark");
    }

    juce::TemporaryFile temporary { ".wav" };
    juce::File file = temporary.getFile();
    juce::StringPairArray metadata;
};

TEST_F (AppendIXmlChunk, AddsOneTrailingChunkAndFixesTheRiffSize)
{
    writeJuceWav (file, metadata);
    const auto before = readWithJuce (file);
    const auto lengthBefore = file.getSize();
    const auto ixml = textBytes ("<BWFXML><TOTAL_FILES>1</TOTAL_FILES></BWFXML>");  // 45 bytes: odd

    ASSERT_TRUE (riff::appendIXmlChunk (file, ixml));

    const auto bytes = contentOf (file);
    const auto chunks = chunksOf (bytes);
    ASSERT_FALSE (chunks.empty());
    EXPECT_EQ (countOf (chunks, "iXML"), 1);
    EXPECT_EQ (chunks.back().id, "iXML");
    // The new chunk starts exactly where the file used to end, so nothing before it was moved.
    EXPECT_EQ (chunks.back().offset, lengthBefore);
    EXPECT_EQ (chunks.back().size, 45u);
    // The growth is the 8-byte header plus 45 bytes of text and one pad byte, 54 in all, though
    // the chunk's own size says 45.
    EXPECT_EQ (file.getSize(), lengthBefore + 8 + 46);
    EXPECT_EQ (static_cast<const char*> (bytes.getData())[bytes.getSize() - 1], 0);  // pad byte
    // The RIFF size counts everything after its own field, hence the file length less 8, pad byte
    // included.
    EXPECT_EQ (uint32At (bytes, 4), (juce::uint32) bytes.getSize() - 8);
    EXPECT_EQ (juce::MemoryBlock (static_cast<const char*> (bytes.getData()) + lengthBefore + 8, 45), ixml);

    const auto after = readWithJuce (file);
    EXPECT_EQ (after.lengthInSamples, before.lengthInSamples);
    EXPECT_EQ (after.left, before.left);
    EXPECT_EQ (after.metadata[juce::WavAudioFormat::bwavDescription], "qTRK1=W\r\nqNOTE=hello");
    EXPECT_EQ (after.metadata["CueLabel0Text"], "mark");
}

TEST_F (AppendIXmlChunk, ReplacesEarlierIXmlChunksWithoutMovingTheAudio)
{
    // JUCE writes an ASWG iXML chunk before the audio when such keys reach it.
    auto withAswg = metadata;
    withAswg.set (juce::WavAudioFormat::aswgProject, "p");
    writeJuceWav (file, withAswg);
    const auto original = chunksOf (contentOf (file));
    ASSERT_EQ (countOf (original, "iXML"), 1);
    const auto before = readWithJuce (file);

    // The first call meets JUCE's early chunk, the second meets the trailing chunk left by the
    // first. Both ways of replacing are therefore exercised.
    ASSERT_TRUE (riff::appendIXmlChunk (file, textBytes ("<A>1</A>")));
    const auto lengthAfterFirst = file.getSize();
    ASSERT_TRUE (riff::appendIXmlChunk (file, textBytes ("<A>22</A>")));

    const auto bytes = contentOf (file);
    const auto chunks = chunksOf (bytes);
    ASSERT_EQ (chunks.size(), original.size() + 1);
    EXPECT_EQ (countOf (chunks, "iXML"), 1);
    EXPECT_EQ (chunks.back().id, "iXML");
    EXPECT_EQ (chunks.back().size, 9u);
    // The texts of 8 and 9 bytes take 16 and 18 bytes with header and padding. Growth by 2 shows
    // that the trailing chunk was replaced, where a second one would have added 18.
    EXPECT_EQ (file.getSize(), lengthAfterFirst + 2);

    for (size_t i = 0; i < original.size(); ++i)
    {
        EXPECT_EQ (chunks[i].offset, original[i].offset);
        EXPECT_EQ (chunks[i].size, original[i].size);
        // The early chunk is expected to become JUNK of the same size at the same place. Cutting
        // it out would shift the audio behind it.
        EXPECT_EQ (chunks[i].id, original[i].id == "iXML" ? "JUNK" : original[i].id);
    }

    EXPECT_EQ (uint32At (bytes, 4), (juce::uint32) bytes.getSize() - 8);
    EXPECT_EQ (readWithJuce (file).left, before.left);
}

TEST_F (AppendIXmlChunk, EmptyChunkOnlyRemovesTheOldOne)
{
    writeJuceWav (file, metadata);
    const auto original = contentOf (file);
    ASSERT_TRUE (riff::appendIXmlChunk (file, textBytes ("<A/>")));
    ASSERT_TRUE (riff::appendIXmlChunk (file, {}));
    // Comparing whole files also covers the RIFF size, which must return to its first value. This
    // works because the fixture's metadata gives the file no early iXML chunk that would remain as
    // JUNK.
    EXPECT_EQ (contentOf (file), original);
}

TEST_F (AppendIXmlChunk, DropsBytesAfterTheRiffEnd)
{
    writeJuceWav (file, metadata);
    const auto lengthBefore = file.getSize();
    // These three bytes lie outside the size in the RIFF header, so they belong to no chunk.
    file.appendData ("xyz", 3);

    ASSERT_TRUE (riff::appendIXmlChunk (file, textBytes ("<AB/>!")));
    const auto bytes = contentOf (file);
    // The new chunk takes 8 + 6 = 14 bytes from the old RIFF end. Had the three stray bytes
    // stayed, the file would be 17 bytes longer.
    EXPECT_EQ (file.getSize(), lengthBefore + 8 + 6);
    EXPECT_EQ (chunksOf (bytes).back().id, "iXML");
    EXPECT_EQ (uint32At (bytes, 4), (juce::uint32) bytes.getSize() - 8);
}

/** A small RF64 file as a >4 GiB JUCE file is laid out: ds64 first, data size -1. A ds64 of 16
    bytes holds only the RIFF and data sizes. */
juce::MemoryBlock rf64File (int numFrames, int ds64Size = 28)
{
    juce::MemoryOutputStream out;
    const auto dataSize = numFrames * 4;
    // Counts WAVE, ds64, fmt, the data header and the audio. With 50 frames and the usual ds64
    // this is 4 + 36 + 24 + 8 + 200 = 272, in a file of 280 bytes.
    const auto riffSize = 4 + (8 + ds64Size) + (8 + 16) + 8 + dataSize;
    out.write ("RF64", 4);
    out.writeInt (-1);
    out.write ("WAVE", 4);
    out.write ("ds64", 4);
    out.writeInt (ds64Size);
    out.writeInt64 (riffSize);
    out.writeInt64 (dataSize);
    if (ds64Size == 28)
    {
        // With the 28-byte form the sample count lands at offset 36 and the data chunk's size at
        // 76. The tests patch and read these offsets directly, so a change of layout here must be
        // carried over to them.
        out.writeInt64 (numFrames);
        out.writeInt (0);
    }
    out.write ("fmt ", 4);
    out.writeInt (16);
    out.writeShort (1);
    out.writeShort (2);
    out.writeInt (48000);
    out.writeInt (48000 * 4);
    out.writeShort (4);
    out.writeShort (16);
    out.write ("data", 4);
    out.writeInt (-1);

    for (int i = 0; i < numFrames * 2; ++i)
        out.writeShort ((short) (i * 100));

    return out.getMemoryBlock();
}

TEST_F (AppendIXmlChunk, Rf64KeepsItsHeaderAndFixesTheDs64RiffSize)
{
    // Both temporaries live until the end of the statement, so the pointer from the first stays
    // valid during the write.
    file.replaceWithData (rf64File (50).getData(), rf64File (50).getSize());
    const auto before = readWithJuce (file);
    ASSERT_EQ (before.lengthInSamples, 50);

    ASSERT_TRUE (riff::appendIXmlChunk (file, textBytes ("<BWFXML/>")));

    const auto bytes = contentOf (file);
    const auto* data = static_cast<const char*> (bytes.getData());
    EXPECT_EQ (uint32At (bytes, 4), 0xffffffffu);
    // The 64-bit RIFF size in ds64 must follow the growth: 280 + 8 + 9 + 1 = 298 bytes give 290.
    // The 32-bit field keeps its marker, and the data size stays 50 * 4 = 200.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt64 (data + 20), (juce::uint64) bytes.getSize() - 8);
    EXPECT_EQ (juce::ByteOrder::littleEndianInt64 (data + 28), 200u);
    const auto chunks = chunksOf (bytes);
    EXPECT_EQ (chunks.back().id, "iXML");
    EXPECT_EQ (countOf (chunks, "iXML"), 1);

    const auto after = readWithJuce (file);
    EXPECT_EQ (after.lengthInSamples, 50);
    EXPECT_EQ (after.left, before.left);
}

TEST_F (AppendIXmlChunk, Rf64GetsTheFrameCountThatJuceLeavesZero)
{
    auto data = rf64File (50);
    std::memset (static_cast<char*> (data.getData()) + 36, 0, 8);  // ds64 sample count
    file.replaceWithData (data.getData(), data.getSize());

    ASSERT_TRUE (riff::appendIXmlChunk (file, textBytes ("<BWFXML/>")));

    const auto bytes = contentOf (file);
    // The expected count agrees with the data size: 200 bytes at 4 bytes a frame are 50 frames.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt64 (static_cast<const char*> (bytes.getData()) + 36), 50u);
}

TEST_F (AppendIXmlChunk, Rf64WithADs64TooShortForTheFrameCountKeepsItsRf64Size)
{
    // This ds64 ends at offset 36, where the fmt chunk begins. A frame count written there would
    // destroy the fmt header.
    const auto data = rf64File (50, 16);
    file.replaceWithData (data.getData(), data.getSize());

    ASSERT_TRUE (riff::appendIXmlChunk (file, textBytes ("<BWFXML/>")));

    const auto bytes = contentOf (file);
    EXPECT_EQ (uint32At (bytes, 4), 0xffffffffu);
    EXPECT_EQ (juce::ByteOrder::littleEndianInt64 (static_cast<const char*> (bytes.getData()) + 20),
               (juce::uint64) bytes.getSize() - 8);
    // Also guards the fmt header: with a count over it, the chunk walk would go astray and not end
    // at iXML.
    EXPECT_EQ (chunksOf (bytes).back().id, "iXML");
}

TEST_F (AppendIXmlChunk, RefusesWhatItCannotExtendAndLeavesItAlone)
{
    auto truncatedData = rf64File (50);
    // The ds64 still promises 200 bytes of audio, but only 190 are left.
    truncatedData.setSize (truncatedData.getSize() - 10);
    auto riffData = rf64File (4);
    riffData.copyFrom ("RIFF", 0, 4);
    // 0x58 is 88, the right RIFF size for this 96-byte file, so the false data size is the fault
    // left to find.
    riffData.copyFrom ("\x58\x00\x00\x00", 4, 4);
    riffData.copyFrom ("\xff\x00\x00\x00", 76, 4);  // data claims more than the file has
    auto noDs64 = rf64File (4);
    // Without ds64 the data size of -1 has nothing to resolve it, so the end of the audio is
    // unknown.
    noDs64.copyFrom ("JUNK", 12, 4);

    struct BadCase
    {
        const char* name;
        juce::MemoryBlock bytes;
    };

    const BadCase cases[] = {
        { "empty file", {} },
        { "not RIFF", rawBytes ("RIFX\x10\x00\x00\x00WAVEfmt \x00\x00\x00\x00") },
        { "not WAVE", rawBytes ("RIFF\x10\x00\x00\x00AVI LIST\x00\x00\x00\x00") },
        { "RF64 data cut short", truncatedData },
        { "RIFF chunk past the end", riffData },
        { "RF64 without ds64", noDs64 },
    };

    for (const auto& c : cases)
    {
        file.replaceWithData (c.bytes.getData(), c.bytes.getSize());
        EXPECT_FALSE (riff::appendIXmlChunk (file, textBytes ("<A/>"))) << c.name;
        // Refusal must come before any write: the bytes are compared as a whole, and a partly
        // edited header would show.
        EXPECT_EQ (contentOf (file), c.bytes) << c.name;
    }

    const auto missing = file.getSiblingFile ("no such file.wav");
    EXPECT_FALSE (riff::appendIXmlChunk (missing, textBytes ("<A/>")));
    // Opening a missing file for writing could create it, so the refusal must leave none behind.
    EXPECT_FALSE (missing.exists());
}

TEST_F (AppendIXmlChunk, RefusesToGrowARiffFileBeyond4GiB)
{
    // Sparse: only the header and the last bytes are stored.
    const juce::uint32 dataSize = 0xfffffffeu - 36 - 100;  // riff sizes are even
    {
        juce::FileOutputStream out (file);
        out.write ("RIFF", 4);
        out.writeInt ((int) (4 + 24 + 8 + dataSize));
        out.write ("WAVEfmt ", 8);
        out.writeInt (16);
        out.writeShort (1);
        out.writeShort (1);
        out.writeInt (48000);
        out.writeInt (96000);
        out.writeShort (2);
        out.writeShort (16);
        out.write ("data", 4);
        out.writeInt ((int) dataSize);
        // Seeking to the last audio byte and writing it gives the file its full length. The
        // enclosing block then closes the stream, so the size read afterwards is final.
        ASSERT_TRUE (out.setPosition (44 + (juce::int64) dataSize - 1));
        out.writeByte (0);
    }

    const auto length = file.getSize();
    ASSERT_EQ (length, 44 + (juce::int64) dataSize);
    // With its header this chunk needs 5234 bytes where 100 are free. The next one needs 92 + 8 =
    // 100 and just fits, which pins the limit from both sides.
    EXPECT_FALSE (riff::appendIXmlChunk (file, juce::MemoryBlock (5226, true)));
    EXPECT_EQ (file.getSize(), length);
    EXPECT_TRUE (riff::appendIXmlChunk (file, juce::MemoryBlock (92, true)));
    EXPECT_EQ (file.getSize(), length + 100);
}

TEST (MetadataForJuceWriter, StripsOnlyWhatJuceWouldTurnIntoAnIXmlChunk)
{
    juce::StringPairArray metadata;
    metadata.set ("bwav description", "d");
    metadata.set ("iXML", "3c 41 2f 3e");
    metadata.set ("project", "p");
    // This array ignores case, so the call replaces the value under "project" and the key keeps
    // its first spelling. That is why it is stripped here, while the case-sensitive array below
    // keeps "Project".
    metadata.set ("Project", "not an ASWG key for JUCE");
    metadata.set ("IXML_VERSION", "3.01");
    metadata.set ("NumCuePoints", "0");
    metadata.set (juce::WavAudioFormat::aswgBillingCode, "b");

    const auto result = riff::metadataForJuceWriter (metadata);
    // IXML_VERSION survives, so the iXML key has to be matched as a whole and not by its
    // beginning.
    EXPECT_EQ (result.getAllKeys(), juce::StringArray ({ "bwav description", "IXML_VERSION", "NumCuePoints" }));
    EXPECT_TRUE (result.getIgnoresCase());

    juce::StringPairArray caseSensitive (false);
    caseSensitive.set ("Project", "kept");
    caseSensitive.set ("iXml", "3c");
    caseSensitive.set ("contentType", "gone");
    const auto kept = riff::metadataForJuceWriter (caseSensitive);
    EXPECT_EQ (kept.getAllKeys(), juce::StringArray ({ "Project" }));
    // The result must take over the case rule of its source, or later lookups would behave
    // differently.
    EXPECT_FALSE (kept.getIgnoresCase());
}

TEST_F (AppendIXmlChunk, JuceWritesNoIXmlChunkFromStrippedMetadata)
{
    metadata.set (juce::WavAudioFormat::aswgProject, "p");
    metadata.set ("iXml", "3c 41 2f 3e 00");
    writeJuceWav (file, riff::metadataForJuceWriter (metadata));
    EXPECT_EQ (countOf (chunksOf (contentOf (file)), "iXML"), 0);
    // The description must still reach the file, which shows that stripping did not simply empty
    // the metadata.
    EXPECT_EQ (countOf (chunksOf (contentOf (file)), "bext"), 1);
}

TEST (IXmlBytesOf, DecodesTheHexValueWithItsPadding)
{
    juce::StringPairArray metadata;
    EXPECT_EQ (riff::iXmlBytesOf (metadata).getSize(), 0u);

    metadata.set ("IXML", "3c 41 2f 3e 00 00");
    // The trailing zeros count as content: six hex pairs give six bytes, not the four of the
    // visible text.
    EXPECT_EQ (riff::iXmlBytesOf (metadata), juce::MemoryBlock ("<A/>\0\0", 6));

    // Replaces the value set above, since the array ignores case. The leading space in the text
    // must not add a byte.
    metadata.set ("iXml", juce::String::repeatedString (" 00", 5226));
    EXPECT_EQ (riff::iXmlBytesOf (metadata), juce::MemoryBlock (5226, true));
}
} // namespace
