/*
 * Renders exports of recordings written to a test folder and compares the files, sample for
 * sample, with decodeAmbisonicBlock run offline over the same frames. The kernels keep ramps and
 * histories between calls, so loadListeningState has to come before each of the two runs being
 * compared. chainInput cuts out the padded range, chainOffline decodes it in blocks of 64 and
 * firstDifference compares the result. Further tests read an export back through HVFile, or make
 * the output fail and check that the earlier file is still there.
 */
#include "engine/AmbiFormat.h"
#include "engine/DecodeChain.h"
#include "engine/HVFile.h"
#include "engine/export/ExportRenderer.h"
#include "engine/kernels/CorrectionFilter.h"
#include "engine/kernels/CustomStereo.h"
#include "engine/kernels/OutputDecoders.h"
#include "engine/kernels/ParameterRamp.h"
#include "engine/kernels/Rotation.h"
#include "support/ExportTestFiles.h"
#include "support/ExportTestRecordings.h"
#include "support/PlayerTestRecordings.h"

#include <gtest/gtest.h>
#include <algorithm>

namespace
{
constexpr double rate = 48000;

/** The kernels' state as the player's open leaves it at 48 kHz, with a listening direction and
    microphones on their way, so that ramps and histories both matter. */
void loadListeningState()
{
    // the microphones keep their gains across opens: start every run from the same ones
    static const CustomStereoRamps microphonesAtStart = customStereoRamps;
    // The static copy is taken once, at the first call in the process, and each call puts it back.
    // Without this the second of two compared runs would ramp from the gains where the first one
    // ended.
    customStereoRamps = microphonesAtStart;
    loadBinauralFilters (1);
    loadSurroundDecoder (1);
    loadCorrectionFilters (1);
    resetRotation();
    // The reset above has to come first: the ramp towards this target then starts from the same
    // rotation in both runs of a comparison.
    setRotationTarget (10.0, -20.0, 75.0, rampLengthFor (rate));
    setCustomStereoTargets (-40.0, 0.0, 40.0, 10.0, rampLengthFor (rate));
}

juce::AudioBuffer<float> noise (int numChannels, int numFrames, juce::int64 seed = 7)
{
    return noiseSamples (numChannels, numFrames, 0.5f, seed);
}

/** Frames start..end of channels first..first+3 of samples (silence outside the recording;
    channels beyond the last repeat it, as JUCE's reader delivers them). */
juce::AudioBuffer<float> chainInput (const juce::AudioBuffer<float>& samples, int first,
                                     juce::int64 start, juce::int64 end)
{
    juce::AudioBuffer<float> in (4, (int) (end - start));
    // Frames outside the recording stay at this zero. With start = -24, for example, frames 0 to
    // 23 are silent and the recording's frame 0 lands at index 24.
    in.clear();
    for (int c = 0; c < 4; ++c)
    {
        // With first = 2 of six channels this reads 2, 3, 4, 5; with first = 0 of two channels it
        // reads 0, 1, 1, 1.
        const int channel = std::min (first + c, samples.getNumChannels() - 1);
        for (juce::int64 f = start; f < end; ++f)
            if (f >= 0 && f < samples.getNumSamples())
                in.setSample (c, (int) (f - start), samples.getSample (channel, (int) f));
    }
    return in;
}

/** The decode chain run block by block over in from the kernels' present state. */
juce::AudioBuffer<float> chainOffline (const juce::AudioBuffer<float>& in, int32_t format,
                                       int32_t micPosition, bool correction, int mode)
{
    // Six channels whatever the mode, since decoded frames are six floats apart. Channels the mode
    // does not write keep their silence. The kernels move on with every block, so a second call
    // continues where the first one stopped, and callers rely on that to compare what follows an
    // export.
    juce::AudioBuffer<float> out (6, in.getNumSamples());
    out.clear();
    for (int pos = 0; pos < in.getNumSamples(); pos += 64)
    {
        const int n = std::min (64, in.getNumSamples() - pos);
        float inBlock[64 * 4] = {};
        float outBlock[64 * 6] = {};
        // The decoder takes interleaved frames of four, while JUCE keeps channels apart: frame f,
        // channel c goes to index 4 * f + c.
        for (int f = 0; f < n; ++f)
            for (int c = 0; c < 4; ++c)
                inBlock[4 * f + c] = in.getSample (c, pos + f);
        // The return value is the number of channels filled in each frame, and the copy below goes
        // no further than that.
        const int written = decodeAmbisonicBlock (format, micPosition, inBlock, outBlock, correction, n, mode);
        for (int f = 0; f < n; ++f)
            for (int c = 0; c < written; ++c)
                out.setSample (c, pos + f, outBlock[6 * f + c]);
    }
    return out;
}

/** Index of the first differing sample of the first numChannels channels, or -1. */
int firstDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int numChannels)
{
    // Buffers of unequal length count as different from frame 0, so -1 also vouches for the
    // length. Both buffers need at least numChannels channels.
    if (a.getNumSamples() != b.getNumSamples())
        return 0;
    // Channels are searched one after another, so the index returned is the first in the lowest
    // differing channel, not necessarily the earliest frame overall.
    for (int c = 0; c < numChannels; ++c)
        for (int f = 0; f < a.getNumSamples(); ++f)
            if (a.getSample (c, f) != b.getSample (c, f))
                return f;
    return -1;
}

