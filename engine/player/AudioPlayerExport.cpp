/*
 * Exports the stretch of the open recording between the start and end marks: the dialogs supply
 * the destination, then run a FileExporter built for it. It returns without exporting when there
 * is no recording or no dialogs object, when the marks coincide, or when no destination is chosen.
 */
#include "engine/player/AudioPlayer.h"

#include "engine/export/ExportDialogs.h"
#include "engine/export/FileExporter.h"
#include "engine/export/ProposedOutputFile.h"

void AudioPlayer::exportFile (int outputFormat, bool correctionFilterOn)
{
    auto* dialogs = getExportDialogs();
    if (file == nullptr || dialogs == nullptr)
        return;

    const auto suffix = exportFileSuffix (outputFormat);

    // Each mark is read once, so the range tested here is the one exported even if the marks move
    // meanwhile.
    const double start = startTime.load();
    const double end = endTime.load();
    if (start == end)
    {
        dialogs->showBlockingWarning (TRANS ("Error"), TRANS ("Unable to export zero-length file."));
        return;
    }

    const auto proposed = proposedOutputFile (juce::File (file->info.path), suffix);
    const auto chosen = dialogs->chooseFileToSave (TRANS ("Save"), proposed, "*.wav;");
    if (! chosen.has_value())
        return;

    // the marks are seconds; the range is counted in the recording's frames, not the device's
    const double rate = file->info.sampleRate;
    // The casts drop any fraction of a frame: at 48000 Hz a start of 1.5 s becomes frame 72000.
    FileExporter exporter (file.get(), *chosen, correctionFilterOn, outputFormat,
                           (juce::int64) (start * rate), (juce::int64) (rate * end));
    dialogs->runExporter (exporter, TRANS ("busy..."), "Exporter");
}
