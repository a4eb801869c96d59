/*
 * Pushes one recording through the output metadata, the exports and the B-format conversions, and
 * returns the first problem as text, empty for none. Before each save the target holds a known
 * text, and the save's own report then picks the check: a written file must be a well-formed WAVE
 * that reads back with the expected channels and frames, a failed one must have left the old text
 * and nothing beside it. Exports depend on kernel tables shared by the whole process, so these are
 * loaded for the recording's rate first; the conversions run whatever the rate.
 */
#include "fuzz/SaveExercise.h"

#include "engine/AmbiFormat.h"
#include "engine/HVFile.h"
#include "engine/export/BFormatConversion.h"
#include "engine/export/FileExporter.h"
#include "engine/kernels/BinauralDecoder.h"
#include "engine/kernels/CorrectionFilter.h"
#include "engine/kernels/RateRow.h"
#include "engine/kernels/Rotation.h"
#include "engine/kernels/SurroundDecoder.h"
#include "engine/riff/RiffChunks.h"
#include "support/ExportTestFiles.h"

#include <stdexcept>

namespace
{
// Eight bytes that are no WAVE header: a save that reports success without replacing them fails
// checkChunks.
const char* const previousText = "previous";

// Takes at most 8 bytes, the size of the buffer. Bytes past the end of the file stay zero, so a
// short file gives a wrong id rather than a random one.
uint64_t readLittleEndian (juce::InputStream& in, int64_t offset, int numBytes)
{
    uint8_t bytes[8] = {};
    in.setPosition (offset);
    in.read (bytes, numBytes);
    uint64_t value = 0;

    // Goes from the last byte down, as that is the most significant: 10 02 00 00 (hex) builds up
    // 0, 0, 2 and then 0x210, which is 528.
    for (int i = numBytes - 1; i >= 0; --i)
        value = (value << 8) | bytes[i];

    return value;
}

/** Every chunk from the header to the RIFF's end lies inside the file, the RIFF's end is the
    file's end, and there is exactly one iXML chunk. */
juce::String checkChunks (const juce::File& file)
{
    juce::FileInputStream in (file);
    const auto length = in.getTotalLength();
    const auto id = (uint32_t) readLittleEndian (in, 0, 4);
    const bool rf64 = id == riff::fourCC ("RF64");

    if ((id != riff::fourCC ("RIFF") && ! rf64) || length < 12
        || (uint32_t) readLittleEndian (in, 8, 4) != riff::fourCC ("WAVE"))
        return "not a WAVE file";

    // The stored size leaves out the 8 bytes of id and size field: a file of 144 bytes stores 136.
    // RF64 keeps the 64-bit size at offset 20, inside the ds64 chunk that follows "WAVE".
    const auto riffEnd = (int64_t) (rf64 ? readLittleEndian (in, 20, 8) : readLittleEndian (in, 4, 4)) + 8;

    if (riffEnd != length)
        return "the RIFF size ends at " + juce::String (riffEnd) + " in a file of " + juce::String (length);

    int iXmlChunks = 0;

    for (int64_t pos = 12; pos < riffEnd;)
    {
        if (pos + 8 > length)
            return "a chunk header at " + juce::String (pos) + " is cut by the end of the file";

        const auto chunkId = (uint32_t) readLittleEndian (in, pos, 4);
        auto size = readLittleEndian (in, pos + 4, 4);

        // In RF64 the data chunk's own 32-bit field cannot hold a large size; the 64-bit one
        // follows the RIFF size in ds64, at offset 28.
        if (rf64 && chunkId == riff::fourCC ("data"))
            size = readLittleEndian (in, 28, 8);

        if (chunkId == riff::fourCC ("iXML"))
            ++iXmlChunks;

        // Chunks start at even offsets, so an odd size is followed by a pad byte that it does not
        // count: size 5 moves on by 8 + 5 + 1 = 14.
        pos += 8 + (int64_t) size + (int64_t) (size & 1);

        // Equal to length is fine: that is where the last chunk ends.
        if (pos > length)
            return "a chunk reaches past the end of the file";
    }

    return iXmlChunks == 1 ? juce::String() : juce::String (iXmlChunks) + " iXML chunks";
}

// Checks the chunks first, then opens the file with HVFile, the class that opens the recordings
// too, so both the layout and what a reader makes of it have to be right.
juce::String checkWritten (const juce::File& file, unsigned int channels, juce::int64 frames)
{
    if (auto problem = checkChunks (file); problem.isNotEmpty())
        return problem;

    HVFile back (file, false);

    if (back.reader == nullptr)
        return "it does not read back";

    if (back.reader->numChannels != channels || back.reader->lengthInSamples != frames)
        return "it reads back as " + juce::String (back.reader->numChannels) + " channels of "
             + juce::String (back.reader->lengthInSamples) + " frames, not " + juce::String (channels)
             + " of " + juce::String (frames);

    return {};
}

// Expects target to be alone in its folder. A deleted target is caught as well, as it loads as an
// empty text.
juce::String checkPreviousKept (const juce::File& target)
{
    if (target.loadFileAsString() != previousText)
        return "the previous file changed";

    // Looks for folders and hidden files too, so a temporary file under a hidden name counts as
    // left behind.
    const auto entries = target.getParentDirectory().findChildFiles (juce::File::findFilesAndDirectories, false);

    if (entries.size() != 1)
        return juce::String (entries.size() - 1) + " files left beside the previous one";

    return {};
}

/** The kernels' tables for rateRow, as the player's open loads them. */
void loadKernels (int rateRow)
{
    // Kept between calls, so inputs with the same rate row skip the loading. The caller passes
    // only rows from 0 up, so -1 matches none of them.
    static int loaded = -1;

    if (rateRow != loaded)
    {
        loadBinauralFilters (rateRow);
        loadSurroundDecoder (rateRow);
        loadCorrectionFilters (rateRow);
        loaded = rateRow;
    }

    // Done even when the tables are kept, so that no rotation carries over from an earlier input.
    resetRotation();
}

// Stops at the first format with a problem. The kernels for the recording's rate must be loaded
// before the call.
juce::String exportEach (HVFile& rec, const juce::File& target, const OutputStreamOpener& opener)
{
    const auto length = rec.reader->lengthInSamples;

    for (int format = codeOf (AmbiFormat::Binaural); format <= codeOf (AmbiFormat::CustomStereo); ++format)
    {
        if (! target.replaceWithText (previousText))
            return {};

        AudioPlayer::FileExporter exporter (&rec, target, format % 2 == 0, format, 0, length);
        exporter.openOutputStream = opener;
        // Called directly, so the export has ended on this thread before result is read below.
        exporter.run();

        // The export is expected to cover whole blocks, so its frame count comes from the padded
        // range and not from length.
        const auto range = padToWholeBlocks (0, length, length);
        const auto problem = exporter.result == ExportResult::written
            ? checkWritten (target, (unsigned int) exportChannelCount (format), range.end - range.start)
            : checkPreviousKept (target);

        if (problem.isNotEmpty())
            return "export as " + formatNames[format] + ": " + problem;
    }

    return {};
}

juce::String convertEach (const juce::File& recording, juce::int64 length, const juce::File& target,
                          const OutputStreamOpener& opener)
{
    // Unlike the exports, a conversion has to keep the exact frame count, and both formats have
    // four channels.
    for (auto format : { AmbiFormat::FuMa, AmbiFormat::AmbiX })
    {
        if (! target.replaceWithText (previousText))
            return {};

        const auto problem = convertToBFormat (recording, format, target, opener)
            ? checkWritten (target, 4, length)
            : checkPreviousKept (target);

        if (problem.isNotEmpty())
            return "conversion to " + formatNames[codeOf (format)] + ": " + problem;
    }

    return {};
}
} // namespace

