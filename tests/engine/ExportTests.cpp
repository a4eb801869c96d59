/*
 * Runs whole exports through a real AudioPlayer and checks the messages, files and engine flag
 * they leave behind. A scripted dialog object takes the place of the user interface: it answers
 * the save chooser, runs the exporter on a worker thread, joins it and records what was shown.
 * Since that join happens inside exportFile, the export has ended when the call returns, and the
 * tests can look at results straight away. Tests steer an export by setting the answer and a
 * prepare hook beforehand; the hook usually swaps the function that opens the output stream, which
 * gives a point in the middle of the export to observe or disturb. Recordings carry their frame
 * index as sample values, so output can be matched to its source position.
 */
#include "engine/AmbiFormat.h"
#include "engine/EngineFlags.h"
#include "engine/HVFile.h"
#include "engine/SettingsKeys.h"
#include "engine/export/ExportDialogs.h"
#include "engine/export/FileExporter.h"
#include "engine/player/AudioPlayer.h"
#include "engine/player/EngineAudioSource.h"
#include "support/ExportTestFiles.h"
#include "support/ExportTestRecordings.h"

#include <gtest/gtest.h>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <sys/resource.h>
#include <unistd.h>
#include <mutex>
#include <thread>

namespace
{
// Title and text compare together, and PrintTo lets GoogleTest print both when an expectation
// fails instead of raw bytes.
struct Message
{
    juce::String title, text;
    bool operator== (const Message& other) const { return title == other.title && text == other.text; }
    friend void PrintTo (const Message& m, std::ostream* out) { *out << m.title << ": " << m.text; }
};

const Message fileInUse { "Unable to export", "File in use. Please save the file with a different name." };
const Message zeroLength { "Error", "Unable to export zero-length file." };

// Builds the box for a failed write. An empty reason gives the bare sentence; otherwise the reason
// follows on a second line, as with the strerror text in the disk-full case.
Message writeFailed (const juce::String& reason)
{
    return { "Unable to export", reason.isEmpty() ? juce::String ("The file could not be written.")
                                                  : "The file could not be written.\n" + reason };
}

/** Answers the save dialog with a chosen file and runs the exporter on a thread of its own, as
    the progress window does; records everything shown. */
class FakeExportDialogs final : public ExportDialogs, private ExportProgress
{
public:
    void showBlockingWarning (const juce::String& title, const juce::String& text) override
    {
        blocking.push_back ({ title, text });
    }

    std::optional<juce::File> chooseFileToSave (const juce::String& title, const juce::File& proposed,
                                                const juce::String& patterns) override
    {
        ++chooserCalls;
        chooserTitle = title;
        proposedFile = proposed;
        chooserPatterns = patterns;
        // An empty answer stands for a cancelled dialog, which is also the state a test starts in.
        return answer;
    }

    // Blocks until the worker has finished. The hook runs before the thread starts, and the result
    // and range are read after the join, so neither needs a lock.
    void runExporter (AudioPlayer::FileExporter& exporter, const juce::String& title,
                      const juce::String& status) override
    {
        ++runs;
        windowTitle = title;
        // The status the window opens with becomes the first entry; later ones come from the
        // exporter through setStatusMessage, so the list shows both in order.
        statuses.push_back (status);
        if (prepare)
            prepare (exporter);

        exporter.progress = this;
        std::thread worker ([&exporter] { exporter.run(); });
        worker.join();
        // The exporter is the caller's object, so the pointer to this class is withdrawn once the
        // run is over.
        exporter.progress = nullptr;
        lastResult = exporter.result;
        lastRange = { exporter.startSample, exporter.endSample };
    }

    void showAsyncWarning (const juce::String& title, const juce::String& text) override
    {
        // Warnings can arrive from the worker thread, because run() itself reports refusals. Tests
        // read the list only after the join and so take no lock.
        const std::lock_guard<std::mutex> lock (mutex);
        async.push_back ({ title, text });
    }

