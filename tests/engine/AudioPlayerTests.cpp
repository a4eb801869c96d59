/*
 * Drives an AudioPlayer through EngineAudioSource by calling the audio callback by hand, so
 * playback, looping, failed opens and ramps can be checked sample by sample. Tests write
 * recordings into a test folder, open them in the player and read the six-channel blocks that
 * callback() returns. Position-coded recordings carry their frame number in channel 0, so a
 * skipped, repeated or resampled frame shows at once. The registered decoder and the rotation and
 * stereo ramps are global, so the fixture clears the former and the ramp tests settle or reset the
 * latter before relying on them.
 */
#include "engine/AmbiFormat.h"
#include "engine/EngineFlags.h"
#include "engine/HVFile.h"
#include "engine/kernels/CustomStereo.h"
#include "engine/kernels/RateRow.h"
#include "engine/kernels/Rotation.h"
#include "engine/player/AudioPlayer.h"
#include "engine/player/ChainDecoder.h"
#include "engine/player/EngineAudioSource.h"
#include "support/ChangeCounter.h"
#include "support/PlayerOfflineRender.h"
#include "support/PlayerTestRecordings.h"

#include <gtest/gtest.h>
#include <chrono>
#include <cstring>
#include <future>
#include <thread>

namespace
{
// Default history text for write(). Recordings written with it open as format 0, whereas 7 is
// reported when nothing is open.
const juce::String fuma = "Rec Mode=FuMa;";

// Demands exact zeros, with no threshold: a default Range is 0 to 0, so one tiny non-zero sample
// makes the block count as sound.
bool isSilent (const juce::AudioBuffer<float>& block)
{
    for (int c = 0; c < block.getNumChannels(); ++c)
        if (block.findMinMax (c, 0, block.getNumSamples()) != juce::Range<float>())
            return false;
    return true;
}

/** The player driven by hand the way the device thread drives it, without a device. */
class AudioPlayerTest : public ::testing::Test
{
protected:
    // The delegate is shared by the whole process. Clearing it before and after each test keeps a
    // decoder that lives inside one test from being called in another.
    void SetUp() override { HVFile::registeredDelegate.store (nullptr); }
    void TearDown() override { HVFile::registeredDelegate.store (nullptr); }

    void prepare (double deviceRate, int block = 512)
    {
        // Kept so that callback() asks for the same number of frames the source was prepared for.
        blockSize = block;
        source.prepareToPlay (block, deviceRate);
    }

    juce::File write (const juce::String& name, const juce::AudioBuffer<float>& samples,
                      double rate, const juce::String& history = fuma)
    {
        const auto file = folder.file (name);
        // EXPECT rather than ASSERT, because ASSERT can only be used in functions returning void.
        // A failed write is reported by name and the test goes on.
        EXPECT_TRUE (writeTestRecording (file, samples, rate, history)) << name;
        return file;
    }

    juce::File writeCoded (const juce::String& name, double rate, double seconds)
    {
        // Four channels; 6 seconds at 48000 give 288000 frames.
        return write (name, positionCodedSamples (4, (int) (rate * seconds)), rate);
    }

    /** One device callback; starts from garbage so that untouched samples show. */
    juce::AudioBuffer<float> callback()
    {
        juce::AudioBuffer<float> block (6, blockSize);
        for (int c = 0; c < 6; ++c)
            juce::FloatVectorOperations::fill (block.getWritePointer (c), 9.0f, blockSize);
        source.getNextAudioBlock (juce::AudioSourceChannelInfo (&block, 0, blockSize));
        return block;
    }

