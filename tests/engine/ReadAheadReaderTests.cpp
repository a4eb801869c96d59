/*
 * Compares a reader that serves audio from memory, filled by a thread of its own, with a plain WAV
 * reader on the same file. The fixture writes a noise recording of three channels into a temporary
 * folder for each test. A test moves the play position by prefetch or by reading, lets
 * waitUntilReady confirm the frames, and then compares samples; without that wait a read may
 * rightly come back as zeros. A gated reader plays the stalled disk, and two callbacks play a file
 * that changes while open.
 */
#include "engine/ReadAheadReader.h"
#include "support/PlayerTestRecordings.h"

#include <gtest/gtest.h>
#include <atomic>

namespace
{
/** A reader that holds every read until opened, as a disk that does not answer would. */
class GatedReader : public juce::AudioFormatReader
{
public:
    // The base gets no stream because the wrapped reader keeps its own. The properties are copied
    // since AudioFormatReader has them as plain fields, which callers read from the wrapper and
    // not from the reader inside.
    explicit GatedReader (std::unique_ptr<juce::AudioFormatReader> readerToWrap)
        : AudioFormatReader (nullptr, "gated"), inner (std::move (readerToWrap))
    {
        sampleRate = inner->sampleRate;
        lengthInSamples = inner->lengthInSamples;
        numChannels = inner->numChannels;
        bitsPerSample = inner->bitsPerSample;
        usesFloatingPointData = inner->usesFloatingPointData;
    }

    ~GatedReader() override { open(); }

    bool readSamples (int* const* dest, int numDest, int offset, juce::int64 start, int numSamples) override
    {
        gate.wait (-1);
        return inner->readSamples (dest, numDest, offset, start, numSamples);
    }

    void open() { gate.signal(); }

private:
    std::unique_ptr<juce::AudioFormatReader> inner;
    // Manual reset: one signal lets the waiting read and all later ones through. With automatic
    // reset each block read would need a signal of its own.
    juce::WaitableEvent gate { true };
};

class ReadAhead : public ::testing::Test
{
protected:
    void SetUp() override
    {
        samples = noiseSamples (3, length, 0.5f, 5);
        ASSERT_TRUE (writeTestRecording (file, samples, 44100.0, {}));
    }

    std::unique_ptr<juce::AudioFormatReader> openDirect() const
    {
        // Each call opens a stream of its own, so two readers under comparison share no file
        // position. With true, JUCE deletes the stream if no reader can be made from it.
        return std::unique_ptr<juce::AudioFormatReader> (
            juce::WavAudioFormat().createReaderFor (new juce::FileInputStream (file), true));
    }

    static juce::AudioBuffer<float> read (juce::AudioFormatReader& reader, juce::int64 start, int numFrames)
    {
        juce::AudioBuffer<float> buffer (3, numFrames);
        // AudioBuffer does not initialise its memory, so frames that a reader leaves untouched
        // would otherwise hold chance values.
        buffer.clear();
        reader.read (&buffer, 0, numFrames, start, true, true);
        return buffer;
    }

