#include "engine/riff/RiffChunks.h"

#include <algorithm>
#include <climits>

// JUCE 7.0.5's WAV reader trusts the sizes in the file. These checks and patches follow its
// reading code, so that what it reads through the patched stream stays inside the file.
namespace riff
{
namespace
{
constexpr int64_t juceReadBufferBytes = 480 * 3 * 4;

BytePatch sizePatch (int64_t offset, uint64_t value, int numBytes)
{
    BytePatch patch { offset, {} };

    for (int i = 0; i < numBytes; ++i)
        patch.bytes.push_back ((uint8_t) (value >> (8 * i)));

    return patch;
}
} // namespace

bool isSafeForJuceReader (const ChunkLayout& layout) noexcept
{
    for (const auto& format : layout.formats)
        if (format.bitsPerSample > 64 && format.sampleRate == -1 && format.bytesPerSecond == INT_MIN)
            return false;

    if (layout.formats.empty())
        return true;  // JUCE rejects it by itself

    // The fields JUCE keeps are those of the last format chunk.
    const auto& format = layout.formats.back();
    auto bits = format.bitsPerSample;
    int64_t bytesPerFrame = 0;

    if (bits > 64 && format.sampleRate != 0)
    {
        bytesPerFrame = format.bytesPerSecond / format.sampleRate;

        if (format.numChannels != 0)
            bits = 8 * (uint32_t) bytesPerFrame / format.numChannels;
    }
    else
    {
        bytesPerFrame = (int32_t) (format.numChannels * bits / 8);
    }

    if (bytesPerFrame <= 0)
        return true;  // JUCE rejects it by itself

    // Other depths are accepted by JUCE but never decoded: the buffers would keep old data.
    const bool decodableDepth = bits == 8 || bits == 16 || bits == 24 || bits == 32;
    return decodableDepth && format.numChannels <= (uint32_t) juceReadBufferBytes
        && bytesPerFrame <= juceReadBufferBytes;
}

std::vector<BytePatch> juceReaderPatches (const ChunkLayout& layout)
{
    std::vector<BytePatch> patches;

    for (const auto& chunk : layout.chunks)
    {
        auto size = chunk.declaredSize;
        const bool isList = chunk.id == fourCC ("LIST");

        // JUCE's adtl walk never ends when the list's padded end lies beyond the stream.
        const bool listEndsPastStream = isList
            && chunk.dataOffset + (int64_t) (size + (size & 1)) > layout.streamLength;

        if (size > (uint64_t) chunk.availableSize || listEndsPastStream)
        {
            size = (uint64_t) chunk.availableSize;

            if (isList)
                size &= ~(uint64_t) 1;

            if (layout.isRF64 && chunk.id == fourCC ("data") && layout.rf64DataSize > 0)
                patches.push_back (sizePatch (layout.ds64Offset + 8, size, 8));
            else
                patches.push_back (sizePatch (chunk.headerOffset + 4, size, 4));
        }
    }

    std::sort (patches.begin(), patches.end(),
               [] (const BytePatch& a, const BytePatch& b) { return a.offset < b.offset; });
    return patches;
}
} // namespace riff
