/*
 * Runs one stress test in which two threads share a single AudioPlayer. The test thread opens,
 * closes and plays recordings and moves settings at random, while a second thread pulls 256-frame
 * blocks through juce::AudioSourcePlayer and EngineAudioSource, as a sound card would. Counters
 * kept by the second thread show at the end that it really rendered sound during the swaps.
 */
#include "engine/AmbiFormat.h"
#include "engine/HVFile.h"
#include "engine/player/AudioPlayer.h"
#include "engine/player/ChainDecoder.h"
#include "engine/player/EngineAudioSource.h"
#include "support/PlayerTestRecordings.h"

#include <gtest/gtest.h>
#include <atomic>
#include <thread>

// Meant for the ThreadSanitizer build (scripts/run-tests runs it there): the message thread
// swaps recordings and moves every setter the audio thread reads while the audio thread renders.

namespace
{
TEST (PlayerThreadSafety, SwappingRecordingsAndSettersWhileTheAudioThreadRenders)
{
    TestFolder folder;
    const struct { const char* name; double rate; const char* history; } recordings[] = {
        { "fuma48.wav", 48000.0, "Rec Mode=FuMa;" },
        { "a96.wav", 96000.0, "Rec Mode=Ambisonics A;Mic Position=Endfire;" },
        { "ambix44.wav", 44100.0, "Rec Mode=AmbiX;" },
        { "binaural48.wav", 48000.0, "Rec Mode=Binaural;" },
    };
    std::vector<juce::File> files;
    for (const auto& r : recordings)
    {
        files.push_back (folder.file (r.name));
        // The cast binds before the division, so each file holds half a second of noise: 44100 / 2
        // = 22050 frames for the AmbiX one.
        ASSERT_TRUE (writeTestRecording (files.back(), noiseSamples (4, (int) r.rate / 2, 0.25f),
                                         r.rate, r.history));
    }

    ChainDecoder decoder;
    HVFile::registeredDelegate.store (&decoder);

    AudioPlayer player;
    EngineAudioSource engine (player);
    juce::AudioSourcePlayer sourcePlayer;
    sourcePlayer.prepareToPlay (48000.0, 256);
    sourcePlayer.setSource (&engine);

    std::atomic<bool> running { true };
    std::atomic<int> callbacks { 0 };
    std::atomic<int> audibleCallbacks { 0 };

    std::thread audio ([&] {
        juce::AudioBuffer<float> outputs (6, 256);
        while (running.load())
        {
            sourcePlayer.audioDeviceIOCallbackWithContext (nullptr, 0, outputs.getArrayOfWritePointers(),
                                                          6, 256, {});
            callbacks.fetch_add (1);
            if (outputs.getMagnitude (0, 256) > 0.0f)
                audibleCallbacks.fetch_add (1);
            std::this_thread::yield();
        }
    });

    // The fixed seed repeats the same sequence of calls in each run; how the two threads
    // interleave still varies.
    juce::Random random (5);
    for (int i = 0; i < 400; ++i)
    {
        // Draws 0 to 99: about 30 % of the rounds open and play, 3 % close, 3 % try a missing file
        // and the rest move settings.
        const int choice = random.nextInt (100);
        if (choice < 30)
        {
            EXPECT_TRUE (player.openFile (files[(size_t) random.nextInt ((int) files.size())]));
            player.play();
        }
        else if (choice < 33)
        {
            player.closeFile();
        }
        else if (choice < 36)
        {
            EXPECT_FALSE (player.openFile (folder.file ("missing.wav")));
        }
        else
        {
            player.setRotation (random.nextDouble() * 360.0, random.nextDouble() * 180.0 - 90.0,
                                random.nextDouble() * 360.0);
            player.setCustomStereo (random.nextDouble() * 360.0, 0.0, random.nextDouble() * 360.0, 10.0);
            player.setCorrectionFilter (random.nextBool());
            decoder.outputMode.store (random.nextInt (4));
        }
        std::this_thread::sleep_for (std::chrono::microseconds (200 + random.nextInt (800)));
    }

    // The order matters: the audio thread is joined before its source is detached, and the
    // delegate pointer is cleared while decoder, a local of this test, still exists.
    running.store (false);
    audio.join();
    sourcePlayer.setSource (nullptr);
    player.closeFile();
    HVFile::registeredDelegate.store (nullptr);

    EXPECT_GT (callbacks.load(), 100);
    EXPECT_GT (audibleCallbacks.load(), 10) << "the audio thread hardly ever decoded";
}
} // namespace
