/*
 * Tests the layer that prepares a WAV file for JUCE's reader. scanChunks walks the chunks into a
 * ChunkLayout, juceReaderPatches derives from it the bytes that JUCE should see differently, and
 * PatchedInputStream lays those bytes over the file as it is read; findIXmlChunk fetches the raw
 * iXML separately. The files are built in memory, and expected offsets are written as sums: 12
 * bytes of RIFF header, 8 of header per chunk, and 24 for a whole format chunk.
 */
#include "engine/riff/PatchedInputStream.h"
#include "engine/riff/RiffChunks.h"
#include "support/RiffTestWriter.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <climits>

namespace
{
std::string bytesOf (const juce::MemoryBlock& block)
{
    return std::string (static_cast<const char*> (block.getData()), block.getSize());
}

// Keeps a missing chunk (nullopt) apart from one that is there but empty. The stream does not copy
// the block, so wav must outlive it, as it does here.
std::optional<std::string> rawIXmlOf (const juce::MemoryBlock& wav)
{
    juce::MemoryInputStream in (wav, false);
    auto chunk = riff::findIXmlChunk (in);
    return chunk ? std::optional<std::string> (bytesOf (*chunk)) : std::nullopt;
}

bool hidesCueList (const riff::BytePatch& patch, const juce::MemoryBlock& wav)
{
    // Looks up the id in the unpatched file, since the patch itself reads JUNK for hidden XML
    // chunks too. At least four bytes must follow the patch's offset.
    const auto id = std::string (static_cast<const char*> (wav.getData()) + patch.offset, 4);
    return patch.bytes == std::vector<uint8_t> { 'J', 'U', 'N', 'K' } && (id == "cue " || id == "LIST");
}

std::vector<riff::BytePatch> allPatchesOf (const juce::MemoryBlock& wav)
{
    juce::MemoryInputStream in (wav, false);
    const auto layout = riff::scanChunks (in);
    EXPECT_TRUE (layout.has_value());
    return layout ? riff::juceReaderPatches (*layout, in) : std::vector<riff::BytePatch>();
}

/** The patches that keep JUCE's reader safe: without those that hide cue lists from it. */
std::vector<riff::BytePatch> patchesOf (const juce::MemoryBlock& wav)
{
    auto patches = allPatchesOf (wav);
    // remove_if keeps the order of the remaining patches, so the tests can address them by index.
    patches.erase (std::remove_if (patches.begin(), patches.end(),
                                   [&wav] (const riff::BytePatch& p) { return hidesCueList (p, wav); }),
                   patches.end());
    return patches;
}

// The default format has four channels of 24 bits, so a frame takes 12 bytes.
const riffTest::WavFormat pcm;
} // namespace

TEST (RiffChunks, FindsTheFirstIXmlChunkWhereverItIs)
{
    // The payload has 21 bytes, so a pad byte follows. It must not show up in the result, yet it
    // has to be skipped, or the next chunk header would be read one byte early.
    const auto ixml = riffTest::ixmlChunk ("<BWFXML>odd</BWFXML>!");  // odd size: padded
    const auto second = riffTest::ixmlChunk ("<second/>");
    const auto fmt = riffTest::formatChunk (pcm);
    const auto data = riffTest::dataChunk (pcm, riffTest::rampFrames (3, 4));
    // The payload imitates an iXML header with a size of 5; a search for the letters alone,
    // without walking the chunks, would fall for it.
    const auto junk = riffTest::rawChunk ("JUNK", "iXML\x05\0\0\0", 8);

    const std::vector<std::vector<riffTest::Chunk>> layouts {
        { fmt, ixml, data, second },
        { riffTest::rawChunk ("JUNK", "abc"), ixml, fmt, data },
        { fmt, data, junk, ixml },
        { ixml, second, fmt, data },
    };

    for (auto container : { riffTest::Container::riff, riffTest::Container::rf64 })
        for (const auto& chunks : layouts)
            EXPECT_EQ (rawIXmlOf (riffTest::buildWav (chunks, container)), "<BWFXML>odd</BWFXML>!");
}

