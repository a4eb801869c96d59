/*
 * Writes recordings into a test folder, runs convertToBFormat on them and reads back the result,
 * the warnings shown and the folder's contents. Expected audio comes from convertOffline, which
 * repeats the conversion block by block; because the correction filter carries state between
 * blocks, the tests that compare samples reload the filters before each of the two runs. Failure
 * tests pass their own OutputStreamOpener, which lets them break the output or act at the moment
 * it is opened. The correction flag, the engine's availability and the installed dialogs are
 * process-wide state, so each test has to leave them as the next one expects them.
 */
#include "engine/AmbiFormat.h"
#include "engine/EngineFlags.h"
#include "engine/HVFile.h"
#include "engine/SettingsKeys.h"
#include "engine/export/BFormatBlock.h"
#include "engine/export/BFormatConversion.h"
#include "engine/export/ExportDialogs.h"
#include "engine/kernels/CorrectionFilter.h"
#include "support/ExportTestFiles.h"
#include "support/ExportTestRecordings.h"
#include "support/PlayerTestRecordings.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <unistd.h>
#include <thread>

namespace
{
// Tests that compare samples keep the returned buffer and hand the same one to record and to
// convertOffline, so both paths start from identical input.
juce::AudioBuffer<float> noise (int numChannels, int numFrames, juce::int64 seed = 9)
{
    return noiseSamples (numChannels, numFrames, 0.5f, seed);
}

/** What the conversion should write: channels first..first+3 of samples through the block
    conversion and the correction filter from its present state, 64 frames at a time. */
juce::AudioBuffer<float> convertOffline (const juce::AudioBuffer<float>& samples, int first,
                                         int32_t source, int32_t micPosition, AmbiFormat target,
                                         bool correction)
{
    // The last block takes what is left: 100 frames run as 64 and then 36. Only n frames are
    // converted, filtered and copied, so the zeroed rest of the arrays never reaches the output.
    const int numFrames = samples.getNumSamples();
    juce::AudioBuffer<float> out (4, numFrames);
    for (int pos = 0; pos < numFrames; pos += 64)
    {
        const int n = std::min (64, numFrames - pos);
        float in[64 * 4] = {};
        float block[64 * 4] = {};
        // Interleaves four channels. With six channels and first = 2 this reads channels 2, 3, 4
        // and 5; the clamp repeats the last channel when there are fewer than first + 4, instead
        // of reading past the buffer.
        for (int f = 0; f < n; ++f)
            for (int c = 0; c < 4; ++c)
                in[4 * f + c] = samples.getSample (std::min (first + c, samples.getNumChannels() - 1), pos + f);
        convertBlockToBFormat (source, micPosition, codeOf (target), in, block, n);
        // Filters the converted block in place, after the format conversion. Each call continues
        // from the state the previous block left, so blocks must run in order and callers choose
        // the starting state beforehand.
        applyCorrectionFilter (block, block, correction, n);
        for (int f = 0; f < n; ++f)
            for (int c = 0; c < 4; ++c)
                out.setSample (c, pos + f, block[4 * f + c]);
    }
    return out;
}

// Compares for exact equality with no tolerance, so an expected result has to come from the same
// float operations in the same order. Buffers of different shape count as different, which also
// catches a wrong length or channel count.
bool sameSamples (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return false;
    for (int c = 0; c < a.getNumChannels(); ++c)
        for (int f = 0; f < a.getNumSamples(); ++f)
            if (a.getSample (c, f) != b.getSample (c, f))
                return false;
    return true;
}

class BFormatConversionTest : public ::testing::Test
{
protected:
    // The flag is global and some tests leave it on. GoogleTest runs TearDown even after a failed
    // ASSERT, so the setting cannot leak into the next test.
    void TearDown() override { correctionFilterEnabled = false; }

    // Uses EXPECT because ASSERT needs a function returning void. After a failed write the file is
    // still returned, and the test goes on with the failure already recorded.
    juce::File record (const juce::String& name, const juce::AudioBuffer<float>& samples,
                       const ExportTestRecording& recording)
    {
        const auto file = folder.file (name);
        EXPECT_TRUE (writeExportTestRecording (file, samples, recording)) << name;
        return file;
    }

