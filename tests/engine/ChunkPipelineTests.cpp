/*
 * Drives ChunkPipeline with stages whose output can be predicted frame by frame, and checks the
 * order of chunks, their size and how a failing stage ends a run. CountingRun hands out its stages
 * as lambdas that capture the object itself, so it has to outlive the run call they are passed to.
 * A chunk carries the data along: read fills input, process derives output from it, addOne alters
 * output in place and write appends it to written. The vectors are looked at after run has
 * returned.
 */
#include "engine/export/ChunkPipeline.h"

#include <gtest/gtest.h>
#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

namespace
{
constexpr int chunk = ChunkPipeline::maxChunkFrames;

ChunkPipeline::Shape oneChannel() { return { 1, 1, 1, 1 }; }

/** Reads frame f as the value f, processes by doubling, and keeps what is written. */
struct CountingRun
{
    std::vector<float> written;
    std::vector<juce::int64> processedPositions;
    std::vector<juce::int64> secondStagePositions;
    // Atomic because reading may happen on another thread than the caller's. The vectors need no
    // lock among the stages, as one stage alone appends to each of them.
    std::atomic<int> chunksRead { 0 };

    ChunkPipeline::ReadStage read()
    {
        return [this] (ChunkPipeline::Chunk& c)
        {
            ++chunksRead;
            for (int f = 0; f < c.numFrames; ++f)
                c.input.setSample (0, f, (float) (c.position + f));
        };
    }

    ChunkPipeline::ProcessStage process()
    {
        return [this] (ChunkPipeline::Chunk& c)
        {
            processedPositions.push_back (c.position);
            for (int f = 0; f < c.numFrames; ++f)
                c.output.setSample (0, f, 2.0f * c.input.getSample (0, f));
        };
    }

    /** A stage after process: adds 1 to what it left. */
    ChunkPipeline::ProcessStage addOne()
    {
        return [this] (ChunkPipeline::Chunk& c)
        {
            secondStagePositions.push_back (c.position);
            for (int f = 0; f < c.numFrames; ++f)
                c.output.setSample (0, f, c.output.getSample (0, f) + 1.0f);
        };
    }

    ChunkPipeline::WriteStage write (int failingChunk = -1)
    {
        return [this, failingChunk] (ChunkPipeline::Chunk& c)
        {
            // The quotient is the chunk's index as long as chunks have the full length: position 2
            // * chunk gives 2. The default of -1 matches no position from 0 upwards, so the write
            // then succeeds throughout.
            if (c.position / chunk == failingChunk)
                return false;
            for (int f = 0; f < c.numFrames; ++f)
                written.push_back (c.output.getSample (0, f));
            return true;
        };
    }
};
} // namespace

TEST (ChunkPipeline, EveryFrameGoesThroughTheStagesInOrder)
{
    // The lengths cover no chunk, a chunk of one frame, one exactly full chunk, and nine full ones
    // with a rest of 100 frames, which is more than the 3 in flight and so makes buffers go round
    // again.
    for (juce::int64 length : { (juce::int64) 0, (juce::int64) 1, (juce::int64) chunk,
                                (juce::int64) (9 * chunk + 100) })
        for (const bool twoStages : { false, true })
        {
            SCOPED_TRACE (testing::Message() << length << " frames, two stages " << twoStages);
            ChunkPipeline pipeline (oneChannel(), 3);
            CountingRun run;

            if (twoStages)
            {
                EXPECT_TRUE (pipeline.run (length, run.read(), { run.process(), run.addOne() }, run.write()));
            }
            else
            {
                EXPECT_TRUE (pipeline.run (length, run.read(), run.process(), run.write()));
            }

            // each chunk reaches the second stage after the first is done with it
            ASSERT_EQ ((juce::int64) run.written.size(), length);
            // Exact comparison works because floats hold whole numbers up to 2^24 without
            // rounding; longer runs must keep 2 * f + 1 below that.
            for (juce::int64 f = 0; f < length; ++f)
                ASSERT_EQ (run.written[(size_t) f], 2.0f * (float) f + (twoStages ? 1.0f : 0.0f));
            // Rounded up, so the short last chunk counts: length 0 gives 0, and 9 * chunk + 100
            // gives 10.
            const auto chunks = (size_t) ((length + chunk - 1) / chunk);
            ASSERT_EQ (run.processedPositions.size(), chunks);
            ASSERT_EQ (run.secondStagePositions.size(), twoStages ? chunks : 0);
            for (size_t i = 0; i < chunks; ++i)
            {
                EXPECT_EQ (run.processedPositions[i], (juce::int64) i * chunk);
                if (twoStages)
                {
                    EXPECT_EQ (run.secondStagePositions[i], (juce::int64) i * chunk);
                }
            }
        }
}