TEST (RiffChunks, NoIXmlChunk)
{
    const auto fmt = riffTest::formatChunk (pcm);
    auto notWave = riffTest::buildWav ({ fmt, riffTest::ixmlChunk ("<x/>") });
    notWave.copyFrom ("AVI ", 8, 4);

    // In order: an empty file, a header one byte short of its 12, a RIFF file of another form
    // type, an iXML header that is really audio data, and an iXML chunk behind an empty JUNK
    // chunk.
    const std::vector<juce::MemoryBlock> files {
        juce::MemoryBlock(),
        juce::MemoryBlock ("RIFF\x04\0\0\0WAV", 11),
        notWave,
        riffTest::buildWav ({ fmt, riffTest::rawChunk ("data", "iXML\x04\0\0\0<x/>") }),
        // JUCE's reader stops at an unknown chunk of size 0, and so do we.
        riffTest::buildWav ({ fmt, riffTest::rawChunk ("JUNK", ""), riffTest::ixmlChunk ("<x/>") }),
    };

    for (size_t i = 0; i < files.size(); ++i)
        EXPECT_FALSE (rawIXmlOf (files[i]).has_value()) << i;
}

TEST (RiffChunks, ChunkClaimingMoreThanTheFileIsCutAtTheEnd)
{
    auto ixml = riffTest::ixmlChunk ("<BWFXML>cut");
    // The payload has 11 bytes plus a pad byte, so 12 are left in the file. The size field, 4
    // bytes into the chunk's header at offset 36, is therefore patched from 5000 to 12.
    ixml.declaredSize = 5000;
    const auto wav = riffTest::buildWav ({ riffTest::formatChunk (pcm), ixml });
    EXPECT_EQ (rawIXmlOf (wav), std::string ("<BWFXML>cut") + '\0');  // its pad byte is in the file

    const auto patches = patchesOf (wav);
    ASSERT_EQ (patches.size(), 2u);  // the id too, see XmlChunksShowAsJunk
    EXPECT_EQ (patches[1].offset, 12 + 8 + 16 + 4);
    EXPECT_EQ (patches[1].bytes, (std::vector<uint8_t> { 12, 0, 0, 0 }));
}

TEST (RiffChunks, HexPairs)
{
    EXPECT_EQ (riff::toHexPairs ({}), "");
    EXPECT_EQ (riff::toHexPairs (juce::MemoryBlock ("\0", 1)), "00");
    EXPECT_EQ (riff::toHexPairs (juce::MemoryBlock ("<?\xff\x0a", 4)), "3c 3f ff 0a");
}

TEST (RiffChunks, NoPatchesForAWellFormedFile)
{
    riffTest::Bext bext;
    bext.codingHistory = "Rec Mode=FuMa;";
    const auto wav = riffTest::buildWav (pcm, riffTest::rampFrames (20, 4),
                                         { riffTest::bextChunk (bext), riffTest::cueChunk ({ { 1, 4 } }),
                                           riffTest::labelListChunk ({ { 1, "caf\xc3\xa9" } }),
                                           riffTest::rawChunk ("JUNK", "iXML") });
    EXPECT_TRUE (patchesOf (wav).empty());

    for (auto container : { riffTest::Container::riff, riffTest::Container::rf64 })
    {
        // The true makes the stream copy the data, because the block is a temporary that is gone
        // after this statement.
        juce::MemoryInputStream in (riffTest::buildWav (pcm, riffTest::rampFrames (20, 4), {}, container), true);
        const auto layout = riff::scanChunks (in);
        ASSERT_TRUE (layout.has_value());
        EXPECT_EQ (layout->isRF64, container == riffTest::Container::rf64);
        ASSERT_EQ (layout->formats.size(), 1u);
        EXPECT_EQ (layout->formats[0].numChannels, 4u);
        // 20 frames of 12 bytes. The RF64 file must give the same number although its data chunk's
        // own size field holds 0xFFFFFFFF.
        EXPECT_EQ (layout->chunks.back().declaredSize, 20u * 12u);
        EXPECT_TRUE (riff::juceReaderPatches (*layout, in).empty());
    }
}

