/*
 * Turns plain descriptions of WAV content into exact file bytes. The chunk functions each
 * serialise one description into a payload, and buildWav joins those payloads behind a RIFF or
 * RF64 header. Everything passes through the small put functions, which fix the byte order, so the
 * result does not depend on the host's endianness. Nothing is shared between calls. The order of
 * the chunk list matters, because an RF64 sample count is worked out from a format chunk already
 * passed when the data chunk is reached.
 */
#include "RiffTestWriter.h"

#include <cmath>
#include <cstring>

namespace riffTest
{
namespace
{
// Higher bits are dropped, so a negative sample cast to uint32_t keeps its two's complement form:
// -1 arrives as 0xffffffff and leaves as ff ff.
void put16 (juce::MemoryOutputStream& out, uint32_t v)
{
    out.writeByte ((char) (v & 0xff));
    out.writeByte ((char) ((v >> 8) & 0xff));
}

void put32 (juce::MemoryOutputStream& out, uint32_t v)
{
    put16 (out, v & 0xffff);
    put16 (out, v >> 16);
}

void put64 (juce::MemoryOutputStream& out, uint64_t v)
{
    put32 (out, (uint32_t) v);
    put32 (out, (uint32_t) (v >> 32));
}

// The id must have exactly four characters, trailing space included as in "fmt ", since four bytes
// are written whatever its length.
void putId (juce::MemoryOutputStream& out, const std::string& id)
{
    jassert (id.size() == 4);
    out.write (id.data(), 4);
}

// A text that fills the field gets no terminating zero.
void putField (juce::MemoryOutputStream& out, const std::string& text, size_t width)
{
    for (size_t i = 0; i < width; ++i)
        out.writeByte (i < text.size() ? text[i] : 0);
}

Chunk fromStream (const std::string& id, juce::MemoryOutputStream& out)
{
    return { id, out.getMemoryBlock(), {} };
}

// The size written is sizeField if given, else the chunk's declaredSize, else the real payload
// size. Only the number changes: the bytes written and the padding follow the real payload.
void putChunk (juce::MemoryOutputStream& out, const Chunk& chunk,
               std::optional<uint32_t> sizeField = {})
{
    const auto size = chunk.declaredSize.value_or ((uint32_t) chunk.payload.getSize());
    putId (out, chunk.id);
    put32 (out, sizeField.value_or (size));
    out.write (chunk.payload.getData(), chunk.payload.getSize());

    // The pad byte keeps the next chunk on an even offset and is not counted in the size field.
    if ((chunk.payload.getSize() & 1) != 0)
        out.writeByte (0);
}
} // namespace

Chunk rawChunk (const std::string& id, const void* data, size_t size)
{
    return { id, juce::MemoryBlock (data, size), {} };
}

Chunk rawChunk (const std::string& id, const std::string& bytes)
{
    return rawChunk (id, bytes.data(), bytes.size());
}

Chunk formatChunk (const WavFormat& format)
{
    juce::MemoryOutputStream out;
    put16 (out, format.formatTag);
    put16 (out, format.numChannels);
    put32 (out, format.sampleRate);
    // Bytes per second: the default format gives 48000 * 12 = 576000.
    put32 (out, format.sampleRate * format.blockAlign());
    put16 (out, format.blockAlign());
    put16 (out, format.bitsPerSample);
    return fromStream ("fmt ", out);
}

Chunk dataChunk (const WavFormat& format, const std::vector<float>& interleaved)
{
    juce::MemoryOutputStream out;

    for (auto sample : interleaved)
    {
        const double s = juce::jlimit (-1.0, 1.0, (double) sample);

        // Float samples take four bytes whatever bitsPerSample says, so it must be 32 for the
        // block align in the format chunk to agree with the data.
        if (format.formatTag == 3)
        {
            uint32_t bits;
            const float f = (float) s;
            std::memcpy (&bits, &f, 4);
            put32 (out, bits);
            continue;
        }

        switch (format.bitsPerSample)
        {
            // 8-bit WAV samples are unsigned around 128: -1 becomes 1, 0 becomes 128 and 1 becomes
            // 255.
            case 8:  out.writeByte ((char) (uint8_t) (128 + (int) std::lround (s * 127.0))); break;
            case 16: put16 (out, (uint32_t) (int32_t) std::lround (s * 32767.0)); break;
            case 24:
            {
                const auto v = (uint32_t) (int32_t) std::lround (s * 8388607.0);
                put16 (out, v & 0xffff);
                out.writeByte ((char) ((v >> 16) & 0xff));
                break;
            }
            // Any other depth is written as 32 bits. The scaling needs double, as a float cannot
            // hold 2147483647 and would round it up past the int32_t range.
            default: put32 (out, (uint32_t) (int32_t) std::llround (s * 2147483647.0)); break;
        }
    }

    return fromStream ("data", out);
}

Chunk bextChunk (const Bext& bext)
{
    juce::MemoryOutputStream out;
    putField (out, bext.description, 256);
    putField (out, bext.originator, 32);
    putField (out, bext.originatorRef, 32);
    putField (out, bext.originationDate, 10);
    putField (out, bext.originationTime, 8);
    put64 (out, bext.timeReference);
    put16 (out, bext.version);
    // These zeros end the fixed part at 602 bytes, where the coding history begins.
    out.writeRepeatedByte (0, 64 + 190);  // UMID, reserved
    out.write (bext.codingHistory.data(), bext.codingHistory.size());
    return fromStream ("bext", out);
}

Chunk cueChunk (const std::vector<CueRecord>& points, std::optional<uint32_t> claimedCount)
{
    juce::MemoryOutputStream out;
    // A claimed count leaves the records and the chunk size alone: two points still make 4 + 2 *
    // 24 = 52 bytes.
    put32 (out, claimedCount.value_or ((uint32_t) points.size()));

    for (size_t i = 0; i < points.size(); ++i)
    {
        put32 (out, points[i].identifier);
        put32 (out, (uint32_t) i);  // play order
        putId (out, "data");
        put32 (out, 0);
        put32 (out, 0);
        put32 (out, points[i].offset);
    }

    return fromStream ("cue ", out);
}

Chunk labelListChunk (const std::vector<Label>& labels)
{
    juce::MemoryOutputStream out;
    putId (out, "adtl");

    for (const auto& label : labels)
    {
        juce::MemoryOutputStream labl;
        put32 (labl, label.identifier);
        labl.write (label.text.c_str(), label.text.size() + 1);
        // Each label is padded inside the list, and that padding counts towards the list's size.
        // The text "Hi" gives a 7-byte payload, stored as 8 header bytes, 7 and one pad byte.
        putChunk (out, fromStream ("labl", labl));
    }

    return fromStream ("LIST", out);
}

Chunk ixmlChunk (const std::string& text, size_t padTo, uint8_t padByte)
{
    auto chunk = rawChunk ("iXML", text);

    // padTo is the total payload size, not an amount to add; a text already that long is left
    // uncut.
    if (padTo > text.size())
    {
        // The stream appends to the payload in place and trims the block to its final size when
        // destroyed, so it must go out of scope before the chunk is returned.
        juce::MemoryOutputStream out (chunk.payload, true);
        out.writeRepeatedByte ((char) padByte, padTo - text.size());
    }

    return chunk;
}

std::string ixmlWithTracks (const std::vector<int>& channelIndexes)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<BWFXML>\r\n"
                       "\t<IXML_VERSION>1.5</IXML_VERSION>\r\n\t<PROJECT>T8</PROJECT>\r\n"
                       "\t<TRACK_LIST>\r\n\t\t<TRACK_COUNT>"
                     + std::to_string (channelIndexes.size()) + "</TRACK_COUNT>";

