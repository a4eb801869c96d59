/*
 * Plays a generated recording through the JUCE JACK device and checks, from a second JACK client,
 * that the output is silent until the space key reaches the toolbar and audible afterwards. The
 * key goes from the X server to the toolbar's button, which starts the player; the device callback
 * then pulls the samples through the engine source. Messages must be pumped while waiting, since
 * the test body runs on the message thread.
 */
#include "engine/HVFile.h"
#include "engine/player/AudioPlayer.h"
#include "engine/player/ChainDecoder.h"
#include "engine/player/EngineAudioSource.h"
#include "ui/toolbar/ToolbarComponent.h"
#include "support/JackCaptureClient.h"
#include "support/OwnXServer.h"
#include "support/PlayerTestRecordings.h"
#include "support/SimulatedInput.h"

#include <gtest/gtest.h>
#include <cstdlib>

// The space bar typed on the X display (xdotool) clicks the play button, and the recording is heard on JUCE's JACK device on this run's
// dummy server (scripts/with-jack).

namespace
{
// Largest absolute sample of the first two channels over frames from up to, but not including, to.
// The caller waits until those frames are captured; an empty range gives 0.
float peakOf (const JackCaptureClient& capture, int from, int to)
{
    float peak = 0.0f;
    for (int c = 0; c < 2; ++c)
        for (int f = from; f < to; ++f)
            peak = std::max (peak, std::abs (capture.channel (c)[(size_t) f]));
    return peak;
}

// Returns without a result on timeout, so the expectation that follows has to detect the failure.
// A condition that already holds pumps no messages.
void waitFor (const std::function<bool()>& condition, int milliseconds = 10000)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    while (! condition() && juce::Time::getMillisecondCounter() < deadline)
        pumpMessages (5);
}
} // namespace

TEST (JackPlaybackSpaceBar, TheSpaceBarStartsPlaybackOnTheDevice)
{
    const char* server = std::getenv ("HALVORA_JACK_SERVER_48000");
    ASSERT_NE (server, nullptr) << "run through scripts/with-jack";
    ASSERT_TRUE (JackCaptureClient::serverReachable (server));
    ASSERT_EQ (std::system ("command -v xdotool >/dev/null"), 0) << "xdotool is missing";

    juce::ScopedJuceInitialiser_GUI juce;
    ChainDecoder decoder;
    HVFile::registeredDelegate.store (&decoder);
    TestFolder folder;
    const auto file = folder.file ("take.wav");
    ASSERT_TRUE (writeTestRecording (file, noiseSamples (4, 48000 * 4, 0.5f), 48000.0, "Rec Mode=FuMa;"));

    AudioPlayer player;
    EngineAudioSource engine (player);
    juce::AudioSourcePlayer sourcePlayer;
    // The JACK client library reads this variable when a client opens, so it must be set before
    // the device is initialised.
    setenv ("JACK_DEFAULT_SERVER", server, 1);
    juce::AudioDeviceManager devices;
    devices.addAudioDeviceType (std::unique_ptr<juce::AudioIODeviceType> (
        juce::AudioIODeviceType::createAudioIODeviceType_JACK()));
    juce::AudioDeviceManager::AudioDeviceSetup setup;
    setup.outputDeviceName = "system";
    // An empty string means success; any other text is the error.
    ASSERT_TRUE (devices.initialise (0, 6, nullptr, false, {}, &setup).isEmpty());
    sourcePlayer.setSource (&engine);
    devices.addAudioCallback (&sourcePlayer);
    JackCaptureClient capture (server, 6, 48000 * 8);
    ASSERT_TRUE (capture.isOpen()) << capture.openFailure();
    ASSERT_TRUE (capture.connectFrom ("JUCEJack"));

    {
        ToolbarComponent toolbar;
        toolbar.setBounds (0, 0, 720, 552);
        toolbar.addToDesktop (0);
        toolbar.setVisible (true);
        toolbar.player = &player;
        player.addChangeListener (&toolbar);
        ASSERT_TRUE (player.openFile (file));

        capture.start();
        waitFor ([&] { return capture.framesCaptured() >= 4800; });
        // Exact zero is required: 4800 frames are 0.1 s at 48000 Hz.
        EXPECT_EQ (peakOf (capture, 0, 4800), 0.0f) << "silent before the key";

        toolbar.toFront (true);
        toolbar.grabKeyboardFocus();
        waitFor ([&] { return toolbar.hasKeyboardFocus (true); }, 2000);
        // to this window, so that another test's window holding the focus cannot take the key
        const auto window = juce::String ((juce::pointer_sized_uint) toolbar.getWindowHandle());
        ASSERT_TRUE (xdotool ({ "key", "--window", window, "space" }));
        waitFor ([&] { return player.isPlaying(); });
        EXPECT_TRUE (toolbar.playButton.getToggleState());
        EXPECT_TRUE (toolbar.isTimerRunning());

        // Counted only once the player reports playing, so the 9600 frames (0.2 s) measured
        // contain nothing captured before the key.
        const int from = capture.framesCaptured();
        waitFor ([&] { return capture.framesCaptured() >= from + 9600; });
        EXPECT_GT (peakOf (capture, from, from + 9600), 0.01f) << "heard after the key";

        capture.stop();
        player.pause();
        player.removeChangeListener (&toolbar);
    }

    // The callback goes first, so that the device thread no longer uses the source when it is
    // cleared. The delegate pointer is reset because the decoder is local to this test.
    devices.removeAudioCallback (&sourcePlayer);
    devices.closeAudioDevice();
    sourcePlayer.setSource (nullptr);
    HVFile::registeredDelegate.store (nullptr);
}
