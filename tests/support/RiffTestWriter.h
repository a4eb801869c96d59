#pragma once

#include <juce_core/juce_core.h>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

/** A small RIFF/RF64 WAV writer of the tests' own, independent of JUCE's writer, so that the
    readers are tested on files JUCE did not make. Build the chunk list in the order wanted,
    then turn it into bytes or a file. All values are written little-endian. */
namespace riffTest
{
struct WavFormat
{
    uint16_t formatTag = 1;  // 1 PCM, 3 IEEE float
    uint16_t numChannels = 4;
    uint32_t sampleRate = 48000;
    uint16_t bitsPerSample = 24;

    uint16_t blockAlign() const { return (uint16_t) (numChannels * bitsPerSample / 8); }
};

/** One chunk: four-character id and payload. declaredSize, when set, is written instead of
    the payload's size (for chunks that lie about their size); the payload is written as is. */
struct Chunk
{
    std::string id;
    juce::MemoryBlock payload;
    std::optional<uint32_t> declaredSize;
};

/** A chunk from raw bytes. */
Chunk rawChunk (const std::string& id, const void* data, size_t size);
Chunk rawChunk (const std::string& id, const std::string& bytes);

/** "fmt " with the 16-byte PCM/float layout. */
Chunk formatChunk (const WavFormat& format);

/** "data" from interleaved samples in -1..1 (frames × numChannels values), converted to the
    format's PCM depth (8, 16, 24, 32 bits) or to 32-bit float when formatTag is 3. */
Chunk dataChunk (const WavFormat& format, const std::vector<float>& interleaved);

/** The BWF "bext" fields; texts are cut or zero-padded to their field widths. */
struct Bext
{
    std::string description;      // 256 bytes
    std::string originator;       // 32
    std::string originatorRef;    // 32
    std::string originationDate;  // 10, "yyyy-mm-dd"
    std::string originationTime;  // 8, "hh:mm:ss"
    uint64_t timeReference = 0;
    uint16_t version = 1;
    std::string codingHistory;    // the rest, as is
};
Chunk bextChunk (const Bext& bext);

struct CueRecord
{
    uint32_t identifier = 0;
    uint32_t offset = 0;  // sample frames
};
/** "cue " with one 24-byte record per point (data chunk id "data", offsets in both places).
    claimedCount, when set, is written as the number of points instead of the real one. */
Chunk cueChunk (const std::vector<CueRecord>& points, std::optional<uint32_t> claimedCount = {});

struct Label
{
    uint32_t identifier = 0;
    std::string text;  // written with a terminating zero
};
/** "LIST" of type "adtl" holding one "labl" per label. */
Chunk labelListChunk (const std::vector<Label>& labels);

/** "iXML" holding text, then padByte repeated until the payload holds padTo bytes. */
Chunk ixmlChunk (const std::string& text, size_t padTo = 0, uint8_t padByte = 0xff);

/** iXML text of the recorder's kind with one TRACK per channel index. */
std::string ixmlWithTracks (const std::vector<int>& channelIndexes);

enum class Container { riff, rf64 };

/** The whole file: header, then the chunks in the given order (odd payloads padded). RF64
    files get a ds64 chunk first and 0xFFFFFFFF in the RIFF and data sizes. */
juce::MemoryBlock buildWav (const std::vector<Chunk>& chunks,
                            Container container = Container::riff);

/** The usual layout: fmt, the extra chunks, then data. */
juce::MemoryBlock buildWav (const WavFormat& format, const std::vector<float>& interleaved,
                            const std::vector<Chunk>& extraChunks = {},
                            Container container = Container::riff);

/** Writes bytes to file (replacing it); false on failure. */
bool writeFile (const juce::File& file, const juce::MemoryBlock& bytes);

/** interleaved frames × channels: channel c of frame f = (c + 1) / 8 + f / 65536, small
    distinct values that survive every depth's rounding in a recognisable way. */
std::vector<float> rampFrames (int numFrames, int numChannels);
} // namespace riffTest
