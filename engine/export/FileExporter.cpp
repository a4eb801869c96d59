/*
 * Carries out one export on the worker thread: it announces the file, turns away requests that
 * cannot be rendered, calls renderExport with the engine held and turns a failure into a warning
 * box. The outcome stays in result.
 */
#include "engine/export/FileExporter.h"

#include "engine/AmbiFormat.h"
#include "engine/EngineFlags.h"
#include "engine/HVFile.h"
#include "engine/export/ExportDialogs.h"

#include <exception>

namespace
{
void showExportFailure()
{
    if (auto* dialogs = getExportDialogs())
        dialogs->showAsyncWarning (TRANS ("Unable to export"), fileInUseText());
}

void showWriteFailure (const juce::String& reason)
{
    if (auto* dialogs = getExportDialogs())
        dialogs->showAsyncWarning (TRANS ("Unable to export"), fileNotWrittenText (reason));
}
} // namespace

AudioPlayer::FileExporter::FileExporter (HVFile* recording, const juce::File& outputFile,
                                         bool applyCorrection, int format,
                                         juce::int64 firstFrame, juce::int64 endFrame)
    : file (recording),
      output (outputFile),
      correctionFilter (applyCorrection),
      outputFormat (format),
      startSample (firstFrame),
      endSample (endFrame)
{
}

void AudioPlayer::FileExporter::run()
{
    if (progress != nullptr)
    {
        progress->setProgress (-1.0);
        progress->setStatusMessage (TRANS ("Exporting") + " " + output.getFileName());
    }

    // Refused before the engine is taken over. Codes below 3 (Binaural) are not output formats,
    // and an empty range would pass through the padding still empty.
    if (outputFormat < codeOf (AmbiFormat::Binaural) || endSample == startSample
        || file == nullptr || file->reader == nullptr)
    {
        result = ExportResult::fileInUse;
        showExportFailure();
        return;
    }

    juce::String failureReason;

    try
    {
        // Lives only as long as the try block, so the engine is given back before a box is shown,
        // also when renderExport throws.
        const ScopedEngineTakeover takeover;
        result = renderExport (*file, output, outputFormat, correctionFilter, startSample,
                               endSample, openOutputStream, &failureReason);
    }
    catch (const std::exception&)  // e.g. out of memory: the old file stays, like a failed write
    {
        // failureReason can still be empty here; the box then shows the general sentence alone.
        result = ExportResult::writeFailed;
    }

    if (result == ExportResult::fileInUse)
        showExportFailure();
    else if (result == ExportResult::writeFailed)
        showWriteFailure (failureReason);
    else if (result == ExportResult::sourceChanged)
        showWriteFailure (TRANS ("The recording changed while it was being read."));
}