    // Puts format and mounting position into the coding history and nowhere else; the remaining
    // fields keep the defaults of ExportTestRecording. Tests that need another rate, bit depth,
    // cue list or iXML set it on the returned value.
    static ExportTestRecording recorded (const juce::String& format, const juce::String& position = "Upright")
    {
        ExportTestRecording recording;
        recording.codingHistory = recorderHistory (format, position);
        return recording;
    }

    // GoogleTest builds a new fixture for each test, so tests do not share this object. Failure
    // tests compare its entries to detect a leftover output or temporary file.
    TestFolder folder;
};
} // namespace

TEST_F (BFormatConversionTest, ProposesTheSourceNameWithTheTargetSuffixInTheLibraryFolder)
{
    const auto library = folder.file ("library");
    // Must come before proposedBFormatFile, whose result lies in the library folder set here. The
    // checks below are EXPECTs, so closeTestSettings is reached even when one fails.
    useTestSettings (folder.folder, "HalvoraConversionTests", library);

    // Only the name matters: /recordings does not appear in the result, and take1.wav becomes
    // take1_FuMa with no extension.
    const auto source = juce::File ("/recordings/take1.wav");
    EXPECT_EQ (proposedBFormatFile (source, AmbiFormat::FuMa), library.getChildFile ("take1_FuMa"));
    EXPECT_EQ (proposedBFormatFile (source, AmbiFormat::AmbiX), library.getChildFile ("take1_Ambix"));
    EXPECT_EQ (bFormatFileSuffix (AmbiFormat::Stereo), "");

    closeTestSettings();
}

TEST_F (BFormatConversionTest, WritesEachPairAsTheBlockConversionOnTheSameState)
{
    const auto samples = noise (4, 1000);
    struct Case
    {
        const char* what;
        const char* sourceFormat;
        AmbiFormat target;
    };
    const Case cases[] = {
        { "A-format to FuMa", "Ambisonics A", AmbiFormat::FuMa },
        { "A-format to AmbiX", "Ambisonics A", AmbiFormat::AmbiX },
        { "AmbiX to FuMa", "AmbiX", AmbiFormat::FuMa },
        { "FuMa to AmbiX", "FuMa", AmbiFormat::AmbiX },
    };
    for (const auto& c : cases)
    {
        juce::AudioBuffer<float> uncorrected;
        // The order matters: the first round stores the uncorrected output that the second round
        // compares with.
        for (const bool correction : { false, true })
        {
            SCOPED_TRACE (testing::Message() << c.what << ", correction " << correction);
            const auto source = record ("take1.wav", samples, recorded (c.sourceFormat, "Endfire"));
            // Takes format and mounting position as the engine's own reader reports them, so
            // convertOffline gets the codes read from this very file.
            const HVFile probe (source, false);
            const auto output = folder.file ("converted.wav");

            correctionFilterEnabled = correction;
            // Gives the conversion a known filter state to start from, whatever an earlier case
            // left behind.
            loadCorrectionFilters (1);
            ASSERT_TRUE (convertToBFormat (source, c.target, output));

            // The conversion has just moved the filter state on. Without this second load
            // convertOffline would continue from there, and the exact comparison could fail with
            // correction on.
            loadCorrectionFilters (1);
            const auto expected = convertOffline (samples, 0, probe.info.format, probe.info.micPosition,
                                                  c.target, correction);
            const auto written = readWrittenWav (output);
            EXPECT_EQ (written.sampleRate, 48000.0);
            EXPECT_TRUE (sameSamples (written.samples, expected));
            // The conversion takes the engine for itself while it runs; this checks that it has
            // been given back.
            EXPECT_TRUE (engineAvailable.load());

            // Without this check a filter that changes nothing would pass, because conversion and
            // convertOffline would still agree with each other.
            if (correction)
                EXPECT_FALSE (sameSamples (written.samples, uncorrected)) << "the filter did nothing";
            else
                uncorrected = written.samples;
        }
    }
}

TEST_F (BFormatConversionTest, ShortRecordingKeepsItsLength)
{
    // 100 frames: one block of 64 and one of 36, nothing padded
    const auto source = record ("short.wav", noise (4, 100), recorded ("Ambisonics A"));
    const auto output = folder.file ("short_FuMa.wav");
    ASSERT_TRUE (convertToBFormat (source, AmbiFormat::FuMa, output));
    EXPECT_EQ (readWrittenWav (output).samples.getNumSamples(), 100);
}

