#include "engine/riff/RiffChunks.h"

namespace riff
{
namespace
{
// JUCE's header reserves 28 bytes for a ds64 chunk in a JUNK chunk at 12; with the basic fmt
// form (mono, stereo, discrete layouts) the JUNK chunk also holds the 24 bytes by which the
// extensible form, which RF64 files always get, is longer.
constexpr juce::int64 junkSizeOffset = 16;
constexpr juce::uint32 junkForExtensible = 28, junkForBasic = 52;
constexpr juce::int64 basicFormatPayload = 80, extensibleFormatChunk = 48;
constexpr juce::uint64 rf64DataBytes = 0x100000000ULL;

bool readAt (juce::InputStream& in, juce::int64 position, void* data, int numBytes)
{
    return in.setPosition (position) && in.read (data, numBytes) == numBytes;
}

bool writeAt (juce::FileOutputStream& out, juce::int64 position, const void* data, size_t numBytes)
{
    return out.setPosition (position) && out.write (data, numBytes);
}

/** The extensible fmt chunk JUCE writes for RF64 in place of the basic one (whose payload is
    given), for integer samples: same fields, no channel mask, the PCM sub-format. */
bool writeExtensibleFormat (juce::FileOutputStream& out, const char* basic)
{
    const uint8_t pcmSubFormat[16] = { 1, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xaa, 0, 0x38, 0x9b, 0x71 };
    return writeAt (out, extensibleFormatChunk, "fmt \x28\0\0\0", 8) && out.writeShort ((short) (uint16_t) 0xfffe)
        && out.write (basic + 2, 14)  // channels, rate, bytes per second, block align, bits
        && out.writeShort (22) && out.write (basic + 14, 2) && out.writeInt (0)
        && out.write (pcmSubFormat, sizeof (pcmSubFormat));
}
} // namespace

bool setDataChunkSize (const juce::File& finishedWav, juce::int64 dataStart, juce::uint64 dataBytes)
{
    juce::uint32 riffSizeForNoData = 0, junkSize = 0;
    char basicFormat[16] {};

    {
        juce::FileInputStream in (finishedWav);
        char head[20] {}, dataHeader[8] {};

        if (! in.openedOk() || dataStart < 96 || in.getTotalLength() != dataStart + (juce::int64) dataBytes
            || ! readAt (in, 0, head, 20) || ! readAt (in, dataStart - 8, dataHeader, 8)
            || ! readAt (in, basicFormatPayload, basicFormat, 16))
            return false;

        junkSize = juce::ByteOrder::littleEndianInt (head + junkSizeOffset);

        // the header JUCE's writer writes with no samples
        if (std::memcmp (head, "RIFF", 4) != 0 || std::memcmp (head + 8, "WAVEJUNK", 8) != 0
            || (junkSize != junkForExtensible && junkSize != junkForBasic)
            || std::memcmp (dataHeader, "data\0\0\0\0", 8) != 0)
            return false;

        riffSizeForNoData = juce::ByteOrder::littleEndianInt (head + 4);
    }

    juce::FileOutputStream out (finishedWav);

    if (out.failedToOpen())
        return false;

    // JUCE pads odd data to an even length and counts the pad byte in the RIFF size
    const auto riffSize = (juce::uint64) riffSizeForNoData + dataBytes + (dataBytes & 1);
    auto ok = (dataBytes & 1) == 0 || (out.setPosition (dataStart + (juce::int64) dataBytes) && out.writeByte (0));

    if (dataBytes < rf64DataBytes)
    {
        ok = ok && out.setPosition (4) && out.writeInt ((int) (juce::uint32) riffSize)
             && out.setPosition (dataStart - 4) && out.writeInt ((int) (juce::uint32) dataBytes);
    }
    else
    {
        ok = ok && writeAt (out, 0, "RF64\xff\xff\xff\xff", 8) && writeAt (out, 12, "ds64\x1c\0\0\0", 8)
             && out.writeInt64 ((juce::int64) riffSize) && out.writeInt64 ((juce::int64) dataBytes)
             && out.writeRepeatedByte (0, 12)
             && (junkSize == junkForExtensible || writeExtensibleFormat (out, basicFormat))
             && out.setPosition (dataStart - 4) && out.writeInt (-1);
    }

    out.flush();
    return ok && out.getStatus().wasOk();
}
} // namespace riff
