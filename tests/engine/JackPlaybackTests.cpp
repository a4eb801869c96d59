/*
 * Plays recordings written to disk through the player into a JACK device and checks what the
 * capture client received. Every test first calls openDevice, which joins the player,
 * EngineAudioSource, AudioSourcePlayer, device and capture client. It then plays a written file
 * while the message loop runs, and most tests compare the take with the same samples decoded
 * offline by the chain. The decoder is reached through a global pointer and the kernels keep
 * global state, so offline work runs under a ScopedEngineTakeover. A take begins with an unknown
 * stretch of silence, so comparisons line up on the first audible frame.
 */
#include "engine/AmbiFormat.h"
#include "engine/EngineFlags.h"
#include "engine/HVFile.h"
#include "engine/kernels/CustomStereo.h"
#include "engine/kernels/RateRow.h"
#include "engine/player/AudioPlayer.h"
#include "engine/player/ChainDecoder.h"
#include "engine/player/EngineAudioSource.h"
#include "engine/player/ResampledRecording.h"
#include "support/CaptureComparison.h"
#include "support/JackCaptureClient.h"
#include "support/KeptWarnings.h"
#include "support/PlayerOfflineRender.h"
#include "support/PlayerTestRecordings.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <fstream>
#include <functional>

// The player on a real device: JUCE's JACK device on the dummy driver, with what leaves the
// program recorded by a JACK client of the test's own. scripts/with-jack starts a server
// for each rate and names them in the environment.