// The format is given here as "Ambisonics=FuMa;" under another originator, not in the form
// recorderHistory writes. The ambisonic signal is expected in the last four of six channels,
// counted from zero, hence first = 2 in convertOffline.
TEST_F (BFormatConversionTest, LegacySixChannelRecordingConvertsChannelsTwoToFive)
{
    const auto samples = noise (6, 300, 4);
    ExportTestRecording legacy;
    legacy.originator = "Other";
    legacy.codingHistory = "Ambisonics=FuMa;";
    legacy.ixml = ixmlWithTracks ({ 1, 2, 3, 4, 5, 6 });
    const auto source = record ("legacy.wav", samples, legacy);
    const auto output = folder.file ("legacy_Ambix.wav");

    loadCorrectionFilters (1);
    ASSERT_TRUE (convertToBFormat (source, AmbiFormat::AmbiX, output));
    // Passes correction = false because this test leaves the global flag off; switching it on
    // would require the same change here.
    const auto expected = convertOffline (samples, 2, codeOf (AmbiFormat::FuMa), 4, AmbiFormat::AmbiX, false);
    EXPECT_TRUE (sameSamples (readWrittenWav (output).samples, expected));
}

TEST_F (BFormatConversionTest, AFormatWithUnknownMountingPositionIsWrittenSilent)
{
    ExportTestRecording unknown;
    // The history names the A-format but has no Mic Position field. The conversion still succeeds
    // and writes a file of full length, with silence in place of audio.
    unknown.codingHistory = "Rec Mode=Ambisonics A;";
    const auto source = record ("unknown.wav", noise (4, 200), unknown);

    for (const auto target : { AmbiFormat::FuMa, AmbiFormat::AmbiX })
    {
        const auto output = folder.file ("silent.wav");
        ASSERT_TRUE (convertToBFormat (source, target, output));
        const auto written = readWrittenWav (output);
        // An ASSERT, because findMinMax below reads 200 frames and must not run past a shorter
        // buffer.
        ASSERT_EQ (written.samples.getNumSamples(), 200);
        // The range of a channel equals the empty range, 0 to 0, only if its lowest and highest
        // samples are both zero, so this covers all 200 frames.
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ (written.samples.findMinMax (c, 0, 200), juce::Range<float>()) << c;
    }
}

TEST_F (BFormatConversionTest, RefusalsWriteNothing)
{
    const auto samples = noise (4, 256);
    const auto fuMa = record ("fuma.wav", samples, recorded ("FuMa"));
    const auto ambiX = record ("ambix.wav", samples, recorded ("AmbiX"));
    const auto stereo = record ("stereo.wav", noise (2, 256), recorded ("Stereo"));
    const auto notWav = folder.file ("notes.wav");
    ASSERT_TRUE (notWav.replaceWithText ("not a wav file"));
    // AmbiX to FuMa is a pair that converts at 48000 Hz, so in the two rate cases the sample rate
    // alone is the ground for refusal.
    auto slow = recorded ("AmbiX");
    slow.sampleRate = 22050;
    auto fast = recorded ("AmbiX");
    fast.sampleRate = 192000;
    const auto slowAmbiX = record ("22050.wav", samples, slow);
    const auto fastAmbiX = record ("192000.wav", samples, fast);

    struct Case
    {
        const char* what;
        juce::File source;
        AmbiFormat target;
    };
    const Case cases[] = {
        { "FuMa to FuMa", fuMa, AmbiFormat::FuMa },
        { "AmbiX to AmbiX", ambiX, AmbiFormat::AmbiX },
        { "a decoded recording", stereo, AmbiFormat::FuMa },
        { "a target that is not B-format", fuMa, AmbiFormat::Binaural },
        { "a missing source", folder.file ("deleted.wav"), AmbiFormat::FuMa },
        { "a file the reader rejects", notWav, AmbiFormat::FuMa },
        { "a folder", folder.folder, AmbiFormat::FuMa },
        { "a rate the engine does not support (22050 Hz)", slowAmbiX, AmbiFormat::FuMa },
        { "a rate the engine does not support (192000 Hz)", fastAmbiX, AmbiFormat::FuMa },
    };
    // Taken after all the sources exist. The cases share the target out.wav, so an output or
    // temporary file left by one would show as a difference in the list.
    const auto before = folder.entries();
    for (const auto& c : cases)
    {
        EXPECT_FALSE (convertToBFormat (c.source, c.target, folder.file ("out.wav"))) << c.what;
        EXPECT_EQ (folder.entries(), before) << c.what;
        EXPECT_TRUE (engineAvailable.load()) << c.what;
    }
}

