#include "engine/HVFile.h"
#include "support/CountedAllocations.h"
#include "support/RiffTestWriter.h"

#include <gtest/gtest.h>

#include <atomic>

// A long cue list made hundreds of thousands of small strings at every open, which left the
// heap in pieces: resident memory grew by megabytes with every recording opened and closed.

namespace
{
std::atomic<bool> counting { false };

/** Blocks allocated while opening (and closing) a recording of numCues labelled cue points. */
long allocationsToOpen (int numCues, size_t& cuesRead)
{
    std::vector<riffTest::CueRecord> points;
    std::vector<riffTest::Label> labels;

    for (int i = 0; i < numCues; ++i)
    {
        points.push_back ({ (uint32_t) i + 1, (uint32_t) i });
        labels.push_back ({ (uint32_t) i + 1, "mark " + std::to_string (i) });
    }

    juce::TemporaryFile file (".wav");
    EXPECT_TRUE (riffTest::writeFile (file.getFile(),
                                      riffTest::buildWav (riffTest::WavFormat(), riffTest::rampFrames (numCues + 64, 4),
                                                          { riffTest::cueChunk (points), riffTest::labelListChunk (labels) })));
    CountedAllocations::allocations = 0;
    counting = true;
    {
        HVFile rec (file.getFile(), false);
        cuesRead = rec.cuePoints.size();
        EXPECT_EQ (rec.cuePoints.back().label, "mark " + std::to_string (numCues - 1));
    }
    counting = false;
    return CountedAllocations::allocations.load();
}
} // namespace

bool countsThisAllocation() { return counting.load(); }

TEST (CueListAllocation, OpeningALongCueListAllocatesAFewBlocksNotSomeForEveryPoint)
{
    size_t few = 0, many = 0;
    const auto forFew = allocationsToOpen (1000, few);
    const auto forMany = allocationsToOpen (20000, many);
    ASSERT_EQ (few, 1000u);
    ASSERT_EQ (many, 20000u);

    // Some growing arrays may take a few more steps; nothing is allocated per point.
    EXPECT_LT (forMany - forFew, 100) << forFew << " blocks for 1000 points, " << forMany << " for 20000";
    EXPECT_LT (forMany, 1000);
}
