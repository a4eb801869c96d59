// Samples written straight to the stream, past JUCE's writer, must leave the file JUCE's writer
// would have written: the same header, sizes, pad byte and, from 4 GiB on, RF64 form.
#include "engine/export/WavFileOutput.h"
#include "engine/kernels/Int24Frames.h"
#include "engine/riff/RiffChunks.h"
#include "support/ExportTestFiles.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>
#include <map>
#include <unistd.h>
#include <vector>

namespace
{
// Both writers in a comparison get a fresh but equal set, so any difference in the headers comes
// from the way the samples were written.
juce::StringPairArray someMetadata()
{
    juce::StringPairArray metadata;
    metadata.set (juce::WavAudioFormat::bwavDescription, "qNOTE=windy");
    metadata.set (juce::WavAudioFormat::bwavCodingHistory, "A=PCM,F=48000,W=24,M=stereo,T=test;\r\n");
    metadata.set ("NumCuePoints", "1");
    metadata.set ("Cue0Identifier", "1");
    metadata.set ("Cue0Offset", "10");
    return metadata;
}

// The fixed seed makes the samples the same on every run. Values lie between -1.1 and 1.1, so the
// comparison also covers clipping in the 24-bit conversion.
juce::AudioBuffer<float> someSamples (int numChannels, int numFrames)
{
    juce::AudioBuffer<float> samples (numChannels, numFrames);
    juce::Random random (3);
    for (int c = 0; c < numChannels; ++c)
        for (int f = 0; f < numFrames; ++f)
            samples.setSample (c, f, 2.2f * (random.nextFloat() - 0.5f));  // some beyond +-1
    return samples;
}

/** Keeps the bytes written below keptBytes and how far the stream reached; drops the rest. */
class HeaderOnlyStream : public juce::OutputStream
{
public:
    // The vector's size at this point sets how many bytes are kept. Both arguments are held by
    // reference and must outlive the stream, which the writer owns and deletes.
    explicit HeaderOnlyStream (std::vector<uint8_t>& keptToFill, juce::int64& endToFill)
        : kept (keptToFill), end (endToFill) {}

    void flush() override {}
    // Seeking has to work, because JUCE's writer goes back to the start to put the final sizes
    // into its header.
    bool setPosition (juce::int64 newPosition) override { position = newPosition; return true; }
    juce::int64 getPosition() override { return position; }

    bool write (const void* data, size_t numBytes) override
    {
        const auto* bytes = static_cast<const uint8_t*> (data);
        // Tests the absolute position, not the count. With 4096 bytes kept, a write of 10 bytes at
        // 4090 stores six and still moves the position to 4100.
        for (size_t i = 0; i < numBytes && position + (juce::int64) i < (juce::int64) kept.size(); ++i)
            kept[(size_t) position + i] = bytes[i];
        position += (juce::int64) numBytes;
        // The maximum is needed because rewriting the header moves the position back to the start,
        // which must not shorten the recorded end.
        end = std::max (end, position);
        return true;
    }

private:
    std::vector<uint8_t>& kept;
    juce::int64& end;
    juce::int64 position = 0;
};
} // namespace

