// How long an export takes to fail when its recording is truncated while it runs: two minutes
// of a 48 kHz 24-bit four-channel A-format recording to binaural, cut to its first megabyte
// as the output file opens. The export should give up within a chunk, not read on to the end.
#include "engine/HVFile.h"
#include "engine/export/ExportRenderer.h"
#include "engine/kernels/CorrectionFilter.h"
#include "engine/kernels/OutputDecoders.h"
#include "engine/kernels/Rotation.h"
#include "support/ExportTestFiles.h"
#include "support/ExportTestRecordings.h"
#include "support/PlayerTestRecordings.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

namespace
{
constexpr double rate = 48000;
constexpr int seconds = 120;

void BM_ExportOfARecordingTruncatedWhileItRuns (benchmark::State& state)
{
    TestFolder folder;
    const auto original = folder.file ("original.wav");
    const auto source = folder.file ("take1.wav");
    const auto output = folder.file ("exported.wav");

    ExportTestRecording recording;
    recording.bitsPerSample = 24;
    recording.codingHistory = recorderHistory ("Ambisonics A");
    if (! writeExportTestRecording (original, noiseSamples (4, (int) rate * seconds, 0.25f, 17), recording))
    {
        state.SkipWithError ("could not write the recording");
        return;
    }

    loadBinauralFilters (1);
    loadCorrectionFilters (1);
    resetRotation();

    const OutputStreamOpener truncatingOpener = [&] (const juce::File& file) {
        ::truncate (source.getFullPathName().toRawUTF8(), 1 << 20);  // another program
        return openFileOutputStream (file);
    };

    for (auto _ : state)
    {
        state.PauseTiming();
        original.copyFileTo (source);
        // in the past, so that the truncation shows whatever the clock's grain
        source.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::hours (1));
        HVFile file (source, true);
        state.ResumeTiming();

        if (renderExport (file, output, 3, true, 0, file.reader->lengthInSamples, truncatingOpener)
            != ExportResult::sourceChanged)
            state.SkipWithError ("the export did not fail as the recording changed");
    }
}
} // namespace

BENCHMARK (BM_ExportOfARecordingTruncatedWhileItRuns)->Unit (benchmark::kMillisecond)->Iterations (5)->UseRealTime();

BENCHMARK_MAIN();
