/*
 * Checks HVFile from two sides: the audio it hands out and the files it agrees to open. The audio
 * tests write a float WAV whose coding history names the recording mode, register a recording
 * delegate in the static HVFile::registeredDelegate, pull blocks with getNextAudioBlock and
 * compare the result with computed sample values. Because that pointer is shared by the whole
 * process, the fixture clears it after each test. The opening tests write damaged, unusual or
 * non-regular files and look at the reader, the metadata and the length that result.
 */
#include "engine/AmbiFormat.h"
#include "engine/HVFile.h"
#include "engine/RecordingMetadataReader.h"
#include "support/RiffTestWriter.h"

#include <gtest/gtest.h>
#include <chrono>
#include <future>
#include <stdexcept>
#include <sys/stat.h>

namespace
{
// Marks samples nobody wrote: file samples are positive, delegate output starts at 100 and silence
// is 0.
constexpr float untouched = -7.0f;

/** Records what it is handed and writes out[6f + ch] = 100 * (call + 1) + ch. */
struct RecordingDelegate : HVFileDelegate
{
    // The count handed back to HVFile, not the number written: decodeFrames fills all six channels
    // regardless. A zero in a channel from this count on therefore shows that HVFile cleared it.
    int channelsToWrite = 2;
    // Zero-based call during which the delegate unregisters itself; -1 matches no call.
    int clearRegistrationOnCall = -1;
    std::vector<int> frameCounts;
    std::vector<std::vector<float>> inputs;
    std::vector<bool> corrections;

    int decodeFrames (HVFile*, const float* in, float* out, bool useCorrectionFilter, int numFrames) override
    {
        // Taken before the push below, so the first call is 0 and writes 100 to 105, the second
        // 200 to 205.
        const auto call = (int) frameCounts.size();
        frameCounts.push_back (numFrames);
        // Input is interleaved with four channels per frame, so channel c of frame f is at 4 * f +
        // c. It is copied to be compared after the call.
        inputs.emplace_back (in, in + 4 * numFrames);
        corrections.push_back (useCorrectionFilter);

        for (int f = 0; f < numFrames; ++f)
            for (int ch = 0; ch < 6; ++ch)
                out[6 * f + ch] = (float) (100 * (call + 1) + ch);

        if (call == clearRegistrationOnCall)
            HVFile::registeredDelegate.store (nullptr);

        return channelsToWrite;
    }
};

// Must give what riffTest::rampFrames puts in the file. Both terms are exact in a float, so tests
// can compare for equality. Neighbouring channels are 1/8 apart, which is 8192 frames of 1/65536,
// so below that frame count no two samples share a value.
float rampValue (int frame, int channel)
{
    return (float) (channel + 1) / 8.0f + (float) frame / 65536.0f;
}

class HVFileAudio : public testing::Test
{
protected:
    juce::File file = juce::File::createTempFile (".wav");
    RecordingDelegate delegate;

    void TearDown() override
    {
        // The delegate is a member of the fixture and dies with it; a pointer left here would
        // dangle in the next test.
        HVFile::registeredDelegate.store (nullptr);
        file.deleteFile();
    }

    /** A float recording (exact sample values: rampValue) with the given coding history. */
    std::unique_ptr<HVFile> open (int channels, const std::string& history, int frames = 4096,
                                  std::vector<riffTest::Chunk> extra = {})
    {
        riffTest::Bext bext;
        bext.codingHistory = history;
        // Extra chunks follow the bext chunk, whose coding history tells HVFile the recording
        // mode.
        extra.insert (extra.begin(), riffTest::bextChunk (bext));
        // Format tag 3 is IEEE float, which stores the ramp without rounding. Each call overwrites
        // the same file, so tests that loop over cases finish with one HVFile before opening the
        // next.
        riffTest::WavFormat format { 3, (uint16_t) channels, 48000, 32 };
        EXPECT_TRUE (riffTest::writeFile (file, riffTest::buildWav (format, riffTest::rampFrames (frames, channels), extra)));
        auto rec = std::make_unique<HVFile> (file, true);
        EXPECT_NE (rec->reader, nullptr);
        return rec;
    }

    static juce::AudioBuffer<float> filledBuffer (int channels, int samples)
    {
        juce::AudioBuffer<float> buffer (channels, samples);

        for (int ch = 0; ch < channels; ++ch)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), untouched, samples);

        return buffer;
    }
};
} // namespace

