/*
 * Lets the two halves of a chunk be filtered independently by storing, in the chunk's side buffer,
 * the input frames that precede each half. noteInputs must see the chunks in order and before
 * their filtering, because it carries the latest inputs from one chunk to the next. The
 * constructor fetches the filter's history, and finish hands the final one back.
 */
#include "engine/export/CorrectionInHalves.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr int before = correctionInputsBefore;

/** Where a chunk's second half starts: a whole number of 64-frame blocks into it. */
int halfOf (const ChunkPipeline::Chunk& chunk) noexcept
{
    // 1000 frames split at 448; below 128 frames the first half is empty.
    return chunk.numFrames / 2 / 64 * 64;
}

/** The last 63 frames of earlier (63 frames) followed by the first count frames of frames. */
void lastInputs (const float* earlier, const float* frames, int count, float* out) noexcept
{
    // With count 40, the last 23 earlier frames come first, then all 40 new ones.
    const int fromEarlier = std::max (0, before - count);
    std::memcpy (out, earlier + 4 * (before - fromEarlier), sizeof (float) * 4 * (size_t) fromEarlier);
    std::memcpy (out + 4 * fromEarlier, frames + 4 * (count - (before - fromEarlier)),
                 sizeof (float) * 4 * (size_t) (before - fromEarlier));
}
} // namespace

CorrectionInHalves::CorrectionInHalves() noexcept
{
    correctionHistoryFrames (inputsBefore);
}

void CorrectionInHalves::noteInputs (ChunkPipeline::Chunk& chunk) noexcept
{
    float* first = chunk.side.data();
    float* second = first + 4 * before;
    const float* frames = chunk.inputFrames.data();

    std::memcpy (first, inputsBefore, sizeof (inputsBefore));
    lastInputs (first, frames, halfOf (chunk), second);
    // Comes last because it overwrites inputsBefore, whose old content is read from the copy in
    // first.
    lastInputs (first, frames, chunk.numFrames, inputsBefore);
}

void CorrectionInHalves::filterFirstHalf (ChunkPipeline::Chunk& chunk) noexcept
{
    applyCorrectionFilterAfter (chunk.side.data(), chunk.inputFrames.data(), halfOf (chunk));
}

void CorrectionInHalves::filterSecondHalf (ChunkPipeline::Chunk& chunk) noexcept
{
    const int half = halfOf (chunk);
    applyCorrectionFilterAfter (chunk.side.data() + 4 * before, chunk.inputFrames.data() + 4 * half,
                                chunk.numFrames - half);
}

void CorrectionInHalves::finish() const noexcept
{
    setCorrectionHistories (inputsBefore);
}
