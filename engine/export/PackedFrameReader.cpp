/*
 * Reads packed 24-bit frames through the reader's own stream, splitting each request into frames
 * before 0, inside the recording and past its end.
 */
#include "engine/export/PackedFrameReader.h"

#include "engine/HVFile.h"

#include <algorithm>
#include <cstring>

bool PackedFrameReader::canRead (const HVFile& file) noexcept
{
    // JUCE's reader reads every 24-bit file as integers, whatever its format tag says
    return file.reader != nullptr && file.audioDataStart >= 0 && file.reader->bitsPerSample == 24
        && file.reader->numChannels > 0;
}

PackedFrameReader::PackedFrameReader (HVFile& file) noexcept
    : reader (*file.reader),
      dataStart (file.audioDataStart),
      bytesPerFrame (3 * (int) file.reader->numChannels)
{
    jassert (canRead (file));
}

void PackedFrameReader::read (juce::int64 start, int numFrames, uint8_t* bytes)
{
    const auto end = start + numFrames;
    // Start -28 with 128 frames of a 90-frame recording gives end 100, first 0 and last 90: 28
    // frames zeroed, 90 read, 10 zeroed.
    const auto first = juce::jlimit<juce::int64> (start, end, 0);
    const auto last = juce::jlimit<juce::int64> (first, end, reader.lengthInSamples);

    std::memset (bytes, 0, (size_t) (first - start) * (size_t) bytesPerFrame);
    uint8_t* inside = bytes + (size_t) (first - start) * (size_t) bytesPerFrame;
    const auto wanted = (size_t) (last - first) * (size_t) bytesPerFrame;
    size_t got = 0;

    if (wanted > 0 && reader.input->setPosition (dataStart + first * bytesPerFrame))
        while (got < wanted)
        {
            // A short read is continued; the cap keeps the count within an int.
            const auto n = reader.input->read (inside + got, (int) std::min<size_t> (wanted - got, 1 << 30));
            if (n <= 0)
                break;
            got += (size_t) n;
        }

    // Also covers a failed seek, where got is still 0, and a file that ended early.
    std::memset (inside + got, 0, (size_t) (end - first) * (size_t) bytesPerFrame - got);
}