// Found by fuzzing: AmbiX recordings at hundreds of MHz, whose header JUCE's writer overflows.
TEST_F (BFormatConversionTest, AbsurdRatesFoundByFuzzingAreRefused)
{
    const juce::File fixtures (juce::String (HALVORA_TEST_FIXTURES) + "/fuzz-regressions");
    const auto sources = fixtures.findChildFiles (juce::File::findFiles, false,
                                                  "conversion-absurd-rate-*.wav");
    // Without this a wrong fixture path or a renamed file would leave the loop with nothing to do,
    // and the test would pass unnoticed.
    ASSERT_FALSE (sources.isEmpty());

    for (const auto& source : sources)
    {
        EXPECT_FALSE (convertToBFormat (source, AmbiFormat::FuMa, folder.file ("out.wav")))
            << source.getFileName();
        // The fixtures lie outside the test folder and nothing is recorded into it, so it must
        // stay completely empty.
        EXPECT_TRUE (folder.entries().isEmpty()) << source.getFileName();
    }
}

TEST_F (BFormatConversionTest, WrittenFileReadsBackWithItsMetadata)
{
    auto recording = recorded ("Ambisonics A");
    recording.bitsPerSample = 24;
    recording.sampleRate = 96000;
    // Both cues lie inside the 160 frames. Their identifiers, 4 and 9, are deliberately not
    // consecutive, so that the renumbering checked below is visible.
    recording.cues = { { 4, 10, "start" }, { 9, 150, "end" } };
    recording.ixml = ixmlWithTracks ({ 1, 2, 3, 4 });
    const auto source = record ("take1.wav", noise (4, 160), recording);

    struct Case
    {
        AmbiFormat target;
        bool correction;
        const char* correctionText;
        const char* trackNames;
    };
    // On and Off are padded to the same width before the semicolon, so the field has one length in
    // both cases. The track names follow the channel order of the target: WXYZ for FuMa, WYZX for
    // AmbiX.
    const Case cases[] = {
        { AmbiFormat::FuMa, true, "Correction Filter=On  ;", "WXYZ" },
        { AmbiFormat::AmbiX, false, "Correction Filter=Off ;", "WYZX" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (formatNames[codeOf (c.target)]);
        correctionFilterEnabled = c.correction;
        const auto output = folder.file ("converted.wav");
        ASSERT_TRUE (convertToBFormat (source, c.target, output));

        const HVFile back (output, false);
        // An ASSERT, because the reader is dereferenced below and a null one would crash the test
        // program.
        ASSERT_NE (back.reader, nullptr);
        EXPECT_EQ (back.info.format, codeOf (c.target));
        EXPECT_EQ (back.info.numChannels, 4u);
        EXPECT_EQ (back.info.bitsPerSample, 24);
        EXPECT_EQ (back.info.sampleRate, 96000.0);
        EXPECT_EQ (back.reader->lengthInSamples, 160);

        const auto history = back.reader->metadataValues[juce::WavAudioFormat::bwavCodingHistory];
        // The format field has a fixed width of 13 including its semicolon: "FuMa;" would take
        // five characters and eight spaces, and "Mic Position=" must follow directly.
        const auto formatField = (formatNames[codeOf (c.target)] + ";").paddedRight (' ', 13);
        EXPECT_TRUE (history.contains ("Rec Mode=" + formatField + "Mic Position=")) << history;
        EXPECT_TRUE (history.contains (c.correctionText)) << history;

        // Offsets and labels survive while identifiers are counted anew from 1: the second cue
        // went in as 9 and comes back as 2.
        ASSERT_EQ (back.cuePoints.size(), 2u);
        EXPECT_EQ (back.cuePoints[0].offset, 10u);
        EXPECT_EQ (back.cuePoints[1].identifier, 2);
        EXPECT_EQ (back.cuePoints[1].label, "end");

        juce::FileInputStream stream (output);
        const auto ixml = riff::findIXmlChunk (stream);
        ASSERT_TRUE (ixml.has_value());
        const auto text = ixml->toString();
        EXPECT_TRUE (text.contains ("<TOTAL_FILES>1</TOTAL_FILES>"));
        EXPECT_TRUE (text.contains ("<TRACK_COUNT>4</TRACK_COUNT>"));
        // Channel indices start at 3 and interleave indices at 1. For AmbiX, i = 1 gives channel
        // 4, interleave 2 and the name Y. The line breaks and tabs are part of the expected text.
        for (int i = 0; i < 4; ++i)
        {
            const auto track = "<CHANNEL_INDEX>" + juce::String (i + 3) + "</CHANNEL_INDEX>\r\n\t\t\t<INTERLEAVE_INDEX>"
                             + juce::String (i + 1) + "</INTERLEAVE_INDEX>\r\n\t\t\t<NAME>"
                             + juce::String::charToString (c.trackNames[i]) + "</NAME>";
            EXPECT_TRUE (text.contains (track)) << track << " not in\n" << text;
        }

        // indexOf finds the first iXML chunk; as that must be the last entry, no other chunk may
        // follow it.
        const auto chunks = riffChunkIds (output);
        EXPECT_EQ (chunks.indexOf ("iXML"), chunks.size() - 1) << chunks.joinIntoString (",");
        EXPECT_EQ (std::count (chunks.begin(), chunks.end(), juce::String ("iXML")), 1) << chunks.joinIntoString (",");
    }
}

TEST_F (BFormatConversionTest, FailuresKeepThePreviousFile)
{
    const auto source = record ("take1.wav", noise (4, 3000), recorded ("Ambisonics A"));
    const auto target = folder.file ("take1_FuMa.wav");

    struct Case
    {
        const char* what;
        OutputStreamOpener opener;
    };
    const Case cases[] = {
        { "writes fail at once", failingStreamOpener (0) },
        { "writes fail halfway", failingStreamOpener (30000) },
        { "the stream cannot be opened", [] (const juce::File&) { return nullptr; } },
    };
    for (const auto& c : cases)
    {
        // Put back for each case, so that a case which damaged the target cannot affect the next
        // one.
        ASSERT_TRUE (target.replaceWithText ("previous"));
        EXPECT_FALSE (convertToBFormat (source, AmbiFormat::FuMa, target, c.opener)) << c.what;
        EXPECT_EQ (target.loadFileAsString(), "previous") << c.what;
        // The exact list also proves that no temporary file stays beside the target after a
        // failure.
        EXPECT_EQ (folder.entries(), juce::StringArray ({ "take1.wav", "take1_FuMa.wav" })) << c.what;
        EXPECT_TRUE (engineAvailable.load()) << c.what;
    }

    // A missing parent folder makes the conversion fail; it must not be created on the way.
    EXPECT_FALSE (convertToBFormat (source, AmbiFormat::FuMa, folder.file ("gone/take1_FuMa.wav")));
    EXPECT_FALSE (folder.file ("gone").exists());
}

namespace
{
/** Records the blocking warnings; the conversion shows no other dialog. */
struct WarningRecorder final : ExportDialogs
{
    // Installs itself as the process-wide dialogs and removes itself on destruction, so no pointer
    // to a dead object remains. Two must not overlap: the end of either one would uninstall the
    // other.
    WarningRecorder() { setExportDialogs (this); }
    ~WarningRecorder() override { setExportDialogs (nullptr); }

    void showBlockingWarning (const juce::String& title, const juce::String& text) override
    {
        warnings.add (title + ": " + text);
    }
    std::optional<juce::File> chooseFileToSave (const juce::String&, const juce::File&, const juce::String&) override { return {}; }
    void runExporter (AudioPlayer::FileExporter&, const juce::String&, const juce::String&) override {}
    // Goes into the same list, so a test expecting an exact list of warnings would also notice an
    // asynchronous one.
    void showAsyncWarning (const juce::String& title, const juce::String& text) override { showBlockingWarning (title, text); }

    juce::StringArray warnings;
};
} // namespace

TEST_F (BFormatConversionTest, FailedWriteOrChangedSourceIsReportedAndKeepsThePreviousFile)
{
    const auto source = folder.file ("take1.wav");
    const auto target = folder.file ("take1_FuMa.wav");
    // Builds an opener that first runs the change and then opens the real output. The source is
    // thus altered after the conversion has begun but before it has written anything.
    const auto changeSource = [&] (std::function<void()> change) {
        return [change] (const juce::File& file) {
            change();  // another program, while the conversion runs
            return openFileOutputStream (file);
        };
    };

    struct Case
    {
        const char* what;
        OutputStreamOpener opener;
        juce::String warning;
    };
    // Writing to /dev/full fails with ENOSPC, so the system's text follows as a second line. The
    // failing stream offers no such text, and its warning ends after the first line.
    const Case cases[] = {
        { "a full disk", [] (const juce::File&) { return openFileOutputStream (juce::File ("/dev/full")); },
          "Unable to convert: The file could not be written.\n" + juce::String (std::strerror (ENOSPC)) },
        { "a failing stream that gives no reason", failingStreamOpener (30000),
          "Unable to convert: The file could not be written." },
        { "the source truncated", changeSource ([&] { ::truncate (source.getFullPathName().toRawUTF8(), 20000); }),
          "Unable to convert: The file could not be written.\nThe recording changed while it was being read." },
        { "the source rewritten in place", changeSource ([&] {
              // JUCE opens an existing file without emptying it, so moving to byte 20000
              // overwrites 4096 bytes in place. The stream closes at the end of the lambda, before
              // the output is opened.
              juce::FileOutputStream rewrite (source);
              rewrite.setPosition (20000);
              rewrite.writeRepeatedByte (0x55, 4096);
          }),
          "Unable to convert: The file could not be written.\nThe recording changed while it was being read." },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Recorded again each time, because two of the cases damage the source.
        record ("take1.wav", noise (4, 3000), recorded ("Ambisonics A"));
        // a modification time in the past, so that a change shows whatever the clock's grain
        ASSERT_TRUE (source.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::hours (1)));
        ASSERT_TRUE (target.replaceWithText ("previous"));
        // A new recorder per case keeps the warnings apart; the comparison below therefore demands
        // exactly one.
        WarningRecorder dialogs;

        EXPECT_FALSE (convertToBFormat (source, AmbiFormat::FuMa, target, c.opener));
        EXPECT_EQ (dialogs.warnings, juce::StringArray (c.warning));
        EXPECT_EQ (target.loadFileAsString(), "previous");
        EXPECT_EQ (folder.entries(), juce::StringArray ({ "take1.wav", "take1_FuMa.wav" }));
    }

    WarningRecorder dialogs;
    // The last case left the source rewritten. With a good one, the two calls below are refused
    // for their target alone: a missing folder and a format that is not B-format.
    record ("take1.wav", noise (4, 3000), recorded ("Ambisonics A"));
    EXPECT_FALSE (convertToBFormat (source, AmbiFormat::AmbiX, folder.file ("gone/out.wav")));
    EXPECT_FALSE (convertToBFormat (source, AmbiFormat::Stereo, target));
    EXPECT_TRUE (dialogs.warnings.isEmpty()) << "refusals stay silent";
}