namespace
{
/** The name of this run's server at the given rate, from scripts/with-jack. */
juce::String serverFor (int rate)
{
    // The temporary string lives until the end of the full expression, so getenv still reads a
    // valid name. Rate 48000 looks up HALVORA_JACK_SERVER_48000; an unset variable gives an empty
    // string, which openDevice reports as a failure.
    const char* name = std::getenv (("HALVORA_JACK_SERVER_" + juce::String (rate)).toRawUTF8());
    return name != nullptr ? juce::String (name) : juce::String();
}

// Describes one kind of recording twice over: history is written into the file for the player to
// interpret, while format and micPosition go straight to the offline chain. They must describe the
// same thing, or the played and offline renders decode differently.
struct Recording
{
    const char* history;
    int32_t format;
    int32_t micPosition;
};

const Recording fumaRecording { "Rec Mode=FuMa;", 0, 4 };

// The fixture owns the whole playback path. Its asserting helpers return void, and a failed ASSERT
// leaves only the helper, so a test has to check HasFatalFailure() after calling one.
class JackPlayback : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Creates the message manager on the test's thread, which makes this the message thread
        // and lets the helpers run the dispatch loop from here.
        juce::MessageManager::getInstance();
        // Only the address is stored, so the decoder has to stay alive until TearDown takes it
        // back.
        HVFile::registeredDelegate.store (&decoder);
    }

    void TearDown() override
    {
        // Still null when openDevice failed before creating the manager, since TearDown runs after
        // a failed test as well.
        if (devices != nullptr)
        {
            // The callback goes first, so the device no longer pulls from sourcePlayer when the
            // source is detached below.
            devices->removeAudioCallback (&sourcePlayer);
            devices->closeAudioDevice();
        }
        sourcePlayer.setSource (nullptr);
        capture.reset();
        devices.reset();
        HVFile::registeredDelegate.store (nullptr);
    }

    /** Opens JUCE's JACK device with 0 inputs and 6 outputs on this run's server at the
        given rate, plays the player through an AudioSourcePlayer as the main component does,
        and connects the capture client to the device's outputs. Fails without such a server. */
    void openDevice (int rate)
    {
        const auto serverName = serverFor (rate);
        // The name is checked before the connection, so a run outside the script and a server that
        // died give different messages.
        ASSERT_TRUE (serverName.isNotEmpty())
            << "no JACK server at " << rate << " Hz: HALVORA_JACK_SERVER_" << rate
            << " is not set; run the test through scripts/with-jack";
        ASSERT_TRUE (JackCaptureClient::serverReachable (serverName))
            << "the JACK server \"" << serverName << "\" for " << rate << " Hz is not running";

        // The JACK library reads this variable when a client opens without naming a server, as
        // JUCE's device does. It must therefore be set before the device is created, and the 1
        // replaces the value left by an earlier test at another rate.
        setenv ("JACK_DEFAULT_SERVER", serverName.toRawUTF8(), 1);
        devices = std::make_unique<juce::AudioDeviceManager>();
        // With one type already added, the manager does not build its default list, so no other
        // audio system can be picked instead.
        devices->addAudioDeviceType (std::unique_ptr<juce::AudioIODeviceType> (
            juce::AudioIODeviceType::createAudioIODeviceType_JACK()));

        juce::AudioDeviceManager::AudioDeviceSetup setup;
        setup.outputDeviceName = "system";
        // The false forbids falling back to a default device: if "system" cannot be opened, the
        // error string says so.
        const auto error = devices->initialise (0, 6, nullptr, false, {}, &setup);
        ASSERT_TRUE (error.isEmpty()) << error;

        auto* device = devices->getCurrentAudioDevice();
        ASSERT_NE (device, nullptr);
        ASSERT_EQ (device->getTypeName(), "JACK");
        // the device counts a channel once the server's notice of its connection has come
        // in through the message loop, which on a busy machine takes a while
        const auto deadline = juce::Time::getMillisecondCounter() + 10000;
        while (device->getActiveOutputChannels().countNumberOfSetBits() < 6
               && juce::Time::getMillisecondCounter() < deadline)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        // The loop also ends at its ten-second deadline, so the count is checked again here.
        ASSERT_EQ (device->getActiveOutputChannels().countNumberOfSetBits(), 6);
        deviceRate = device->getCurrentSampleRate();

        // The source is set before the callback is added, so the first device callback already
        // finds the engine in place.
        sourcePlayer.setSource (&engine);
        devices->addAudioCallback (&sourcePlayer);

        capture = std::make_unique<JackCaptureClient> (serverName, 6, captureCapacity);
        ASSERT_TRUE (capture->isOpen()) << capture->openFailure();
        // Checked ahead of the device's own rate, so a variable naming the wrong server is
        // reported as that and not as a device fault.
        ASSERT_EQ (capture->sampleRate(), (double) rate)
            << "the JACK server \"" << serverName << "\" runs at " << capture->sampleRate()
            << " Hz, not at " << rate << " Hz";
        ASSERT_EQ (deviceRate, (double) rate);
        ASSERT_TRUE (capture->connectFrom ("JUCEJack")) << "the device's ports are not JUCEJack:out_k";
    }

    juce::File write (const juce::AudioBuffer<float>& samples, const Recording& recording,
                      const juce::String& name = "take.wav")
    {
        const auto file = folder.file (name);
        // A function that returns a value cannot use ASSERT, so a failed write is recorded here
        // and the test goes on. The rate is 48000 whatever the device runs at.
        EXPECT_TRUE (writeTestRecording (file, samples, 48000.0, recording.history));
        return file;
    }

    /** Opens the file, lets configure set the player up, plays and records numFrames frames
        from just before the start. The servers run synchronously (scripts/with-jack), so on a
        busy machine a late cycle is reported as an xrun but delays the graph and loses nothing:
        every take is whole. */
    void playAndCapture (const juce::File& file, int numFrames, const std::function<void()>& configure)
    {
        // The wait below could not be met if more frames were asked for than the capture can hold.
        ASSERT_LE (numFrames, captureCapacity);
        ASSERT_TRUE (player.openFile (file));
        // Runs with the file open and nothing playing yet. A failed ASSERT inside the callable
        // leaves only the callable; the take still runs, and the test sees the failure afterwards
        // through HasFatalFailure().
        configure();

        // Capturing starts before playing, so the first audible frame cannot be missed; the
        // silence this puts in front is removed by the alignment.
        capture->start();
        player.play();
        waitForCapture (numFrames);
        // Reached even when the wait has failed, so the capture and the player are stopped either
        // way.
        capture->stop();
        player.pause();
    }

    /** Waits, running the message loop, until the capture holds numFrames frames. */
    void waitForCapture (int numFrames) const
    {
        // The largest take, 96000 frames, lasts two seconds at 48000 Hz, so twenty seconds leaves
        // ample room for a slow machine while still ending if the device stalls.
        const auto deadline = juce::Time::getMillisecondCounter() + 20000;
        while (capture->framesCaptured() < numFrames && juce::Time::getMillisecondCounter() < deadline)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        ASSERT_GE (capture->framesCaptured(), numFrames) << "the device stopped delivering";
    }

    /** The recording decoded offline by the chain from the state an open leaves. */
    juce::AudioBuffer<float> renderOffline (const juce::AudioBuffer<float>& samples,
                                            const Recording& recording, int outputMode)
    {
        // Held over both the state load and the render, so the render starts from exactly the
        // state loaded here. The row is that of the recording's 48000 Hz, not the device's rate,
        // because decoding comes before resampling.
        ScopedEngineTakeover engineTaken;
        loadKernelStateAsOpened (rateRowFor (48000.0));
        return renderChainOffline (samples, recording.format, recording.micPosition, false, outputMode);
    }

    /** Finishes any microphone ramp, so that played and offline renders start alike. */
    static void settleMicrophones()
    {
        ScopedEngineTakeover engineTaken;
        float in[64 * 4] = {};
        float out[64 * 6] = {};
        // Forty blocks of 64 make 2560 silent frames; the output is thrown away, and only the
        // kernel's progress through its ramp matters.
        for (int i = 0; i < 40; ++i)
            renderCustomStereo (in, out, 64);
    }

    // Callers keep frame below framesCaptured().
    float captured (int channel, int frame) const { return capture->channel (channel)[(size_t) frame]; }

    // Callers take a negative result to mean that nothing was heard.
    int firstAudibleCapturedFrame (int numChannels) const
    {
        return CaptureComparison::firstAudible (numChannels, capture->framesCaptured(),
                                                [this] (int c, int f) { return captured (c, f); });
    }

    static int firstAudibleFrame (const juce::AudioBuffer<float>& reference, int numChannels)
    {
        return CaptureComparison::firstAudible (numChannels, reference.getNumSamples(),
                                                [&] (int c, int f) { return reference.getSample (c, f); });
    }

    /** Aligns the capture with the reference by their first audible frames (refined by a few
        frames either way) and returns the largest difference over the first `length` frames. */
    float compareAligned (const juce::AudioBuffer<float>& reference, int numChannels, int length) const
    {
        EXPECT_GE (firstAudibleFrame (reference, numChannels), 0);
        EXPECT_GE (firstAudibleCapturedFrame (numChannels), 0) << "nothing was heard";
        return CaptureComparison::largestAlignedDifference (*capture, reference, numChannels, length);
    }

    // Demands exact zeros and stops at the first other sample, so a noisy channel gives one
    // message instead of thousands. With firstChannel 6, as for surround, there is nothing to
    // check.
    void expectSilentFrom (int firstChannel) const
    {
        for (int c = firstChannel; c < 6; ++c)
            for (int f = 0; f < capture->framesCaptured(); ++f)
                ASSERT_EQ (captured (c, f), 0.0f) << "channel " << c << " frame " << f;
    }

    static constexpr int captureCapacity = 96000;

    // Members are destroyed from the bottom up: the engine goes before the player it was built on,
    // the player before the decoder, and the folder with the recordings last.
    TestFolder folder;
    ChainDecoder decoder;
    AudioPlayer player;
    EngineAudioSource engine { player };
    juce::AudioSourcePlayer sourcePlayer;
    std::unique_ptr<juce::AudioDeviceManager> devices;
    std::unique_ptr<JackCaptureClient> capture;
    double deviceRate = 0;
};