class ExportRendererTest : public ::testing::Test
{
protected:
    // The recording goes through a real file, so its format, mounting position and sample size are
    // what HVFile reads from the headers rather than values set by the test. The result has to
    // stay alive while it is being exported.
    std::unique_ptr<HVFile> record (const juce::String& name, const juce::AudioBuffer<float>& samples,
                                    const ExportTestRecording& recording)
    {
        const auto file = folder.file (name);
        EXPECT_TRUE (writeExportTestRecording (file, samples, recording)) << name;
        auto opened = std::make_unique<HVFile> (file, false);
        EXPECT_NE (opened->reader, nullptr) << name;
        return opened;
    }

    // Format and mounting position are carried by the coding history text alone; the other fields
    // keep their defaults until a test changes them.
    ExportTestRecording aFormat (const juce::String& position = "Upright") const
    {
        ExportTestRecording recording;
        recording.codingHistory = recorderHistory ("Ambisonics A", position);
        return recording;
    }

    // GoogleTest builds a new fixture for each test, so files of the same name in different tests
    // do not meet.
    TestFolder folder;
};
} // namespace

TEST (ExportRange, PaddedToWholeBlocks)
{
    struct Case
    {
        juce::int64 start, end, readerLength, paddedStart, paddedEnd;
    };
    // In the third row the 40 frames lack 24 to a whole block. An end at 1024 would pass the
    // reader's 1010, so the start moves back to 936 and takes in recorded frames instead of
    // silence. Ranges already a multiple of 64 must get no padding at all, not another 64 frames.
    const Case cases[] = {
        { 1000, 1100, 100000, 1000, 1128 },  // r = 36, pad = 28: the end moves
        { 0, 1000, 1000, -24, 1000 },        // the end cannot move: the start goes before the file
        { 960, 1000, 1010, 936, 1000 },
        { 0, 128, 128, 0, 128 },             // whole blocks already
        { 1000, 1064, 1064, 1000, 1064 },
        { 0, 1, 64, 0, 64 },                 // end + pad exactly at the file's end
    };
    for (const auto& c : cases)
    {
        const auto range = padToWholeBlocks (c.start, c.end, c.readerLength);
        EXPECT_EQ (range.start, c.paddedStart) << c.start << ".." << c.end;
        EXPECT_EQ (range.end, c.paddedEnd) << c.start << ".." << c.end;
    }
}