// The delegate gets at most 64 frames at a time, and the last block is the remainder: 100 = 64 +
// 36.
TEST_F (HVFileAudio, HundredFramesAreOneBlockOf64AndOneOf36)
{
    const auto rec = open (4, "Rec Mode=FuMa;");
    HVFile::registeredDelegate.store (&delegate);
    auto buffer = filledBuffer (6, 100);
    rec->getNextAudioBlock (juce::AudioSourceChannelInfo (&buffer, 0, 100));

    ASSERT_EQ (delegate.frameCounts, (std::vector<int> { 64, 36 }));
    EXPECT_EQ (delegate.corrections, (std::vector<bool> { true, true }));
    // Frame 35 of the second block is frame 64 + 35 = 99 of the file.
    EXPECT_EQ (delegate.inputs[1][4 * 35 + 2], rampValue (99, 2));
    EXPECT_EQ (delegate.inputs[0][4 * 10 + 3], rampValue (10, 3));
    EXPECT_EQ (rec->getNextReadPosition(), 100);

    // First and last sample of the first block. The delegate reported two channels, so 2 to 5 are
    // silent although it wrote into them.
    for (int s : { 0, 63 })
    {
        EXPECT_EQ (buffer.getSample (1, s), 101.0f);
        EXPECT_EQ (buffer.getSample (2, s), 0.0f);
        EXPECT_EQ (buffer.getSample (5, s), 0.0f);
    }

    EXPECT_EQ (buffer.getSample (0, 64), 200.0f);
    EXPECT_EQ (buffer.getSample (1, 99), 201.0f);
}

// The count is taken anew from each call: channels dropped by a lower count go to zero within that
// block, without a fade, and a count of 0 silences everything.
TEST_F (HVFileAudio, SixDecodedChannelsThenTwoSilenceTheRestAtOnce)
{
    const auto rec = open (4, "Rec Mode=AmbiX;");
    HVFile::registeredDelegate.store (&delegate);
    delegate.channelsToWrite = 6;
    auto buffer = filledBuffer (6, 64);
    rec->getNextAudioBlock (juce::AudioSourceChannelInfo (&buffer, 0, 64));
    EXPECT_EQ (buffer.getSample (5, 10), 105.0f);

    delegate.channelsToWrite = 2;
    rec->getNextAudioBlock (juce::AudioSourceChannelInfo (&buffer, 0, 64));
    EXPECT_EQ (buffer.getSample (1, 10), 201.0f);
    EXPECT_EQ (buffer.getSample (5, 10), 0.0f);

    delegate.channelsToWrite = 0;
    rec->getNextAudioBlock (juce::AudioSourceChannelInfo (&buffer, 0, 64));
    EXPECT_EQ (buffer.getMagnitude (0, 64), 0.0f);
}

// Output begins at startSample and the blocks are counted from there: samples 10 to 73 come from
// the first call, 74 to 79 from the second. Sample 9, before the request, must keep its value.
TEST_F (HVFileAudio, DecodesAtTheRequestStartSample)
{
    const auto rec = open (4, "Rec Mode=Ambisonics A;");
    HVFile::registeredDelegate.store (&delegate);
    auto buffer = filledBuffer (6, 80);
    rec->getNextAudioBlock (juce::AudioSourceChannelInfo (&buffer, 10, 70));

    EXPECT_EQ (delegate.frameCounts, (std::vector<int> { 64, 6 }));
    EXPECT_EQ (buffer.getSample (0, 9), untouched);
    EXPECT_EQ (buffer.getSample (0, 10), 100.0f);
    EXPECT_EQ (buffer.getSample (0, 79), 200.0f);
    EXPECT_EQ (buffer.getSample (3, 79), 0.0f);
}

// The registered pointer is looked at again for each block, not once per request. After the first
// 64 frames there is no delegate left, and the other 136 samples are neither decoded nor cleared.
TEST_F (HVFileAudio, DelegateClearedMidRequestLeavesTheRestAsItWas)
{
    const auto rec = open (4, "Rec Mode=FuMa;");
    HVFile::registeredDelegate.store (&delegate);
    delegate.clearRegistrationOnCall = 0;
    auto buffer = filledBuffer (6, 200);
    rec->getNextAudioBlock (juce::AudioSourceChannelInfo (&buffer, 0, 200));

    EXPECT_EQ (delegate.frameCounts.size(), 1u);
    EXPECT_EQ (buffer.getSample (0, 63), 100.0f);
    EXPECT_EQ (buffer.getSample (0, 64), untouched);
    EXPECT_EQ (buffer.getSample (5, 199), untouched);
}