TEST (RiffChunks, TruncatedRf64DataIsCutInTheDs64Size)
{
    auto wav = riffTest::buildWav (pcm, riffTest::rampFrames (20, 4), {}, riffTest::Container::rf64);
    wav.setSize (wav.getSize() - 30);
    const auto patches = patchesOf (wav);
    ASSERT_EQ (patches.size(), 1u);
    // 12 bytes of file header, 8 of ds64 chunk header and 8 of RIFF size come before the 64-bit
    // data size. Its new value is 240 - 30 = 210, lowest byte first.
    EXPECT_EQ (patches[0].offset, 28);  // ds64 data size
    EXPECT_EQ (patches[0].bytes, (std::vector<uint8_t> { 240 - 30, 0, 0, 0, 0, 0, 0, 0 }));
}

TEST (RiffChunks, MalformedUtf8LeadBytesBecomeQuestionMarks)
{
    struct Case { std::string in, out; size_t replaced; };
    // Each malformed byte becomes one question mark, so the length never changes and the result
    // can be patched in place. In the overlong case that makes 2 + 3 + 4 = 9. "\xc3" and "a" are
    // separate literals because the hex escape would otherwise take in the a.
    const Case cases[] = {
        { "plain", "plain", 0 },
        { "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", 0 },
        { "stray \x80\xbf", "stray ??", 2 },
        { "caf\xe9", "caf?", 1 },
        { "\xc3" "a", "?a", 1 },
        { "\xe2\x82", "??", 2 },
        { "<x/>\xff\xff\xff", "<x/>???", 3 },
        { "overlong \xc0\x80 \xe0\x82\xac \xf0\x80\x80\x80", "overlong ?? ??? ????", 9 },
        { "beyond \xf8\x88\x80\x80", "beyond \xf8\x88\x80\x80", 0 },  // a four-byte lead to JUCE
    };

    for (const auto& c : cases)
    {
        auto text = c.in;
        EXPECT_EQ (riff::replaceMalformedUtf8 (text.data(), text.size()), c.replaced) << c.in;
        EXPECT_EQ (text, c.out) << c.in;
    }
}

TEST (RiffChunks, NegativeRf64DataSizeShowsAsZero)
{
    auto wav = riffTest::buildWav (pcm, riffTest::rampFrames (20, 4), {}, riffTest::Container::rf64);
    // Byte 35 is 28 + 7, the last and highest of the eight, so this sets the sign bit of the
    // 64-bit size.
    wav[35] = (char) 0xab;  // top byte of the ds64 data size
    const auto patches = patchesOf (wav);
    ASSERT_EQ (patches.size(), 2u);
    EXPECT_EQ (patches[0].offset, 28);
    EXPECT_EQ (patches[0].bytes, std::vector<uint8_t> (8, 0));

    // JUCE then walks by the data chunk's own 0xFFFFFFFF, which is cut to what is there.
    EXPECT_EQ (patches[1].offset, 12 + 36 + 24 + 4);
    EXPECT_EQ (patches[1].bytes, (std::vector<uint8_t> { 240, 0, 0, 0 }));
}