TEST (ExportFormats, SuffixChannelsAndMode)
{
    struct Case
    {
        int outputFormat;
        const char* suffix;
        int channels;
        OutputMode mode;
    };
    // The last two rows pin the fallback: 7 and 0 have no format of their own here and come out as
    // stereo in suffix, channel count and mode alike.
    const Case cases[] = {
        { 3, "_Binaural.wav", 2, OutputMode::Binaural },
        { 4, "_Stereo.wav", 2, OutputMode::Stereo },
        { 5, "_51ch.wav", 6, OutputMode::Surround },
        { 6, "_CustomLR.wav", 2, OutputMode::CustomStereo },
        { 7, "_Stereo.wav", 2, OutputMode::Stereo },
        { 0, "_Stereo.wav", 2, OutputMode::Stereo },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (exportFileSuffix (c.outputFormat), c.suffix) << c.outputFormat;
        EXPECT_EQ (exportChannelCount (c.outputFormat), c.channels) << c.outputFormat;
        EXPECT_EQ (outputModeForExport (c.outputFormat), codeOf (c.mode)) << c.outputFormat;
    }
}

TEST_F (ExportRendererTest, AudioIsTheChainRunOfflineOnTheSameState)
{
    const auto samples = noise (4, 4000);
    auto recording = record ("take1.wav", samples, aFormat());

    for (const int outputFormat : { 3, 4, 5, 6 })
        for (const bool correction : { false, true })
        {
            SCOPED_TRACE (testing::Message() << "format " << outputFormat << ", correction " << correction);
            const auto output = folder.file ("out.wav");

            loadListeningState();
            // The 100 frames asked for are 28 short of two blocks, so the export decodes 1000 to
            // 1127. The offline run below must cover that padded range, or both its samples and
            // the state it leaves would differ.
            ASSERT_EQ (renderExport (*recording, output, outputFormat, correction, 1000, 1100),
                       ExportResult::written);
            const auto written = readWrittenWav (output);
            ASSERT_TRUE (written.readable);

            // what playback does next starts from the state the export left
            const auto next = chainInput (samples, 0, 1128, 1192);
            const int mode = outputModeForExport (outputFormat);
            // Has to run before the state is loaded again, because it decodes from the ramps and
            // histories that the export has just left behind.
            const auto afterExport = chainOffline (next, 2, 0, correction, mode);

            loadListeningState();
            const auto expected = chainOffline (chainInput (samples, 0, 1000, 1128), 2, 0, correction, mode);
            // Continues from the line above without a reload. Swapping the two would decode the
            // later frames first and leave nothing to compare the export with.
            const auto expectedNext = chainOffline (next, 2, 0, correction, mode);

            const int channels = exportChannelCount (outputFormat);
            ASSERT_EQ (written.samples.getNumChannels(), channels);
            ASSERT_EQ (written.samples.getNumSamples(), 128) << "1000..1100 padded to 1000..1127";
            EXPECT_EQ (firstDifference (written.samples, expected, channels), -1);
            EXPECT_EQ (firstDifference (afterExport, expectedNext, channels), -1);
            EXPECT_EQ (written.sampleRate, rate);
        }
}

TEST_F (ExportRendererTest, ExportsOfManyChunksTakeAndLeaveTheStateAsPlaybackDoes)
{
    // the correction filter runs each chunk's halves apart, from the inputs before them: the
    // first chunk must start from playback's histories, and playback go on from the last's
    const auto samples = noise (4, 40000, 41);
    // The recording runs 64 frames past the export's end at 39936, which leaves one whole block to
    // decode afterwards.
    auto recording = record ("long.wav", samples, aFormat());
    const auto before = chainInput (samples, 0, 0, 640);
    const auto next = chainInput (samples, 0, 39936, 40000);

    for (const int outputFormat : { 3, 4, 5 })
    {
        SCOPED_TRACE (testing::Message() << "format " << outputFormat);
        const int mode = outputModeForExport (outputFormat);
        const auto output = folder.file ("out.wav");

        loadListeningState();
        // Ten blocks of playback fill the histories before the export starts. Beginning at frame 0
        // would not show whether the first chunk takes them over.
        chainOffline (before, 2, 0, true, mode);
        // 39936 - 640 is 39296 frames, or 614 whole blocks, so no padding blurs where the export
        // starts and ends.
        ASSERT_EQ (renderExport (*recording, output, outputFormat, true, 640, 39936), ExportResult::written);
        const auto afterExport = chainOffline (next, 2, 0, true, mode);

        loadListeningState();
        // The same ten blocks again, since the reload has put the kernels back to their state
        // before playback.
        chainOffline (before, 2, 0, true, mode);
        const auto expected = chainOffline (chainInput (samples, 0, 640, 39936), 2, 0, true, mode);
        const auto expectedNext = chainOffline (next, 2, 0, true, mode);

        const auto written = readWrittenWav (output);
        ASSERT_EQ (written.samples.getNumSamples(), 39936 - 640);
        const int channels = exportChannelCount (outputFormat);
        EXPECT_EQ (firstDifference (written.samples, expected, channels), -1);
        EXPECT_EQ (firstDifference (afterExport, expectedNext, channels), -1);
    }
}