// With nobody to decode an ambisonic recording, its four channels go out as they are in the file.
TEST_F (HVFileAudio, WithoutDelegateTheRawChannelsAreHeard)
{
    const auto rec = open (4, "Rec Mode=Ambisonics A;");
    auto buffer = filledBuffer (6, 50);
    rec->getNextAudioBlock (juce::AudioSourceChannelInfo (&buffer, 0, 50));

    for (int ch = 0; ch < 4; ++ch)
        EXPECT_EQ (buffer.getSample (ch, 49), rampValue (49, ch)) << ch;

    // JUCE's reader fills the missing channels with copies of the last one.
    EXPECT_EQ (buffer.getSample (4, 49), rampValue (49, 3));
    EXPECT_EQ (buffer.getSample (5, 49), rampValue (49, 3));
}

// A request of zero frames must neither call the delegate nor clear the buffer, for an ambisonic
// history as well as for one that is passed through.
TEST_F (HVFileAudio, ZeroFramesWriteNothing)
{
    for (const char* history : { "Rec Mode=FuMa;", "Rec Mode=Binaural;" })
    {
        const auto rec = open (2, history);
        HVFile::registeredDelegate.store (&delegate);
        auto buffer = filledBuffer (6, 16);
        rec->getNextAudioBlock (juce::AudioSourceChannelInfo (&buffer, 0, 0));
        EXPECT_TRUE (delegate.frameCounts.empty());

        for (int ch = 0; ch < 6; ++ch)
            EXPECT_EQ (buffer.getSample (ch, 0), untouched) << history << ch;
    }
}

// These recordings bypass the delegate even while one is registered. Output channels the file
// lacks become silent here, in contrast to the ambisonic file without a delegate, where they
// repeat the last channel.
TEST_F (HVFileAudio, PassThroughClearsChannelsTheFileDoesNotHave)
{
    struct Case { int channels; const char* history; int firstCleared; };
    const Case cases[] = {
        { 2, "Rec Mode=Binaural;", 2 },
        { 2, "", 2 },               // Stereo by its channel count
        { 4, "", 4 },               // Unknown
        { 6, "Rec Mode=Surround;", 6 },
        { 8, "Rec Mode=Stereo;", 8 },
    };

    for (const auto& c : cases)
    {
        const auto rec = open (c.channels, c.history);
        HVFile::registeredDelegate.store (&delegate);
        auto buffer = filledBuffer (6, 32);
        rec->getNextAudioBlock (juce::AudioSourceChannelInfo (&buffer, 0, 32));
        EXPECT_TRUE (delegate.frameCounts.empty());

        for (int ch = 0; ch < 6; ++ch)
        {
            // The buffer has six channels, so with 6 or 8 in the file nothing is cleared, and the
            // last two of eight are not heard.
            const float expected = ch < c.firstCleared ? rampValue (31, ch) : 0.0f;
            EXPECT_EQ (buffer.getSample (ch, 31), expected) << c.channels << " channels, channel " << ch;
        }
    }
}

// Decoding takes four consecutive channels. They start at channel 2 only if the file has at least
// six channels in these cases and its track indexes begin at 1; the other combinations start at 0.
TEST_F (HVFileAudio, FirstDecodedChannel)
{
    struct Case { int channels; int firstChannelIndex; int first; };
    const Case cases[] = {
        { 6, 1, 2 }, { 8, 1, 2 }, { 5, 1, 0 }, { 4, 1, 0 }, { 6, 3, 0 }, { 6, 0, 0 }, { 6, 7, 0 },
    };

    for (const auto& c : cases)
    {
        std::vector<int> indexes;
        // Index 0 is given to all tracks alike; other cases count upwards, so 6 channels from 3
        // gives 3 to 8.
        for (int i = 0; i < c.channels; ++i)
            indexes.push_back (c.firstChannelIndex == 0 ? 0 : c.firstChannelIndex + i);

        const auto rec = open (c.channels, "Ambisonics=FuMa(Dual);", 64,
                               { riffTest::ixmlChunk (riffTest::ixmlWithTracks (indexes)) });
        // Confirms that the iXML tracks were read as intended, since the expected channel depends
        // on it.
        ASSERT_EQ (rec->info.firstChannelIndex, c.firstChannelIndex);
        EXPECT_EQ (rec->firstDecodedChannel(), c.first) << c.channels << " channels from " << c.firstChannelIndex;

        // Sets the format directly so that the block below goes to the delegate, whatever the
        // coding history led to.
        rec->info.format = codeOf (AmbiFormat::FuMa);
        // One delegate serves all cases, so what it recorded is dropped before each.
        delegate.inputs.clear();
        delegate.frameCounts.clear();
        HVFile::registeredDelegate.store (&delegate);
        auto buffer = filledBuffer (6, 8);
        rec->getNextAudioBlock (juce::AudioSourceChannelInfo (&buffer, 0, 8));
        ASSERT_EQ (delegate.inputs.size(), 1u);

        // Frame 7 is the last of the eight requested. For 6 channels from index 1 the four inputs
        // must be file channels 2 to 5.
        for (int c4 = 0; c4 < 4; ++c4)
            EXPECT_EQ (delegate.inputs[0][4 * 7 + c4], rampValue (7, c.first + c4));
    }
}