    // Exact comparison without tolerance. The loops follow the size of a, so b must have at least
    // as many channels and frames.
    static bool equal (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
    {
        for (int ch = 0; ch < a.getNumChannels(); ++ch)
            for (int f = 0; f < a.getNumSamples(); ++f)
                if (a.getSample (ch, f) != b.getSample (ch, f))
                    return false;
        return true;
    }

    // A default Range runs from 0 to 0, which findMinMax returns just when all samples of the
    // channel are zero; a constant offset would not pass.
    static bool silent (const juce::AudioBuffer<float>& a)
    {
        for (int ch = 0; ch < a.getNumChannels(); ++ch)
            if (a.findMinMax (ch, 0, a.getNumSamples()) != juce::Range<float>())
                return false;
        return true;
    }

    static constexpr int length = 200000;   // more than two seconds at 44100 Hz
    // Declared before file, whose initialiser uses it.
    TestFolder folder;
    juce::File file = folder.file ("take.wav");
    juce::AudioBuffer<float> samples;
};

TEST_F (ReadAhead, ReadsWhatTheFileReaderReadsBitForBit)
{
    auto direct = openDirect();
    ReadAheadReader ahead (openDirect());
    ASSERT_TRUE (ahead.waitUntilReady (0, ahead.framesAhead(), 5000));
    EXPECT_TRUE (ahead.usesFloatingPointData);
    EXPECT_EQ (ahead.lengthInSamples, length);

    struct Range { juce::int64 start; int frames; };
    // If blocks hold 8192 frames, the range from 24575 takes the last frame of one block, the
    // whole next one and the first frame of a third, as it ends with frame 32768. The last range
    // then goes back to the start.
    const Range ranges[] = {
        { 0, 64 }, { 8000, 500 },                       // inside one block
        { 8190, 10 }, { 3 * 8192 - 1, 8194 },           // across blocks
        { 0, 3 * 8192 },
    };
    for (const auto& r : ranges)
    {
        SCOPED_TRACE (testing::Message() << r.frames << " frames from " << r.start);
        ahead.prefetch (r.start);   // as the player's seek does
        ASSERT_TRUE (ahead.waitUntilReady (r.start, r.frames, 5000));
        EXPECT_TRUE (equal (read (ahead, r.start, r.frames), read (*direct, r.start, r.frames)));
    }

    // near the end: the play position moves there first, as the player's prefetch does
    ahead.prefetch (length - 1000);
    ASSERT_TRUE (ahead.waitUntilReady (length - 1000, 1000, 5000));
    // The read starts at 199000, so 1000 frames exist and the other 2000 lie beyond the end.
    EXPECT_TRUE (equal (read (ahead, length - 1000, 3000), read (*direct, length - 1000, 3000)))
        << "past the end reads as silence from both";
}

TEST_F (ReadAhead, AReadNotInMemoryYetIsSilentAndDoesNotWaitForTheDisk)
{
    auto gated = std::make_unique<GatedReader> (openDirect());
    // Taken before ownership moves into the reader under test, as the gate has to be opened later.
    auto& gate = *gated;
    ReadAheadReader ahead (std::move (gated));

    // the disk does not answer: the read returns at once with zeros (a wait would hang here)
    const auto early = read (ahead, 0, 512);
    EXPECT_TRUE (silent (early));
    EXPECT_FALSE (ahead.waitUntilReady (0, 1, 20));

    gate.open();
    ASSERT_TRUE (ahead.waitUntilReady (0, 512, 5000));
    auto direct = openDirect();
    EXPECT_TRUE (equal (read (ahead, 0, 512), read (*direct, 0, 512)));
}

TEST_F (ReadAhead, TheLoopStartStaysInMemoryWhilePlayingFarFromIt)
{
    auto direct = openDirect();
    ReadAheadReader ahead (openDirect());
    const juce::int64 loopStart = 1000, farAway = 150000;
    ahead.keepResident (loopStart);

    // playing beyond the first window replaces the blocks there, but not the loop's
    for (juce::int64 position = 0; position < farAway; position += 4096)
    {
        ahead.prefetch (position);
        ASSERT_TRUE (ahead.waitUntilReady (position, 4096, 5000));
        read (ahead, position, 4096);
    }

    // A timeout of 0 asks what is in memory now; a longer wait could let the thread load the
    // blocks again and hide their loss.
    EXPECT_TRUE (ahead.waitUntilReady (loopStart, 8192, 0)) << "the loop's start was let go";
    EXPECT_TRUE (equal (read (ahead, loopStart, 8192), read (*direct, loopStart, 8192)));
}
TEST_F (ReadAhead, TheReadingThreadSleepsUntilThereIsWork)
{
    auto direct = openDirect();
    ReadAheadReader ahead (openDirect());
    ASSERT_TRUE (ahead.waitUntilReady (0, ahead.framesAhead(), 5000));

    // a recording open and nothing left to read: no polling
    const auto idleStart = ahead.wakeUps();
    juce::Thread::sleep (1000);
    EXPECT_LE (ahead.wakeUps() - idleStart, 1) << "woke up with nothing to do";

    // the play position moving on through the audio thread's reads alone wakes it: the window
    // ahead follows, block by block
    for (juce::int64 position = 0; position < length; position += 4096)
    {
        read (ahead, position, 4096);
        // Rounds down to the start of the block: with blocks of 8192 frames, position 12288 gives
        // 8192.
        const auto blockStart = position - position % ReadAheadReader::blockFrames;
        ASSERT_TRUE (ahead.waitUntilReady (blockStart, ahead.framesAhead(), 5000)) << "at " << position;
    }
    const auto last = length - 4096;
    EXPECT_TRUE (equal (read (ahead, last, 4096), read (*direct, last, 4096)));

    // a seek wakes it too
    ahead.prefetch (0);
    EXPECT_TRUE (ahead.waitUntilReady (0, 8192, 5000));
}

TEST_F (ReadAhead, AChangedFileStopsTheReadsAndSilencesWhatWasRead)
{
    std::atomic<bool> fileChanged { false };
    std::atomic<int> told { 0 };
    // The callbacks capture locals declared before the reader, which therefore outlive it. Both
    // are atomic so that the reading thread may use them while the test does.
    ReadAheadReader ahead (openDirect(), [&] { return fileChanged.load(); }, [&] { ++told; });
    ASSERT_TRUE (ahead.waitUntilReady (0, ahead.framesAhead(), 5000));
    EXPECT_FALSE (ahead.sourceHasChanged());
    EXPECT_FALSE (silent (read (ahead, 0, 512)));

    // found at the next block read: a seek beyond what is in memory
    fileChanged = true;
    ahead.prefetch (length - 8192);
    const auto deadline = juce::Time::getMillisecondCounter() + 5000;
    while (! ahead.sourceHasChanged() && juce::Time::getMillisecondCounter() < deadline)
        juce::Thread::sleep (1);
    ASSERT_TRUE (ahead.sourceHasChanged());
    // Leaves time for a second notification, which the count of exactly one would then reveal.
    juce::Thread::sleep (50);
    EXPECT_EQ (told.load(), 1);

    EXPECT_FALSE (ahead.waitUntilReady (length - 8192, 1, 100)) << "a block read from the changed file";
    EXPECT_TRUE (silent (read (ahead, 0, 512))) << "what was read before plays no more";
    EXPECT_TRUE (silent (read (ahead, length - 8192, 512)));
}
} // namespace