TEST_F (ExportRendererTest, TwentyFourBitRecordingsGiveWhatJucesReaderAndWriterGive)
{
    // 24-bit files are read and written as packed frames: the result must be the chain run on
    // what JUCE's reader reads, written as JUCE's writer writes it
    const auto four = noise (4, 1000, 31);
    const auto six = noise (6, 6000, 32);
    auto aFormat24 = aFormat();
    aFormat24.bitsPerSample = 24;
    ExportTestRecording legacy;
    legacy.bitsPerSample = 24;
    legacy.originator = "Other";
    legacy.codingHistory = "Ambisonics=FuMa;";
    legacy.ixml = ixmlWithTracks ({ 1, 2, 3, 4, 5, 6 });

    struct Case
    {
        const char* what;
        const juce::AudioBuffer<float>& samples;
        const ExportTestRecording& recording;
        // The first of the four consecutive channels handed to the decoder; 2 stands for channels
        // 2 to 5.
        int first, outputFormat;
        juce::int64 start, end, paddedStart, paddedEnd;
    };
    // The first range is 1000 frames, 24 short of sixteen blocks, and ends with the file, so
    // silence goes in front. The second is exactly fifteen blocks. The third is 5876 frames and
    // lacks 12; as 5988 still lies within the 6000 recorded, its end moves.
    const Case cases[] = {
        { "whole A-format recording, starting before its first frame", four, aFormat24, 0, 3, 0, 1000, -24, 1000 },
        { "A-format in 5.1", four, aFormat24, 0, 5, 0, 960, 0, 960 },
        { "six-channel legacy FuMa, decoded from its third channel", six, legacy, 2, 4, 100, 5976, 100, 5988 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto recording = record ("take24.wav", c.samples, c.recording);
        // The expected input is read back from the file because storing noise in 24 bits rounds
        // it. Decoding the original floats would give slightly different samples.
        const auto asJuceReadsIt = readWrittenWav (folder.file ("take24.wav")).samples;
        const auto output = folder.file ("out.wav");
        const int mode = outputModeForExport (c.outputFormat);
        const int channels = exportChannelCount (c.outputFormat);

        loadListeningState();
        ASSERT_EQ (renderExport (*recording, output, c.outputFormat, true, c.start, c.end), ExportResult::written);
        loadListeningState();
        const auto chain = chainOffline (chainInput (asJuceReadsIt, c.first, c.paddedStart, c.paddedEnd), recording->info.format,
                                         recording->info.micPosition, true, mode);

        // the chain's floats through JUCE's own 24-bit writer, and read back
        const auto expectedFile = folder.file ("expected.wav");
        {
            // Writer and stream live in a block of their own, so that the file is complete and
            // closed before it is read back below.
            auto stream = std::make_unique<juce::FileOutputStream> (expectedFile);
            // The writer takes over the released stream and deletes it together with itself.
            std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (
                stream.release(), rate, (unsigned int) channels, 24, {}, 0));
            ASSERT_TRUE (writer->writeFromAudioSampleBuffer (chain, 0, chain.getNumSamples()));
        }
        const auto written = readWrittenWav (output);
        ASSERT_EQ (written.bitsPerSample, 24);
        ASSERT_EQ (written.samples.getNumSamples(), (int) (c.paddedEnd - c.paddedStart));
        EXPECT_EQ (firstDifference (written.samples, readWrittenWav (expectedFile).samples, channels), -1);
        // A FileOutputStream on an existing file appends to it, so the next case must not find
        // this one's output.
        expectedFile.deleteFile();
    }
}