TEST (PackedWavWriting, FilesAreTheOnesJuceWrites)
{
    TestFolder folder;
    struct Case
    {
        const char* what;
        juce::AudioChannelSet layout;
        int numFrames;
    };
    // The mono case has 333 * 3 = 999 data bytes and so needs a pad byte. The single frame makes
    // the first of the two packed writes empty, as 1 / 2 is 0.
    const Case cases[] = {
        { "stereo", juce::AudioChannelSet::stereo(), 1001 },
        { "5.1", juce::AudioChannelSet::create5point1(), 700 },
        { "quadraphonic", juce::AudioChannelSet::quadraphonic(), 64 },
        { "mono, an odd number of bytes", juce::AudioChannelSet::mono(), 333 },
        { "one frame", juce::AudioChannelSet::stereo(), 1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const int numChannels = c.layout.size();
        const auto samples = someSamples (numChannels, c.numFrames);
        std::vector<float> frames ((size_t) (numChannels * c.numFrames));
        // The packed path takes interleaved frames, whereas AudioBuffer stores channel by channel:
        // sample f of channel ch goes to numChannels * f + ch.
        for (int f = 0; f < c.numFrames; ++f)
            for (int ch = 0; ch < numChannels; ++ch)
                frames[(size_t) (numChannels * f + ch)] = samples.getSample (ch, f);
        std::vector<uint8_t> packed (frames.size() * 3);
        floatFramesToInt24 (frames.data(), numChannels, numChannels, c.numFrames, packed.data());

        const auto byJuce = folder.file ("juce.wav"), packedFile = folder.file ("packed.wav");
        {
            // The outputs live in their own scope and are finished inside it, so both files are
            // complete before they are loaded.
            WavFileOutput juceOutput (byJuce), packedOutput (packedFile);
            ASSERT_TRUE (juceOutput.openStream() && packedOutput.openStream());
            ASSERT_TRUE (juceOutput.createWriter (48000, c.layout, 24, someMetadata()));
            ASSERT_TRUE (packedOutput.createWriter (48000, c.layout, 24, someMetadata()));
            ASSERT_TRUE (juceOutput.write (samples, c.numFrames));
            // in two pieces, as chunks arrive
            const size_t half = 3 * (size_t) numChannels * (size_t) (c.numFrames / 2);
            ASSERT_TRUE (packedOutput.writePacked (packed.data(), half));
            ASSERT_TRUE (packedOutput.writePacked (packed.data() + half, packed.size() - half));
            ASSERT_EQ (juceOutput.finish(), WavFileOutput::Result::replaced);
            ASSERT_EQ (packedOutput.finish(), WavFileOutput::Result::replaced);
        }
        juce::MemoryBlock expected, actual;
        ASSERT_TRUE (byJuce.loadFileAsData (expected) && packedFile.loadFileAsData (actual));
        // The size is compared separately so that a missing pad byte shows up as two numbers
        // rather than just as unequal blocks.
        EXPECT_EQ (actual.getSize(), expected.getSize());
        EXPECT_TRUE (actual == expected);
    }
}

TEST (PackedWavWriting, FourGibibytesOfSamplesTakeJucesRf64Header)
{
    TestFolder folder;
    struct Case
    {
        const char* what;
        juce::AudioChannelSet layout;
        juce::int64 numFrames;
    };
    // The data sizes lie close to 2^32 bytes: mono has 1431655767 * 3, which is 5 above, 5.1 has
    // 238609295 * 18, which is 14 above, and stereo has 715827882 * 6, which is 4 below.
    const Case cases[] = {
        { "mono: its fmt chunk becomes the extensible one, and an odd size is padded",
          juce::AudioChannelSet::mono(), 1431655767 },
        { "5.1, just over 4 GiB", juce::AudioChannelSet::create5point1(), 238609295 },
        { "stereo, just under 4 GiB: still RIFF", juce::AudioChannelSet::stereo(), 715827882 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const int numChannels = c.layout.size();
        const auto dataBytes = (juce::uint64) c.numFrames * 3 * (juce::uint64) numChannels;

        // JUCE's writer writes silence for all the frames; only its header is kept
        std::vector<uint8_t> expected (4096, 0);
        juce::int64 expectedEnd = 0;
        {
            std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (
                new HeaderOnlyStream (expected, expectedEnd), 48000, c.layout, 24, someMetadata(), 0));
            ASSERT_NE (writer, nullptr);
            constexpr int piece = 1 << 20;
            std::vector<int> zeros (piece, 0);
            // JUCE's writer expects a list of channel pointers ended by a null, hence the extra
            // entry. All channels can share one block of zeros.
            std::vector<const int*> channels ((size_t) numChannels + 1, zeros.data());
            channels.back() = nullptr;
            // The last piece is shorter. Mono takes 1365 full pieces of 1048576 frames and then
            // 349527 more.
            for (juce::int64 done = 0; done < c.numFrames; done += piece)
                ASSERT_TRUE (writer->write (channels.data(), (int) std::min<juce::int64> (piece, c.numFrames - done)));
        }

        // the same header written with no samples, and the samples' room after it (sparse)
        const auto file = folder.file ("big.wav");
        juce::int64 dataStart = 0;
        {
            auto stream = std::make_unique<juce::FileOutputStream> (file);
            // The writer takes over the stream, so this pointer is valid just while the writer
            // lives. The position is read right after creation, when the header is written and no
            // samples are, which is where the data starts.
            auto* raw = stream.get();
            std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (
                stream.release(), 48000, c.layout, 24, someMetadata(), 0));
            dataStart = raw->getPosition();
        }
        // truncate also lengthens a file, and the new part reads as zeros, which equals the
        // silence of the other writer. It must come after the writer has closed the file, and it
        // leaves out the pad byte.
        ASSERT_EQ (::truncate (file.getFullPathName().toRawUTF8(), (off_t) (dataStart + (juce::int64) dataBytes)), 0);

        ASSERT_TRUE (riff::setDataChunkSize (file, dataStart, dataBytes));
        // For mono the expected end includes the pad byte, so setDataChunkSize has to have added
        // it to the odd data size.
        EXPECT_EQ (file.getSize(), expectedEnd);
        juce::FileInputStream in (file);
        std::vector<uint8_t> header ((size_t) dataStart);
        ASSERT_EQ (in.read (header.data(), (int) dataStart), (int) dataStart);
        EXPECT_TRUE (std::equal (header.begin(), header.end(), expected.begin()));
        // The cases share one file name, and a leftover file would make the next FileOutputStream
        // start at its end.
        file.deleteFile();
    }
}