    // The interleave index and name follow the position in the list, while the channel index is
    // taken as given: {3, 1} makes Tr1 with channel 3 and interleave index 1.
    for (size_t i = 0; i < channelIndexes.size(); ++i)
        text += "\r\n\t\t<TRACK>\r\n\t\t\t<CHANNEL_INDEX>" + std::to_string (channelIndexes[i])
              + "</CHANNEL_INDEX>\r\n\t\t\t<INTERLEAVE_INDEX>" + std::to_string (i + 1)
              + "</INTERLEAVE_INDEX>\r\n\t\t\t<NAME>Tr" + std::to_string (i + 1)
              + "</NAME>\r\n\t\t</TRACK>";

    return text + "\r\n\t</TRACK_LIST>\r\n</BWFXML>\r\n";
}

juce::MemoryBlock buildWav (const std::vector<Chunk>& chunks, Container container)
{
    juce::MemoryOutputStream body;
    putId (body, "WAVE");
    const bool rf64 = container == Container::rf64;
    int64_t dataSizeOffset = -1;
    uint64_t dataSize = 0, sampleCount = 0;

    if (rf64)
    {
        putId (body, "ds64");
        put32 (body, 28);
        // Offset within body, here 12; the 8 bytes of file header are added when the sizes are
        // patched.
        dataSizeOffset = (int64_t) body.getPosition();
        put64 (body, 0);  // riff size, filled in below
        put64 (body, 0);  // data size
        put64 (body, 0);  // sample count
        put32 (body, 0);  // table length
    }

    uint16_t blockAlign = 0;

    for (const auto& chunk : chunks)
    {
        if (chunk.id == "fmt " && chunk.payload.getSize() >= 14)
        {
            auto* fmt = static_cast<const uint8_t*> (chunk.payload.getData());
            // Block align sits in bytes 12 and 13 of the format payload, hence the 14-byte minimum
            // above.
            blockAlign = (uint16_t) (fmt[12] | (fmt[13] << 8));
        }

        if (rf64 && chunk.id == "data")
        {
            dataSize = chunk.payload.getSize();
            // Stays 0 if no format chunk came before the data. With the default format, 24 data
            // bytes give 2 sample frames.
            sampleCount = blockAlign > 0 ? dataSize / blockAlign : 0;
            putChunk (body, chunk, 0xffffffffu);
        }
        else
        {
            putChunk (body, chunk);
        }
    }

    juce::MemoryOutputStream file;
    putId (file, rf64 ? "RF64" : "RIFF");
    // The RIFF size counts "WAVE" and all chunks with their padding, but not the 8 header bytes
    // before it.
    put32 (file, rf64 ? 0xffffffffu : (uint32_t) body.getDataSize());
    file.write (body.getData(), body.getDataSize());
    auto bytes = file.getMemoryBlock();

    if (rf64)
    {
        juce::MemoryOutputStream sizes;
        put64 (sizes, (uint64_t) body.getDataSize());
        put64 (sizes, dataSize);
        put64 (sizes, sampleCount);
        // Overwrites the three 64-bit placeholders, 24 bytes from file offset 20, and leaves the
        // table length after them untouched.
        bytes.copyFrom (sizes.getData(), 8 + (int) dataSizeOffset, sizes.getDataSize());
    }

    return bytes;
}

juce::MemoryBlock buildWav (const WavFormat& format, const std::vector<float>& interleaved,
                            const std::vector<Chunk>& extraChunks, Container container)
{
    std::vector<Chunk> chunks { formatChunk (format) };
    chunks.insert (chunks.end(), extraChunks.begin(), extraChunks.end());
    chunks.push_back (dataChunk (format, interleaved));
    return buildWav (chunks, container);
}

bool writeFile (const juce::File& file, const juce::MemoryBlock& bytes)
{
    return file.replaceWithData (bytes.getData(), bytes.getSize());
}

// Values stay below 1 only for up to seven channels and 8192 frames; beyond that dataChunk clips
// them. From frame 8192 on, a channel also repeats the values its neighbour had from frame 0.
std::vector<float> rampFrames (int numFrames, int numChannels)
{
    std::vector<float> frames ((size_t) (numFrames * numChannels));

    for (int f = 0; f < numFrames; ++f)
        for (int c = 0; c < numChannels; ++c)
            frames[(size_t) (f * numChannels + c)] = (float) (c + 1) / 8.0f + (float) f / 65536.0f;

    return frames;
}
} // namespace riffTest
