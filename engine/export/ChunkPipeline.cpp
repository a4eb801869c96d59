/*
 * Passes a ring of reusable chunks from a read stage through the process stages to a write stage,
 * with one thread for each stage. Progress counts, under one lock, the chunks each stage has
 * finished: a stage waits until the one before it is ahead, and the read stage waits until the
 * write stage has released a chunk. A failure in one stage stops the others, and run joins the
 * threads it started before it returns or throws. The functions at the end prepare a chunk's
 * kernel buffers.
 */
#include "engine/export/ChunkPipeline.h"

#include "engine/FrameBlocks.h"
#include "engine/kernels/Int24Frames.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
/** How far each stage has come, in chunks (stage 0 reads, the last writes), and whether the
    run stops early. Each stage waits on its own condition, which only the stage before it
    (and, for the read stage, the write stage) signals: waking every stage for every chunk
    costs more than some of the stages' work. */
struct Progress
{
    explicit Progress (size_t numStages) : done (numStages, 0), changed (numStages) {}

    // Guards done, stop and failed while the threads run. It is not recursive, so fail() and
    // advance() must be called without holding it.
    std::mutex lock;
    std::vector<juce::int64> done;
    std::vector<std::condition_variable> changed;
    bool stop = false;
    bool failed = false;

    void fail()
    {
        const std::lock_guard<std::mutex> hold (lock);
        stop = failed = true;
        for (auto& condition : changed)
            condition.notify_all();
    }

    /** Waits on stage's condition until ready() or stop; false when stopped. */
    template <typename Ready>
    bool waitFor (size_t stage, Ready ready)
    {
        std::unique_lock<std::mutex> hold (lock);
        // Testing stop inside the predicate means that a stage which starts to wait only after
        // fail() has notified still returns at once instead of sleeping forever.
        changed[stage].wait (hold, [&] { return stop || ready(); });
        return ! stop;
    }

    void advance (size_t stage)
    {
        const std::lock_guard<std::mutex> hold (lock);
        ++done[stage];
        // The remainder wraps the write stage round to the read stage: with three stages, advance
        // (2) signals condition 0. One wake-up is enough because a single thread waits on each
        // condition.
        changed[(stage + 1) % changed.size()].notify_one();
    }
};

int framesPerChunkFor (const ChunkPipeline::Shape& shape) noexcept
{
    constexpr juce::int64 budgetBytes = 2 << 20;
    const juce::int64 bytesPerFrame = (juce::int64) sizeof (float) * (shape.inputChannels + shape.inputFrameWidth
                                                                      + shape.outputFrameWidth + shape.outputChannels)
                                    + shape.inputFrameBytes + shape.outputFrameBytes;
    // The lower bound of 1 avoids a division by zero for a shape that asks for no buffers.
    const auto frames = budgetBytes / std::max<juce::int64> (1, bytesPerFrame);
    // Rounds down to whole 64-frame blocks. At 304 bytes a frame, 2097152 / 304 gives 6898 frames,
    // which become 6848; at 64 bytes the 32768 frames are capped at 16384. The minimum of 64 wins
    // even where it exceeds the budget.
    return (int) juce::jlimit<juce::int64> (64, ChunkPipeline::maxChunkFrames, frames / 64 * 64);
}
} // namespace

ChunkPipeline::ChunkPipeline (Shape shape, int chunksInFlight)
    : framesPerChunk (framesPerChunkFor (shape)), chunks ((size_t) chunksInFlight)
{
    for (auto& chunk : chunks)
    {
        chunk.packedInput.resize ((size_t) shape.inputFrameBytes * (size_t) framesPerChunk);
        chunk.input.setSize (shape.inputChannels, shape.inputChannels > 0 ? framesPerChunk : 0);
        chunk.inputFrames.resize ((size_t) shape.inputFrameWidth * (size_t) framesPerChunk);
        chunk.outputFrames.resize ((size_t) shape.outputFrameWidth * (size_t) framesPerChunk);
        chunk.output.setSize (shape.outputChannels, shape.outputChannels > 0 ? framesPerChunk : 0);
        chunk.packedOutput.resize ((size_t) shape.outputFrameBytes * (size_t) framesPerChunk);
        chunk.side.resize ((size_t) shape.sideFloats);
    }
}

