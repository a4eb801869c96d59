#include "engine/AmbiFormat.h"
#include "engine/HVFile.h"
#include "engine/player/AudioPlayer.h"
#include "engine/player/ChainDecoder.h"
#include "engine/player/EngineAudioSource.h"
#include "support/PlayerTestRecordings.h"

#include <benchmark/benchmark.h>
#include <chrono>

// One device callback the way the device thread makes it: a 96 kHz FuMa recording decoded
// binaurally and resampled by the transport for a 48 kHz device.

static void playerCallbackBinaural96kOn48k (benchmark::State& state)
{
    const int blockSize = 512;
    const double deviceRate = 48000.0;

    TestFolder folder;
    const auto file = folder.file ("bench.wav");
    if (! writeTestRecording (file, noiseSamples (4, 96000 * 10, 0.25f), 96000.0, "Rec Mode=FuMa;"))
    {
        state.SkipWithError ("could not write the recording");
        return;
    }

    ChainDecoder decoder;
    decoder.outputMode = codeOf (OutputMode::Binaural);
    HVFile::registeredDelegate.store (&decoder);

    AudioPlayer player;
    EngineAudioSource engine (player);
    juce::AudioSourcePlayer sourcePlayer;
    sourcePlayer.prepareToPlay (deviceRate, blockSize);
    sourcePlayer.setSource (&engine);

    if (! player.openFile (file))
    {
        state.SkipWithError ("could not open the recording");
        return;
    }
    // the transport stops by itself at the end of the recording; a mark before it keeps looping
    player.setEndTime (9.0);
    player.play();

    juce::AudioBuffer<float> outputs (6, blockSize);
    double elapsedSeconds = 0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        sourcePlayer.audioDeviceIOCallbackWithContext (nullptr, 0, outputs.getArrayOfWritePointers(),
                                                      6, blockSize, {});
        benchmark::DoNotOptimize (outputs.getReadPointer (0));
        benchmark::ClobberMemory();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime (took.count());
        elapsedSeconds += took.count();
    }

    // share of the callbacks' real-time budget of 512 / 48000 s each
    const double budgetSeconds = blockSize / deviceRate;
    state.counters["budgetFraction"] = elapsedSeconds / ((double) state.iterations() * budgetSeconds);

    sourcePlayer.setSource (nullptr);
    player.closeFile();
    HVFile::registeredDelegate.store (nullptr);
}
BENCHMARK (playerCallbackBinaural96kOn48k)->UseManualTime()->Unit (benchmark::kMicrosecond);

BENCHMARK_MAIN();