    TestFolder folder;
    AudioPlayer player;
    // Refers to player, so it must stay declared after it: player is then built first and
    // destroyed last.
    EngineAudioSource source { player };
    int blockSize = 512;
};

TEST_F (AudioPlayerTest, BeforeTheFirstOpenEverythingIsEmptyAndSilent)
{
    prepare (48000.0);
    // Has no effect without a recording, as isPlaying() confirms below.
    player.play();

    EXPECT_TRUE (isSilent (callback()));
    EXPECT_EQ (player.getFile(), nullptr);
    EXPECT_FALSE (player.isPlaying());
    EXPECT_EQ (player.getLength(), 0.0);
    EXPECT_EQ (player.getTotalLength(), 0);
    EXPECT_EQ (player.getPosition(), 0.0);
    EXPECT_EQ (player.getStartTime(), 0.0);
    EXPECT_EQ (player.getEndTime(), 0.0);
    EXPECT_EQ (player.getGain(), 1.0f);
    EXPECT_FALSE (player.getCorrectionFilter());

    const auto info = player.getMediaInfo();
    EXPECT_EQ (info.format, 7);
    EXPECT_EQ (info.micPosition, 4);
    EXPECT_EQ (info.sampleRate, 0.0);
    EXPECT_EQ (info.numChannels, 0u);
    EXPECT_TRUE (info.path.isEmpty());
}

TEST_F (AudioPlayerTest, CanOpenGoesByTheExtensionOfTheRegisteredFormats)
{
    // None of these files is created, so the answer has to come from the name alone, and upper
    // case must not matter.
    const struct { const char* name; bool expected; } cases[] = {
        { "take.wav", true }, { "take.WAV", true }, { "take.bwf", true }, { "take.aiff", true },
        { "take.aif", true }, { "take.flac", false }, { "take.mp3", false }, { "take.txt", false },
        { "take", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (player.canOpen (folder.file (c.name)), c.expected) << c.name;
}

TEST_F (AudioPlayerTest, OpeningSetsTheMarksAroundTheWholeRecording)
{
    const struct { double fileRate; double deviceRate; } cases[] = {
        { 48000.0, 48000.0 }, { 48000.0, 44100.0 }, { 96000.0, 48000.0 }, { 44100.0, 44100.0 },
        { 48000.0, 0.0 }, // not prepared: the transport's own 44100
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.fileRate) + " on " + juce::String (c.deviceRate));
        // A separate player for each case, so that the case with rate 0 has never been prepared
        // and no earlier rate carries over.
        AudioPlayer fresh;
        if (c.deviceRate > 0)
            fresh.prepareToPlay (512, c.deviceRate);

        ASSERT_TRUE (fresh.openFile (write ("ten.wav", noiseSamples (4, (int) c.fileRate * 10, 0.1f),
                                            c.fileRate)));
        const double outputRate = c.deviceRate > 0 ? c.deviceRate : 44100.0;
        EXPECT_EQ (fresh.getStartTime(), 0.0);
        EXPECT_DOUBLE_EQ (fresh.getEndTime(), 10.0);
        EXPECT_DOUBLE_EQ (fresh.getLength(), 10.0);
        // The total length counts output frames, not file frames: 10 seconds of a 48000 Hz file on
        // a 44100 Hz device are 441000, not 480000.
        EXPECT_EQ (fresh.getTotalLength(), (juce::int64) (outputRate * 10));
        EXPECT_EQ (fresh.getPosition(), 0.0);
        EXPECT_FALSE (fresh.isPlaying());
        EXPECT_EQ (fresh.getMediaInfo().sampleRate, c.fileRate);
        EXPECT_EQ (fresh.getMediaInfo().format, 0);
    }
}

TEST_F (AudioPlayerTest, PlaybackLoopsBetweenTheMarks)
{
    prepare (48000.0);
    ASSERT_TRUE (player.openFile (writeCoded ("coded.wav", 48000.0, 6.0)));
    player.setEndTime (5.0);
    // The position is still 0 and would lie before the new start mark, so it moves to 2.0 with it.
    player.setStartTime (2.0);
    EXPECT_DOUBLE_EQ (player.getPosition(), 2.0);

    // Frame 239040, which is 960 frames before the end mark. The first block ends at 239551, the
    // second crosses the mark and ends at 240063, and the third would start past it.
    player.setPosition (4.98);
    player.play();

    const juce::int64 endFrame = 5 * 48000;
    juce::int64 expectedFirst = (juce::int64) (4.98 * 48000);
    juce::int64 lastPlayed = -1;
    int silentBlocks = 0;

    // Two blocks up to the end mark, one silent block that rewinds, then five from the start mark.
    for (int i = 0; i < 8; ++i)
    {
        const auto block = callback();
        if (isSilent (block))
        {
            ++silentBlocks;
            EXPECT_EQ (silentBlocks, 1) << "only one callback is silent at the end mark";
            EXPECT_GE (lastPlayed, endFrame - 8) << "the block that crosses the end mark plays";
            // The silent callback has already moved the position back, so the next block starts at
            // the mark, frame 96000.
            EXPECT_DOUBLE_EQ (player.getPosition(), 2.0);
            expectedFirst = 2 * 48000;
            continue;
        }

        // contiguous frames: nothing skipped, nothing resampled
        for (int f = 0; f < blockSize; ++f)
            ASSERT_EQ (framePositionOf (block.getSample (0, f)), expectedFirst + f) << i << " " << f;
        // Channel 1 holds a constant in a coded recording, which shows that channels are neither
        // mixed nor swapped.
        EXPECT_EQ (block.getSample (1, 0), 0.125f);
        if (silentBlocks == 0)
        {
            EXPECT_LT (expectedFirst, endFrame) << "a block starting past the end mark played";
        }
        lastPlayed = expectedFirst + blockSize - 1;
        expectedFirst += blockSize;
    }

    EXPECT_EQ (silentBlocks, 1);
    // Needs at least one whole block after the rewind, not merely a position placed on the mark.
    EXPECT_GT (lastPlayed, 2 * 48000) << "playback went on from the start mark";
}

TEST_F (AudioPlayerTest, MarkRules)
{
    // Each row gives the marks and position to begin with, one setter call with its value, and the
    // state expected afterwards. A mark is refused only when it would strictly cross the other
    // one; landing exactly on it is accepted. An accepted mark drags the position along only if
    // the position would fall outside.
    const struct
    {
        const char* name;
        double start, end, position;
        bool setsStart;
        double value;
        double expectedStart, expectedEnd, expectedPosition;
    } cases[] = {
        { "start after the end mark is ignored", 0, 5, 0, true, 6, 0, 5, 0 },
        { "end before the start mark is ignored", 2, 5, 2, false, 1, 2, 5, 2 },
        { "start ahead of the position moves it", 0, 5, 1, true, 3, 3, 5, 3 },
        { "start behind the position keeps it", 0, 5, 1, true, 0.5, 0.5, 5, 1 },
        { "end behind the position moves it", 0, 5, 4.5, false, 4, 0, 4, 4 },
        { "end at the start mark is taken", 2, 5, 3, false, 2, 2, 2, 2 },
    };

    prepare (48000.0);
    const auto file = writeCoded ("marks.wav", 48000.0, 6.0);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Reopening restores the marks to 0 and 6, so no row depends on the one before.
        ASSERT_TRUE (player.openFile (file));
        player.setEndTime (c.end);
        player.setStartTime (c.start);
        player.setPosition (c.position);

        if (c.setsStart)
            player.setStartTime (c.value);
        else
            player.setEndTime (c.value);

        EXPECT_EQ (player.getStartTime(), c.expectedStart);
        EXPECT_EQ (player.getEndTime(), c.expectedEnd);
        EXPECT_DOUBLE_EQ (player.getPosition(), c.expectedPosition);

        // a paused position at or past the end mark goes to the start mark at the next callback
        const bool atEnd = c.expectedPosition >= c.expectedEnd;
        EXPECT_TRUE (isSilent (callback()));
        // With the end moved to 4 the position is 4 as well, so the callback rewinds it to 0. In
        // the first row 0 is below the end mark 5 and stays.
        EXPECT_DOUBLE_EQ (player.getPosition(), atEnd ? c.expectedStart : c.expectedPosition);
    }
}

