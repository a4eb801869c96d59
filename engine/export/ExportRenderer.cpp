/*
 * Renders a range of a recording into a WAV file by running a read stage, a list of processing
 * stages and a write stage over chunks of it. Ambisonic recordings become FuMa frames of four
 * floats as they are read, are corrected if asked, rotated, and decoded into frames of six floats;
 * other recordings have their channels copied. The stage list depends on the output mode and on
 * the correction, and keeps the order correct, rotate, decode. wav.finish(), which reports whether
 * the target was replaced, is reached only when the source is unchanged and the run was complete.
 */
#include "engine/export/ExportRenderer.h"

#include "engine/AmbiFormat.h"
#include "engine/DecodeChain.h"
#include "engine/HVFile.h"
#include "engine/export/ChunkPipeline.h"
#include "engine/export/CorrectionInHalves.h"
#include "engine/export/KernelFrames.h"
#include "engine/export/WavFileOutput.h"
#include "engine/kernels/BinauralDecoder.h"

#include <algorithm>
#include <vector>

namespace
{
constexpr int blockFrames = 64;

juce::AudioChannelSet exportLayout (int numChannels)
{
    return numChannels == 6 ? juce::AudioChannelSet::create5point1()
                            : juce::AudioChannelSet::stereo();
}
/** Hands the output's reason for a failed write to the caller on every way out. */
struct ScopedFailureReason
{
    ScopedFailureReason (const WavFileOutput& outputToWatch, juce::String* reasonToFill)
        : output (outputToWatch), reason (reasonToFill)
    {
    }

    // Must be declared after the output it watches: it is then destroyed first, while the
    // reference is still valid. An exception out of the render passes through here too, so the
    // caller gets the reason in that case as well.
    ~ScopedFailureReason()
    {
        if (reason != nullptr)
            *reason = output.getFailureReason();
    }

    const WavFileOutput& output;
    juce::String* reason;
};
} // namespace

FrameRange padToWholeBlocks (juce::int64 start, juce::int64 end, juce::int64 readerLength) noexcept
{
    // For start 0 and end 100 the remainder is 36 and the pad 28: a recording of 128 frames or
    // more gives 0..128, one of 110 frames gives -28..100. An empty range has remainder 0 and
    // stays empty.
    const auto remainder = (end - start) % blockFrames;
    if (remainder == 0)
        return { start, end };

    const auto pad = blockFrames - remainder;
    if (end + pad <= readerLength)
        return { start, end + pad };
    return { start - pad, end };
}

juce::String exportFileSuffix (int outputFormat)
{
    switch (outputFormat)
    {
        case codeOf (AmbiFormat::Binaural):      return "_Binaural.wav";
        case codeOf (AmbiFormat::Surround):      return "_51ch.wav";
        case codeOf (AmbiFormat::CustomStereo):  return "_CustomLR.wav";
        default:                                 return "_Stereo.wav";
    }
}

int exportChannelCount (int outputFormat) noexcept
{
    return outputFormat == codeOf (AmbiFormat::Surround) ? 6 : 2;
}

int outputModeForExport (int outputFormat) noexcept
{
    switch (outputFormat)
    {
        case codeOf (AmbiFormat::Binaural):      return codeOf (OutputMode::Binaural);
        case codeOf (AmbiFormat::Surround):      return codeOf (OutputMode::Surround);
        case codeOf (AmbiFormat::CustomStereo):  return codeOf (OutputMode::CustomStereo);
        default:                                 return codeOf (OutputMode::Stereo);
    }
}

