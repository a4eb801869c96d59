/*
 * Checks the two virtual microphones of the custom stereo decoder: their gains, the ramp towards
 * new directions and the frames they write. setCustomStereoTargets sets the directions, and
 * renderCustomStereo then moves the global customStereoRamps along as it renders, so the result
 * depends on how many frames have gone by. The tests therefore reset the kernels first and count
 * frames exactly. The last one interleaves new directions with blocks of random length and
 * compares the sound with a reference.
 */
#include "engine/kernels/CorrectionFilter.h"
#include "engine/kernels/CustomStereo.h"
#include "engine/kernels/OutputDecoders.h"
#include "engine/kernels/Rotation.h"
#include "support/ReferenceKernels.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
std::vector<float> gainsOf (const float* g) { return std::vector<float> (g, g + 4); }
}

TEST (CustomStereo, SilentBeforeTheFirstDirectionsAndWritesOnlyTwoChannels)
{
    resetEngineKernels (0);
    const auto in = reference::randomSignal (4 * 64, 1);
    // Output frames are six floats wide whatever the mode; the nines show that channels 2 to 5 are
    // left alone.
    std::vector<float> out (6 * 64, 9.0f);
    renderCustomStereo (in.data(), out.data(), 64);

    for (int n = 0; n < 64; ++n)
        for (int c = 0; c < 6; ++c)
            EXPECT_EQ (out[(size_t) (6 * n + c)], c < 2 ? 0.0f : 9.0f);

    std::vector<float> untouched (6 * 4, 9.0f);
    setCustomStereoTargets (330, 0, 30, 0, 705);
    renderCustomStereo (in.data(), untouched.data(), 0);
    EXPECT_EQ (untouched, std::vector<float> (6 * 4, 9.0f));
}

TEST (CustomStereo, ThirtyDegreesEachSideReachedExactlyAfter705Frames)
{
    resetEngineKernels (0);
    setCustomStereoTargets (330, 0, 30, 0, rampLengthFor (44100.0));

    // The gains are in the order W, X, Y, Z. At 30 degrees to the side X is 0.5 * cos 30 =
    // 0.4330127 and Y is 0.5 * sin 30 = 0.25, positive for azimuth 330 and negative for 30.
    const std::vector<float> left = { 0.70710677f, 0.4330127f, 0.25f, 0.0f };
    const std::vector<float> right = { 0.70710677f, 0.4330127f, -0.25f, 0.0f };

    std::vector<float> in (4 * 64, 0.0f), out (6 * 64);
    for (int n = 0; n < 64; ++n)
        in[(size_t) (4 * n + 2)] = 1.0f;   // pure Y reads the Y gains

    int rendered = 0;
    float lastLeft = 0;
    // Eleven blocks of 64 make 704 frames, one short of the ramp's 705.
    while (rendered < 704)
    {
        const int count = std::min (64, 704 - rendered);
        renderCustomStereo (in.data(), out.data(), count);
        rendered += count;
        lastLeft = out[(size_t) (6 * (count - 1))];
    }
    EXPECT_NE (lastLeft, 0.25f);
    EXPECT_NE (gainsOf (customStereoRamps.left.current), left);

    renderCustomStereo (in.data(), out.data(), 64);   // frames 705 to 768
    // Frame 705 still plays with a gain short of the target, and frame 706, at index 6, is the
    // first to have it exactly.
    EXPECT_NE (out[0], 0.25f);
    EXPECT_EQ (out[6], 0.25f);
    EXPECT_EQ (out[7], -0.25f);
    EXPECT_EQ (out[6 * 63], 0.25f);
    EXPECT_EQ (gainsOf (customStereoRamps.left.current), left);
    EXPECT_EQ (gainsOf (customStereoRamps.right.current), right);
    EXPECT_EQ (customStereoRamps.left.counter, 0u);
}

TEST (CustomStereo, MicrophoneDirections)
{
    // A tolerance of 0 demands the exact float. Right angles leave tiny remainders instead of
    // zeros, and those are pinned as well.
    const struct { double azimuth, elevation; float gains[4]; float tolerance; } cases[] = {
        { 330, 0, { 0.70710677f, 0.4330127f, 0.25f, 0 }, 0 },
        { 30, 0, { 0.70710677f, 0.4330127f, -0.25f, 0 }, 0 },
        { 90, 0, { 0.70710677f, 0, -0.5f, 0 }, 3e-11f },
        { 0, 90, { 0.70710677f, -2.6e-12f, -5.2e-23f, 0.5f }, 0.05e-12f },
    };

    for (const auto& c : cases)
    {
        float g[4];
        microphoneGainsFor (c.azimuth, c.elevation, g);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR (g[i], c.gains[i], c.tolerance) << c.azimuth << "/" << c.elevation << " gain " << i;
    }

    // The tolerance of 0.05e-12 in the table is far wider than a Y gain of -5.2e-23, so that gain
    // needs a check of its own.
    float up[4];
    microphoneGainsFor (0, 90, up);
    EXPECT_NEAR (up[2], -5.2e-23, 0.05e-23);
}

TEST (CustomStereo, AnOpenKeepsTheMicrophones)
{
    resetEngineKernels (1);
    setCustomStereoTargets (300, 10, 60, -10, 768);
    const auto in = reference::randomSignal (4 * 64, 2);
    std::vector<float> out (6 * 64);
    // 64 of 768 frames leave the ramp under way, so a load that reset or finished it would change
    // the bytes compared below.
    renderCustomStereo (in.data(), out.data(), 64);

    const auto before = customStereoRamps;
    loadCorrectionFilters (2);
    loadBinauralFilters (2);
    loadSurroundDecoder (2);
    resetRotation();
    EXPECT_EQ (0, std::memcmp (&before, &customStereoRamps, sizeof (before)));
}

TEST (CustomStereo, StreamingMatchesReferenceWithSettersBetweenBlocks)
{
    resetEngineKernels (2);
    reference::Kernels ref;
    ref.copyFromEngine();

    const int total = 30000;
    const auto in = reference::randomSignal (4 * total, 14);
    const auto angles = reference::randomSignal (4 * 100, 15);
    std::vector<float> out (6 * (size_t) total, 0.0f), expected (out.size(), 0.0f);
    std::mt19937 random (6);
    size_t call = 0;

    for (int start = 0; start < total;)
    {
        // angles holds 100 sets of four values, so the limit on call keeps the pointer below
        // within it.
        if (random() % 5 == 0 && call < 100)
        {
            const float* a = angles.data() + 4 * call;
            // New directions come after about five blocks on average, long before 1536 frames have
            // passed, so ramps are often redirected halfway.
            setCustomStereoTargets (a[0] * 360, a[1] * 90, a[2] * 360, a[3] * 90, 1536);
            ref.setCustomStereo (a[0] * 360, a[1] * 90, a[2] * 360, a[3] * 90, 1536);
            ++call;
        }
        const int count = std::min (total - start, (int) (random() % 64) + 1);
        renderCustomStereo (in.data() + 4 * start, out.data() + 6 * start, count);
        ref.customStereo (in.data() + 4 * start, expected.data() + 6 * start, count);
        start += count;
    }

    // Makes sure that the comparison really included many changes of direction.
    EXPECT_GT (call, 50u);
    EXPECT_EQ (out, expected);
}
