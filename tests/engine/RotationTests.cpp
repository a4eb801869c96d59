/*
 * Checks the rotation of four-value sound-field frames (W, X, Y, Z) and the ramp that moves its
 * matrix from one target to the next. A setter leaves a target and a ramp length, the next
 * non-empty rotateBFormat call takes them over, and the matrix then moves by a fixed increment per
 * frame until the counter reaches zero. That state is the global rotationRamp, so tests that
 * rotate call resetRotation first. Results are held against worked numbers, a plain matrix product
 * or, bit for bit, a reference given the same calls.
 */
#include "engine/kernels/Rotation.h"
#include "support/ReferenceKernels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace
{
// The sine of 360 degrees when converted with 0.01745329252: 360 times that is 6.2831853072, about
// 2.04e-11 more than two pi, so a full turn does not give exactly zero.
constexpr float s360 = 2.0413648e-11f;

std::vector<float> constantFrames (int numFrames, float w, float x, float y, float z)
{
    std::vector<float> frames;
    for (int n = 0; n < numFrames; ++n)
        frames.insert (frames.end(), { w, x, y, z });
    return frames;
}

// Works in place and shortens the last block: 900 frames in blocks of 64 make 14 full blocks and
// one of 4. blockSize must be positive, or the loop never advances.
void rotateInBlocks (std::vector<float>& frames, int blockSize)
{
    const int total = (int) frames.size() / 4;
    for (int start = 0; start < total; start += blockSize)
    {
        float* block = frames.data() + 4 * start;
        rotateBFormat (block, block, std::min (blockSize, total - start));
    }
}

std::vector<float> matrixOf (const float* m) { return std::vector<float> (m, m + 9); }
}

TEST (Rotation, ResetGivesTheNearIdentityOfThreeSixtyDegrees)
{
    rotationRamp.counter = 5;
    resetRotation();

    // Roll and vertical enter as 360 minus the angle, so at zero both turns have sine s360 and
    // cosine 1. Entry 3 is the product of the two sines, 4.17e-22, and entry 1 is minus the sine
    // of horizontal zero, hence -0.0.
    const std::vector<float> expected = { 1, -0.0f, s360, 4.1671702e-22f, 1, -s360, -s360, s360, 1 };
    EXPECT_EQ (matrixOf (rotationRamp.target), expected);
    EXPECT_EQ (matrixOf (rotationRamp.current), expected);
    // Float equality treats -0.0 and 0.0 as equal, so the sign needs its own check.
    EXPECT_TRUE (std::signbit (rotationRamp.current[1]));
    EXPECT_EQ (matrixOf (rotationRamp.increment), std::vector<float> (9, 0.0f));
    EXPECT_EQ (rotationRamp.counter, 0u);
}

TEST (Rotation, AfterResetFramesPassAlmostUnchanged)
{
    resetRotation();
    const auto in = reference::randomSignal (4 * 200, 3);
    std::vector<float> out (in.size());
    rotateBFormat (in.data(), out.data(), 200);

    for (size_t i = 0; i < in.size(); ++i)
    {
        if (i % 4 == 0)
            EXPECT_EQ (out[i], in[i]);
        else
            EXPECT_NEAR (out[i], in[i], 2.1e-11);
    }
}

TEST (Rotation, AnglesTurnTheFieldAsStated)
{
    // Rows of (X', Y', Z') in terms of (X, Y, Z).
    const struct { double roll, vertical, horizontal; float matrix[9]; } cases[] = {
        { 0, 0, 90, { 0, -1, 0,   1, 0, 0,   0, 0, 1 } },
        { 0, 90, 0, { 0, 0, -1,   0, 1, 0,   1, 0, 0 } },
        { 90, 0, 0, { 1, 0, 0,    0, 0, 1,   0, -1, 0 } },
        { 0, 0, 180, { -1, 0, 0,  0, -1, 0,  0, 0, 1 } },
    };

    for (const auto& c : cases)
    {
        float m[9];
        rotationMatrixFor (c.roll, c.vertical, c.horizontal, m);
        for (int i = 0; i < 9; ++i)
            EXPECT_NEAR (m[i], c.matrix[i], 2.1e-11)
                << c.roll << " " << c.vertical << " " << c.horizontal << " entry " << i;
    }
}