// 3000 frames exceed the 2048 of the scratch buffer, so the request is read in parts of 2048 and
// 952. As 2048 is 32 blocks of 64, the seam falls between blocks: 32 + 15 = 47 calls, the last
// with 3000 - 2944 = 56 frames. The file is longer than the request, so its end plays no part.
TEST_F (HVFileAudio, LongRequestIsDecodedInScratchSizedPartsWithoutGrowingIt)
{
    const auto rec = open (4, "Rec Mode=FuMa;", 5000);
    HVFile::registeredDelegate.store (&delegate);
    auto buffer = filledBuffer (6, 3000);
    rec->getNextAudioBlock (juce::AudioSourceChannelInfo (&buffer, 0, 3000));
    EXPECT_EQ (rec->scratch.getNumSamples(), 2048);
    EXPECT_EQ (rec->scratch.getNumChannels(), 6);
    EXPECT_EQ (delegate.frameCounts.size(), 47u);
    EXPECT_EQ (delegate.frameCounts.back(), 3000 - 46 * 64);
    // Frame 55 of the last block is 2944 + 55 = 2999, the final frame asked for.
    EXPECT_EQ (delegate.inputs.back()[4 * 55], rampValue (2999, 0));

    // the device's block size is known before it starts: the scratch is sized then
    rec->prepareToPlay (3000, 48000.0);
    // 3000 rounded up to whole blocks of 64: 47 * 64 = 3008.
    EXPECT_EQ (rec->scratch.getNumSamples(), 3008);
}

TEST_F (HVFileAudio, ForwardsPositionAndLength)
{
    const auto rec = open (4, "Rec Mode=FuMa;", 1000);
    EXPECT_EQ (rec->getTotalLength(), 1000);
    rec->setNextReadPosition (640);
    EXPECT_EQ (rec->getNextReadPosition(), 640);
    // A request to loop is ignored.
    rec->setLooping (true);
    EXPECT_FALSE (rec->isLooping());
}

// Construction: only a path that is not an existing file throws; every other input
// constructs, with or without a reader, and reads nothing outside the file.
namespace
{
class HVFileOpening : public testing::Test
{
protected:
    juce::TemporaryFile temp { ".wav" };
    // a name of its own: ctest runs these tests as processes side by side, and a free name
    // picked here could be taken by another one before the folder is made
    juce::File dir = juce::File::getSpecialLocation (juce::File::tempDirectory)
                         .getChildFile ("hvfile-" + juce::Uuid().toString());

    // Runs for tests that never made the folder too; those that need it create it themselves.
    void TearDown() override { dir.deleteRecursively(); }

    // Replaces the contents of the one temporary file, so an HVFile made from the result should be
    // done with before the next call.
    const juce::File& write (const juce::MemoryBlock& bytes)
    {
        EXPECT_TRUE (riffTest::writeFile (temp.getFile(), bytes));
        return temp.getFile();
    }