// The conversion would replace the recording it reads, or put a plain file in the place of a
// FIFO or a device: refused as export refuses them.
TEST_F (BFormatConversionTest, SourceItselfOrATargetThatIsNotARegularFileIsFileInUse)
{
    const auto sub = folder.file ("sub");
    ASSERT_TRUE (sub.createDirectory());
    const auto source = record ("take1.wav", noise (4, 3000), recorded ("Ambisonics A"));
    const auto recording = contentOf (source);
    const auto symbolic = sub.getChildFile ("link.wav");
    const auto hard = sub.getChildFile ("hard.wav");
    ASSERT_TRUE (source.createSymbolicLink (symbolic, false));
    // A hard link is a second name for the same file and does not resolve to the source's path, so
    // comparing paths cannot reveal it; the identity of the file has to be checked.
    ASSERT_EQ (::link (source.getFullPathName().toRawUTF8(), hard.getFullPathName().toRawUTF8()), 0);

    std::vector<std::pair<juce::String, juce::File>> targets {
        { "its own path", source },
        { "a path through ./", juce::File (folder.folder.getFullPathName() + "/./take1.wav") },
        { "a path through ../", juce::File (sub.getFullPathName() + "/../take1.wav") },
        { "a symbolic link to it", symbolic },
        { "a hard link of it", hard },
    };
    const auto others = notRegularTargets (sub);
    ASSERT_GE (others.size(), 2u);
    targets.insert (targets.end(), others.begin(), others.end());
    // Both lists are taken once the links and special files exist, so that these count as the
    // state to be preserved.
    const auto before = folder.entries();
    const auto beforeInSub = TestFolder::entriesOf (sub);

    for (const auto& [what, target] : targets)
        for (auto convention : { AmbiFormat::FuMa, AmbiFormat::AmbiX })
        {
            SCOPED_TRACE (what + " to " + formatNames[codeOf (convention)]);
            // Noted before the attempt: a FIFO or device replaced by a plain file would keep its
            // name in the folder list and show only in its type.
            const auto type = fileTypeOf (target);
            WarningRecorder dialogs;

            EXPECT_FALSE (convertToBFormat (source, convention, target));
            EXPECT_EQ (dialogs.warnings, juce::StringArray ("Unable to convert: File in use. Please save the file with a different name."));
            // Compared inside EXPECT_TRUE, so a mismatch does not print the content of both
            // recordings.
            EXPECT_TRUE (contentOf (source) == recording);
            EXPECT_EQ (fileTypeOf (target), type);
            EXPECT_EQ (folder.entries(), before);
            EXPECT_EQ (TestFolder::entriesOf (sub), beforeInSub);
            EXPECT_TRUE (engineAvailable.load());
        }
}

