#pragma once

#include "engine/export/ChunkPipeline.h"
#include "engine/kernels/CorrectionFilter.h"

/** The correction filter over an export's chunks on two stages, one half of every chunk each.
    Its histories are only the inputs before the next frame, so the read stage notes for each
    chunk the inputs before its first frame and before its second half (side floats), and each
    half is then filtered from those, in place, on its own thread. The results are
    applyCorrectionFilter's bit for bit; the histories are left as it would leave them after the
    last chunk read. */
class CorrectionInHalves
{
public:
    static constexpr int sideFloats = 2 * 4 * correctionInputsBefore;

    /** Starts from the histories as they are. */
    CorrectionInHalves() noexcept;

    /** Read stage, once chunk.inputFrames holds the chunk's FuMa frames, chunk after chunk. */
    void noteInputs (ChunkPipeline::Chunk& chunk) noexcept;

    /** The two stages, in this order for each chunk. */
    static void filterFirstHalf (ChunkPipeline::Chunk& chunk) noexcept;
    static void filterSecondHalf (ChunkPipeline::Chunk& chunk) noexcept;

    /** After the run: the histories as the filter leaves them after the inputs noted. */
    void finish() const noexcept;

private:
    float inputsBefore[4 * correctionInputsBefore];  // before the next chunk, oldest first
};