    // The default format has 12 bytes per frame, four channels of 24 bits, which the tests that
    // cut bytes off rely on.
    static juce::MemoryBlock fourChannelWav (int frames = 100, std::vector<riffTest::Chunk> extra = {})
    {
        return riffTest::buildWav (riffTest::WavFormat(), riffTest::rampFrames (frames, 4), extra);
    }
};

// The type and the exact text of the exception are both fixed here; an exception of another type
// leaves this function and fails the test.
void expectDoesNotExist (const juce::File& file)
{
    try
    {
        HVFile rec (file, false);
        ADD_FAILURE() << "constructed on " << file.getFullPathName();
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ (e.what(), "File does not exist");
    }
}

// A file without a reader must still leave an object that can be played: empty path, format 7,
// length 0, and silence on request.
void expectNoReader (const juce::File& file)
{
    HVFile rec (file, false);
    EXPECT_EQ (rec.reader, nullptr);
    EXPECT_EQ (rec.source, nullptr);
    EXPECT_EQ (rec.info.path, "");
    EXPECT_EQ (rec.info.format, 7);
    EXPECT_EQ (rec.getTotalLength(), 0);

    // The buffer is deliberately not cleared: its contents are undefined until getNextAudioBlock
    // writes the zeros checked below.
    juce::AudioBuffer<float> buffer (6, 64);
    rec.getNextAudioBlock (juce::AudioSourceChannelInfo (&buffer, 0, 64));
    EXPECT_EQ (buffer.getMagnitude (0, 64), 0.0f);
}
} // namespace

TEST_F (HVFileOpening, PathsThatAreNotFilesThrow)
{
    expectDoesNotExist (juce::File());
    expectDoesNotExist (dir.getChildFile ("missing.wav"));

    // A folder with a .wav name exists but is not a file, so it must throw like a missing path.
    ASSERT_TRUE (dir.getChildFile ("x.wav").createDirectory());
    expectDoesNotExist (dir.getChildFile ("x.wav"));
}

TEST_F (HVFileOpening, FilesTheReaderRejectsConstructWithoutReader)
{
    ASSERT_TRUE (temp.getFile().create());
    expectNoReader (temp.getFile());  // zero length

    expectNoReader (write (juce::MemoryBlock ("just some notes\n", 16)));

    auto truncated = fourChannelWav();
    truncated.setSize (30);  // inside the format chunk
    expectNoReader (write (truncated));

    // 12 bits is not a whole number of bytes per sample. The 60 data bytes are there so that the
    // depth, not missing audio, is the reason to refuse it.
    riffTest::WavFormat odd { 1, 4, 48000, 12 };
    expectNoReader (write (riffTest::buildWav ({ riffTest::formatChunk (odd), riffTest::rawChunk ("data", std::string (60, 'a')) })));

    // A frame larger than JUCE's read buffer would make its reader loop forever.
    riffTest::WavFormat wide { 1, 2000, 48000, 24 };
    expectNoReader (write (riffTest::buildWav ({ riffTest::formatChunk (wide), riffTest::rawChunk ("data", std::string (6000, 'a')) })));
}

// Opening a FIFO for reading waits for a writer; a device may never end.
TEST_F (HVFileOpening, OnlyRegularFilesAreOpened)
{
    ASSERT_TRUE (dir.createDirectory());
    const auto fifo = dir.getChildFile ("x.wav");
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    // The link checks that the decision rests on what a path leads to, not on the link itself.
    const auto linkToFifo = dir.getChildFile ("link.wav");
    ASSERT_TRUE (fifo.createSymbolicLink (linkToFifo, false));

    for (const auto& path : { fifo, linkToFifo, juce::File ("/dev/zero") })
    {
        SCOPED_TRACE (path.getFullPathName());
        // Opened on another thread so that a blocked open shows up as a timeout here instead of
        // hanging the test run.
        auto opening = std::async (std::launch::async, [path] { expectNoReader (path); });

        if (opening.wait_for (std::chrono::seconds (5)) == std::future_status::timeout)
        {
            ADD_FAILURE() << "still opening after 5 s";
            juce::FileOutputStream unblock (fifo);  // a writer lets the open return
        }

        // Passes on an exception from the thread. It waits for the open to end, which is why a
        // blocked FIFO has to be released first.
        opening.get();
    }
}

TEST_F (HVFileOpening, DataChunkLongerThanTheFileKeepsWhatIsThere)
{
    auto bytes = fourChannelWav (100);
    // The audio is the last chunk, so the cut takes 485 of its 1200 bytes. The 715 left are 59 *
    // 12 = 708 and 7 bytes of a broken frame, which must not count towards the length.
    bytes.setSize (bytes.getSize() - 12 * 40 - 5);  // 59 whole frames and a part of the 60th
    HVFile rec (write (bytes), false);
    ASSERT_NE (rec.reader, nullptr);
    EXPECT_EQ (rec.getTotalLength(), 59);
    EXPECT_DOUBLE_EQ (rec.info.lengthSeconds, 59.0 / 48000.0);
}