// The first `channels` outputs are compared with the offline render; the remaining ones up to six
// must be silent.
struct ModeCase
{
    const char* name;
    OutputMode mode;
    Recording recording;
    int channels;
};

TEST_F (JackPlayback, EveryOutputModeLeavesTheDeviceAsTheChainRendersIt)
{
    openDevice (48000);
    if (HasFatalFailure())
        return;

    const ModeCase cases[] = {
        { "stereo from FuMa", OutputMode::Stereo, fumaRecording, 2 },
        { "binaural from FuMa", OutputMode::Binaural, fumaRecording, 2 },
        { "5.1 from AmbiX", OutputMode::Surround, { "Rec Mode=AmbiX;", 1, 4 }, 6 },
        { "custom pair from A-format", OutputMode::CustomStereo,
          { "Rec Mode=Ambisonics A;Mic Position=Upright;", 2, 0 }, 2 },
    };

    // 0.4 s at 48000 Hz. The take below is 28800 frames, which leaves 9600 for the silence before
    // the sound.
    const int recordingFrames = 19200;
    const auto samples = noiseSamples (4, recordingFrames, 0.25f, 7);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = write (samples, c.recording);
        // Set before the file is opened and while the previous take is paused, so no take changes
        // mode halfway.
        decoder.outputMode = codeOf (c.mode);

        playAndCapture (file, 28800, [&] {
            // Shows that the player read the history text as the same format the offline render is
            // given.
            ASSERT_EQ (player.getMediaInfo().format, c.recording.format);
            player.setCustomStereo (330, 0, 30, 0);
            // Comes after setCustomStereo, so a ramp towards the new pair is over before the first
            // frame is played.
            settleMicrophones();
        });
        if (HasFatalFailure())
            return;

        const auto reference = renderOffline (samples, c.recording, codeOf (c.mode));
        // Compares 18176 of the 19200 frames, so an alignment shifted by a few frames stays inside
        // the recording.
        EXPECT_LT (compareAligned (reference, c.channels, recordingFrames - 1024), 1e-5f);
        expectSilentFrom (c.channels);
    }
}