TEST (RiffChunks, TextsJuceTurnsIntoStringsArePatchedWhereTheyAreNotUtf8)
{
    riffTest::Bext bext;
    bext.originator = "Caf\xe9";
    bext.codingHistory = "Rec Mode=FuMa;\xe9";
    struct Case { const char* name; riffTest::Chunk chunk; std::vector<int64_t> fromPayload; };
    // fromPayload counts from the first payload byte. In the label case the list type, id, size
    // and identifier take 16 bytes and "ab" two more, so the stray byte is at 18. In the bext
    // chunk the originator starts at 256 and the coding history at 602, each followed by the
    // length of its intact text.
    const Case cases[] = {
        { "label ending in a lead byte", riffTest::rawChunk ("LIST", std::string ("adtllabl\x07\0\0\0\x01\0\0\0ab\xc3", 19)), { 18 } },
        { "info value", riffTest::rawChunk ("LIST", std::string ("INFOIART\x03\0\0\0a\xf0" "b", 15)), { 13 } },
        { "bext originator and coding history", riffTest::bextChunk (bext), { 256 + 3, 602 + 14 } },
    };

    for (const auto& c : cases)
    {
        const auto wav = riffTest::buildWav ({ riffTest::formatChunk (pcm), c.chunk });
        const auto payloadStart = 12 + 24 + 8;
        const auto patches = patchesOf (wav);
        ASSERT_EQ (patches.size(), c.fromPayload.size()) << c.name;

        for (size_t i = 0; i < patches.size(); ++i)
        {
            EXPECT_EQ (patches[i].offset, payloadStart + c.fromPayload[i]) << c.name;
            EXPECT_EQ (patches[i].bytes, (std::vector<uint8_t> { '?' })) << c.name;
        }
    }
}

TEST (RiffChunks, XmlChunksShowAsJunk)
{
    for (const char* id : { "iXML", "axml" })
    {
        const auto wav = riffTest::buildWav ({ riffTest::formatChunk (pcm),
                                               riffTest::rawChunk (id, "<BWFXML>\xff</BWFXML>") });
        const auto patches = patchesOf (wav);
        // One patch, for the id: once the chunk shows as junk, the stray 0xff inside it needs none
        // of its own.
        ASSERT_EQ (patches.size(), 1u) << id;
        EXPECT_EQ (patches[0].offset, 12 + 24) << id;
        EXPECT_EQ (patches[0].bytes, (std::vector<uint8_t> { 'J', 'U', 'N', 'K' })) << id;
    }

    // An empty one stays: JUCE ends its walk at an unknown chunk of size 0.
    EXPECT_TRUE (patchesOf (riffTest::buildWav ({ riffTest::formatChunk (pcm),
                                                  riffTest::rawChunk ("iXML", "") })).empty());
}

TEST (RiffChunks, LabelRunningPastItsListIsCutAtTheListEnd)
{
    // Sizes 0 (JUCE would read the rest of the file), 0x80000001 (JUCE's "size - 4" overflows)
    // and 100 (past the list): each becomes the 4-byte identifier and the "abc" to the end.
    for (uint32_t size : { 0u, 0x80000001u, 100u })
    {
        juce::MemoryOutputStream list;
        list.write ("adtllabl", 8);
        list.writeInt ((int) size);
        // Identifier 1, "abc" and a zero byte: 8 bytes to the end of the list, which is the size
        // that all three wrong values are patched to.
        list.write ("\x01\0\0\0abc\0", 8);
        const auto wav = riffTest::buildWav ({ riffTest::formatChunk (pcm),
                                               riffTest::rawChunk ("LIST", list.getData(), list.getDataSize()),
                                               riffTest::dataChunk (pcm, riffTest::rampFrames (2, 4)) });
        const auto patches = patchesOf (wav);
        ASSERT_EQ (patches.size(), 1u) << size;
        EXPECT_EQ (patches[0].offset, 12 + 24 + 8 + 8) << size;
        EXPECT_EQ (patches[0].bytes, (std::vector<uint8_t> { 8, 0, 0, 0 })) << size;
    }
}

TEST (RiffChunks, ListWhosePaddedEndPassesTheFileIsCutToAnEvenSize)
{
    auto wav = riffTest::buildWav ({ riffTest::formatChunk (pcm), riffTest::rawChunk ("LIST", "adtlx") });
    // The list has 5 bytes and its padded end would lie at 6, one past the file. Cutting it to 4
    // keeps the end even and inside.
    wav.setSize (wav.getSize() - 1);  // no pad byte
    const auto patches = patchesOf (wav);
    ASSERT_EQ (patches.size(), 1u);
    EXPECT_EQ (patches[0].offset, 12 + 24 + 4);
    EXPECT_EQ (patches[0].bytes, (std::vector<uint8_t> { 4, 0, 0, 0 }));
}

