/*
 * Stores iXML bytes unchanged in a WAV file that has already been written. metadataForJuceWriter
 * removes the keys that would make JUCE write an iXML chunk of its own, and iXmlBytesOf extracts
 * the bytes from the same metadata. appendIXmlChunk maps the finished file with scanWave, puts the
 * new chunk at the end, and corrects the size fields last. The audio data stays where it is
 * throughout.
 */
#include "engine/riff/RiffChunks.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <vector>

namespace riff
{
namespace
{
const char* const iXmlKey = "iXml";

/** The keys from which JUCE 7's WAV writer builds an ASWG iXML chunk (it compares them
    case-sensitively). IXML_VERSION alone makes no chunk, so it is not among them. */
bool isAswgKey (const juce::String& key)
{
    using F = juce::WavAudioFormat;
    static const juce::StringArray keys {
        F::aswgContentType, F::aswgProject, F::aswgOriginator, F::aswgOriginatorStudio, F::aswgNotes,
        F::aswgSession, F::aswgState, F::aswgEditor, F::aswgMixer, F::aswgFxChainName,
        F::aswgChannelConfig, F::aswgAmbisonicFormat, F::aswgAmbisonicChnOrder, F::aswgAmbisonicNorm,
        F::aswgMicType, F::aswgMicConfig, F::aswgMicDistance, F::aswgRecordingLoc, F::aswgIsDesigned,
        F::aswgRecEngineer, F::aswgRecStudio, F::aswgImpulseLocation, F::aswgCategory,
        F::aswgSubCategory, F::aswgCatId, F::aswgUserCategory, F::aswgUserData,
        F::aswgVendorCategory, F::aswgFxName, F::aswgLibrary, F::aswgCreatorId, F::aswgSourceId,
        F::aswgRmsPower, F::aswgLoudness, F::aswgLoudnessRange, F::aswgMaxPeak, F::aswgSpecDensity,
        F::aswgZeroCrossRate, F::aswgPapr, F::aswgText, F::aswgEfforts, F::aswgEffortType,
        F::aswgProjection, F::aswgLanguage, F::aswgTimingRestriction, F::aswgCharacterName,
        F::aswgCharacterGender, F::aswgCharacterAge, F::aswgCharacterRole, F::aswgActorName,
        F::aswgActorGender, F::aswgDirector, F::aswgDirection, F::aswgFxUsed, F::aswgUsageRights,
        F::aswgIsUnion, F::aswgAccent, F::aswgEmotion, F::aswgComposor, F::aswgArtist,
        F::aswgSongTitle, F::aswgGenre, F::aswgSubGenre, F::aswgProducer, F::aswgMusicSup,
        F::aswgInstrument, F::aswgMusicPublisher, F::aswgRightsOwner, F::aswgIsSource, F::aswgIsLoop,
        F::aswgIntensity, F::aswgIsFinal, F::aswgOrderRef, F::aswgIsOst, F::aswgIsCinematic,
        F::aswgIsLicensed, F::aswgIsDiegetic, F::aswgMusicVersion, F::aswgIsrcId, F::aswgTempo,
        F::aswgTimeSig, F::aswgInKey, F::aswgBillingCode
    };
    // The false asks for a case-sensitive match, as in the writer.
    return keys.contains (key, false);
}

// The size leaves out the 8-byte header and the pad byte; for an RF64 data chunk it is the real
// size taken from ds64.
struct Chunk
{
    juce::int64 headerPosition = 0;
    juce::uint64 size = 0;
    bool isIXml = false;
};

struct WaveLayout
{
    bool isRF64 = false;
    juce::int64 ds64RiffSizePosition = -1;
    juce::int64 ds64SampleCountPosition = -1;  // -1: the ds64 chunk is too short to hold it
    juce::uint64 dataFrames = 0;                // RF64: the data size over the fmt block align
    juce::int64 end = 12;  // after the last chunk and its pad byte
    std::vector<Chunk> chunks;
};

// Ids read from a file have no terminator, so exactly four bytes are compared and both pointers
// must offer that many.
bool idIs (const char* id, const char* name) { return std::memcmp (id, name, 4) == 0; }

/** Walks the chunks of a RIFF/RF64 WAVE stream; nothing when it is not one or a chunk runs
    past the end of the stream. */
std::optional<WaveLayout> scanWave (juce::InputStream& in)
{
    const auto streamLength = in.getTotalLength();
    char header[12] {};

    if (streamLength < 12 || in.read (header, 12) != 12 || ! idIs (header + 8, "WAVE"))
        return {};

    WaveLayout layout;
    layout.isRF64 = idIs (header, "RF64");

    if (! layout.isRF64 && ! idIs (header, "RIFF"))
        return {};

    // The RIFF size does not count the first 8 bytes: a file of 1044 bytes stores 1036. For RF64
    // the stream length serves as the limit until ds64 supplies the real size.
    auto riffEnd = layout.isRF64 ? streamLength
                                 : 8 + (juce::int64) juce::ByteOrder::littleEndianInt (header + 4);
    riffEnd = juce::jmin (riffEnd, streamLength);
    juce::uint64 rf64DataSize = 0;
    juce::uint64 dataSize = 0;
    int blockAlign = 0;
    bool haveDs64 = false;

    // Fewer than 8 bytes before the end cannot hold a header and are ignored.
    for (juce::int64 position = 12; position + 8 <= riffEnd;)
    {
        char chunkHeader[8] {};

        if (! in.setPosition (position) || in.read (chunkHeader, 8) != 8)
            return {};

        juce::uint64 size = juce::ByteOrder::littleEndianInt (chunkHeader + 4);

        if (layout.isRF64 && idIs (chunkHeader, "ds64"))
        {
            // The two 64-bit sizes read below need 16 bytes; the sample count behind them needs 8
            // more.
            if (size < 16)
                return {};

            layout.ds64RiffSizePosition = position + 8;
            if (size >= 24)
                layout.ds64SampleCountPosition = position + 8 + 16;
            const auto riffSize = (juce::uint64) in.readInt64();
            rf64DataSize = (juce::uint64) in.readInt64();
            haveDs64 = true;
            riffEnd = (juce::int64) juce::jmin ((juce::uint64) streamLength, 8 + riffSize);
        }
        else if (layout.isRF64 && size == 0xffffffff)
        {
            // Only the data chunk may take its size from ds64; we keep no ds64 table.
            if (! haveDs64 || ! idIs (chunkHeader, "data"))
                return {};

            size = rf64DataSize;
        }

        // The loop condition keeps the right side from going negative. Passing this check also
        // means that the size fits the signed arithmetic below.
        if (size > (juce::uint64) (streamLength - position - 8))
            return {};

        // The block align is the 2-byte field at offset 12, hence the minimum size of 14.
        if (idIs (chunkHeader, "fmt ") && size >= 14 && in.setPosition (position + 8 + 12))
            blockAlign = (juce::uint16) in.readShort();
        else if (idIs (chunkHeader, "data"))
            dataSize = size;

        layout.chunks.push_back ({ position, size, idIs (chunkHeader, "iXML") });
        // A chunk at 100 with 5 bytes of data is followed by one at 100 + 8 + 5 + 1 = 114.
        position += 8 + (juce::int64) size + (juce::int64) (size & 1);
        layout.end = position;
    }

    if (layout.isRF64 && ! haveDs64)
        return {};

    // Without a usable fmt chunk the frame count stays 0. With a block align of 24, 48000 bytes of
    // data are 2000 frames.
    if (blockAlign > 0)
        layout.dataFrames = dataSize / (juce::uint64) blockAlign;

    return layout;
}

bool writeAt (juce::FileOutputStream& out, juce::int64 position, const void* data, size_t numBytes)
{
    return out.setPosition (position) && out.write (data, numBytes);
}
} // namespace

juce::StringPairArray metadataForJuceWriter (const juce::StringPairArray& outputMetadata)
{
    juce::StringPairArray result (outputMetadata);

    // Runs backwards so that a removal does not shift the entries still to be checked.
    for (int i = result.size(); --i >= 0;)
    {
        const auto& key = result.getAllKeys()[i];

        if (key.equalsIgnoreCase (iXmlKey) || isAswgKey (key))
            result.remove (i);
    }

    return result;
}

// The value is stored as hex text under a key matched without regard to case. With no such key the
// result is empty, which appendIXmlChunk takes as having no chunk to add.
juce::MemoryBlock iXmlBytesOf (const juce::StringPairArray& outputMetadata)
{
    juce::MemoryBlock bytes;
    const auto& keys = outputMetadata.getAllKeys();

    for (int i = 0; i < keys.size(); ++i)
    {
        if (keys[i].equalsIgnoreCase (iXmlKey))
        {
            bytes.loadFromHexString (outputMetadata.getAllValues()[i]);
            break;
        }
    }

    return bytes;
}

// An empty ixml still removes trailing iXML chunks and renames earlier ones. The exits before the
// output stream opens leave the file as it was.
bool appendIXmlChunk (const juce::File& finishedWav, const juce::MemoryBlock& ixml)
{
    if (! finishedWav.existsAsFile())
        return false;

    std::optional<WaveLayout> layout;
    juce::int64 originalLength = 0;

    {
        // This scope closes the file before it is opened again for writing.
        juce::FileInputStream in (finishedWav);

        if (! in.openedOk())
            return false;

        // Needed for the rollback at the end, which applies when the new chunk started at or past
        // this length and so replaced no old bytes.
        originalLength = in.getTotalLength();
        layout = scanWave (in);
    }

    if (! layout)
        return false;

    // Trailing iXML chunks are overwritten by ours; earlier ones become JUNK so no audio moves.
    auto firstTrailing = layout->chunks.size();

    // For fmt, data, iXML, iXML this stops at 2, and the new chunk takes the place of both old
    // ones.
    while (firstTrailing > 0 && layout->chunks[firstTrailing - 1].isIXml)
        --firstTrailing;

    const auto appendPosition = firstTrailing < layout->chunks.size()
                                    ? layout->chunks[firstTrailing].headerPosition
                                    : layout->end;
    const auto size = (juce::uint64) ixml.getSize();
    // With 301 bytes at position 1000, the new end is 1000 + 8 + 301 + 1 = 1310 and the RIFF size
    // 1302.
    const auto newEnd = appendPosition + (size > 0 ? (juce::int64) (8 + size + (size & 1)) : 0);
    const auto newRiffSize = (juce::uint64) (newEnd - 8);

    // The chunk's own size field has 32 bits in both kinds of file; the total is limited to 32
    // bits in plain RIFF alone.
    if (size > 0xffffffff || (! layout->isRF64 && newRiffSize > 0xffffffff))
        return false;

    juce::FileOutputStream out (finishedWav);

    if (out.failedToOpen())
        return false;

    auto ok = true;

    // The size field gets the length without the pad byte.
    if (size > 0)
        ok = writeAt (out, appendPosition, "iXML", 4) && out.writeInt ((int) (juce::uint32) size)
             && out.write (ixml.getData(), ixml.getSize()) && ((size & 1) == 0 || out.writeByte (0));

    // Cuts off what is left of older trailing chunks when the new one is shorter.
    ok = ok && out.setPosition (newEnd) && out.truncate().wasOk();

    // Just the id changes. The size stays, so a reader still steps over the chunk to the next one.
    for (size_t i = 0; ok && i < firstTrailing; ++i)
        if (layout->chunks[i].isIXml)
            ok = writeAt (out, layout->chunks[i].headerPosition, "JUNK", 4);

    if (ok && layout->isRF64)
    {
        // RF64 keeps its real total here, so the 32-bit field at offset 4 is left alone.
        ok = out.setPosition (layout->ds64RiffSizePosition) && out.writeInt64 ((juce::int64) newRiffSize);

        // JUCE's writer leaves the ds64 sample count 0, which readers report as a mismatch.
        if (ok && layout->ds64SampleCountPosition >= 0)
            ok = out.setPosition (layout->ds64SampleCountPosition) && out.writeInt64 ((juce::int64) layout->dataFrames);
    }
    else if (ok)
    {
        ok = out.setPosition (4) && out.writeInt ((int) (juce::uint32) newRiffSize);
    }

    // Buffered bytes must reach the file before the status can report a failed write.
    out.flush();
    ok = ok && out.getStatus().wasOk();

    // Without the size fix the old sizes still hold; drop what we added past the old end.
    if (! ok && appendPosition >= originalLength && out.setPosition (originalLength))
        out.truncate();

    return ok;
}
} // namespace riff
