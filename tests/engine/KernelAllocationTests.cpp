/*
 * Drives the decode chain and its rotation and custom stereo setters through 4000 blocks with an
 * allocation counter armed, and expects a count of zero. Only what runs between the two writes of
 * the counting flag is measured, so the buffers are made before it.
 */
#include "engine/DecodeChain.h"
#include "engine/kernels/CustomStereo.h"
#include "engine/kernels/Rotation.h"
#include "support/CountedAllocations.h"
#include "support/ReferenceKernels.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace
{
std::atomic<bool> counting { false };
}

using CountedAllocations::allocations;

bool countsThisAllocation() { return counting.load(); }

TEST (KernelAllocation, TheChainAndTheSettersNeverAllocate)
{
    resetEngineKernels (1);
    const auto signal = reference::randomSignal (4 * 64, 1);
    std::vector<float> out (6 * 64);

    // The counter itself must see allocations, or a zero would prove nothing.
    counting = true;
    auto* probe = new int (3);
    counting = false;
    delete probe;
    ASSERT_EQ (allocations.load(), 1);
    allocations = 0;

    const int32_t formats[] = { 0, 1, 2 };
    counting = true;
    for (int block = 0; block < 4000; ++block)
    {
        const int mode = block % 5;   // 4 is no mode at all
        if (block % 7 == 0)
            setRotationTarget (block * 0.5, 10, -block * 0.25, 768);
        if (block % 11 == 0)
            setCustomStereoTargets (330, block * 0.1, 30, 0, 768);
        // Frame counts run from 1 to 64: block 63 gives 1 + 63 = 64, the most the 4 * 64 input and
        // 6 * 64 output can hold.
        decodeAmbisonicBlock (formats[block % 3], block % 5, signal.data(), out.data(),
                              block % 2 == 0, 1 + block % 64, mode);
    }
    resetRotation();
    counting = false;

    EXPECT_EQ (allocations.load(), 0);
}
