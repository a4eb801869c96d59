#pragma once

#include <juce_audio_formats/juce_audio_formats.h>
#include <cstdint>

class HVFile;

/** Reads a 24-bit recording's frames as the packed bytes its data chunk holds, through its
    reader's own stream at the places JUCE's WAV reader reads them, so that the samples can be
    converted in one pass (int24ToFloatFrames) to exactly what JUCE's reader would give. The
    reader is then read by one thread at a time, as before. */
class PackedFrameReader
{
public:
    /** True when file has a reader of 24-bit integer samples whose data start is known. */
    static bool canRead (const HVFile& file) noexcept;

    explicit PackedFrameReader (HVFile& file) noexcept;

    int frameBytes() const noexcept { return bytesPerFrame; }

    /** numFrames frames from frame start on into bytes (numFrames * frameBytes() of them).
        Frames before 0 or from the reader's length on, and bytes that the file no longer
        holds, read as zero, as JUCE's reader gives them. */
    void read (juce::int64 start, int numFrames, uint8_t* bytes);

private:
    juce::AudioFormatReader& reader;
    const juce::int64 dataStart;
    const int bytesPerFrame;

    JUCE_DECLARE_NON_COPYABLE (PackedFrameReader)
};