TEST_F (ExportRendererTest, WholeShortRecordingStartsWithSilence)
{
    // a stereo recording passes through, so every frame shows where it came from
    const auto samples = noise (2, 1000);
    ExportTestRecording stereo;
    stereo.codingHistory = recorderHistory ("Stereo");
    auto recording = record ("take2.wav", samples, stereo);

    const auto output = folder.file ("whole.wav");
    // No listening state is loaded, as a recording that passes through does not depend on the
    // kernels. 1000 frames lack 24 to sixteen blocks and the file has no more, so the output
    // begins with 24 silent frames.
    ASSERT_EQ (renderExport (*recording, output, 4, true, 0, 1000), ExportResult::written);

    const auto written = readWrittenWav (output);
    ASSERT_EQ (written.samples.getNumSamples(), 1024);
    // A default Range is 0 to 0, so minimum and maximum must both be zero: the 24 frames are truly
    // silent, not just quiet.
    EXPECT_EQ (written.samples.findMinMax (0, 0, 24), juce::Range<float>());
    EXPECT_EQ (written.samples.findMinMax (1, 0, 24), juce::Range<float>());
    for (int c = 0; c < 2; ++c)
        for (int f = 0; f < 1000; ++f)
            ASSERT_EQ (written.samples.getSample (c, 24 + f), samples.getSample (c, f)) << c << ", " << f;
}

