// The 24-bit conversions must give what JUCE's WAV reader and writer give, bit for bit: exports
// written through them must stay the files JUCE wrote.
#include "engine/kernels/Int24Frames.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
using ToFloat = void (*) (const uint8_t*, int, int, int, float*) noexcept;
using ToInt24 = void (*) (const float*, int, int, int, uint8_t*) noexcept;

struct Paths
{
    const char* name;
    ToFloat toFloat;
    ToInt24 toInt24;
    bool available;
};

const Paths paths[] = {
    { "plain", int24ToFloatFramesPlain, floatFramesToInt24Plain, true },
    { "dispatched", int24ToFloatFrames, floatFramesToInt24, true },
#if HALVORA_X86_KERNELS
    { "avx", int24ToFloatFramesAvx, floatFramesToInt24Avx, cpuHasAvx() },
    { "avx512 writer", int24ToFloatFramesAvx, floatFramesToInt24Avx512, cpuHasAvx512() },
#endif
};


/** The data bytes of a 24-bit WAV that JUCE's writer makes of channels (all the same length). */
std::vector<uint8_t> juceWritten (const juce::AudioBuffer<float>& channels)
{
    juce::MemoryBlock file;
    auto* memory = new juce::MemoryOutputStream (file, false);
    std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (
        memory, 48000, (unsigned int) channels.getNumChannels(), 24, {}, 0));
    const auto headerSize = (size_t) memory->getPosition();
    EXPECT_TRUE (writer->writeFromAudioSampleBuffer (channels, 0, channels.getNumSamples()));
    writer.reset();
    const auto* bytes = static_cast<const uint8_t*> (file.getData());
    std::vector<uint8_t> data (bytes + headerSize, bytes + headerSize + 3 * channels.getNumChannels() * (size_t) channels.getNumSamples());
    return data;
}

/** What JUCE's reader gives for frames of numChannels packed samples (a WAV made around them). */
juce::AudioBuffer<float> juceRead (const std::vector<uint8_t>& packed, int numChannels)
{
    const int numFrames = (int) (packed.size() / (size_t) (3 * numChannels));
    std::vector<uint8_t> wav;
    {
        juce::MemoryBlock file;
        auto* memory = new juce::MemoryOutputStream (file, false);
        std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (
            memory, 48000, (unsigned int) numChannels, 24, {}, 0));
        // the sizes only: the samples are put in below
        juce::AudioBuffer<float> silence (numChannels, numFrames);
        silence.clear();
        writer->writeFromAudioSampleBuffer (silence, 0, numFrames);
        writer.reset();
        const auto* bytes = static_cast<const uint8_t*> (file.getData());
        wav.assign (bytes, bytes + file.getSize());
    }
    std::memcpy (wav.data() + wav.size() - packed.size(), packed.data(), packed.size());

    std::unique_ptr<juce::AudioFormatReader> reader (juce::WavAudioFormat().createReaderFor (
        new juce::MemoryInputStream (wav.data(), wav.size(), false), true));
    juce::AudioBuffer<float> samples (numChannels, numFrames);
    EXPECT_TRUE (reader->read (&samples, 0, numFrames, 0, true, true));
    return samples;
}

::testing::AssertionResult sameBits (float expected, float actual, long index)
{
    if (std::memcmp (&expected, &actual, sizeof (float)) == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "sample " << index << ": " << actual << " instead of " << expected;
}
} // namespace

TEST (Int24Frames, EveryValueReadsAsJuceReadsIt)
{
    // all 2^24 values, 2^20 at a time, as six-channel frames of which channels 2 to 5 are read
    constexpr int numChannels = 6, first = 2, perSlice = 1 << 20, numFrames = perSlice / 4;
    std::vector<uint8_t> packed ((size_t) numFrames * 3 * numChannels, 0xA5);
    std::vector<float> frames ((size_t) numFrames * 4);

    for (int slice = 0; slice < 16; ++slice)
    {
        for (int v = 0; v < perSlice; ++v)
        {
            const auto value = (uint32_t) (slice * perSlice + v);
            uint8_t* sample = packed.data() + (size_t) (v / 4) * 3 * numChannels + 3 * (first + v % 4);
            sample[0] = (uint8_t) value;
            sample[1] = (uint8_t) (value >> 8);
            sample[2] = (uint8_t) (value >> 16);
        }
        const auto expected = juceRead (packed, numChannels);

        for (const auto& path : paths)
        {
            if (! path.available)
                continue;
            SCOPED_TRACE (path.name);
            path.toFloat (packed.data(), 3 * numChannels, first, numFrames, frames.data());
            for (int f = 0; f < numFrames; ++f)
                for (int c = 0; c < 4; ++c)
                    ASSERT_TRUE (sameBits (expected.getSample (first + c, f), frames[(size_t) (4 * f + c)],
                                           (long) slice * perSlice + 4 * f + c));
        }
    }
}

