#include "engine/export/BFormatConversion.h"

#include "engine/EngineFlags.h"
#include "engine/HVFile.h"
#include "engine/export/BFormatBlock.h"
#include "engine/export/ChunkPipeline.h"
#include "engine/export/ExportDialogs.h"
#include "engine/export/KernelFrames.h"
#include "engine/export/ProposedOutputFile.h"
#include "engine/export/WavFileOutput.h"
#include "engine/kernels/CorrectionFilter.h"
#include "engine/kernels/RateRow.h"

#include <algorithm>
#include <memory>
#include <exception>

namespace
{
constexpr int blockFrames = 64;

std::unique_ptr<HVFile> openSource (const juce::File& source)
{
    try
    {
        auto file = std::make_unique<HVFile> (source, false);
        if (file->reader != nullptr)
            return file;
    }
    catch (const std::exception&)  // "File does not exist"
    {
    }
    return nullptr;
}

/** On every way out: a write that failed becomes the warning for the user. */
struct ScopedWriteFailure
{
    ScopedWriteFailure (const WavFileOutput& outputToWatch, juce::String& warningToFill)
        : output (outputToWatch), warning (warningToFill)
    {
    }

    ~ScopedWriteFailure()
    {
        if (warning.isEmpty() && output.hasFailed())
            warning = fileNotWrittenText (output.getFailureReason());
    }

    const WavFileOutput& output;
    juce::String& warning;
};

/** False when nothing was written; warning then says why, unless the conversion was refused
    (which is silent). */
bool writeConversion (HVFile& file, AmbiFormat target, const juce::File& output,
                      bool correction, const OutputStreamOpener& opener, juce::String& warning)
{
    // The correction filter has tables for the player's three rates only, and an absurd rate
    // overflows the byte rate of JUCE's WAV header.
    if (! isBFormatConversion (file.info.format, codeOf (target))
        || rateRowFor (file.info.sampleRate) < 0)
        return false;

    auto& reader = *file.reader;
    const auto length = reader.lengthInSamples;

    WavFileOutput wav (output, opener);
    const ScopedWriteFailure reportFailure (wav, warning);
    // the recording itself (which the conversion would replace) or no plain file: as export
    // refuses them; a target that cannot be written stays a silent refusal
    switch (wav.checkTarget (juce::File (file.info.path)))
    {
        case SafeOutputFile::TargetCheck::inUse:        warning = fileInUseText(); return false;
        case SafeOutputFile::TargetCheck::notWritable:  return false;
        case SafeOutputFile::TargetCheck::replaceable:  break;
    }

    if (! wav.openStream())
        return false;

    const auto metadata = file.createOutputMetadata (codeOf (target), 0, length, correction);
    if (! wav.createWriter (file.info.sampleRate, juce::AudioChannelSet::quadraphonic(),
                            (int) reader.bitsPerSample, metadata))
        return false;

    ExportFrameReader frames (file, ExportFrameReader::Use::kernels);
    const bool packedOut = writesPackedFrames ((int) reader.bitsPerSample);
    ChunkPipeline pipeline ({ frames.inputChannels(), 4, 4, packedOut ? 0 : 4, frames.inputFrameBytes(),
                              packedOut ? 12 : 0 });

    // Only the middle stage touches the correction filter; read and write take the conversion
    // of the samples, the clearing of its blocks and the stateless conversion to the target's
    // frames off its thread.
    auto readChunk = [&] (ChunkPipeline::Chunk& chunk)
    {
        frames.read (chunk, chunk.position, 4);
        for (int pos = 0; pos < chunk.numFrames; pos += blockFrames)
            convertBlockToBFormat (file.info.format, file.info.micPosition, codeOf (target),
                                   chunk.inputFrames.data() + 4 * pos, chunk.outputFrames.data() + 4 * pos,
                                   std::min (blockFrames, chunk.numFrames - pos));
    };

    auto correctChunk = [&] (ChunkPipeline::Chunk& chunk)
    {
        // slot 0 is W in both conventions; the three others share one filter
        for (int pos = 0; pos < chunk.numFrames; pos += blockFrames)
        {
            float* block = chunk.outputFrames.data() + 4 * pos;
            applyCorrectionFilter (block, block, correction, std::min (blockFrames, chunk.numFrames - pos));
        }
    };

    auto writeChunk = [&] (ChunkPipeline::Chunk& chunk)
    {
        return writeKernelFrames (chunk, 4, 4, packedOut, wav);
    };

    const bool ran = pipeline.run (length, readChunk, correctChunk, writeChunk);

    // also what stopped the read stage
    if (file.changedSinceOpened())
    {
        warning = fileNotWrittenText (TRANS ("The recording changed while it was being read."));
        return false;
    }

    if (! ran)
        return false;

    if (wav.finish() == WavFileOutput::Result::replaced)
        return true;

    warning = fileNotWrittenText (wav.getFailureReason());
    return false;
}
} // namespace

juce::String bFormatFileSuffix (AmbiFormat target)
{
    switch (target)
    {
        case AmbiFormat::FuMa:   return "_FuMa";
        case AmbiFormat::AmbiX:  return "_Ambix";
        default:                 return {};
    }
}

juce::File proposedBFormatFile (const juce::File& source, AmbiFormat target)
{
    return proposedOutputFile (source, bFormatFileSuffix (target));
}

bool convertToBFormat (const juce::File& source, AmbiFormat target, const juce::File& output,
                       const OutputStreamOpener& opener)
{
    const ScopedEngineTakeover takeover;

    auto file = openSource (source);
    if (file == nullptr)
        return false;

    juce::String warning;
    bool written = false;

    try
    {
        written = writeConversion (*file, target, output, correctionFilterEnabled.load(), opener,
                                   warning);
    }
    catch (const std::exception&)  // e.g. out of memory: the old file stays, like a failed write
    {
        warning = fileNotWrittenText ({});
    }

    if (auto* dialogs = getExportDialogs(); dialogs != nullptr && warning.isNotEmpty())
        dialogs->showBlockingWarning (TRANS ("Unable to convert"), warning);

    return written;
}
