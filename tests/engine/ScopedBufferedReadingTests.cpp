/*
 * Checks that a reader under ScopedBufferedReading returns bit-identical samples while asking the
 * underlying stream for data far less often. A WAV is built in memory and read in small blocks,
 * once plainly and once buffered, with CountingStream counting the reads of both. The buffering
 * replaces the reader's input for the length of its scope and must put the original back.
 */
#include "engine/export/ScopedBufferedReading.h"

#include <gtest/gtest.h>
#include <memory>

namespace
{
/** A stream over bytes in memory that counts the reads asked of it. */
class CountingStream : public juce::InputStream
{
public:
    // false means the bytes are not copied, so they must outlive the stream.
    explicit CountingStream (const juce::MemoryBlock& bytes) : source (bytes, false) {}

    juce::int64 getTotalLength() override { return source.getTotalLength(); }
    bool isExhausted() override { return source.isExhausted(); }
    juce::int64 getPosition() override { return source.getPosition(); }
    bool setPosition (juce::int64 p) override { return source.setPosition (p); }
    int read (void* dest, int bytes) override
    {
        ++reads;
        return source.read (dest, bytes);
    }

    int reads = 0;

private:
    juce::MemoryInputStream source;
};

constexpr int numFrames = 48000;

juce::MemoryBlock fourChannelWav()
{
    juce::MemoryBlock bytes;
    juce::AudioBuffer<float> samples (4, numFrames);
    juce::Random random (5);
    for (int c = 0; c < 4; ++c)
        for (int f = 0; f < numFrames; ++f)
            samples.setSample (c, f, random.nextFloat() - 0.5f);

    std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (
        new juce::MemoryOutputStream (bytes, false), 48000, 4, 24, {}, 0));
    writer->writeFromAudioSampleBuffer (samples, 0, numFrames);
    return bytes;
}

struct OpenedWav
{
    explicit OpenedWav (const juce::MemoryBlock& bytes)
        : stream (new CountingStream (bytes)),
          reader (juce::WavAudioFormat().createReaderFor (stream, true))
    {
    }

    // Borrowed, as the reader owns and deletes the stream. It is declared first because the
    // reader's initialiser uses it.
    CountingStream* stream;
    std::unique_ptr<juce::AudioFormatReader> reader;
};

/** Every frame from -100 on, read 64 at a time, into six channels (two beyond the file's). */
juce::AudioBuffer<float> readInBlocks (juce::AudioFormatReader& reader)
{
    juce::AudioBuffer<float> all (6, numFrames + 100);
    juce::AudioBuffer<float> block (6, 64);
    // 48100 frames give 751 full blocks and a last one of 36. Counted from -100, the second block
    // covers -36 to 27 and so crosses the start of the audio.
    for (int pos = 0; pos < all.getNumSamples(); pos += 64)
    {
        const int n = std::min (64, all.getNumSamples() - pos);
        reader.read (&block, 0, n, pos - 100, true, true);
        for (int c = 0; c < 6; ++c)
            all.copyFrom (c, pos, block, c, 0, n);
    }
    return all;
}

// Compares bits, not values, and takes the sizes from a, so b must be at least as large.
bool sameSamples (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    for (int c = 0; c < a.getNumChannels(); ++c)
        if (std::memcmp (a.getReadPointer (c), b.getReadPointer (c), sizeof (float) * (size_t) a.getNumSamples()) != 0)
            return false;
    return true;
}
} // namespace

TEST (ScopedBufferedReading, ReadsTheSameSamplesInFewLargeReadsAndGivesTheStreamBack)
{
    const auto bytes = fourChannelWav();  // 48000 frames of 12 bytes: 576000 bytes of audio

    OpenedWav plain (bytes);
    const auto expected = readInBlocks (*plain.reader);
    const int plainReads = plain.stream->reads;

    OpenedWav buffered (bytes);
    juce::AudioBuffer<float> read;
    int bufferedReads = 0;
    {
        const ScopedBufferedReading buffering (*buffered.reader, 1 << 16);
        // Counting from here leaves out the reads that parsed the header.
        const int before = buffered.stream->reads;
        read = readInBlocks (*buffered.reader);
        bufferedReads = buffered.stream->reads - before;
        EXPECT_NE (buffered.reader->input, buffered.stream);
    }

    EXPECT_TRUE (sameSamples (read, expected));
    EXPECT_GE (plainReads, numFrames / 64);
    // 576000 / 65536 is 8 in whole numbers, so at most 10 reads are allowed, against at least 750
    // without buffering.
    EXPECT_LE (bufferedReads, 576000 / (1 << 16) + 2);
    // The reader deletes its input when it is destroyed, so it must hold the original stream again
    // by then.
    EXPECT_EQ (buffered.reader->input, buffered.stream);
}