TEST_F (ExportRendererTest, DecodesTheFourChannelsThatPlaybackDecodes)
{
    const auto six = noise (6, 640, 11);
    const auto two = noise (2, 640, 12);

    ExportTestRecording legacy;
    legacy.originator = "Other";
    legacy.codingHistory = "Ambisonics=FuMa;";
    legacy.ixml = ixmlWithTracks ({ 1, 2, 3, 4, 5, 6 });

    ExportTestRecording fuMa;
    fuMa.codingHistory = recorderHistory ("FuMa");

    struct Case
    {
        const char* what;
        const juce::AudioBuffer<float>& samples;
        const ExportTestRecording& recording;
        // Where the four decoded channels begin. A wrong start still gives plausible sound, so it
        // shows up only in the comparison with chainInput.
        int expectedFirst;
    };
    const Case cases[] = {
        { "six-channel legacy FuMa with first channel index 1", six, legacy, 2 },
        { "six-channel FuMa", six, fuMa, 0 },
        { "two-channel FuMa: its second channel repeats", two, fuMa, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto recording = record ("source.wav", c.samples, c.recording);
        // Guards the expectation below, which decodes as FuMa. If the headers were read as another
        // format, a mismatch would say nothing about the choice of channels.
        ASSERT_EQ (recording->info.format, codeOf (AmbiFormat::FuMa));
        const auto output = folder.file ("out.wav");

        loadListeningState();
        ASSERT_EQ (renderExport (*recording, output, 4, false, 0, 640), ExportResult::written);
        loadListeningState();
        // Format 0 and mode 0 are FuMa and stereo, as in the export above. 640 frames are ten
        // whole blocks, so the range needs no padding.
        const auto expected = chainOffline (chainInput (c.samples, c.expectedFirst, 0, 640), 0, 0, false, 0);
        EXPECT_EQ (firstDifference (readWrittenWav (output).samples, expected, 2), -1);
    }
}

TEST_F (ExportRendererTest, AFormatWithUnknownMountingPositionDecodesCapsulesAsWXYZ)
{
    const auto samples = noise (4, 256, 5);
    ExportTestRecording unknown;
    // The history names the recording mode but no position, which is what leaves the mounting
    // position Unknown.
    unknown.codingHistory = "Rec Mode=Ambisonics A;";
    auto recording = record ("unknown.wav", samples, unknown);
    ASSERT_EQ (recording->info.micPosition, codeOf (MicPosition::Unknown));

    const auto output = folder.file ("out.wav");
    loadListeningState();
    ASSERT_EQ (renderExport (*recording, output, 3, false, 0, 256), ExportResult::written);
    loadListeningState();
    // Decoded as format 0 although the recording is A-format: equal output shows that the capsule
    // signals went in as W, X, Y and Z without conversion. The final 1 is the binaural mode that
    // output format 3 selects.
    const auto asFuMa = chainOffline (chainInput (samples, 0, 0, 256), 0, 0, false, 1);
    EXPECT_EQ (firstDifference (readWrittenWav (output).samples, asFuMa, 2), -1);
}

TEST_F (ExportRendererTest, DecodedRecordingsAreCopiedChannelByChannel)
{
    const auto two = noise (2, 512, 21);
    const auto six = noise (6, 512, 22);
    ExportTestRecording binaural;
    binaural.codingHistory = recorderHistory ("Binaural");
    ExportTestRecording surround;
    surround.codingHistory = recorderHistory ("Surround");

    struct Case
    {
        const char* what;
        const juce::AudioBuffer<float>& samples;
        const ExportTestRecording& recording;
        int outputFormat;
    };
    // The rows cover fewer channels than the output has, equally many, and more.
    const Case cases[] = {
        { "binaural recording exported in Surround", two, binaural, 5 },
        { "binaural recording exported in Stereo", two, binaural, 4 },
        { "5.1 recording exported in CustomStereo", six, surround, 6 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto recording = record ("decoded.wav", c.samples, c.recording);
        const auto output = folder.file ("out.wav");
        // Rotation, microphones and correction are all set up or switched on, so a copy that went
        // through the decoder would differ from its source.
        loadListeningState();
        ASSERT_EQ (renderExport (*recording, output, c.outputFormat, true, 0, 512), ExportResult::written);

        const auto written = readWrittenWav (output);
        ASSERT_EQ (written.samples.getNumChannels(), exportChannelCount (c.outputFormat));
        // Two channels into 5.1 copy two and leave 2 to 5 silent, as the loop below checks. Six
        // into two keep just the first pair, with nothing mixed down from the others.
        const int copied = std::min (written.samples.getNumChannels(), c.samples.getNumChannels());
        EXPECT_EQ (firstDifference (written.samples, c.samples, copied), -1);
        for (int ch = copied; ch < written.samples.getNumChannels(); ++ch)
            EXPECT_EQ (written.samples.findMinMax (ch, 0, 512), juce::Range<float>()) << "channel " << ch;
    }
}

TEST_F (ExportRendererTest, RecordingWrittenByAnotherToolPassesThrough)
{
    // sox writes a plain four-channel file: no history, so its format is Unknown
    const auto source = folder.file ("sox.wav");
    // 0.05 s at 44100 Hz is 2205 frames, the length used as the export's end below.
    const auto command = "sox -n -r 44100 -b 16 -c 4 " + source.getFullPathName().quoted()
                       + " synth 0.05 sine 300 sine 500 sine 700 sine 900 2>/dev/null";
    // A failing command skips the test instead of failing it, so machines without the tool can
    // still run the suite.
    if (std::system (command.toRawUTF8()) != 0)
        GTEST_SKIP() << "sox is not installed";

    HVFile recording (source, false);
    ASSERT_NE (recording.reader, nullptr);
    ASSERT_EQ (recording.info.format, codeOf (AmbiFormat::Unknown));

    const auto output = folder.file ("out.wav");
    ASSERT_EQ (renderExport (recording, output, 4, false, 0, 2205), ExportResult::written);

    const auto original = readWrittenWav (source);
    const auto written = readWrittenWav (output);
    EXPECT_EQ (written.bitsPerSample, 16);
    EXPECT_EQ (written.sampleRate, 44100.0);
    // 2205 frames are 34 blocks and 29 frames, so 35 are missing. The file ends there, hence they
    // go in front and the recording starts at index 35.
    ASSERT_EQ (written.samples.getNumSamples(), 2240);  // 35 frames of silence put in front
    juce::AudioBuffer<float> tail (2, 2205);
    tail.copyFrom (0, 0, written.samples, 0, 35, 2205);
    tail.copyFrom (1, 0, written.samples, 1, 35, 2205);
    // JUCE reads 16-bit samples over 32768 and writes them times 32767: one step at most
    for (int c = 0; c < 2; ++c)
        for (int f = 0; f < 2205; ++f)
            ASSERT_NEAR (tail.getSample (c, f), original.samples.getSample (c, f), 1.0f / 32768.0f) << c << ", " << f;
}

TEST_F (ExportRendererTest, WrittenFilesReadBackAsWhatTheyHold)
{
    auto source = aFormat();
    source.bitsPerSample = 24;
    // The TRK entries name the source's four tracks. None of these names may show up in the
    // export, whose channels are no longer those tracks, while the note has to survive.
    source.description = "qTRK1=TrA\r\nqTRK2=TrB\r\nqTRK3=TrC\r\nqTRK4=TrD\r\nqNOTE=windy";
    // Against the exported range of 4096 to 8192, the first cue lies before it, the second inside
    // and the third behind it.
    source.cues = { { 1, 100, "early" }, { 2, 5000, "inside" }, { 3, 9000, "late" } };
    source.ixml = ixmlWithTracks ({ 3, 4, 5, 6 });
    auto recording = record ("take1.wav", noise (4, 20000, 3), source);

    struct Case
    {
        int outputFormat;
        AmbiFormat readBack;
        uint32_t channels;
    };
    const Case cases[] = {
        { 3, AmbiFormat::Binaural, 2 },
        { 4, AmbiFormat::Stereo, 2 },
        { 5, AmbiFormat::Surround, 6 },
        { 6, AmbiFormat::Stereo, 2 },  // custom stereo is stored as Stereo
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "format " << c.outputFormat);
        const auto output = folder.file ("out.wav");
        loadListeningState();
        // 4096 frames are 64 whole blocks, so the start stays put and cue offsets can be reckoned
        // from 4096.
        ASSERT_EQ (renderExport (*recording, output, c.outputFormat, true, 4096, 8192), ExportResult::written);

        const HVFile back (output, false);
        ASSERT_NE (back.reader, nullptr);
        EXPECT_EQ (back.info.format, codeOf (c.readBack));
        EXPECT_EQ (back.info.numChannels, c.channels);
        EXPECT_EQ (back.info.bitsPerSample, 24);
        EXPECT_EQ (back.info.sampleRate, rate);
        EXPECT_EQ (back.info.note, "windy");
        EXPECT_EQ (back.reader->lengthInSamples, 4096);
        ASSERT_EQ (back.cuePoints.size(), 1u);
        // The one cue left is numbered afresh from 1, having been 2 in the source, and its offset
        // is now relative to the export: 5000 - 4096 = 904.
        EXPECT_EQ (back.cuePoints[0].identifier, 1);
        EXPECT_EQ (back.cuePoints[0].offset, 904u);
        EXPECT_EQ (back.cuePoints[0].label, "inside");
        EXPECT_TRUE (back.reader->metadataValues[juce::WavAudioFormat::bwavCodingHistory].contains ("Correction Filter=On"));

        juce::FileInputStream stream (output);
        const auto ixml = riff::findIXmlChunk (stream);
        ASSERT_TRUE (ixml.has_value());
        const auto text = ixml->toString();
        EXPECT_TRUE (text.contains ("<TRACK_COUNT>" + juce::String (c.channels) + "</TRACK_COUNT>")) << text;
        // Both lists follow the order of the output channels. The check below looks for each name
        // in the text but does not verify their sequence.
        const juce::StringArray names = c.channels == 6
            ? juce::StringArray { "Front Left", "Front Right", "Front Center", "Low Frequency", "Back Left", "Back Right" }
            : juce::StringArray { "L", "R" };
        for (const auto& name : names)
            EXPECT_TRUE (text.contains ("<NAME>" + name + "</NAME>")) << name << " not in\n" << text;
        EXPECT_FALSE (text.contains ("<NAME>Tr")) << "tracks of the source left over:\n" << text;

        const auto chunks = riffChunkIds (output);
        EXPECT_EQ (chunks.indexOf ("bext") >= 0, true) << chunks.joinIntoString (",");
        EXPECT_EQ (chunks.indexOf ("cue ") >= 0, true) << chunks.joinIntoString (",");
        EXPECT_EQ (chunks.indexOf ("LIST") >= 0, true) << chunks.joinIntoString (",");
        // indexOf would be content with the first match. Counting also catches a second iXML
        // chunk, such as the source's own carried over beside the new one.
        int ixmlChunks = 0;
        for (const auto& id : chunks)
            ixmlChunks += id == "iXML" ? 1 : 0;
        EXPECT_EQ (ixmlChunks, 1) << chunks.joinIntoString (",");
    }
}

TEST_F (ExportRendererTest, FailuresKeepThePreviousFile)
{
    auto recording = record ("take1.wav", noise (4, 2000), aFormat());
    const juce::String previous = "the previous export";

    struct Case
    {
        const char* what;
        juce::String target;
        // Passed to renderExport as its last argument, which lets a case replace the output stream
        // without needing a full disk.
        OutputStreamOpener opener;
        ExportResult expected;
    };
    // The expected results separate two situations: a stream that opened and then failed gives
    // writeFailed, while one that could not be opened gives fileInUse.
    const Case cases[] = {
        { "writes fail at once", "out.wav", failingStreamOpener (0), ExportResult::writeFailed },
        { "writes fail after the header", "out.wav", failingStreamOpener (9000), ExportResult::writeFailed },
        { "writes fail near the end", "out.wav", failingStreamOpener (16000), ExportResult::writeFailed },
        { "the stream cannot be opened", "out.wav", [] (const juce::File&) { return nullptr; }, ExportResult::fileInUse },
        { "the folder does not exist", "missing/out.wav", openFileOutputStream, ExportResult::fileInUse },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto target = folder.file (c.target);
        if (target.getParentDirectory().isDirectory())
        {
            // Written anew for each case, so that a file damaged by one case cannot make the next
            // one fail too.
            ASSERT_TRUE (target.replaceWithText (previous));
        }

        loadListeningState();
        EXPECT_EQ (renderExport (*recording, target, 4, false, 0, 2000, c.opener), c.expected);
        if (target.getParentDirectory().isDirectory())
        {
            EXPECT_EQ (target.loadFileAsString(), previous);
        }
        else
        {
            EXPECT_FALSE (target.exists());
        }
        // An exact listing, so a leftover temporary file or a newly created folder would show.
        // out.wav is listed for the missing folder as well, because the earlier cases left it
        // there.
        EXPECT_EQ (folder.entries(), juce::StringArray ({ "out.wav", "take1.wav" }));
    }
}

TEST_F (ExportRendererTest, TargetThatCannotBeReplacedIsRefusedBeforeRendering)
{
    auto recording = record ("take1.wav", noise (4, 2000), aFormat());
    const auto target = folder.file ("locked.wav");
    ASSERT_TRUE (target.replaceWithText ("previous"));

    const ScopedUnreplaceableFile locked (target);
    // Failing to lock the file is accepted for root alone; for another user it is an error of the
    // test setup and must not pass as a skip.
    ASSERT_TRUE (locked.isSet() || runningAsRoot());
    if (! locked.isSet())
        GTEST_SKIP() << "chattr +i is not supported, and root writes through read-only files";

    bool opened = false;
    // The opener reports through a reference to opened, which therefore has to be declared before
    // it and outlive the export.
    const auto spy = noticingOpener (opened);
    EXPECT_EQ (renderExport (*recording, target, 4, false, 0, 2000, spy), ExportResult::fileInUse);
    // The result alone would not tell an early refusal from a failure at the end. That no stream
    // was asked for shows the target was checked first.
    EXPECT_FALSE (opened) << "refused before anything was rendered";
    EXPECT_EQ (target.loadFileAsString(), "previous");
}