TEST (Int24Frames, FloatsWriteAsJuceWritesThem)
{
    // every multiple of 2^-24 in [-1, 1] (each 24-bit value and each half-way point), each with
    // its neighbours one step up and down, then the edges: beyond +-1, infinities, NaN, tiny values
    std::vector<float> values;
    for (int k = -(1 << 24); k <= (1 << 24); ++k)
    {
        const float x = (float) k / (float) (1 << 24);
        values.push_back (x);
        if ((k & 15) == 0 || std::abs (k) > (1 << 24) - 64)
        {
            values.push_back (std::nextafter (x, 2.0f));
            values.push_back (std::nextafter (x, -2.0f));
        }
    }
    const float inf = std::numeric_limits<float>::infinity();
    for (float x : { 1.0f, -1.0f, 1.0000001f, -1.0000001f, 0.99999994f, -0.99999994f, 1.5f, -2.0f,
                     1e30f, -1e30f, inf, -inf, std::numeric_limits<float>::quiet_NaN(),
                     -std::numeric_limits<float>::quiet_NaN(), 1e-40f, -1e-40f, 0.0f, -0.0f,
                     0.5f / 8388608.0f, -0.5f / 8388608.0f, 1.5f / 8388608.0f, -1.5f / 8388608.0f })
        values.push_back (x);

    struct Layout
    {
        int stride, numChannels;
    };
    // the kernels' frames: two of six (stereo, binaural), six of six (5.1), four of four
    // (B-format), and one other shape
    for (const Layout layout : { Layout { 6, 2 }, Layout { 6, 6 }, Layout { 4, 4 }, Layout { 5, 3 } })
    {
        SCOPED_TRACE (testing::Message() << layout.numChannels << " of " << layout.stride);
        const int numFrames = (int) ((values.size() + (size_t) layout.numChannels - 1) / (size_t) layout.numChannels);
        // the channels not written hold values of their own, which must not be read
        std::vector<float> frames ((size_t) numFrames * (size_t) layout.stride, 0.25f);
        for (size_t i = values.size(); i < (size_t) (numFrames * layout.numChannels); ++i)
            frames[(size_t) layout.stride * (i / (size_t) layout.numChannels) + i % (size_t) layout.numChannels] = 0.0f;
        juce::AudioBuffer<float> channels (layout.numChannels, numFrames);
        channels.clear();
        for (size_t i = 0; i < values.size(); ++i)
        {
            const int f = (int) (i / (size_t) layout.numChannels), c = (int) (i % (size_t) layout.numChannels);
            frames[(size_t) (layout.stride * f + c)] = values[i];
            channels.setSample (c, f, values[i]);
        }
        const auto expected = juceWritten (channels);

        for (const auto& path : paths)
        {
            if (! path.available)
                continue;
            SCOPED_TRACE (path.name);
            // short runs too, so that every tail of the wide loops is met
            for (int length : { 1, 2, 3, 5, 7, 11, numFrames })
            {
                std::vector<uint8_t> packed ((size_t) (3 * layout.numChannels * length) + 16, 0xA5);
                path.toInt24 (frames.data(), layout.stride, layout.numChannels, length, packed.data());
                const size_t bytes = (size_t) (3 * layout.numChannels * length);
                for (size_t b = 0; b < bytes; ++b)
                    ASSERT_EQ (packed[b], expected[b]) << "byte " << b << " of " << length << " frames";
                for (size_t b = bytes; b < packed.size(); ++b)
                    ASSERT_EQ (packed[b], 0xA5) << "written past the end, " << length << " frames";
            }
        }
    }
}