// A metadata chunk that is too short, or claims too much, must still give the fields it does hold
// and leave the audio alone.
TEST_F (HVFileOpening, ShortOrLyingMetadataChunks)
{
    riffTest::Bext bext;
    bext.description = "qNOTE=cut short";
    bext.originator = "T8-QS";
    auto shortBext = riffTest::bextChunk (bext);
    // The description field takes 256 bytes, which leaves 14 of the originator's 32, enough for
    // its five characters.
    shortBext.payload.setSize (270);  // description and part of the originator

    auto lyingCue = riffTest::cueChunk ({ { 1, 5 } });
    lyingCue.declaredSize = 0xfffffff0u;  // more than the file holds; it is the last chunk

    const auto bytes = riffTest::buildWav ({ riffTest::formatChunk (riffTest::WavFormat()), shortBext,
                                             riffTest::dataChunk (riffTest::WavFormat(), riffTest::rampFrames (10, 4)),
                                             lyingCue });
    HVFile rec (write (bytes), false);
    ASSERT_NE (rec.reader, nullptr);
    // The note is the description's text after "qNOTE=".
    EXPECT_EQ (rec.info.note, "cut short");
    EXPECT_EQ (rec.info.originator, "T8-QS");
    ASSERT_EQ (rec.cuePoints.size(), 1u);
    EXPECT_EQ (rec.cuePoints[0].offset, 5u);
    EXPECT_EQ (rec.getTotalLength(), 10);
}

TEST_F (HVFileOpening, IXmlOfFFBytesReadsEmpty)
{
    HVFile rec (write (fourChannelWav (10, { riffTest::ixmlChunk ("", 64, 0xff) })), false);
    ASSERT_NE (rec.reader, nullptr);
    // Makes sure the case is the intended one: JUCE presents these bytes as hexadecimal text.
    // readIXMLText must not return those digits as if they were the document.
    EXPECT_EQ (rec.reader->metadataValues.getValue ("iXML", {}).substring (0, 6), "ff ff ");
    EXPECT_EQ (readIXMLText (*rec.reader), "");
}

TEST_F (HVFileOpening, ListAtTheEndWithoutItsPadByteDoesNotHang)
{
    // An odd list size whose pad byte is missing at the end of the file: JUCE's walk of the
    // list's sub-chunks would stop at the end of the file forever.
    auto bytes = riffTest::buildWav ({ riffTest::formatChunk (riffTest::WavFormat()),
                                  riffTest::dataChunk (riffTest::WavFormat(), riffTest::rampFrames (10, 4)),
                                  riffTest::rawChunk ("LIST", "adtlx") });
    // The list holds five bytes, so buildWav ends the file with a pad byte, and that is the one
    // removed.
    bytes.setSize (bytes.getSize() - 1);
    HVFile rec (write (bytes), false);
    ASSERT_NE (rec.reader, nullptr);
    EXPECT_EQ (rec.getTotalLength(), 10);
}

// Metadata must be found on either side of the audio: iXML stands before even the format chunk,
// and the bext chunk that names the mode comes last. The odd-sized first chunk puts the others out
// of place if its pad byte is not skipped.
TEST_F (HVFileOpening, ChunksInUnusualOrderAndRf64)
{
    riffTest::Bext bext;
    bext.codingHistory = "Rec Mode=AmbiX;";
    riffTest::WavFormat format { 1, 4, 44100, 16 };
    const std::vector<riffTest::Chunk> chunks {
        riffTest::rawChunk ("JUNK", std::string (7, '\0')),  // odd: padded
        riffTest::ixmlChunk (riffTest::ixmlWithTracks ({ 1, 2, 3, 4 })),
        riffTest::formatChunk (format),
        riffTest::dataChunk (format, riffTest::rampFrames (33, 4)),
        riffTest::bextChunk (bext),
    };

    // The same chunks must give the same result in both containers, although RF64 keeps its 64-bit
    // sizes in a chunk of its own.
    for (auto container : { riffTest::Container::riff, riffTest::Container::rf64 })
    {
        HVFile rec (write (riffTest::buildWav (chunks, container)), false);
        ASSERT_NE (rec.reader, nullptr);
        EXPECT_EQ (rec.getTotalLength(), 33);
        EXPECT_EQ (rec.info.format, codeOf (AmbiFormat::AmbiX));
        EXPECT_EQ (rec.info.sampleRate, 44100.0);
        EXPECT_EQ (readIXMLText (*rec.reader), juce::String (riffTest::ixmlWithTracks ({ 1, 2, 3, 4 })));
    }
}
