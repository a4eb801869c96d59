// An export end to end (read, decode chain, write, iXML chunk, rename): ten minutes of a
// 48 kHz 24-bit four-channel A-format recording to binaural, with the correction filter on.
// The counter "realtime" is recording seconds per second of export; the target is 100 or more.
#include "engine/HVFile.h"
#include "engine/export/BFormatConversion.h"
#include "engine/export/ExportRenderer.h"
#include "engine/kernels/CorrectionFilter.h"
#include "engine/kernels/OutputDecoders.h"
#include "engine/kernels/Rotation.h"
#include "support/ExportTestFiles.h"
#include "support/ExportTestRecordings.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace
{
constexpr double rate = 48000;
constexpr int seconds = 600;

/** The ten-minute recording, written once per run of the program. */
struct LongRecording
{
    LongRecording()
    {
        // 48000 * 600 = 28,800,000 frames; as floats in four channels they take about 461 MB while
        // the constructor runs.
        const int numFrames = (int) rate * seconds;
        juce::AudioBuffer<float> samples (4, numFrames);
        // The fixed seed gives the same noise, within 0.125 of zero, on each run, so timings
        // compare like with like.
        juce::Random random (17);
        for (int c = 0; c < 4; ++c)
        {
            float* channel = samples.getWritePointer (c);
            for (int f = 0; f < numFrames; ++f)
                channel[f] = 0.25f * (random.nextFloat() - 0.5f);
        }

        ExportTestRecording recording;
        recording.bitsPerSample = 24;
        recording.codingHistory = recorderHistory ("Ambisonics A");
        // The late cue lies at 28000000 / 48000, about 583 seconds, still inside the recording.
        recording.cues = { { 1, 48000, "one second" }, { 2, 28000000, "late" } };
        recording.ixml = ixmlWithTracks ({ 1, 2, 3, 4 });
        written = writeExportTestRecording (source, samples, recording);
    }

    // folder must stay declared before source, whose initialiser uses it. All members are set
    // before the constructor body runs, so the body can write to source and then set written.
    TestFolder folder;
    juce::File source = folder.file ("long.wav");
    bool written = false;
};

LongRecording& longRecording()
{
    // Built at the first call and shared by the benchmarks after that. The callers fetch it before
    // their timing loop, so writing it is not measured.
    static LongRecording recording;
    return recording;
}

void loadKernels()
{
    // Row 1 is the 48 kHz row and has to match the constant rate above.
    loadBinauralFilters (1);
    loadSurroundDecoder (1);
    loadCorrectionFilters (1);
    resetRotation();
    // 768 is 16 ms at 48 kHz, the ramp length ExportCommand works out from the rate.
    setRotationTarget (10, 20, 30, 768);
}

void exportTenMinutes (benchmark::State& state, int outputFormat)
{
    auto& recording = longRecording();
    if (! recording.written)
    {
        state.SkipWithError ("could not write the recording");
        return;
    }

    HVFile file (recording.source, true);
    const auto output = recording.folder.file ("exported.wav");
    loadKernels();

    for (auto _ : state)
    {
        const auto result = renderExport (file, output, outputFormat, true, 0,
                                          file.reader->lengthInSamples);
        if (result != ExportResult::written)
            state.SkipWithError ("the export failed");
    }

    // kIsRate divides by the elapsed time, which UseRealTime makes wall-clock time: three exports
    // in 12 seconds give 1800 / 12 = 150.
    state.counters["realtime"] = benchmark::Counter (seconds * (double) state.iterations(),
                                                     benchmark::Counter::kIsRate);
    output.deleteFile();
}

void BM_ExportTenMinutesBinaural (benchmark::State& state)  { exportTenMinutes (state, 3); }
void BM_ExportTenMinutesStereo (benchmark::State& state)    { exportTenMinutes (state, 4); }
void BM_ExportTenMinutesSurround (benchmark::State& state)  { exportTenMinutes (state, 5); }

// Passes the source by its path, so unlike exportTenMinutes it opens no HVFile itself, and it
// loads the correction filters alone.
void BM_ConvertTenMinutesToAmbiX (benchmark::State& state)
{
    auto& recording = longRecording();
    const auto output = recording.folder.file ("converted.wav");
    loadCorrectionFilters (1);

    for (auto _ : state)
        if (! convertToBFormat (recording.source, AmbiFormat::AmbiX, output))
            state.SkipWithError ("the conversion failed");

    state.counters["realtime"] = benchmark::Counter (seconds * (double) state.iterations(),
                                                     benchmark::Counter::kIsRate);
    output.deleteFile();
}
} // namespace

// Fixed iteration counts keep the library from choosing its own number of repeats for such long
// runs.
BENCHMARK (BM_ExportTenMinutesBinaural)->Unit (benchmark::kSecond)->Iterations (3)->UseRealTime();
BENCHMARK (BM_ExportTenMinutesStereo)->Unit (benchmark::kSecond)->Iterations (1)->UseRealTime();
BENCHMARK (BM_ExportTenMinutesSurround)->Unit (benchmark::kSecond)->Iterations (1)->UseRealTime();
BENCHMARK (BM_ConvertTenMinutesToAmbiX)->Unit (benchmark::kSecond)->Iterations (1)->UseRealTime();

BENCHMARK_MAIN();