TEST (ChunkPipeline, RecordingsOfVeryManyChannelsGetShorterChunks)
{
    EXPECT_EQ (ChunkPipeline (oneChannel(), 1).chunkFrames(), chunk);
    EXPECT_EQ (ChunkPipeline ({ 6, 4, 6, 6 }, 1).chunkFrames(), chunk);
    EXPECT_EQ (ChunkPipeline ({ 300, 4, 6, 6 }, 1).chunkFrames(), 1600);  // 2 MiB / 316 floats, in 64s
    EXPECT_EQ (ChunkPipeline ({ 5760, 4, 6, 6 }, 1).chunkFrames(), 64);

    ChunkPipeline wide ({ 300, 1, 1, 1 }, 2);
    CountingRun run;
    EXPECT_TRUE (wide.run (10000, run.read(), run.process(), run.write()));
    ASSERT_EQ (run.written.size(), (size_t) 10000);
    EXPECT_EQ (run.written.back(), 2.0f * 9999);
    EXPECT_EQ (run.processedPositions[1], (juce::int64) wide.chunkFrames());
}

TEST (ChunkPipeline, AFailedWriteStopsTheRunWithNothingWrittenAfterIt)
{
    ChunkPipeline pipeline (oneChannel(), 3);
    CountingRun run;

    // Chunks 0 and 1 get written and chunk 2 is refused, which is why exactly 2 * chunk frames are
    // expected below.
    EXPECT_FALSE (pipeline.run (100 * chunk, run.read(), run.process(), run.write (2)));

    EXPECT_EQ (run.written.size(), (size_t) (2 * chunk));
    EXPECT_LE (run.chunksRead.load(), 2 + 1 + 3);  // no further than the chunks in flight
    EXPECT_LE (run.processedPositions.size(), (size_t) (2 + 1 + 3));
}

TEST (ChunkPipeline, AProcessFailureReachesTheCallerAfterTheThreadsHaveStopped)
{
    ChunkPipeline pipeline (oneChannel(), 2);
    CountingRun run;
    // Output is left untouched here, so the tests below can judge the number of frames written but
    // not their values. Chunks 0 to 2 pass, hence the limit of 3 * chunk.
    auto failingProcess = [] (ChunkPipeline::Chunk& c)
    {
        if (c.position >= 3 * chunk)
            throw std::runtime_error ("kernel");
    };

    EXPECT_THROW (pipeline.run (50 * chunk, run.read(), failingProcess, run.write()), std::runtime_error);
    EXPECT_LE (run.written.size(), (size_t) (3 * chunk));

    CountingRun later;
    // The same failure in the second of two stages has to reach the caller as well.
    EXPECT_THROW (pipeline.run (50 * chunk, later.read(), { later.process(), failingProcess }, later.write()),
                  std::runtime_error);
    EXPECT_LE (later.written.size(), (size_t) (3 * chunk));

    // A throw while reading comes back as false, unlike one from a process stage, which is
    // rethrown to the caller.
    const auto throwingRead = [] (ChunkPipeline::Chunk&) { throw std::runtime_error ("read"); };
    EXPECT_FALSE (pipeline.run (50 * chunk, throwingRead, run.process(), run.write()));
}