    std::optional<juce::File> answer;
    // Called on the test's thread before each run, and skipped when empty. It stays set until
    // replaced, so a loop over cases has to assign it again whenever it captures locals of one
    // pass.
    std::function<void (AudioPlayer::FileExporter&)> prepare;

    std::vector<Message> blocking, async;
    int chooserCalls = 0, runs = 0;
    juce::String chooserTitle, chooserPatterns, windowTitle;
    juce::File proposedFile;
    std::vector<double> progress;
    std::vector<juce::String> statuses;
    // Starts as a failure, so a test that expects written, writeFailed or sourceChanged can't pass
    // when no exporter ran.
    ExportResult lastResult = ExportResult::fileInUse;
    // First frame and the frame after the last: 48000 to 72000 means 24000 frames.
    std::pair<juce::int64, juce::int64> lastRange;

private:
    void setProgress (double value) override { progress.push_back (value); }
    void setStatusMessage (const juce::String& text) override { statuses.push_back (text); }

    std::mutex mutex;
};

/** Two channels whose first holds frame index / 2^20, so a written frame tells where it came
    from (exact in 32-bit float). */
juce::AudioBuffer<float> positionCoded (int numFrames)
{
    juce::AudioBuffer<float> samples (2, numFrames);
    for (int f = 0; f < numFrames; ++f)
    {
        // Dividing by a power of two changes only the exponent, so each index below 2^24 survives
        // exactly. Eight seconds at 48 kHz end at 383999 / 1048576, about 0.37, well inside full
        // scale.
        samples.setSample (0, f, (float) f / 1048576.0f);
        // The constant gives a level that doesn't depend on position, which the silence test needs
        // because channel 0 starts at zero.
        samples.setSample (1, f, 0.25f);
    }
    return samples;
}

class ExportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        useTestSettings (folder.folder, "HalvoraExportTests", library);
        library.createDirectory();
        setExportDialogs (&dialogs);
        player.prepareToPlay (512, 44100.0);
    }

    void TearDown() override
    {
        // The dialogs belong to the fixture and die with it, so the shared pointer is cleared
        // while they still exist.
        setExportDialogs (nullptr);
        player.releaseResources();
        closeTestSettings();
    }

    // Writes a 48 kHz recording, so 1.0 second gives 48000 frames, and opens it in the player. It
    // returns void because the ASSERT macros need that.
    void openStereo (double seconds)
    {
        ExportTestRecording stereo;
        stereo.codingHistory = recorderHistory ("Stereo");
        const auto file = folder.file ("take1.wav");
        ASSERT_TRUE (writeExportTestRecording (file, positionCoded ((int) (48000 * seconds)), stereo));
        ASSERT_TRUE (player.openFile (file));
    }

    // the player's change messages want a message thread: this test's thread is it
    struct MessageThread
    {
        MessageThread() { juce::MessageManager::getInstance(); }
        ~MessageThread() { juce::MessageManager::deleteInstance(); }
    } messageThread;

    TestFolder folder;
    // Initialised from folder, which therefore has to be declared before it.
    juce::File library = folder.file ("library");
    FakeExportDialogs dialogs;
    AudioPlayer player;
};
} // namespace

TEST_F (ExportTest, NothingHappensWithoutARecording)
{
    player.exportFile (4, false);
    EXPECT_EQ (dialogs.chooserCalls, 0);
    EXPECT_TRUE (dialogs.blocking.empty());
}

TEST_F (ExportTest, EqualMarksShowTheZeroLengthBoxBeforeAnyDialog)
{
    openStereo (1.0);
    // The start mark is still where opening the file left it, so an end of zero puts both marks on
    // the same spot.
    player.setEndTime (0.0);
    ASSERT_EQ (player.getStartTime(), player.getEndTime());

    player.exportFile (4, false);
    ASSERT_EQ (dialogs.blocking.size(), 1u);
    EXPECT_EQ (dialogs.blocking[0], zeroLength);
    EXPECT_EQ (dialogs.chooserCalls, 0);
    EXPECT_EQ (dialogs.runs, 0);
}