TEST (RiffChunks, FormatsJuceCannotReadSafely)
{
    struct Case { const char* name; riff::FormatFields fields; bool safe; };
    // The fields are format tag, channels, sample rate, bytes per second and bits; 576000 / 48000
    // gives 12 bytes a frame. With a bits field above 64 the frame size comes from that division,
    // so a rate of -1 matters: INT_MIN / -1 does not fit in an int.
    const Case cases[] = {
        { "4 x 24 bit", { 1, 4, 48000, 576000, 24 }, true },
        { "float", { 3, 6, 96000, 2304000, 32 }, true },
        { "no channels (JUCE rejects it)", { 1, 0, 48000, 0, 24 }, true },
        { "12 bit", { 1, 4, 48000, 288000, 12 }, false },
        { "2000 channels", { 1, 2000, 48000, 48000 * 6000, 24 }, false },
        { "negative channel field", { 1, 0xffffffffu, 48000, 0, 16 }, false },
        { "bits field above 64, frame from bytes per second", { 1, 4, 48000, 48000 * 16, 65 }, true },
        { "bits field above 64, large frame", { 1, 1440, 48000, 48000 * 5900, 65 }, false },
        { "bits field above 64, division by -1", { 1, 4, -1, INT_MIN, 65 }, false },
    };

    for (const auto& c : cases)
    {
        riff::ChunkLayout layout;
        layout.formats.push_back (c.fields);
        EXPECT_EQ (riff::isSafeForJuceReader (layout), c.safe) << c.name;
    }
}

TEST (RiffChunks, PatchedStreamShowsThePatchesWhereverTheReadsFall)
{
    const std::string text = "0123456789";
    std::vector<riff::BytePatch> patches { { 2, { 'a', 'b' } }, { 9, { 'z' } } };
    riff::PatchedInputStream in (std::make_unique<juce::MemoryInputStream> (text.data(), text.size(), true),
                                 patches);
    char part[4] = {};
    // Ends in the middle of the first patch: bytes 0 to 2 show its "a", and the next read has to
    // begin with its "b".
    EXPECT_EQ (in.read (part, 3), 3);
    EXPECT_EQ (std::string (part, 3), "01a");
    EXPECT_EQ (in.getPosition(), 3);

    juce::MemoryBlock rest;
    in.readIntoMemoryBlock (rest);
    EXPECT_EQ (bytesOf (rest), "b45678z");
    EXPECT_TRUE (in.isExhausted());
    EXPECT_EQ (in.getTotalLength(), 10);
}

// JUCE would add their keys to its metadata in n log n time; readCueMetadata reads them.
TEST (RiffChunks, CueListsShowAsJunkUnlessEmpty)
{
    const auto fmt = riffTest::formatChunk (pcm);
    const auto data = riffTest::dataChunk (pcm, riffTest::rampFrames (3, 4));
    const auto cues = riffTest::cueChunk ({ { 1, 2 } });
    const auto labels = riffTest::labelListChunk ({ { 1, "x" } });
    const auto info = riffTest::rawChunk ("LIST", std::string ("INFOIART\x02\0\0\0a\0", 14));
    // Must keep its id: JUCE stops at an unknown chunk of size 0, so as JUNK it would cut off the
    // chunks behind it, the audio data among them.
    const auto emptyCue = riffTest::rawChunk ("cue ", "");

    const auto wav = riffTest::buildWav ({ fmt, emptyCue, cues, info, labels, data });
    const auto patches = allPatchesOf (wav);
    std::vector<int64_t> hidden;
    for (const auto& p : patches)
        if (hidesCueList (p, wav))
            hidden.push_back (p.offset);

    const int64_t cueAt = 12 + 8 + 16 + 8;
    const int64_t labelsAt = cueAt + 8 + (int64_t) cues.payload.getSize() + 8 + 14;
    EXPECT_EQ (hidden, (std::vector<int64_t> { cueAt, labelsAt }));
    // No patch beyond the two hidden lists: the INFO list is left as it is.
    EXPECT_EQ (patches.size(), 2u);
}