TEST_F (BFormatConversionTest, TargetThatCannotBeReplacedIsLeftAlone)
{
    const auto source = record ("take1.wav", noise (4, 3000), recorded ("Ambisonics A"));
    const auto target = folder.file ("locked.wav");
    ASSERT_TRUE (target.replaceWithText ("previous"));
    // Has to live until the end of the test, past the last check of the content.
    const ScopedUnreplaceableFile locked (target);
    // A lock that cannot be set is accepted only when running as root, and the test is then
    // skipped; for any other user it is a failure.
    ASSERT_TRUE (locked.isSet() || runningAsRoot());
    if (! locked.isSet())
        GTEST_SKIP() << "chattr +i is not supported, and root writes through read-only files";

    bool opened = false;
    const auto spy = noticingOpener (opened);
    EXPECT_FALSE (convertToBFormat (source, AmbiFormat::AmbiX, target, spy));
    // The refusal must come before the output stream is opened, not from a failed replacement
    // after the whole conversion.
    EXPECT_FALSE (opened);
    EXPECT_EQ (target.loadFileAsString(), "previous");
}

TEST_F (BFormatConversionTest, WaitsForAnAudioCallbackThatIsAlreadyDecoding)
{
    const auto source = record ("take1.wav", noise (4, 640), recorded ("Ambisonics A"));
    std::atomic<bool> callbackInside { true };
    std::atomic<bool> openedWhileInside { false };
    std::atomic<bool> audioKeptOut { false };
    // Runs inside the conversion, when it opens its output. By then the simulated callback must
    // have left, and a new attempt to enter the engine as the audio thread must be turned away.
    const OutputStreamOpener spy = [&] (const juce::File& file) {
        openedWhileInside = callbackInside.load();
        audioKeptOut = ! enterEngineOnAudioThread();
        return openFileOutputStream (file);
    };

    // The test thread plays the audio callback and enters before the conversion starts; the helper
    // thread leaves on its behalf 100 ms later.
    ASSERT_TRUE (enterEngineOnAudioThread());
    std::thread audio ([&] {
        std::this_thread::sleep_for (std::chrono::milliseconds (100));
        // Cleared before leaving the engine. The other way round, the conversion could open its
        // output between the two steps and still read true, failing the test without cause.
        callbackInside = false;
        leaveEngineOnAudioThread();
    });
    // An EXPECT on purpose: an ASSERT would return before join, and destroying a thread that is
    // still joinable ends the program. The thread also uses locals of this test by reference.
    EXPECT_TRUE (convertToBFormat (source, AmbiFormat::FuMa, folder.file ("out.wav"), spy));
    audio.join();

    EXPECT_FALSE (openedWhileInside.load());
    EXPECT_TRUE (audioKeptOut.load());
    EXPECT_TRUE (engineAvailable.load());
}
