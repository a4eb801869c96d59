/*
 * Moves a long run of frames through a small ring of reusable chunks: a reader thread fills them,
 * the calling thread processes them and a writer thread empties them. The stages meet only in
 * Progress, whose counters share one mutex and condition variable. Processing waits for the read
 * counter, writing for the processed one, and reading for the written one, which closes the ring.
 * A failure in any stage sets stop, which ends the other two at their next wait.
 */
#include "engine/export/ChunkPipeline.h"

#include "engine/FrameBlocks.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
/** How far each stage has come, in chunks, and whether the run stops early. */
struct Progress
{
    std::mutex lock;
    std::condition_variable changed;
    juce::int64 read = 0, processed = 0, written = 0;
    bool stop = false;
    bool failed = false;

    void fail()
    {
        const std::lock_guard<std::mutex> hold (lock);
        stop = failed = true;
        changed.notify_all();
    }

    /** Waits until ready() or stop; false when stopped. */
    template <typename Ready>
    bool waitFor (Ready ready)
    {
        std::unique_lock<std::mutex> hold (lock);
        // stop wins over ready(), so after a failure a stage gives up even chunks that are already
        // waiting for it.
        changed.wait (hold, [&] { return stop || ready(); });
        return ! stop;
    }

    void advance (juce::int64& counter)
    {
        // Counting under the lock means no waiter can miss the change between its test and its
        // sleep. It also hands over the chunk: what this stage wrote into the buffers is visible
        // to the stage that sees the new count.
        const std::lock_guard<std::mutex> hold (lock);
        ++counter;
        changed.notify_all();
    }
};
} // namespace

namespace
{
int framesPerChunkFor (const ChunkPipeline::Shape& shape) noexcept
{
    constexpr juce::int64 budgetBytes = 2 << 20;
    const juce::int64 floatsPerFrame = shape.inputChannels + shape.inputFrameWidth
                                     + shape.outputFrameWidth + shape.outputChannels;
    // The budget is 524288 floats. Four channels in and two out with frames of 4 and 6 floats make
    // 16 a frame, so 32768 frames, cut to 16384; 64 channels in make 76, so 6898, rounded down to
    // 6848. The lower limit of 64 keeps one whole block even where that exceeds the budget.
    const auto frames = budgetBytes / (juce::int64) sizeof (float) / std::max<juce::int64> (1, floatsPerFrame);
    return (int) juce::jlimit<juce::int64> (64, ChunkPipeline::maxChunkFrames, frames / 64 * 64);
}
} // namespace

ChunkPipeline::ChunkPipeline (Shape shape, int chunksInFlight)
    : framesPerChunk (framesPerChunkFor (shape)), chunks ((size_t) chunksInFlight)
{
    for (auto& chunk : chunks)
    {
        chunk.input.setSize (shape.inputChannels, framesPerChunk);
        chunk.inputFrames.resize ((size_t) shape.inputFrameWidth * (size_t) framesPerChunk);
        chunk.outputFrames.resize ((size_t) shape.outputFrameWidth * (size_t) framesPerChunk);
        chunk.output.setSize (shape.outputChannels, framesPerChunk);
    }
}

bool ChunkPipeline::run (juce::int64 length, const ReadStage& read, const ProcessStage& process,
                         const WriteStage& write)
{
    const juce::int64 chunkFrames = framesPerChunk;
    // Rounds up: 40000 frames in chunks of 16384 make 3 chunks, the last of 7232 frames. A length
    // of 0 makes none, and the run succeeds without calling a stage.
    const auto numChunks = (length + chunkFrames - 1) / chunkFrames;
    const auto inFlight = (juce::int64) chunks.size();
    Progress progress;

    // Only the reader calls this, as it sets the chunk's position and size; the other stages look
    // the slot up and find both filled in.
    auto chunkFor = [&] (juce::int64 index) -> Chunk&
    {
        auto& chunk = chunks[(size_t) (index % inFlight)];
        chunk.position = index * chunkFrames;
        chunk.numFrames = (int) std::min<juce::int64> (chunkFrames, length - chunk.position);
        return chunk;
    };

    auto readAll = [&]
    {
        try
        {
            for (juce::int64 i = 0; i < numChunks; ++i)
            {
                // With 4 slots, chunk 4 goes into slot 0 and so has to wait until chunk 0 is
                // written.
                if (! progress.waitFor ([&] { return i - progress.written < inFlight; }))
                    return;
                read (chunkFor (i));
                progress.advance (progress.read);
            }
        }
        catch (...)
        {
            // An exception leaving a thread's function would end the program, so here it becomes a
            // failed run.
            progress.fail();
        }
    };

    auto writeAll = [&]
    {
        try
        {
            for (juce::int64 i = 0; i < numChunks; ++i)
            {
                if (! progress.waitFor ([&] { return i < progress.processed; }))
                    return;
                if (! write (chunks[(size_t) (i % inFlight)]))
                {
                    progress.fail();
                    return;
                }
                progress.advance (progress.written);
            }
        }
        catch (...)
        {
            progress.fail();
        }
    };

    // A thread that cannot be started ends the run as a failure to pass on, like a process one.
    std::thread reader (readAll);
    std::thread writer;
    try
    {
        writer = std::thread (writeAll);
    }
    catch (...)
    {
        // The reader may be waiting for a writer that will never come: it has to be stopped and
        // joined, because destroying a joinable thread ends the program.
        progress.fail();
        reader.join();
        throw;
    }

    std::exception_ptr processFailure;
    try
    {
        for (juce::int64 i = 0; i < numChunks; ++i)
        {
            if (! progress.waitFor ([&] { return i < progress.read; }))
                break;
            process (chunks[(size_t) (i % inFlight)]);
            progress.advance (progress.processed);
        }
    }
    catch (...)
    {
        processFailure = std::current_exception();
        progress.fail();
    }

    // Both threads use the locals of this call, so nothing may leave it, not even the process
    // stage's exception, before they are joined. After that, failed can be read without the lock.
    reader.join();
    writer.join();

    if (processFailure != nullptr)
        std::rethrow_exception (processFailure);

    return ! progress.failed;
}

void interleaveForKernels (ChunkPipeline::Chunk& chunk, int first, int outputFrameWidth) noexcept
{
    constexpr int kernelBlockFrames = 64;
    const auto frames = (size_t) chunk.numFrames;
    // 100 frames become 128: floats 400 to 511 of inputFrames are cleared, since a reused chunk
    // still holds older frames there. A chunk's capacity is a multiple of 64, so the rounding
    // stays inside the buffers.
    const auto blocksFrames = (frames + kernelBlockFrames - 1) / kernelBlockFrames * kernelBlockFrames;

    // the interleave writes every float of the first frames; only the rest needs zeros
    interleaveFourChannels (chunk.input, first, 0, chunk.numFrames, chunk.inputFrames.data());
    std::fill (chunk.inputFrames.begin() + (std::ptrdiff_t) (4 * frames),
               chunk.inputFrames.begin() + (std::ptrdiff_t) (4 * blocksFrames), 0.0f);
    std::fill_n (chunk.outputFrames.data(), (size_t) outputFrameWidth * blocksFrames, 0.0f);
}
