// Opening a recording with a long cue list, and the output metadata of a file written from it,
// at 12 500 to 100 000 cue points with their labels. Both should grow in proportion to the
// number of points (the fitted complexity is printed last). openAndCloseRepeatedly opens and
// closes the 100 000-point recording 100 times in the player, as the main view does, and reports
// the time of each open and the resident memory after 1, 10 and 100 opens ("rssAfter1MB" ...):
// from the tenth on it should stay flat.
#include "engine/HVFile.h"
#include "engine/player/AudioPlayer.h"
#include "support/RiffTestWriter.h"

#include <benchmark/benchmark.h>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include <unistd.h>

namespace
{
/** A four-channel recording with numCues cue points and labels, written once per size. */
const juce::File& recordingWithCues (int numCues)
{
    static std::map<int, std::unique_ptr<juce::TemporaryFile>> files;
    auto& file = files[numCues];

    if (file == nullptr)
    {
        std::vector<riffTest::CueRecord> cues;
        std::vector<riffTest::Label> labels;
        for (int i = 0; i < numCues; ++i)
        {
            cues.push_back ({ (uint32_t) i + 1, (uint32_t) i });
            labels.push_back ({ (uint32_t) i + 1, "mark " + std::to_string (i) });
        }

        file = std::make_unique<juce::TemporaryFile> (".wav");
        riffTest::writeFile (file->getFile(),
                             riffTest::buildWav (riffTest::WavFormat(), riffTest::rampFrames (numCues + 64, 4),
                                                 { riffTest::cueChunk (cues), riffTest::labelListChunk (labels) }));
    }

    return file->getFile();
}

void openRecording (benchmark::State& state)
{
    const auto& file = recordingWithCues ((int) state.range (0));
    for (auto _ : state)
    {
        HVFile rec (file, false);
        benchmark::DoNotOptimize (rec.cuePoints.data());
    }
    state.SetComplexityN (state.range (0));
}

/** Resident memory of this process in MB. */
double residentMegabytes()
{
    std::ifstream statm ("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return (double) resident * (double) sysconf (_SC_PAGESIZE) / (1024.0 * 1024.0);
}

void openAndCloseRepeatedly (benchmark::State& state)
{
    const auto& file = recordingWithCues (100000);
    std::vector<double> resident;

    // as the main view opens recordings: each open replaces the one before in the player
    AudioPlayer player;

    for (auto _ : state)
    {
        benchmark::DoNotOptimize (player.openFile (file));
        resident.push_back (residentMegabytes());
    }

    // the player holds two recordings while it swaps them, so the first few opens still grow
    for (const size_t opens : { 1, 10, 100 })
        if (opens <= resident.size())
            state.counters["rssAfter" + std::to_string (opens) + "MB"] = resident[opens - 1];
}

void outputMetadata (benchmark::State& state)
{
    const HVFile rec (recordingWithCues ((int) state.range (0)), false);
    for (auto _ : state)
    {
        auto metadata = rec.createOutputMetadata (4, 0, rec.getTotalLength(), false);
        benchmark::DoNotOptimize (metadata.size());
    }
    state.SetComplexityN (state.range (0));
}
} // namespace

BENCHMARK (openRecording)->RangeMultiplier (2)->Range (12500, 100000)->Unit (benchmark::kMillisecond)->Complexity();
BENCHMARK (openAndCloseRepeatedly)->Iterations (100)->Unit (benchmark::kMillisecond);
BENCHMARK (outputMetadata)->RangeMultiplier (2)->Range (12500, 100000)->Unit (benchmark::kMillisecond)->Complexity();
BENCHMARK_MAIN();
