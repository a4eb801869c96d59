/*
 * Moves samples from a recording into a chunk's frames and from there to the WAV output. The
 * constructor of ExportFrameReader sets exactly one of packed and buffered, and the buffer sizes
 * and read() follow that choice.
 */
#include "engine/export/KernelFrames.h"

#include "engine/FrameBlocks.h"
#include "engine/HVFile.h"
#include "engine/export/WavFileOutput.h"
#include "engine/kernels/Int24Frames.h"

#include <algorithm>

// The recording must have a reader: it is dereferenced here, before canRead tests it.
ExportFrameReader::ExportFrameReader (HVFile& fileToRead, Use useToMake)
    : file (fileToRead), reader (*fileToRead.reader), use (useToMake), first (fileToRead.firstDecodedChannel())
{
    // 24-bit frames go straight from the file to the kernels' frames, past JUCE's buffers
    if (use == Use::kernels && PackedFrameReader::canRead (file) && first + 4 <= (int) reader.numChannels)
        packed.emplace (file);
    else
        buffered.emplace (reader);
}

int ExportFrameReader::inputChannels() const noexcept
{
    // At least first + 4, so that the four channels for the kernels exist: a two-channel file with
    // first 0 gets 4.
    return packed ? 0 : std::max ((int) reader.numChannels, first + 4);
}

int ExportFrameReader::inputFrameBytes() const noexcept
{
    return packed ? packed->frameBytes() : 0;
}

void ExportFrameReader::read (ChunkPipeline::Chunk& chunk, juce::int64 start, int outputFrameWidth)
{
    if (packed)
    {
        packed->read (start, chunk.numFrames, chunk.packedInput.data());
        // Throws for a changed recording after the read but before the unpacking, so its bytes do
        // not get into the kernels' frames.
        stopReadingIfChanged (file);
        unpackForKernels (chunk, packed->frameBytes(), first, outputFrameWidth);
        return;
    }

    reader.read (&chunk.input, 0, chunk.numFrames, start, true, true);
    stopReadingIfChanged (file);
    if (use == Use::kernels)
        interleaveForKernels (chunk, first, outputFrameWidth);
}

bool writesPackedFrames (int bitsPerSample) noexcept
{
    return bitsPerSample == 24;
}

bool writeKernelFrames (ChunkPipeline::Chunk& chunk, int frameWidth, int numChannels, bool packed,
                        WavFileOutput& wav)
{
    if (packed)
    {
        // Takes the first numChannels floats of each frame: 64 stereo frames become 64 * 2 * 3 =
        // 384 bytes.
        floatFramesToInt24 (chunk.outputFrames.data(), frameWidth, numChannels, chunk.numFrames,
                            chunk.packedOutput.data());
        return wav.writePacked (chunk.packedOutput.data(), (size_t) (3 * numChannels * chunk.numFrames));
    }

    deinterleaveChannels (chunk.outputFrames.data(), frameWidth, numChannels, chunk.numFrames, chunk.output, 0);
    return wav.write (chunk.output, chunk.numFrames);
}
