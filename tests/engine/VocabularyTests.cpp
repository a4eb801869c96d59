/*
 * Pins the exact spelling of the shared names and settings keys, some integer codes behind the
 * enums, and the starting state of the process-wide engine globals. The takeover test borrows one
 * of those globals, engineAvailable, so it also checks that the flag is true again once the
 * takeover has gone.
 */
#include "engine/AmbiFormat.h"
#include "engine/EngineFlags.h"
#include "engine/HVFile.h"
#include "engine/SettingsKeys.h"

#include <gtest/gtest.h>

TEST (Vocabulary, InitialProcessWideState)
{
    EXPECT_TRUE (engineAvailable.load());
    EXPECT_FALSE (correctionFilterEnabled.load());
    EXPECT_EQ (HVFile::registeredDelegate.load(), nullptr);
    ASSERT_NE (appProperties, nullptr);
    EXPECT_EQ (appProperties->getUserSettings(), nullptr);
}

TEST (Vocabulary, NamesAreExact)
{
    const char* formats[] = { "FuMa", "AmbiX", "Ambisonics A", "Binaural",
                              "Stereo", "Surround", "CustomStereo", "Unknown" };
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (formatNames[i], juce::String (formats[i])) << i;

    const char* positions[] = { "Upright", "Upside Down", "Endfire", "Endfire Invert", "Unknown" };
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (micPositionNames[i], juce::String (positions[i])) << i;

    EXPECT_EQ (codeOf (AmbiFormat::Unknown), 7);
    EXPECT_EQ (codeOf (MicPosition::Unknown), 4);
    EXPECT_EQ (codeOf (OutputMode::CustomStereo), 3);
}

TEST (Vocabulary, SettingsKeys)
{
    EXPECT_EQ (settingsKeys.notifyNewApp, "notifyNewApp");
    EXPECT_EQ (settingsKeys.libraryPath, "libraryPath");
    EXPECT_EQ (settingsKeys.language, "language");
}

TEST (Vocabulary, EngineTakeoverWaitsForAudioAndRestoresFlag)
{
    // The test thread plays the audio thread: as long as it is inside the engine, the takeover's
    // constructor has to hold the worker back.
    ASSERT_TRUE (enterEngineOnAudioThread());
    std::atomic<bool> taken { false };
    std::thread worker ([&] {
        ScopedEngineTakeover takeover;
        taken = true;
    });
    // The worker must reach the constructor within this time, because the flag check below expects
    // it to be waiting there.
    std::this_thread::sleep_for (std::chrono::milliseconds (20));
    EXPECT_FALSE (taken.load());
    // The flag drops before the wait ends, not after it.
    EXPECT_FALSE (engineAvailable.load());
    leaveEngineOnAudioThread();
    worker.join();
    EXPECT_TRUE (taken.load());
    EXPECT_TRUE (engineAvailable.load());
}