bool ChunkPipeline::run (juce::int64 length, const ReadStage& read, std::vector<ProcessStage> process,
                         const WriteStage& write)
{
    const juce::int64 chunkFrames = framesPerChunk;
    // Rounds up so that a partial chunk counts: 40000 frames in chunks of 16384 make three, the
    // last with 7232 frames. A length of 0 makes none, and the run succeeds without calling a
    // stage.
    const auto numChunks = (length + chunkFrames - 1) / chunkFrames;
    const auto inFlight = (juce::int64) chunks.size();
    const size_t writeStage = process.size() + 1;
    Progress progress (writeStage + 1);
    std::exception_ptr processFailure;  // the first; set under progress.lock

    auto chunkAt = [&] (juce::int64 index) -> Chunk& { return chunks[(size_t) (index % inFlight)]; };

    auto readAll = [&]
    {
        try
        {
            for (juce::int64 i = 0; i < numChunks; ++i)
            {
                // Chunk i reuses the buffers of chunk i - inFlight, so that one must have been
                // written first. With six in flight, chunk 6 waits until the write stage has
                // finished chunk 0.
                if (! progress.waitFor (0, [&] { return i - progress.done[writeStage] < inFlight; }))
                    return;
                auto& chunk = chunkAt (i);
                chunk.position = i * chunkFrames;
                chunk.numFrames = (int) std::min<juce::int64> (chunkFrames, length - chunk.position);
                read (chunk);
                progress.advance (0);
            }
        }
        catch (...)
        {
            progress.fail();
        }
    };

    auto processAll = [&] (size_t stage)
    {
        try
        {
            for (juce::int64 i = 0; i < numChunks; ++i)
            {
                if (! progress.waitFor (stage, [&] { return i < progress.done[stage - 1]; }))
                    return;
                process[stage - 1] (chunkAt (i));
                progress.advance (stage);
            }
        }
        catch (...)
        {
            {
                // This lock has its own scope because fail() takes the same mutex; calling it with
                // the lock held would deadlock.
                const std::lock_guard<std::mutex> hold (progress.lock);
                if (processFailure == nullptr)
                    processFailure = std::current_exception();
            }
            progress.fail();
        }
    };

    auto writeAll = [&]
    {
        try
        {
            for (juce::int64 i = 0; i < numChunks; ++i)
            {
                if (! progress.waitFor (writeStage, [&] { return i < progress.done[writeStage - 1]; }))
                    return;
                if (! write (chunkAt (i)))
                {
                    progress.fail();
                    return;
                }
                progress.advance (writeStage);
            }
        }
        catch (...)
        {
            progress.fail();
        }
    };

    // A thread that cannot be started ends the run as a failure to pass on, like a process one.
    std::vector<std::thread> threads;
    threads.reserve (writeStage + 1);
    try
    {
        threads.emplace_back (readAll);
        for (size_t stage = 1; stage < writeStage; ++stage)
            threads.emplace_back (processAll, stage);
        threads.emplace_back (writeAll);
    }
    catch (...)
    {
        // The threads already started would wait forever for the missing stage, so they are
        // stopped first. They must then be joined, since destroying a joinable std::thread
        // terminates the program.
        progress.fail();
        for (auto& thread : threads)
            thread.join();
        throw;
    }

    // The stages use this function's locals by reference, so no thread may outlive this point.
    // After the joins, processFailure and failed can be read without the lock.
    for (auto& thread : threads)
        thread.join();

    if (processFailure != nullptr)
        std::rethrow_exception (processFailure);

    return ! progress.failed;
}

namespace
{
/** The interleave writes every float of the chunk's frames; only the rest needs zeros. */
void clearPastFrames (ChunkPipeline::Chunk& chunk, int outputFrameWidth) noexcept
{
    constexpr int kernelBlockFrames = 64;
    const auto frames = (size_t) chunk.numFrames;
    // Rounds up to whole blocks: 100 frames become 128, so the first fill below clears floats 400
    // to 511 of inputFrames.
    const auto blocksFrames = (frames + kernelBlockFrames - 1) / kernelBlockFrames * kernelBlockFrames;

    std::fill (chunk.inputFrames.begin() + (std::ptrdiff_t) (4 * frames),
               chunk.inputFrames.begin() + (std::ptrdiff_t) (4 * blocksFrames), 0.0f);
    std::fill_n (chunk.outputFrames.data(), (size_t) outputFrameWidth * blocksFrames, 0.0f);
}
} // namespace

void interleaveForKernels (ChunkPipeline::Chunk& chunk, int first, int outputFrameWidth) noexcept
{
    interleaveFourChannels (chunk.input, first, 0, chunk.numFrames, chunk.inputFrames.data());
    clearPastFrames (chunk, outputFrameWidth);
}

void unpackForKernels (ChunkPipeline::Chunk& chunk, int frameBytes, int first,
                       int outputFrameWidth) noexcept
{
    int24ToFloatFrames (chunk.packedInput.data(), frameBytes, first, chunk.numFrames, chunk.inputFrames.data());
    clearPastFrames (chunk, outputFrameWidth);
}
