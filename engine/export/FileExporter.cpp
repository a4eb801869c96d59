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
        dialogs->showAsyncWarning (TRANS ("Unable to export"),
                                   TRANS ("File in use. Please save the file with a different name."));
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

    if (outputFormat < codeOf (AmbiFormat::Binaural) || endSample == startSample
        || file == nullptr || file->reader == nullptr)
    {
        result = ExportResult::fileInUse;
        showExportFailure();
        return;
    }

    try
    {
        const ScopedEngineTakeover takeover;
        result = renderExport (*file, output, outputFormat, correctionFilter, startSample,
                               endSample, openOutputStream);
    }
    catch (const std::exception&)  // e.g. out of memory: the old file stays, like a failed write
    {
        result = ExportResult::writeFailed;
    }

    if (result == ExportResult::fileInUse)
        showExportFailure();
}