TEST_F (AudioPlayerTest, EqualMarksOnAWholeFrameAreSilent)
{
    prepare (48000.0);
    const auto file = writeCoded ("equal.wav", 48000.0, 6.0);

    // Both marks fall on whole frames, 0 and 144000.
    for (const double mark : { 0.0, 3.0 })
    {
        SCOPED_TRACE (mark);
        ASSERT_TRUE (player.openFile (file));
        player.setStartTime (mark);
        player.setEndTime (mark);
        player.play();

        for (int i = 0; i < 10; ++i)
        {
            EXPECT_TRUE (isSilent (callback())) << i;
            // The position is never below the end mark here, so each callback goes back to the
            // start mark, which is the same place.
            EXPECT_DOUBLE_EQ (player.getPosition(), mark);
        }
    }
}

TEST_F (AudioPlayerTest, AFailedOpenClosesTheOpenRecording)
{
    prepare (48000.0);
    const auto good = writeCoded ("good.wav", 48000.0, 1.0);

    // The extension is an accepted one, so it is the content that has to make the open fail.
    const auto notWav = folder.file ("notes.wav");
    notWav.replaceWithText ("these are not samples");

    const auto headerOnly = folder.file ("cut.wav");
    {
        juce::MemoryBlock bytes;
        good.loadFileAsData (bytes);
        // 30 bytes are fewer than the 44 of the smallest usual WAV header.
        headerOnly.replaceWithData (bytes.getData(), 30);
    }

    // The last three rows are complete recordings whose sample rate alone makes them unacceptable;
    // 44100, 48000 and 96000 open in other tests.
    const struct { const char* name; juce::File file; } cases[] = {
        { "empty path", juce::File() },
        { "missing file", folder.file ("missing.wav") },
        { "folder", folder.folder },
        { "not a WAV file", notWav },
        { "WAV cut inside its header", headerOnly },
        { "32000 Hz", write ("r32000.wav", noiseSamples (4, 3200, 0.1f), 32000.0) },
        { "88200 Hz", write ("r88200.wav", noiseSamples (4, 8820, 0.1f), 88200.0) },
        { "22050 Hz", write ("r22050.wav", noiseSamples (4, 2205, 0.1f), 22050.0) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Opened again for every case, so that the failed open always has a recording to close.
        ASSERT_TRUE (player.openFile (good));
        ASSERT_NE (player.getFile(), nullptr);

        EXPECT_FALSE (player.openFile (c.file));
        EXPECT_EQ (player.getFile(), nullptr);
        EXPECT_EQ (player.getLength(), 0.0);
        EXPECT_EQ (player.getMediaInfo().format, 7);

        player.play();
        EXPECT_FALSE (player.isPlaying());
        EXPECT_TRUE (isSilent (callback()));
    }
}

TEST_F (AudioPlayerTest, TheCorrectionChoiceIsHandedToTheNextOpen)
{
    prepare (48000.0);
    const auto samples = noiseSamples (4, 4800, 0.25f);
    const auto file = write ("noise.wav", samples, 48000.0);

    // Set while nothing is open: the player has to remember the choice and pass it to the file it
    // opens next.
    player.setCorrectionFilter (true);
    EXPECT_TRUE (player.getCorrectionFilter());
    ASSERT_TRUE (player.openFile (file));
    EXPECT_TRUE (player.getFile()->useCorrectionFilter.load());

    ChainDecoder decoder;
    decoder.outputMode = codeOf (OutputMode::Stereo);
    HVFile::registeredDelegate.store (&decoder);
    player.play();
    const auto first = callback();
    const auto second = callback();
    // Playback is done, and the decoder is a local that must not be called after this test ends.
    HVFile::registeredDelegate.store (nullptr);

    const auto render = [&] (bool correction)
    {
        // The kernels keep their state in globals that the live callbacks and the previous render
        // have advanced. Without reloading it the offline render would not start where a fresh
        // open does.
        loadKernelStateAsOpened (rateRowFor (48000.0));
        return renderChainOffline (samples, 0, 4, correction, codeOf (OutputMode::Stereo));
    };
    const auto corrected = render (true);
    const auto uncorrected = render (false);

    // The largest absolute difference over both channels and 1024 frames, once against each
    // render.
    float errorCorrected = 0, errorUncorrected = 0;
    for (int c = 0; c < 2; ++c)
        for (int f = 0; f < 2 * blockSize; ++f)
        {
            const float played = f < blockSize ? first.getSample (c, f)
                                               : second.getSample (c, f - blockSize);
            errorCorrected = std::max (errorCorrected, std::abs (played - corrected.getSample (c, f)));
            errorUncorrected = std::max (errorUncorrected,
                                         std::abs (played - uncorrected.getSample (c, f)));
        }
    EXPECT_LT (errorCorrected, 1e-6f);
    // Shows that the two renders really differ here, so the close match with the corrected one
    // proves that the filter was on.
    EXPECT_GT (errorUncorrected, 1e-3f);

    player.setCorrectionFilter (false);
    // The setter reaches the recording already open as well as later ones.
    EXPECT_FALSE (player.getFile()->useCorrectionFilter.load());
    ASSERT_TRUE (player.openFile (file));
    EXPECT_FALSE (player.getFile()->useCorrectionFilter.load());
}

TEST_F (AudioPlayerTest, PositionNeverExceedsTheLength)
{
    prepare (48000.0);
    ASSERT_TRUE (player.openFile (writeCoded ("short.wav", 48000.0, 1.0)));
    // Beyond the 1 second recording, so the end mark cannot trigger a rewind and the end of the
    // file is reached instead.
    player.setEndTime (2.0);
    // Frame 46560 leaves 1440 frames, so the third block of 512 runs over the end; the limit of 20
    // callbacks only guards against a player that never stops.
    player.setPosition (0.97);
    player.play();

    for (int i = 0; i < 20 && player.isPlaying(); ++i)
    {
        callback();
        EXPECT_LE (player.getPosition(), player.getLength()) << i;
    }
    EXPECT_FALSE (player.isPlaying()) << "the transport stops at the end of the recording";
    EXPECT_DOUBLE_EQ (player.getPosition(), player.getLength());

    player.setPosition (5.0);
    // A position past the end is cut to the length.
    EXPECT_DOUBLE_EQ (player.getPosition(), 1.0);
}

TEST_F (AudioPlayerTest, GainAppliesAndPersistsAcrossOpens)
{
    prepare (48000.0);
    player.setGain (0.5f);
    ASSERT_TRUE (player.openFile (writeCoded ("gain.wav", 48000.0, 1.0)));
    EXPECT_EQ (player.getGain(), 0.5f);

    player.play();
    callback(); // the transport ramps from its previous gain over the first block
    const auto block = callback();
    // Powers of two and their small multiples are exact in float, so 0.0625 can be compared
    // without a tolerance.
    EXPECT_EQ (block.getSample (1, 7), 0.5f * 0.125f);
    EXPECT_EQ (block.getSample (3, 100), 0.5f * 0.375f);
}

TEST_F (AudioPlayerTest, TheCallbackIsSilentAndStillWhileTheEngineIsTaken)
{
    prepare (48000.0);
    ASSERT_TRUE (player.openFile (writeCoded ("taken.wav", 48000.0, 1.0)));
    player.play();
    EXPECT_EQ (framePositionOf (callback().getSample (0, 0)), 0);

    {
        // While this object is in scope the engine is taken; the end of the block gives it back.
        ScopedEngineTakeover exportRunning;
        EXPECT_TRUE (isSilent (callback()));
        EXPECT_TRUE (isSilent (callback()));
    }

    // The first callback used frames 0 to 511 and the two silent ones used none, so playback
    // resumes at 512.
    EXPECT_EQ (framePositionOf (callback().getSample (0, 0)), blockSize) << "playback moved while silent";
}

/** Passes the four input channels through and can hold the audio thread inside a block. */
class HoldingDecoder : public HVFileDelegate
{
public:
    int decodeFrames (HVFile*, const float* in, float* out, bool, int numFrames) override
    {
        // Set before waiting, so the test can tell that the audio thread is inside the decoder.
        entered.store (true);
        while (hold.load())
            std::this_thread::sleep_for (std::chrono::milliseconds (1));

        // Both buffers are interleaved, with four samples per input frame and six per output
        // frame; the two extra outputs are zeroed.
        for (int f = 0; f < numFrames; ++f)
            for (int c = 0; c < 6; ++c)
                out[6 * f + c] = c < 4 ? in[4 * f + c] : 0.0f;
        return 6;
    }

    // Atomic because the test thread writes it while the audio thread polls it.
    std::atomic<bool> hold { false };
    std::atomic<bool> entered { false };
};

TEST_F (AudioPlayerTest, OpeningWhilePlayingWaitsForTheCallbackInProgress)
{
    prepare (48000.0);
    // The two recordings differ in the constant of channel 1, 0.125 against 0.0625, which tells
    // which one a block came from.
    const auto oldFile = write ("old.wav", positionCodedSamples (4, 48000, 0.125f), 48000.0);
    const auto newFile = write ("new.wav", positionCodedSamples (4, 48000, 0.0625f), 48000.0);

    HoldingDecoder decoder;
    HVFile::registeredDelegate.store (&decoder);
    ASSERT_TRUE (player.openFile (oldFile));
    player.setPosition (0.5);
    player.play();

    // Set before the thread starts, so its first decode is sure to stop and wait.
    decoder.hold = true;
    juce::AudioBuffer<float> inProgress (6, blockSize);
    std::thread audio ([&] {
        source.getNextAudioBlock (juce::AudioSourceChannelInfo (&inProgress, 0, blockSize));
    });
    // Without this wait the open could run before the callback has entered the recording, and
    // nothing would be tested.
    while (! decoder.entered.load())
        std::this_thread::sleep_for (std::chrono::milliseconds (1));

    auto opened = std::async (std::launch::async, [&] { return player.openFile (newFile); });
    // A timeout is the wanted result: after 50 ms the open must still be waiting.
    EXPECT_EQ (opened.wait_for (std::chrono::milliseconds (50)), std::future_status::timeout)
        << "the open went ahead while a callback was inside the recording";

    // Has to come before join(), which would otherwise wait forever for the held decoder.
    decoder.hold = false;
    audio.join();
    EXPECT_TRUE (opened.get());

    // 0.5 seconds at 48000 Hz is frame 24000.
    EXPECT_EQ (framePositionOf (inProgress.getSample (0, 0)), 24000);
    EXPECT_EQ (inProgress.getSample (1, blockSize - 1), 0.125f) << "finished with the old recording";

    // An open leaves the player paused at the beginning, even if it was playing before.
    EXPECT_FALSE (player.isPlaying());
    EXPECT_EQ (player.getPosition(), 0.0);
    EXPECT_EQ (player.getFile()->info.path, newFile.getFullPathName());
    EXPECT_TRUE (isSilent (callback()));

    player.play();
    const auto block = callback();
    EXPECT_EQ (framePositionOf (block.getSample (0, 10)), 10);
    EXPECT_EQ (block.getSample (1, 10), 0.0625f);
}

TEST_F (AudioPlayerTest, ChangeMessagesAreForwardedSynchronously)
{
    ChangeCounter counter;

    auto* messages = juce::MessageManager::getInstance();
    player.addChangeListener (&counter);

    // Called directly in place of the transport's notification; no message loop has run when the
    // count is checked.
    player.changeListenerCallback (nullptr);
    EXPECT_EQ (counter.messages, 1) << "sent without waiting for the message loop";

    prepare (48000.0);
    ASSERT_TRUE (player.openFile (writeCoded ("messages.wav", 48000.0, 1.0)));
    player.play();
    // The transport posts its own change message asynchronously, so it arrives only while the
    // message loop runs.
    messages->runDispatchLoopUntil (100);
    EXPECT_EQ (counter.messages, 2) << "the transport's start reaches the player's listeners";

    // The counter is destroyed at the end of the test, before the player that belongs to the
    // fixture, so it must be unregistered first.
    player.removeChangeListener (&counter);
}

TEST_F (AudioPlayerTest, AFailedOpenWhilePlayingStopsAndTellsTheListeners)
{
    ChangeCounter counter;
    auto* messages = juce::MessageManager::getInstance();
    player.addChangeListener (&counter);

    prepare (48000.0);
    const auto good = writeCoded ("playing.wav", 48000.0, 1.0);
    ASSERT_TRUE (player.openFile (good));
    player.play();
    EXPECT_FALSE (isSilent (callback()));
    // Delivers the pending message from play(), so that the count taken next does not include it
    // later by accident.
    messages->runDispatchLoopUntil (20);
    const int started = counter.messages;

    EXPECT_FALSE (player.openFile (folder.file ("missing.wav")));
    EXPECT_FALSE (player.isPlaying());
    messages->runDispatchLoopUntil (50);
    // Exactly one more: the stop must be announced, but not twice.
    EXPECT_EQ (counter.messages, started + 1) << "the listeners did not hear that playback stopped";

    ASSERT_TRUE (player.openFile (good));
    EXPECT_TRUE (isSilent (callback()));
    EXPECT_EQ (player.getPosition(), 0.0) << "the next recording moved while paused";

    player.removeChangeListener (&counter);
}

// The ramp length follows the recording's rate, not the device's, which is why the two differ in
// every case. It comes to 16 ms: 0.016 * 48000 = 768, 0.016 * 96000 = 1536, and 0.016 * 44100 =
// 705.6, cut to 705.
struct RampCase
{
    double fileRate;
    double deviceRate;
    uint32_t rampLength;
};

TEST_F (AudioPlayerTest, SettersRampAtTheRecordingsRateAndDoNothingWithoutOne)
{
    float frame[4] = { 0, 1, 0, 0 };
    float out6[6] = {};
    float settle[64 * 4] = {};
    float settled[64 * 6] = {};
    // 40 blocks of 64 are 2560 frames, more than the longest ramp used here, 1536.
    for (int i = 0; i < 40; ++i)
        renderCustomStereo (settle, settled, 64); // ends any ramp an earlier test left running

    resetRotation();
    player.setRotation (0, 0, 90);
    player.setCustomStereo (330, 0, 30, 0);
    // One frame through each kernel gives a target the chance to start its ramp, so a counter
    // still at zero shows that none was set.
    rotateBFormat (frame, frame, 1);
    renderCustomStereo (frame, out6, 1);
    EXPECT_EQ (rotationRamp.counter, 0u) << "no target without a recording";
    EXPECT_EQ (customStereoRamps.left.counter, 0u);

    const RampCase cases[] = { { 48000.0, 44100.0, 768 }, { 96000.0, 48000.0, 1536 },
                               { 44100.0, 48000.0, 705 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.fileRate);
        prepare (c.deviceRate);
        ASSERT_TRUE (player.openFile (write ("ramp.wav", noiseSamples (4, 1000, 0.1f), c.fileRate)));

        player.setRotation (0, 0, 90);
        rotateBFormat (frame, frame, 1);
        // The ramp has begun and one frame has used one step, so a length of 768 leaves 767.
        EXPECT_EQ (rotationRamp.counter, c.rampLength - 1);

        // The values are the same in every case, yet each call is expected to start a full ramp at
        // the new length.
        player.setCustomStereo (330, 0, 30, 0);
        renderCustomStereo (frame, out6, 1);
        EXPECT_EQ (customStereoRamps.left.counter, c.rampLength - 1);
        EXPECT_EQ (customStereoRamps.right.counter, c.rampLength - 1);
    }
}

TEST_F (AudioPlayerTest, OpeningResetsTheRotationAndKeepsTheMicrophones)
{
    prepare (48000.0);
    const auto file = write ("reset.wav", noiseSamples (4, 1000, 0.1f), 48000.0);
    ASSERT_TRUE (player.openFile (file));

    float frames[64 * 4] = {};
    float out[64 * 6] = {};
    player.setRotation (10, 20, 30);
    player.setCustomStereo (300, 10, 60, -10);
    // 20 blocks of 64 are 1280 frames, past the 768 of a ramp at 48000, so both ramps have
    // finished before the second open.
    for (int i = 0; i < 20; ++i)
    {
        rotateBFormat (frames, frames, 64);
        renderCustomStereo (frames, out, 64);
    }
    // A copy of the global state, to compare with after the second open.
    const CustomStereoRamps microphones = customStereoRamps;

    ASSERT_TRUE (player.openFile (file));

    float straight[9];
    rotationMatrixFor (0, 0, 0, straight);
    // Current and target must both be exactly the matrix for zero angles, so the reset is
    // immediate and does not ramp.
    EXPECT_EQ (std::memcmp (rotationRamp.current, straight, sizeof (straight)), 0);
    EXPECT_EQ (std::memcmp (rotationRamp.target, straight, sizeof (straight)), 0);
    EXPECT_EQ (rotationRamp.counter, 0u);
    // Compares the whole struct byte for byte, counters included, so the open must leave the
    // microphone state untouched.
    EXPECT_EQ (std::memcmp (&customStereoRamps, &microphones, sizeof (microphones)), 0);
}
} // namespace