juce::String exerciseSaves (const juce::File& recording, const juce::File& outputFolder,
                            std::optional<size_t> failAfterBytes)
{
    std::unique_ptr<HVFile> rec;

    try
    {
        rec = std::make_unique<HVFile> (recording, false);
    }
    catch (const std::runtime_error&)  // "File does not exist"
    {
        return {};
    }

    // A file that no reader accepts is an ordinary input here: there is nothing to save and
    // nothing to report.
    if (rec->reader == nullptr)
        return {};

    const auto length = rec->reader->lengthInSamples;
    // Starts a third of the way in, so the metadata is also built for a range that does not begin
    // at 0: 9000 frames ask for 3000 to 9000.
    const auto range = padToWholeBlocks (length / 3, length, length);

    for (int format = 0; format <= codeOf (AmbiFormat::Unknown); ++format)
    {
        const auto metadata = rec->createOutputMetadata (format, range.start, range.end, format % 2 != 0);
        // The volatile store keeps the compiler from dropping the results as unused.
        volatile auto sizes = riff::metadataForJuceWriter (metadata).size() + riff::iXmlBytesOf (metadata).getSize();
        (void) sizes;
    }

    // Files from an earlier call would be counted by checkPreviousKept as left behind by a failed
    // save.
    outputFolder.deleteRecursively();
    outputFolder.createDirectory();
    const auto target = outputFolder.getChildFile ("out.wav");
    const auto opener = failAfterBytes ? failingStreamOpener (*failAfterBytes) : OutputStreamOpener (openFileOutputStream);

    // The player opens only recordings at the rates it has tables for; export needs them loaded.
    if (const auto rateRow = rateRowFor (rec->info.sampleRate); rateRow >= 0)
    {
        loadKernels (rateRow);

        if (auto problem = exportEach (*rec, target, opener); problem.isNotEmpty())
            return problem;
    }

    return convertEach (recording, length, target, opener);
}