// Rebuilds the matrix in double precision as rx * ry * rz, with roll and vertical turned backwards
// and horizontal forwards. For roll 90, a is 270 degrees with sine -1 and cosine 0, so Y' becomes
// Z and Z' becomes -Y, as in the table above.
TEST (Rotation, MatrixIsTheProductOfTheThreeTurns)
{
    const double k = 0.01745329252;
    const auto angles = reference::randomSignal (3 * 20, 8);

    for (size_t t = 0; t < 20; ++t)
    {
        const double roll = angles[3 * t] * 360.0;
        const double vertical = angles[3 * t + 1] * 180.0;
        const double horizontal = angles[3 * t + 2] * 360.0;
        const double a = (360 - roll) * k, b = (360 - vertical) * k, h = horizontal * k;
        const double sa = std::sin (a), ca = std::cos (a), sb = std::sin (b), cb = std::cos (b);
        const double sh = std::sin (h), ch = std::cos (h);
        const double rx[3][3] = { { 1, 0, 0 }, { 0, ca, -sa }, { 0, sa, ca } };
        const double ry[3][3] = { { cb, 0, sb }, { 0, 1, 0 }, { -sb, 0, cb } };
        const double rz[3][3] = { { ch, -sh, 0 }, { sh, ch, 0 }, { 0, 0, 1 } };

        float m[9];
        rotationMatrixFor (roll, vertical, horizontal, m);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
            {
                double product = 0;
                for (int i = 0; i < 3; ++i)
                    for (int j = 0; j < 3; ++j)
                        product += rx[r][i] * ry[i][j] * rz[j][c];
                EXPECT_NEAR (m[3 * r + c], product, 1e-7);
            }
    }
}

TEST (Rotation, QuarterTurnRampsOver768FramesAt48k)
{
    resetRotation();
    setRotationTarget (0, 0, 90, rampLengthFor (48000.0));

    // With X at 1 and the rest at 0, the output X and Y are simply matrix entries 0 and 3, so the
    // ramp can be read straight from the frames.
    auto frames = constantFrames (900, 0, 1, 0, 0);
    rotateInBlocks (frames, 64);

    const float step = rotationRamp.increment[3];
    EXPECT_EQ (step, 1.0f / 768.0f);

    // The first frame still uses the starting matrix, as the increment is added after it. Index n
    // therefore sees n steps: index 767 is one step short, and index 768 is the first on the
    // target.
    EXPECT_EQ (frames[1], 1.0f);
    EXPECT_EQ (frames[2], 4.1671702e-22f);
    EXPECT_FLOAT_EQ (frames[4 + 2], 1.0f / 768.0f);

    float expectedY = 4.1671702e-22f;
    for (int n = 1; n < 768; ++n)
    {
        // Adds the step repeatedly in float, as the ramp does; n * step would round differently
        // and break the exact comparison.
        expectedY += step;
        ASSERT_EQ (frames[4 * n + 2], expectedY) << "frame " << n + 1;
    }

    for (int n = 768; n < 900; ++n)
    {
        ASSERT_EQ (frames[4 * n + 2], 1.0f) << "frame " << n + 1;
        ASSERT_EQ (frames[4 * n + 1], rotationRamp.target[0]);
    }
    // A quarter turn converts to 1.5707963268, about 5.1e-12 past half of pi, so its cosine is
    // slightly negative instead of zero.
    EXPECT_NEAR (frames[4 * 768 + 1], -5.1e-12, 0.1e-12);
    EXPECT_NE (frames[4 * 767 + 2], 1.0f);
}

TEST (Rotation, NewTargetDuringARampStartsAFullRampFromWhereItStands)
{
    resetRotation();
    reference::Kernels ref;
    ref.copyFromEngine();

    const uint32_t n = rampLengthFor (44100.0);
    const auto in = reference::randomSignal (4 * 1000, 4);
    std::vector<float> out (in.size()), expected (in.size());

    setRotationTarget (10, 20, 30, n);
    ref.setRotation (10, 20, 30, n);
    // The engine gets the first 100 frames as 64 + 36 and the reference gets them in one call, so
    // equal output also shows that block borders do not affect the ramp.
    rotateBFormat (in.data(), out.data(), 64);
    rotateBFormat (in.data() + 4 * 64, out.data() + 4 * 64, 36);
    ref.rotate (in.data(), expected.data(), 100);

    const auto reached = matrixOf (rotationRamp.current);
    setRotationTarget (-40, 5, 170, n);
    ref.setRotation (-40, 5, 170, n);
    rotateBFormat (in.data() + 4 * 100, out.data() + 4 * 100, 1);
    // One frame after the second setter n - 1 are left, so the new ramp has its full length and
    // not what remained of the first.
    EXPECT_EQ (rotationRamp.counter, n - 1);
    EXPECT_NE (matrixOf (rotationRamp.current), reached);

    for (int start = 101; start < 1000; start += 64)
        rotateBFormat (in.data() + 4 * start, out.data() + 4 * start, std::min (64, 1000 - start));
    ref.rotate (in.data() + 4 * 100, expected.data() + 4 * 100, 900);

    EXPECT_EQ (out, expected);
    EXPECT_EQ (rotationRamp.counter, 0u);

    float target[9];
    rotationMatrixFor (-40, 5, 170, target);
    EXPECT_EQ (matrixOf (rotationRamp.current), matrixOf (target));
}

TEST (Rotation, SameTargetAsTheResetMatrixMovesNothing)
{
    resetRotation();
    setRotationTarget (0, 0, 0, rampLengthFor (96000.0));
    auto frames = constantFrames (10, 0.5f, 1, 2, 3);
    rotateInBlocks (frames, 10);

    EXPECT_EQ (matrixOf (rotationRamp.increment), std::vector<float> (9, 0.0f));
    EXPECT_EQ (rotationRamp.counter, 1536u - 10u);

    float reset[9];
    rotationMatrixFor (0, 0, 0, reset);
    EXPECT_EQ (matrixOf (rotationRamp.current), matrixOf (reset));
}

