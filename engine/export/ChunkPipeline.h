#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <functional>
#include <vector>

/** Reads, processes and writes a long run of frames in chunks, each stage on its own thread
    with a bounded number of chunks in flight, so that the whole runs at the pace of its
    slowest stage. There may be several process stages, one after the other. Every stage sees
    the chunks one at a time and in order, so state that one stage alone advances (a part of
    the kernels') advances exactly as in a plain loop; one chunk's hand-over from a stage to
    the next orders everything the first did before everything the second does. */
class ChunkPipeline
{
public:
    /** Chunks hold a multiple of the kernels' 64-frame block, so blocks never straddle two
        chunks: this many frames, or fewer for recordings of very many channels, so that a
        chunk's buffers stay within about 2 MiB (see chunkFrames). */
    static constexpr int maxChunkFrames = 16384;

    /** Room for one chunk at every step: the file's frames as read (packed bytes or
        channels), the same frames interleaved for the kernels, their interleaved results, and
        the frames to write (channels or packed bytes). Which of them a stage uses is the
        stages' own agreement; those the shape gives no room are empty. */
    struct Chunk
    {
        juce::int64 position = 0;  // first frame, counted from the start of the run
        int numFrames = 0;         // chunkFrames(), or less for the last chunk
        std::vector<uint8_t> packedInput;   // chunkFrames() frames of inputFrameBytes bytes
        juce::AudioBuffer<float> input;
        std::vector<float> inputFrames;     // chunkFrames() frames of inputFrameWidth floats
        std::vector<float> outputFrames;    // chunkFrames() frames of outputFrameWidth floats
        juce::AudioBuffer<float> output;
        std::vector<uint8_t> packedOutput;  // chunkFrames() frames of outputFrameBytes bytes
        std::vector<float> side;            // sideFloats floats, for the stages' own use
    };

    using ReadStage = std::function<void (Chunk&)>;
    using ProcessStage = std::function<void (Chunk&)>;
    using WriteStage = std::function<bool (Chunk&)>;  // false: stop, the run failed

    struct Shape
    {
        int inputChannels, inputFrameWidth, outputFrameWidth, outputChannels;
        int inputFrameBytes = 0, outputFrameBytes = 0;
        int sideFloats = 0;
    };

    /** Allocates every chunk's buffers; throws std::bad_alloc when it cannot. */
    explicit ChunkPipeline (Shape shape, int chunksInFlight = 6);

    /** Frames per chunk, a multiple of 64 from 64 to maxChunkFrames. */
    int chunkFrames() const noexcept { return framesPerChunk; }

    /** Runs frames 0 .. length - 1 through read, the process stages in order, and write.
        Returns false when a write failed or the read or write stage threw: no chunk after it is
        written, though the process stages may have run up to chunksInFlight chunks further.
        An exception of a process stage, or a thread that cannot be started, is passed on once
        every thread has stopped. */
    bool run (juce::int64 length, const ReadStage& read, std::vector<ProcessStage> process,
              const WriteStage& write);

    bool run (juce::int64 length, const ReadStage& read, const ProcessStage& process,
              const WriteStage& write)
    {
        return run (length, read, std::vector<ProcessStage> { process }, write);
    }

private:
    int framesPerChunk;
    std::vector<Chunk> chunks;

    JUCE_DECLARE_NON_COPYABLE (ChunkPipeline)
};

/** A read stage's share of the kernels' work: channels first .. first + 3 of chunk.input
    interleaved into inputFrames, zero after them to the end of the chunk's last 64-frame
    block, and outputFrames (outputFrameWidth floats a frame; 0 leaves it as it is) zero up to
    there, so that every block the kernels see is whole. */
void interleaveForKernels (ChunkPipeline::Chunk& chunk, int first, int outputFrameWidth) noexcept;

/** The same from packedInput, frames of frameBytes bytes of 24-bit samples, through
    int24ToFloatFrames. */
void unpackForKernels (ChunkPipeline::Chunk& chunk, int frameBytes, int first,
                       int outputFrameWidth) noexcept;