TEST_F (JackPlayback, PlaybackLoopsBetweenTheMarks)
{
    openDevice (48000);
    if (HasFatalFailure())
        return;

    const auto samples = noiseSamples (4, 48000, 0.25f, 3);
    const auto file = write (samples, fumaRecording);
    decoder.outputMode = codeOf (OutputMode::Stereo);

    playAndCapture (file, 38400, [&] {
        // At 48000 Hz, 0.35 s is frame 16800 and 0.2 s is frame 9600, the values used below.
        player.setEndTime (0.35);
        player.setStartTime (0.2);
    });
    if (HasFatalFailure())
        return;

    // stereo without correction is frame by frame, so every pass matches the one offline render
    const auto reference = renderOffline (samples, fumaRecording, codeOf (OutputMode::Stereo));
    const int startFrame = 9600, endFrame = 16800, period = 256;

    // A frame that is exactly zero on every channel counts as a gap. Noise makes that very
    // unlikely inside a pass, so gaps mark the loop points.
    const auto audible = [&] (int f) {
        for (int c = 0; c < 6; ++c)
            if (captured (c, f) != 0.0f)
                return true;
        return false;
    };

    // Half-open: end is the first silent frame after the run.
    struct Segment { int begin, end; };
    std::vector<Segment> segments;
    for (int f = 0; f < capture->framesCaptured(); ++f)
    {
        if (! audible (f))
            continue;
        // Frames 100, 101, 102 and then 358 give { 100, 103 } and { 358, 359 }.
        if (segments.empty() || segments.back().end != f)
            segments.push_back ({ f, f + 1 });
        else
            segments.back().end = f + 1;
    }

    ASSERT_GE (segments.size(), 3u) << "expected at least two whole passes and the start of a third";
    // The last segment is left out because the end of the capture may have cut it short.
    for (size_t i = 0; i + 1 < segments.size(); ++i)
    {
        SCOPED_TRACE (i);
        const auto& segment = segments[i];
        const int length = segment.end - segment.begin;
        // The marks are 7200 frames apart. A pass may lack up to 8 of them, and as playback stops
        // at a block's edge it may run over by less than one block: lengths from 7192 to 7455
        // pass.
        EXPECT_GE (startFrame + length, endFrame - 8) << "the pass stopped before the end mark";
        EXPECT_LT (startFrame + length, endFrame + period) << "a whole block past the end mark played";
        EXPECT_EQ (segments[i + 1].begin - segment.end, period) << "one silent callback between passes";

        float largest = 0;
        for (int f = 0; f < length; ++f)
            for (int c = 0; c < 2; ++c)
                largest = std::max (largest, std::abs (captured (c, segment.begin + f)
                                                       - reference.getSample (c, startFrame + f)));
        EXPECT_LT (largest, 1e-6f) << "a pass did not start at the start mark";
    }
}