ExportResult renderExport (HVFile& file, const juce::File& output, int outputFormat,
                           bool correctionFilter, juce::int64 start, juce::int64 end,
                           const OutputStreamOpener& opener, juce::String* failureReason)
{
    // Tested in debug builds only; FileExporter::run turns away a recording without a reader
    // before it calls this.
    jassert (file.reader != nullptr);
    auto& reader = *file.reader;

    const auto range = padToWholeBlocks (start, end, reader.lengthInSamples);
    const auto length = range.end - range.start;

    WavFileOutput wav (output, opener);
    const ScopedFailureReason keepReason (wav, failureReason);
    // written over the recording itself (also through a link), the export would replace it
    if (wav.checkTarget (juce::File (file.info.path)) != SafeOutputFile::TargetCheck::replaceable
        || ! wav.openStream())
        return ExportResult::fileInUse;

    const int numChannels = exportChannelCount (outputFormat);
    // Made for the padded range, not the requested one, so that it describes the frames that are
    // really written.
    const auto metadata = file.createOutputMetadata (outputFormat, range.start, range.end,
                                                     correctionFilter);
    if (! wav.createWriter (file.info.sampleRate, exportLayout (numChannels),
                            (int) reader.bitsPerSample, metadata))
        return ExportResult::noWriter;

    const int32_t format = file.info.format;
    const int32_t micPosition = file.info.micPosition;
    const bool ambisonic = isAmbisonicFormat (format);
    const int mode = outputModeForExport (outputFormat);
    const int fileChannels = (int) reader.numChannels;
    // A mono recording copied to stereo gives 1 here, and copyChunk silences the other channel; a
    // recording with more channels than the output loses the surplus ones.
    const int copiedChannels = std::min (fileChannels, numChannels);

    ExportFrameReader frames (file, ambisonic ? ExportFrameReader::Use::kernels : ExportFrameReader::Use::channels);
    const bool packedOut = ambisonic && writesPackedFrames ((int) reader.bitsPerSample);
    const bool corrected = ambisonic && correctionFilter;
    // Room for each frame in the chunk's buffers, the side floats being per chunk; 0 where this
    // export does not use a buffer. A 24-bit ambisonic recording rendered to stereo packs 3 * 2 =
    // 6 bytes per output frame and needs no float output channels.
    ChunkPipeline pipeline ({ frames.inputChannels(), ambisonic ? 4 : 0, ambisonic ? 6 : 0,
                              packedOut ? 0 : numChannels, frames.inputFrameBytes(),
                              packedOut ? 3 * numChannels : 0, corrected ? CorrectionInHalves::sideFloats : 0 });
    // Takes over the filter's histories as they are now, so it has to exist before the first chunk
    // is read.
    CorrectionInHalves correction;

    // The kernels' work is split in stages, each the only user of its part of their state:
    // the correction in two halves, the rotation, the output decoder (binaural's in two
    // halves). Read and write take the
    // conversion of the samples off them, and read the stateless conversion to FuMa too.
    auto readChunk = [&] (ChunkPipeline::Chunk& chunk)
    {
        // chunk.position counts from the start of the run, hence the added range.start; after
        // padding the sum can be negative.
        frames.read (chunk, range.start + chunk.position, 0);
        if (! ambisonic)
            return;
        // Converts in place, and before noteInputs, since the histories are made of FuMa inputs.
        // Noting them here relies on this stage seeing the chunks in order.
        toFuMa (format, micPosition, chunk.inputFrames.data(), chunk.numFrames);
        if (corrected)
            correction.noteInputs (chunk);
    };

    auto inBlocks = [] (ChunkPipeline::Chunk& chunk, auto step)
    {
        // A chunk of 150 frames is stepped as 64, 64 and 22.
        for (int pos = 0; pos < chunk.numFrames; pos += blockFrames)
            step (pos, std::min (blockFrames, chunk.numFrames - pos));
    };

    auto rotate = [&] (ChunkPipeline::Chunk& chunk, int pos, int n)
    {
        rotateUnlessCustomStereo (chunk.inputFrames.data() + 4 * pos, n, mode);
    };

    auto correctSecondHalfAndRotateChunk = [&] (ChunkPipeline::Chunk& chunk)
    {
        // The first half was filtered by the stage before. The second must be done before any
        // frame is rotated, because both work in place and the filter needs unrotated input.
        CorrectionInHalves::filterSecondHalf (chunk);
        inBlocks (chunk, [&] (int pos, int n) { rotate (chunk, pos, n); });
    };

    auto rotateChunk = [&] (ChunkPipeline::Chunk& chunk)
    {
        inBlocks (chunk, [&] (int pos, int n) { rotate (chunk, pos, n); });
    };

    auto rotateAndDecodeChunk = [&] (ChunkPipeline::Chunk& chunk)
    {
        inBlocks (chunk, [&] (int pos, int n)
        {
            rotate (chunk, pos, n);
            // Input frames are four floats wide and output frames six, so the block at frame 64
            // starts at float 256 of the input and float 384 of the output.
            decodeSoundField (chunk.inputFrames.data() + 4 * pos, chunk.outputFrames.data() + 6 * pos, n, mode);
        });
    };

    // binaural, the costliest decoder, runs its four filters on two threads, two each
    auto binauralStage = [&] (void (*half) (const float*, float*, int))
    {
        // The function pointer is captured by value because the returned stage outlives this
        // call's parameter.
        return [half] (ChunkPipeline::Chunk& chunk)
        {
            half (chunk.inputFrames.data(), chunk.outputFrames.data(), chunk.numFrames);
        };
    };

    auto copyChunk = [&] (ChunkPipeline::Chunk& chunk)
    {
        for (int c = 0; c < copiedChannels; ++c)
            chunk.output.copyFrom (c, 0, chunk.input, c, 0, chunk.numFrames);
        for (int c = copiedChannels; c < numChannels; ++c)
            chunk.output.clear (c, 0, chunk.numFrames);
    };

    auto writeChunk = [&] (ChunkPipeline::Chunk& chunk)
    {
        if (! ambisonic)
            return wav.write (chunk.output, chunk.numFrames);
        // 6 is the width of the decoded frames whatever the output: for stereo the first two
        // floats of each frame are written and the rest skipped.
        return writeKernelFrames (chunk, 6, numChannels, packedOut, wav);
    };

    // For chunks that an earlier stage has already rotated; rotating again here would turn the
    // sound field twice.
    auto decodeChunk = [&] (ChunkPipeline::Chunk& chunk)
    {
        inBlocks (chunk, [&] (int pos, int n)
        {
            decodeSoundField (chunk.inputFrames.data() + 4 * pos, chunk.outputFrames.data() + 6 * pos, n, mode);
        });
    };

    // The rotation goes with the lighter neighbour: the correction's second half ahead of the
    // binaural and 5.1 decoders, the decoder itself for stereo.
    std::vector<ChunkPipeline::ProcessStage> stages;
    // With the correction, binaural runs four stages (first half, second half with rotation, two
    // decoder halves), 5.1 and both stereo modes three. Without it binaural has three, 5.1 two and
    // the stereo modes one.
    const bool binaural = mode == codeOf (OutputMode::Binaural);
    const bool rotateEarly = binaural || mode == codeOf (OutputMode::Surround);
    if (! ambisonic)
        stages = { copyChunk };
    else if (corrected)
        stages = { CorrectionInHalves::filterFirstHalf, rotateEarly ? ChunkPipeline::ProcessStage (correctSecondHalfAndRotateChunk)
                                                                    : ChunkPipeline::ProcessStage (CorrectionInHalves::filterSecondHalf) };
    else if (rotateEarly)
        stages = { rotateChunk };
    // Uncorrected stereo arrives here with an empty list; rotateAndDecodeChunk becomes its only
    // stage.
    if (ambisonic && binaural)
    {
        stages.push_back (binauralStage (renderBinauralFirstHalf));
        stages.push_back (binauralStage (renderBinauralSecondHalf));
    }
    else if (ambisonic)
    {
        // Both choices are wrapped in ProcessStage because two different lambdas have no common
        // type for the conditional operator.
        stages.push_back (rotateEarly ? ChunkPipeline::ProcessStage (decodeChunk) : ChunkPipeline::ProcessStage (rotateAndDecodeChunk));
    }

    const bool ran = pipeline.run (length, readChunk, std::move (stages), writeChunk);
    // Done ahead of the returns below, so that the shared histories also move on when the run
    // stopped early.
    if (corrected)
        correction.finish();

    // also what stopped the read stage
    if (file.changedSinceOpened())
        return ExportResult::sourceChanged;

    // Tested after the source check: a run that stopped because the recording changed is reported
    // as that, not as a failed write.
    if (! ran)
        return ExportResult::writeFailed;

    switch (wav.finish())
    {
        case WavFileOutput::Result::replaced:           return ExportResult::written;
        case WavFileOutput::Result::targetNotReplaced:  return ExportResult::fileInUse;
        case WavFileOutput::Result::writeFailed:        break;
    }
    return ExportResult::writeFailed;
}
