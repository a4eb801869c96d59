#pragma once

#include "engine/export/ChunkPipeline.h"
#include "engine/export/PackedFrameReader.h"
#include "engine/export/ScopedBufferedReading.h"

#include <optional>

class HVFile;
class WavFileOutput;

/** The read stage of an export or conversion. With kernels, it reads channels first .. first + 3
    of a recording (HVFile::firstDecodedChannel) into a chunk's frames for the kernels: 24-bit
    recordings as packed bytes converted in one pass, others through JUCE's reader. Without,
    every channel through JUCE's reader into the chunk's input. JUCE's reader reads through a
    large buffer while this lives. */
class ExportFrameReader
{
public:
    enum class Use { kernels, channels };

    ExportFrameReader (HVFile& file, Use use);

    /** The read's room for the pipeline's shape: channels of input (JUCE's reader fills those
        the file lacks with copies of its last one, as in playback) and bytes of packed input. */
    int inputChannels() const noexcept;
    int inputFrameBytes() const noexcept;

    /** chunk.numFrames frames from frame start on (see interleaveForKernels, whose
        outputFrameWidth this passes on). Throws when the recording changed on disk
        (stopReadingIfChanged), so that the run stops there. */
    void read (ChunkPipeline::Chunk& chunk, juce::int64 start, int outputFrameWidth);

private:
    HVFile& file;
    juce::AudioFormatReader& reader;
    const Use use;
    const int first;
    std::optional<PackedFrameReader> packed;
    std::optional<ScopedBufferedReading> buffered;

    JUCE_DECLARE_NON_COPYABLE (ExportFrameReader)
};

/** True when an export or conversion at bitsPerSample writes its frames as packed bytes
    (writeKernelFrames' packed form). */
bool writesPackedFrames (int bitsPerSample) noexcept;

/** The write stage's share: channels 0 .. numChannels - 1 of the chunk's output frames
    (frameWidth floats each) written to wav, as packed bytes (through chunk.packedOutput) or
    through JUCE's writer (through chunk.output). False when the write failed. */
bool writeKernelFrames (ChunkPipeline::Chunk& chunk, int frameWidth, int numChannels, bool packed,
                        WavFileOutput& wav);