TEST_F (JackPlayback, ARecordingOpenedWhileAnotherPlaysWaitsPausedAtItsStart)
{
    openDevice (48000);
    if (HasFatalFailure())
        return;

    const auto playing = noiseSamples (4, 48000, 0.25f, 21);
    const auto playingFile = write (playing, fumaRecording, "playing.wav");
    const auto nextFile = write (noiseSamples (4, 48000, 0.25f, 22), fumaRecording, "next.wav");
    decoder.outputMode = codeOf (OutputMode::Stereo);
    const int period = 256;

    // playAndCapture is not used here, because the capture has to run on across the second open.
    ASSERT_TRUE (player.openFile (playingFile));
    capture->start();
    player.play();
    // 9600 frames are 0.2 s of a one-second recording, so it is still sounding when the next one
    // is opened.
    waitForCapture (9600);
    if (HasFatalFailure())
        return;

    ASSERT_TRUE (player.openFile (nextFile));
    const int capturedAtOpen = capture->framesCaptured();
    EXPECT_FALSE (player.isPlaying());
    EXPECT_EQ (player.getPosition(), 0.0);
    EXPECT_EQ (player.getFile()->info.path, nextFile.getFullPathName());

    // Counted from the open, so at least another 0.2 s is heard in which the new recording must
    // stay silent and at position 0.
    waitForCapture (capturedAtOpen + 9600);
    capture->stop();
    if (HasFatalFailure())
        return;
    EXPECT_EQ (player.getPosition(), 0.0) << "the new recording moved while paused";

    // stereo is frame by frame: the old recording from its start, in whole callbacks, then silence
    const auto reference = renderOffline (playing, fumaRecording, codeOf (OutputMode::Stereo));
    const int begin = firstAudibleCapturedFrame (2);
    ASSERT_GE (begin, 0);
    // Captured frame f matches reference frame f - offset. If sound begins at 700 in the capture
    // and at 1 in the reference, the offset is 699.
    const int offset = begin - firstAudibleFrame (reference, 2);

    int end = begin;
    while (end < capture->framesCaptured() && (captured (0, end) != 0.0f || captured (1, end) != 0.0f))
        ++end;

    // The open may take effect only between callbacks, so the audible run is a whole number of
    // blocks, such as 38 * 256 = 9728.
    EXPECT_EQ ((end - begin) % period, 0) << "the callback in progress was cut short";
    // The 9600 frames captured before the open may begin with some silence. More than 9344 is
    // required, so 37 blocks (9472) pass and 36 (9216) do not.
    EXPECT_GT (end - begin, 9600 - period);
    float largest = 0;
    for (int f = begin; f < end; ++f)
        for (int c = 0; c < 2; ++c)
            largest = std::max (largest, std::abs (captured (c, f) - reference.getSample (c, f - offset)));
    EXPECT_LT (largest, 1e-6f);

    for (int f = end; f < capture->framesCaptured(); ++f)
        ASSERT_TRUE (captured (0, f) == 0.0f && captured (1, f) == 0.0f) << "sound after the open at " << f;
    expectSilentFrom (2);
}

TEST_F (JackPlayback, ARecordingAt48kHzIsResampledFor44100HzDevice)
{
    openDevice (44100);
    if (HasFatalFailure())
        return;

    const int recordingFrames = 19200;
    const auto samples = noiseSamples (4, recordingFrames, 0.25f, 11);
    const auto file = write (samples, fumaRecording);
    decoder.outputMode = codeOf (OutputMode::Binaural);

    playAndCapture (file, 26460, [&] {
        // 19200 frames at 48000 Hz last 0.4 s, which at the device's 44100 Hz is 17640 frames: the
        // end mark is in seconds, the total length in device frames.
        EXPECT_DOUBLE_EQ (player.getEndTime(), 0.4);
        EXPECT_EQ (player.getTotalLength(), 17640);
    });
    if (HasFatalFailure())
        return;

    // the same range through the player's resampler, pulled in the device's periods
    auto decoded = renderOffline (samples, fumaRecording, codeOf (OutputMode::Binaural));
    // The false makes the source refer to the buffer without copying it, so decoded must outlive
    // it.
    juce::MemoryAudioSource decodedSource (decoded, false);
    ResampledRecording resampler (decodedSource, 48000.0, 44100.0);
    resampler.prepareToPlay (256, 44100.0);
    juce::AudioBuffer<float> reference (6, 17640);
    // 17640 is 68 * 256 + 232, so the last pull is a short one of 232 frames.
    for (int pos = 0; pos < reference.getNumSamples(); pos += 256)
        resampler.getNextAudioBlock (juce::AudioSourceChannelInfo (&reference, pos, std::min (256, reference.getNumSamples() - pos)));

    EXPECT_LT (compareAligned (reference, 2, 17640 - 1024), 1e-5f);
    expectSilentFrom (2);
}