TEST (Rotation, PendingTargetHandOver)
{
    // Two calls before one block: only the last counts.
    resetRotation();
    setRotationTarget (0, 0, 90, 10);
    setRotationTarget (0, 90, 0, 20);
    auto frames = constantFrames (1, 0, 0, 0, 1);
    rotateInBlocks (frames, 1);
    float expected[9];
    rotationMatrixFor (0, 90, 0, expected);
    EXPECT_EQ (matrixOf (rotationRamp.target), matrixOf (expected));
    EXPECT_EQ (rotationRamp.counter, 19u);

    // An empty block leaves a pending target pending.
    resetRotation();
    setRotationTarget (0, 0, 90, 10);
    rotateBFormat (frames.data(), frames.data(), 0);
    EXPECT_EQ (rotationRamp.counter, 0u);
    rotateBFormat (frames.data(), frames.data(), 1);
    EXPECT_EQ (rotationRamp.counter, 9u);

    // A reset drops a target that was not taken yet.
    resetRotation();
    setRotationTarget (0, 0, 90, 10);
    resetRotation();
    frames = constantFrames (64, 0, 1, 0, 0);
    rotateInBlocks (frames, 64);
    EXPECT_EQ (rotationRamp.counter, 0u);
    // Had the dropped target survived, its ten-frame ramp would have ended long before index 63
    // and X would be near 0.
    EXPECT_EQ (frames[4 * 63 + 1], 1.0f);

    // A ramp of length 0 counts as one frame, never dividing by zero.
    setRotationTarget (0, 0, 90, 0);
    rotateInBlocks (frames, 2);
    // X is still 1 from the block before. Index 0 is turned by the old matrix and index 1 already
    // by the target, which moves X into Y.
    EXPECT_EQ (frames[4 * 1 + 2], 1.0f);
    EXPECT_EQ (rotationRamp.counter, 0u);
}

TEST (Rotation, StreamingMatchesReferenceWithSettersBetweenBlocks)
{
    resetRotation();
    reference::Kernels ref;
    ref.copyFromEngine();

    const int total = 30000;
    const auto in = reference::randomSignal (4 * total, 12);
    const auto angles = reference::randomSignal (3 * 100, 13);
    std::vector<float> out (in.size()), expected (in.size());
    std::mt19937 random (5);
    size_t call = 0;

    for (int start = 0; start < total;)
    {
        // angles holds three values for each of 100 calls, so call must stay below 100. One chance
        // in six with blocks averaging 32.5 frames gives a setter about every 195 frames, well
        // inside a ramp of 705 or 1536, so ramps are often interrupted.
        if (random() % 6 == 0 && call < 100)
        {
            const double r = angles[3 * call] * 180, v = angles[3 * call + 1] * 90;
            const double h = angles[3 * call + 2] * 180;
            const uint32_t n = (random() % 2) ? 705u : 1536u;
            setRotationTarget (r, v, h, n);
            ref.setRotation (r, v, h, n);
            ++call;
        }
        const int count = std::min (total - start, (int) (random() % 64) + 1);
        rotateBFormat (in.data() + 4 * start, out.data() + 4 * start, count);
        ref.rotate (in.data() + 4 * start, expected.data() + 4 * start, count);
        start += count;
    }

    EXPECT_GT (call, 50u);
    EXPECT_EQ (out, expected);
}

TEST (Rotation, ASetterRacingTheDecoderHandsOverWholeSets)
{
    // Set k turns by k degrees over 1000 + k frames, so a block can tell whose counter and
    // whose target it started with.
    resetRotation();
    std::atomic<bool> stop { false };
    std::thread setter ([&stop]
    {
        for (uint32_t k = 1; ! stop.load(); k = k % 20000 + 1)
            setRotationTarget (0, 0, (double) (k % 360), 1000u + k);
    });

    float frame[4] = { 0, 1, 0, 0 };
    int mismatches = 0, ramps = 0;
    uint32_t lastCounter = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (5);

    while (ramps < 2000 && std::chrono::steady_clock::now() < deadline)
    {
        rotateBFormat (frame, frame, 1);
        // A running ramp loses one per frame, so a counter that is not one below the last means a
        // new set was taken. For k = 250 the length is 1250 and the counter reads 1249 after one
        // frame; adding the 1 back recovers k, and the target must be the turn by 250 degrees.
        if (rotationRamp.counter != 0 && rotationRamp.counter + 1 != lastCounter)
        {
            ++ramps;
            const int k = (int) (rotationRamp.counter + 1) - 1000;
            float expected[9];
            rotationMatrixFor (0, 0, (double) (k % 360), expected);
            if (matrixOf (rotationRamp.target) != matrixOf (expected))
                ++mismatches;
        }
        lastCounter = rotationRamp.counter;
    }
    stop = true;
    // The setter has to end before the reset below, or it could leave a target pending for the
    // next test.
    setter.join();

    EXPECT_GT (ramps, 0);
    EXPECT_EQ (mismatches, 0);
    resetRotation();
}
