#include "engine/AmbiFormat.h"
#include "engine/HVFile.h"
#include "engine/player/AudioPlayer.h"
#include "engine/player/ChainDecoder.h"
#include "engine/player/EngineAudioSource.h"
#include "engine/kernels/RateRow.h"
#include "support/PlayerOfflineRender.h"
#include "support/PlayerTestRecordings.h"
#include "support/TestSettings.h"
#include "ui/library/AmbiFileBrowserComponent.h"
#include "ui/main/MainComponent.h"
#include "ui/navbar/NavBarComponent.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>

/** Three seconds of FuMa noise at the given rate; skips the benchmark when it cannot. */
static bool writeBenchRecording (benchmark::State& state, const juce::File& file, double recordingRate)
{
    if (writeTestRecording (file, noiseSamples (4, (int) recordingRate * 3, 0.25f), recordingRate,
                            "Rec Mode=FuMa;"))
        return true;
    state.SkipWithError ("could not write the recording");
    return false;
}

/** A binaural chain decoder, the recordings' decoder while it lives. */
struct RegisteredBinauralDecoder
{
    RegisteredBinauralDecoder()
    {
        decoder.outputMode = codeOf (OutputMode::Binaural);
        HVFile::registeredDelegate.store (&decoder);
    }

    ~RegisteredBinauralDecoder() { HVFile::registeredDelegate.store (nullptr); }

    ChainDecoder decoder;
};

/** Times each device callback of blockSize frames into six outputs (beforeEach runs untimed
    ahead of each) and reports their share of the callbacks' real-time budget of blockSize
    frames at the device's rate each. */
template <typename BeforeEach>
static void measureCallbacks (benchmark::State& state, juce::AudioSourcePlayer& sourcePlayer, int blockSize,
                              double deviceRate, BeforeEach beforeEach)
{
    juce::AudioBuffer<float> outputs (6, blockSize);
    double elapsedSeconds = 0;
    for (auto _ : state)
    {
        beforeEach();

        const auto start = std::chrono::steady_clock::now();
        sourcePlayer.audioDeviceIOCallbackWithContext (nullptr, 0, outputs.getArrayOfWritePointers(),
                                                      6, blockSize, {});
        benchmark::DoNotOptimize (outputs.getReadPointer (0));
        benchmark::ClobberMemory();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime (took.count());
        elapsedSeconds += took.count();
    }

    const double budgetSeconds = blockSize / deviceRate;
    state.counters["budgetFraction"] = elapsedSeconds / ((double) state.iterations() * budgetSeconds);
}

// One device callback the way the device thread makes it: a FuMa recording decoded binaurally
// and resampled for the device (or not, at equal rates). The recording is read ahead into
// memory on the player's own thread, so the callback's cost is decoding and resampling.

static void playerCallbackBinaural (benchmark::State& state, double recordingRate, double deviceRate)
{
    const int blockSize = 512;

    TestFolder folder;
    const auto file = folder.file ("bench.wav");
    if (! writeBenchRecording (state, file, recordingRate))
        return;

    RegisteredBinauralDecoder decoder;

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
    // the transport stops by itself at the end of the recording; a mark before it keeps looping,
    // inside what the read-ahead holds
    player.setEndTime (1.5);
    player.play();

    measureCallbacks (state, sourcePlayer, blockSize, deviceRate, [] {});

    sourcePlayer.setSource (nullptr);
    player.closeFile();
}
BENCHMARK_CAPTURE (playerCallbackBinaural, 96kOn48k, 96000.0, 48000.0)->UseManualTime()->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (playerCallbackBinaural, 48kOn44k1, 48000.0, 44100.0)->UseManualTime()->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (playerCallbackBinaural, 44k1On48k, 44100.0, 48000.0)->UseManualTime()->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (playerCallbackBinaural, 48kOn48k, 48000.0, 48000.0)->UseManualTime()->Unit (benchmark::kMicrosecond);

// Beside it, the path the player took before: the library's transport resampling the recording
// itself (its interpolator) and the recording read from the file inside the callback.
static void libraryTransportCallbackBinaural (benchmark::State& state, double recordingRate, double deviceRate)
{
    const int blockSize = 512;

    TestFolder folder;
    const auto file = folder.file ("bench.wav");
    if (! writeBenchRecording (state, file, recordingRate))
        return;

    RegisteredBinauralDecoder decoder;
    loadKernelStateAsOpened (rateRowFor (recordingRate));

    HVFile recording (file, false);
    juce::AudioTransportSource transport;
    transport.setSource (&recording, 0, nullptr, recordingRate, 6);
    juce::AudioSourcePlayer sourcePlayer;
    sourcePlayer.prepareToPlay (deviceRate, blockSize);
    sourcePlayer.setSource (&transport);
    transport.start();

    measureCallbacks (state, sourcePlayer, blockSize, deviceRate, [&transport]
    {
        if (transport.getCurrentPosition() >= 1.5)
            transport.setPosition (0.0);
    });

    sourcePlayer.setSource (nullptr);
    transport.setSource (nullptr);
}
BENCHMARK_CAPTURE (libraryTransportCallbackBinaural, 96kOn48k, 96000.0, 48000.0)->UseManualTime()->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (libraryTransportCallbackBinaural, 48kOn44k1, 48000.0, 44100.0)->UseManualTime()->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (libraryTransportCallbackBinaural, 44k1On48k, 44100.0, 48000.0)->UseManualTime()->Unit (benchmark::kMicrosecond);

// The same callback made through the main component, as its device calls it: the engine
// entered and left around the player, and the output mode read from the navigation bar for
// every 64-frame block. Needs an X display for the component.
static void mainComponentCallbackBinaural96kOn48k (benchmark::State& state)
{
    const int blockSize = 512;
    const double deviceRate = 48000.0;

    if (std::getenv ("DISPLAY") == nullptr)
    {
        state.SkipWithError ("no X display for the main component");
        return;
    }

    TestFolder folder;
    const auto file = folder.file ("bench.wav");
    if (! writeBenchRecording (state, file, 96000.0))
        return;

    const juce::ScopedJuceInitialiser_GUI gui;
    TestSettings settings;
    settings.user().setValue (settingsKeys.libraryPath, folder.file ("library").getFullPathName() + "/");

    MainComponent view;
    // the benchmark makes the device's calls itself
    view.shutdownAudio();
    view.browser->addAsset (file.getFullPathName(), "bench", "FuMa");
    view.browser->list.updateContent();
    view.browser->list.selectRow (0);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (200);
    view.navBar->binauralButton.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (200);
    if (view.player.getFile() == nullptr || view.navBar->getOutputMode() != codeOf (OutputMode::Binaural))
    {
        state.SkipWithError ("the main component did not open the recording in binaural");
        return;
    }

    juce::AudioSourcePlayer sourcePlayer;
    sourcePlayer.prepareToPlay (deviceRate, blockSize);
    sourcePlayer.setSource (&view);
    view.player.setEndTime (1.5);   // loops inside what the read-ahead holds
    view.player.play();

    measureCallbacks (state, sourcePlayer, blockSize, deviceRate, [] {});

    sourcePlayer.setSource (nullptr);
    view.player.pause();
}
BENCHMARK (mainComponentCallbackBinaural96kOn48k)->UseManualTime()->Unit (benchmark::kMicrosecond);

BENCHMARK_MAIN();