TEST_F (ExportTest, ProposesTheRecordingsNameInTheLibraryFolder)
{
    openStereo (1.0);
    struct Case
    {
        // Formats 4 and 7 share the Stereo suffix, so the name alone doesn't tell them apart.
        int outputFormat;
        const char* name;
    };
    const Case cases[] = {
        { 3, "take1_Binaural.wav" }, { 4, "take1_Stereo.wav" }, { 5, "take1_51ch.wav" },
        { 6, "take1_CustomLR.wav" }, { 7, "take1_Stereo.wav" },
    };
    for (const auto& c : cases)
    {
        player.exportFile (c.outputFormat, false);  // cancelled: dialogs.answer is empty
        EXPECT_EQ (dialogs.proposedFile, library.getChildFile (c.name)) << c.outputFormat;
    }
    EXPECT_EQ (dialogs.chooserTitle, "Save");
    EXPECT_EQ (dialogs.chooserPatterns, "*.wav;");
    EXPECT_EQ (dialogs.runs, 0) << "a cancelled dialog exports nothing";
    EXPECT_EQ (library.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
}

TEST_F (ExportTest, RangeIsCountedInTheRecordingsFramesOnAnotherDeviceRate)
{
    openStereo (3.0);  // 48 kHz on the 44.1 kHz device
    // At the recording's rate the marks fall on 1.0 * 48000 = 48000 and 1.5 * 48000 = 72000.
    // Counting at the device's rate would give 44100 and 66150 and export the wrong passage.
    player.setEndTime (1.5);
    player.setStartTime (1.0);
    const auto output = folder.file ("range.wav");
    dialogs.answer = output;

    player.exportFile (4, false);

    ASSERT_EQ (dialogs.runs, 1);
    EXPECT_EQ (dialogs.windowTitle, "busy...");
    EXPECT_EQ (dialogs.statuses, std::vector<juce::String> ({ "Exporter", "Exporting range.wav" }));
    // One negative value is reported, which JUCE's progress bars draw as busy without a
    // percentage.
    EXPECT_EQ (dialogs.progress, std::vector<double> ({ -1.0 }));
    EXPECT_EQ (dialogs.lastRange, (std::pair<juce::int64, juce::int64> (48000, 72000)));
    EXPECT_EQ (dialogs.lastResult, ExportResult::written);
    EXPECT_TRUE (dialogs.async.empty());

    const auto written = readWrittenWav (output);
    EXPECT_EQ (written.sampleRate, 48000.0);
    ASSERT_EQ (written.samples.getNumSamples(), 24000);
    EXPECT_EQ (written.samples.getSample (0, 0), 48000.0f / 1048576.0f);
    // The end is exclusive, so the last of the 24000 frames is source frame 71999.
    EXPECT_EQ (written.samples.getSample (0, 23999), 71999.0f / 1048576.0f);
    EXPECT_TRUE (engineAvailable.load());
}

TEST_F (ExportTest, RangeShorterThanAFrameIsRefused)
{
    openStereo (2.0);
    // The marks differ as times, so this isn't the equal-marks case with its zero-length box; the
    // range is empty only once counted in frames.
    player.setEndTime (1.00001);  // 48000.48 frames: the same frame as the start
    player.setStartTime (1.0);
    dialogs.answer = folder.file ("tiny.wav");

    player.exportFile (4, false);

    ASSERT_EQ (dialogs.async.size(), 1u);
    EXPECT_EQ (dialogs.async[0], fileInUse);
    EXPECT_FALSE (folder.file ("tiny.wav").exists());
    EXPECT_TRUE (engineAvailable.load());
}

TEST_F (ExportTest, EngineIsHeldWhileRenderingAndGivenBackOnEveryWayOut)
{
    openStereo (1.0);
    const auto previous = folder.file ("previous.wav");

    struct Case
    {
        const char* what;
        juce::File target;
        // Receives the observing opener and returns the one the exporter will use, so a case can
        // keep it or put another in its place.
        std::function<OutputStreamOpener (OutputStreamOpener)> wrap;
        std::optional<Message> message;
        bool replaced;
    };
    const auto asIs = [] (OutputStreamOpener opener) { return opener; };
    // Drops the opener it is given, so the observations below are never made in this case and
    // opened stays 0.
    const auto failing = [] (OutputStreamOpener) { return failingStreamOpener (4000); };
    const Case cases[] = {
        { "written", previous, asIs, std::nullopt, true },
        { "a write fails", previous, failing, writeFailed ({}), false },
        { "the folder does not exist", folder.file ("gone/out.wav"), asIs, fileInUse, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Written afresh on each pass, because the first case replaces it with audio and the later
        // ones must find the old text to prove that it was kept.
        ASSERT_TRUE (previous.replaceWithText ("previous"));
        dialogs.async.clear();
        dialogs.answer = c.target;

        // Atomic because the opener runs on the exporter's side while these belong to the test's
        // thread.
        std::atomic<int> opened { 0 };
        std::atomic<bool> heldWhileOpening { false };
        std::atomic<bool> audioKeptOut { false };
        dialogs.prepare = [&] (AudioPlayer::FileExporter& exporter) {
            exporter.openOutputStream = c.wrap ([&] (const juce::File& file) {
                ++opened;
                heldWhileOpening = ! engineAvailable.load();
                // Tries to enter as an audio callback would; false means it was turned away, which
                // is what the export has to ensure while it holds the engine.
                audioKeptOut = ! enterEngineOnAudioThread();
                return openFileOutputStream (file);
            });
        };

        player.exportFile (4, false);

        EXPECT_TRUE (engineAvailable.load());
        EXPECT_EQ (dialogs.async, c.message ? std::vector<Message> { *c.message } : std::vector<Message>());
        EXPECT_EQ (previous.loadFileAsString() == "previous", ! c.replaced);
        // Without an opened stream the two flags still hold their initial false and say nothing
        // about the engine.
        if (opened.load() > 0)
        {
            EXPECT_TRUE (heldWhileOpening.load());
            EXPECT_TRUE (audioKeptOut.load());
        }
    }
}

TEST_F (ExportTest, WorkerRefusesFormatsBelowBinauralAndEmptyRanges)
{
    openStereo (1.0);
    const auto target = folder.file ("refused.wav");
    struct Case
    {
        int outputFormat;
        juce::int64 start, end;
    };
    // Formats 2 and 0 lie below 3, the binaural one, and have a valid range; the last case has a
    // valid format but runs from 640 to 640, which holds no frame.
    const Case cases[] = { { 2, 0, 640 }, { 0, 0, 640 }, { 4, 640, 640 } };
    for (const auto& c : cases)
    {
        dialogs.async.clear();
        // Built by hand and run on this thread, past exportFile and the dialogs' runner, so the
        // refusal tested is the exporter's own and not an earlier check.
        AudioPlayer::FileExporter exporter (player.getFile(), target, false, c.outputFormat, c.start, c.end);
        exporter.run();
        EXPECT_EQ (dialogs.async, std::vector<Message> { fileInUse }) << c.outputFormat;
        EXPECT_FALSE (target.exists());
        EXPECT_TRUE (engineAvailable.load());
    }
}

TEST_F (ExportTest, WaitsForAnAudioCallbackThatIsAlreadyDecoding)
{
    openStereo (1.0);
    dialogs.answer = folder.file ("waited.wav");

    std::atomic<bool> callbackInside { false };
    std::atomic<bool> openedWhileInside { false };
    dialogs.prepare = [&] (AudioPlayer::FileExporter& exporter) {
        exporter.openOutputStream = [&] (const juce::File& file) {
            // Samples whether the callback is still inside at the moment the output is opened; an
            // export that didn't wait would see true here.
            openedWhileInside = callbackInside.load();
            return openFileOutputStream (file);
        };
    };

    // the callback announced itself and passed the flag test just before the export began
    ASSERT_TRUE (enterEngineOnAudioThread());
    callbackInside = true;
    std::thread audio ([&] {
        // Long enough for the export to reach its wait while the callback is still inside.
        std::this_thread::sleep_for (std::chrono::milliseconds (100));
        // Cleared before leaving. In the other order the export could go on between the two steps
        // and read a stale true, failing the test without cause.
        callbackInside = false;
        leaveEngineOnAudioThread();
    });

    player.exportFile (4, false);
    audio.join();

    EXPECT_FALSE (openedWhileInside.load());
    EXPECT_EQ (dialogs.lastResult, ExportResult::written);
    EXPECT_TRUE (engineAvailable.load());
}

TEST_F (ExportTest, TargetThatCannotBeReplacedShowsFileInUse)
{
    openStereo (1.0);
    const auto target = folder.file ("locked.wav");
    ASSERT_TRUE (target.replaceWithText ("previous"));
    const ScopedUnreplaceableFile locked (target);
    // An ordinary user must be able to set the obstacle; only root may fail to, and then the test
    // is skipped, not failed.
    ASSERT_TRUE (locked.isSet() || runningAsRoot());
    if (! locked.isSet())
        GTEST_SKIP() << "chattr +i is not supported, and root writes through read-only files";
    dialogs.answer = target;

    player.exportFile (3, true);

    EXPECT_EQ (dialogs.async, std::vector<Message> { fileInUse });
    EXPECT_EQ (target.loadFileAsString(), "previous");
    EXPECT_TRUE (engineAvailable.load());
}

// The rename would put a plain file in the place of a FIFO or a device (root may write both).
TEST_F (ExportTest, TargetThatIsNotARegularFileShowsFileInUse)
{
    openStereo (1.0);
    const auto targets = notRegularTargets (library);
    ASSERT_GE (targets.size(), 2u);

    for (const auto& [what, target] : targets)
    {
        SCOPED_TRACE (what);
        // Taken before the export, since a rename over the target would turn a FIFO or device node
        // into a regular file.
        const auto type = fileTypeOf (target);
        dialogs.async.clear();
        dialogs.answer = target;

        player.exportFile (4, false);

        EXPECT_EQ (dialogs.async, std::vector<Message> { fileInUse });
        EXPECT_EQ (fileTypeOf (target), type);
        // Checked on every pass, so the FIFO must also survive exports aimed at the other targets.
        EXPECT_EQ (fileTypeOf (library.getChildFile ("fifo.wav")), (mode_t) S_IFIFO);
        EXPECT_EQ (library.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), (int) targets.size())
            << "something left beside them";
        EXPECT_TRUE (engineAvailable.load());
    }
}

TEST_F (ExportTest, DeviceIsSilentWhileTheExportRunsAndPlaysAfterIt)
{
    openStereo (2.0);
    EngineAudioSource device (player);
    device.prepareToPlay (512, 44100.0);
    player.play();

    // Plays one device block and returns the peak of channel 1. The block is filled with 0.7
    // first, so a source that merely returned without clearing it would show 0.7 and not pass for
    // silence.
    const auto callback = [&device] {
        juce::AudioBuffer<float> block (6, 512);
        for (int c = 0; c < 6; ++c)
            juce::FloatVectorOperations::fill (block.getWritePointer (c), 0.7f, 512);
        device.getNextAudioBlock (juce::AudioSourceChannelInfo (block));
        return block.getMagnitude (1, 0, 512);  // channel 1 holds a constant 0.25 while playing
    };
    // Shows that sound really comes out beforehand; otherwise the zero during the export would
    // prove nothing.
    ASSERT_GT (callback(), 0.0f);

    // A value no magnitude can have, so the check for zero fails if the opener was never called.
    float duringExport = -1.0f;
    dialogs.answer = folder.file ("during.wav");
    dialogs.prepare = [&] (AudioPlayer::FileExporter& exporter) {
        exporter.openOutputStream = [&] (const juce::File& file) {
            // The test's thread is blocked inside exportFile at this point, so the device isn't
            // driven from two threads at once.
            duringExport = callback();
            return openFileOutputStream (file);
        };
    };
    player.exportFile (4, false);

    EXPECT_EQ (duringExport, 0.0f);
    EXPECT_GT (callback(), 0.0f);
    device.releaseResources();
}

TEST_F (ExportTest, RecordingsOwnFileIsRefusedWhateverPathNamesIt)
{
    openStereo (1.0);
    const auto recording = folder.file ("take1.wav");
    const auto before = recording.loadFileAsString();
    const auto symbolic = folder.file ("link.wav");
    const auto hard = library.getChildFile ("hard.wav");
    ASSERT_TRUE (recording.createSymbolicLink (symbolic, false));
    // A hard link shares only the file's identity, not its path, so comparing paths or resolving
    // symbolic links wouldn't recognise it. Both names lie under the test folder, as a hard link
    // can't cross file systems.
    ASSERT_EQ (::link (recording.getFullPathName().toRawUTF8(), hard.getFullPathName().toRawUTF8()), 0);

    for (const auto& target : { recording, symbolic, hard, folder.file ("./take1.wav") })
    {
        SCOPED_TRACE (target.getFullPathName());
        dialogs.async.clear();
        dialogs.answer = target;

        player.exportFile (4, false);

        EXPECT_EQ (dialogs.async, std::vector<Message> { fileInUse });
        EXPECT_EQ (recording.loadFileAsString(), before);
        // Renaming a finished export onto the link would replace the link itself and leave the
        // recording's bytes intact, so the content check alone would miss it.
        EXPECT_TRUE (symbolic.isSymbolicLink());
        EXPECT_TRUE (engineAvailable.load());
    }
}

// Real failures of the system: a full disk, and the process's file-size limit.
TEST_F (ExportTest, FailedWriteIsReportedWithTheSystemsReasonAndKeepsThePreviousFile)
{
    openStereo (2.0);  // 750 kB of audio
    const auto target = library.getChildFile ("take1_Stereo.wav");

    struct Case
    {
        const char* what;
        std::function<void (AudioPlayer::FileExporter&)> prepare;
        int error;
    };
    const Case cases[] = {
        { "a full disk", [] (AudioPlayer::FileExporter& exporter) {
              // Ignores the requested file. On Linux this device opens normally and fails writes
              // with ENOSPC, so the error comes from the kernel and not from a fake stream.
              exporter.openOutputStream = [] (const juce::File&) { return openFileOutputStream (juce::File ("/dev/full")); };
          }, ENOSPC },
        { "a file-size limit", {}, EFBIG },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ASSERT_TRUE (target.replaceWithText ("previous"));
        dialogs.async.clear();
        dialogs.answer = target;
        // For the file-size case this is an empty function, which also removes the opener left by
        // the disk-full case.
        dialogs.prepare = c.prepare;

        rlimit unlimited {};
        ASSERT_EQ (::getrlimit (RLIMIT_FSIZE, &unlimited), 0);
        if (c.error == EFBIG)
        {
            auto limited = unlimited;
            // Far below the size of the audio, so the write fails part of the way through. Only
            // the soft limit is lowered, because an unprivileged process can raise that again but
            // not the hard one. A write past the limit returns EFBIG only while SIGXFSZ is ignored
            // or handled; its default action ends the process.
            limited.rlim_cur = 100000;
            ASSERT_EQ (::setrlimit (RLIMIT_FSIZE, &limited), 0);
        }

        // The limit covers the whole process, so it is lifted right after the export, before the
        // next pass or any other code writes a file.
        player.exportFile (4, false);
        ::setrlimit (RLIMIT_FSIZE, &unlimited);

        EXPECT_EQ (dialogs.lastResult, ExportResult::writeFailed);
        EXPECT_EQ (dialogs.async, std::vector<Message> { writeFailed (std::strerror (c.error)) });
        EXPECT_EQ (target.loadFileAsString(), "previous");
        // The old file is the only entry, so a partly written temporary would raise the count to
        // two.
        EXPECT_EQ (library.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1)
            << "something left beside the previous file";
        EXPECT_TRUE (engineAvailable.load());
    }
}

// The read stage stops at the chunk after the change: nothing more is decoded or written (a
// truncated recording would otherwise read on as silence, slowly, to its old end).
TEST_F (ExportTest, RecordingThatChangesWhileItIsReadFailsTheExport)
{
    const auto recording = folder.file ("take1.wav");
    const auto target = library.getChildFile ("take1_Stereo.wav");
    // 8 * 48000 = 384000 frames, and 384000 / 16384 = 23.4, so the last chunk is a partial one.
    // With that many chunks, stopping early is easy to tell from running to the end.
    constexpr double seconds = 8.0;  // 24 of the pipeline's chunks of 16384 frames

    struct Case
    {
        const char* what;
        // Alters the recording on disk behind the player's back. It is called from the opener,
        // when the export has begun but no output byte has been written.
        std::function<void()> change;
    };
    const Case cases[] = {
        { "truncated", [&] { ::truncate (recording.getFullPathName().toRawUTF8(), recording.getSize() / 2); } },
        { "truncated to its header", [&] { ::truncate (recording.getFullPathName().toRawUTF8(), 4096); } },
        { "rewritten in place", [&] {
              juce::FileOutputStream rewrite (recording);  // same size, other bytes
              // JUCE opens an existing file without truncating it, so writing 4096 bytes at the
              // middle keeps the size. Only the bytes and the modification time differ, which a
              // check of the size alone would miss.
              rewrite.setPosition (recording.getSize() / 2);
              rewrite.writeRepeatedByte (0x55, 4096);
          } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Each pass damages the recording, so it is written anew before the next.
        openStereo (seconds);
        // a modification time in the past, so that the change shows whatever the clock's grain
        ASSERT_TRUE (recording.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::hours (1)));
        // Opened again after the time was set back, so that this adjustment comes before the
        // opening and can't itself count as a change during the export.
        ASSERT_TRUE (player.openFile (recording));
        ASSERT_TRUE (target.replaceWithText ("previous"));
        dialogs.async.clear();
        dialogs.answer = target;
        std::atomic<size_t> written { 0 };
        dialogs.prepare = [&] (AudioPlayer::FileExporter& exporter) {
            exporter.openOutputStream = [&] (const juce::File& file) -> std::unique_ptr<juce::OutputStream> {
                c.change();  // another program, while the export runs
                // Wraps the real stream, so the export still writes to disk while the number of
                // bytes is counted for the last check.
                return std::make_unique<CountingOutputStream> (openFileOutputStream (file), written);
            };
        };

        player.exportFile (4, false);

        EXPECT_EQ (dialogs.lastResult, ExportResult::sourceChanged);
        EXPECT_EQ (dialogs.async, std::vector<Message> { writeFailed ("The recording changed while it was being read.") });
        EXPECT_EQ (target.loadFileAsString(), "previous");
        EXPECT_EQ (library.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);
        // Bytes in one chunk of stereo audio: with 32-bit samples 16384 * 2 * 32 / 8 = 131072. A
        // smaller total leaves room for a header but not for a full chunk of audio.
        const auto chunkBytes = (size_t) 16384 * 2 * (size_t) player.getFile()->reader->bitsPerSample / 8;
        EXPECT_LT (written.load(), chunkBytes) << "written on after the change";
    }
}