TEST_F (JackPlayback, ResamplingKeepsThePitch)
{
    openDevice (44100);
    if (HasFatalFailure())
        return;

    juce::AudioBuffer<float> sine (4, 48000);
    // A new AudioBuffer is not initialised, and only channel 0 is filled below; the other three
    // have to be silent.
    sine.clear();
    for (int f = 0; f < sine.getNumSamples(); ++f)
        sine.setSample (0, f, 0.5f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 1000.0 * f / 48000.0));
    decoder.outputMode = codeOf (OutputMode::Stereo);

    playAndCapture (write (sine, fumaRecording), 22050, [] {});
    if (HasFatalFailure())
        return;

    const int start = firstAudibleCapturedFrame (1);
    ASSERT_GE (start, 0);
    const int span = 13230; // 0.3 s at 44100 Hz
    // The loop reads frames start to start + span inclusive, which is span + 1 frames.
    ASSERT_LE (start + span + 1, capture->framesCaptured());

    int crossings = 0;
    // Counts changes of sign, with an exact zero taken as positive, so a sample landing on zero is
    // not counted twice.
    for (int f = start + 1; f <= start + span; ++f)
        if ((captured (0, f - 1) < 0.0f) != (captured (0, f) < 0.0f))
            ++crossings;
    // A 1000 Hz tone crosses zero 600 times in 0.3 s, and 600 / 2 / 0.3 = 1000. Played unconverted
    // it would sound at 1000 * 44100 / 48000 = 918.75 Hz, far outside the 5 Hz allowed.
    EXPECT_NEAR (crossings / 2.0 / 0.3, 1000.0, 5.0) << "played at the device's rate without resampling";
}
} // namespace

// The recording is almost silent and its replacement loud, so the peak level alone tells which
// bytes were played.
TEST_F (JackPlayback, ARecordingOverwrittenWhileItPlaysStopsWithAWarningInsteadOfPlayingTheNewBytes)
{
    openDevice (48000);
    if (HasFatalFailure())
        return;

    // Set up before playback, so that the warning is kept for the checks at the end.
    KeptWarnings warnings;
    const int length = 10 * 48000;
    const auto file = write (noiseSamples (4, length, 0.001f, 31), fumaRecording);
    const auto loud = write (noiseSamples (4, length, 0.9f, 32), fumaRecording, "loud.wav");
    ASSERT_EQ (file.getSize(), loud.getSize());
    decoder.outputMode = codeOf (OutputMode::Stereo);
    int told = 0;
    player.onRecordingChanged = [&told] { ++told; };

    ASSERT_TRUE (player.openFile (file));
    player.play();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (500);
    ASSERT_TRUE (player.isPlaying());

    // the same name, size and inode: only the bytes and the modification time differ
    juce::MemoryBlock bytes;
    ASSERT_TRUE (loud.loadFileAsData (bytes));
    {
        // Opening for both reading and writing keeps the existing file and its length; out alone
        // would truncate it first. The scope closes the stream, which flushes the new bytes before
        // listening goes on.
        std::fstream inPlace (file.getFullPathName().toStdString(), std::ios::in | std::ios::out | std::ios::binary);
        ASSERT_TRUE (inPlace.is_open());
        inPlace.write (static_cast<const char*> (bytes.getData()), (std::streamsize) bytes.getSize());
    }

    // what was read ahead before the change lasts about two seconds: listen past it
    juce::MessageManager::getInstance()->runDispatchLoopUntil (1500);
    // Covers 1.5 s to about 3.5 s after the overwrite, both sides of the point where the
    // read-ahead runs out.
    capture->start();
    waitForCapture (captureCapacity);
    capture->stop();
    if (HasFatalFailure())
        return;

    float peak = 0.0f;
    for (int c = 0; c < 2; ++c)
        for (int f = 0; f < capture->framesCaptured(); ++f)
            peak = std::max (peak, std::abs (captured (c, f)));
    // Lies between the two noise levels, 0.001 and 0.9, with a wide margin to either.
    EXPECT_LT (peak, 0.05f) << "the new bytes were played";
    EXPECT_FALSE (player.isPlaying());
    EXPECT_EQ (told, 1);
    ASSERT_EQ (warnings.titles.size(), 1);
    EXPECT_EQ (warnings.titles[0], "Playback stopped");
    EXPECT_EQ (warnings.messages[0], "The recording was changed on disk while it was playing.");
    // The player belongs to the fixture and outlives told, which the callback holds by reference.
    player.onRecordingChanged = nullptr;
}
