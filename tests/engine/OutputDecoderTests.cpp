/*
 * Checks the stereo, binaural and 5.1 decoders, which turn interleaved frames of four channels
 * into frames of six. Single frames and impulses are compared with known values, and long random
 * signals with reference kernels, mostly for exact equality. Filters, gains and histories are
 * globals that a decode changes, so tests load them afresh before relying on them. Output buffers
 * are often prefilled with 9, so a channel that the decoder leaves alone shows up as 9.
 */
#include "engine/kernels/BinauralFilterTable.h"
#include "engine/kernels/OutputDecoders.h"
#include "support/ReferenceKernels.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// Applied by the test to the expected responses. The comparisons are exact, so it has to match the
// kernel's own gain to the last bit.
constexpr float binauralGain = 1.1220185f;

// Loading row 0 first zeroes the histories, then the coefficients are replaced. The four channels
// use seeds seed to seed + 3, so mixed-up channels show, and the same seed brings back the same
// filters.
void loadSyntheticBinauralFilters (uint32_t seed)
{
    loadBinauralFilters (0);
    for (int k = 0; k < 4; ++k)
    {
        const auto taps = reference::randomSignal (512, seed + (uint32_t) k);
        setBinauralFilterCoefficients (k, taps.data());
    }
}

// Returns a copy, so the values outlast the next load of the global filters.
std::vector<float> historyOf (int channel)
{
    const float* history = binauralFilters.channels[channel].history;
    return std::vector<float> (history, history + 512);
}

std::vector<float> frame (float w, float x, float y, float z) { return { w, x, y, z }; }

template <typename Kernel>
std::vector<float> decodeOne (Kernel kernel, std::vector<float> in)
{
    std::vector<float> out (6, 9.0f);
    kernel (in.data(), out.data(), 1);
    return out;
}
}

// The first input feeds both sides equally, the third with opposite signs, and the fourth not at
// all. The 9s show that stereo writes only the first two of the six channels.
TEST (StereoDecoder, TelltaleFrames)
{
    const struct { std::vector<float> in; std::vector<float> out; } cases[] = {
        { frame (1, 0, 0, 0), { 0.7096268f, 0.7096268f, 9, 9, 9, 9 } },
        { frame (0, 0, 1, 0), { 0.3548134f, -0.3548134f, 9, 9, 9, 9 } },
        { frame (0, 1, 0, 0), { 0.3548134f, 0.3548134f, 9, 9, 9, 9 } },
        { frame (0, 0, 0, 1), { 0, 0, 9, 9, 9, 9 } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (decodeOne (renderStereo, c.in), c.out);
}

TEST (SurroundDecoder, TelltaleFrames)
{
    const float v = 0.70710677f;
    const struct { std::vector<float> in; std::vector<float> out; } cases[] = {
        { frame (0, 1, 0, 0), { 0.4330127f, 0.4330127f, 0.5f, 0, -0.17101008f, -0.17101008f } },
        { frame (0, 0, 1, 0), { 0.25f, -0.25f, 0, 0, 0.4698463f, -0.4698463f } },
        { frame (0, 0, 0, 1), { 0, 0, 0, 0, 0, 0 } },
    };

    for (const auto& c : cases)
    {
        // A decode moves the low channel's filter on, so each case starts from a fresh load.
        loadSurroundDecoder (0);
        EXPECT_EQ (decodeOne (decodeBFormatTo51, c.in), c.out);
    }

    loadSurroundDecoder (1);
    const auto out = decodeOne (decodeBFormatTo51, frame (1, 0, 0, 0));
    // With the filter memory still zero, the first low output for an input of 1 is just the first
    // coefficient of the row.
    EXPECT_EQ (out, (std::vector<float> { v, v, v, lfeFilterTable[1][0], v, v }));
}

TEST (SurroundDecoder, LowChannelSettlesAtTheFilterGain)
{
    for (int row = 0; row < 3; ++row)
    {
        loadSurroundDecoder (row);
        std::vector<float> in (4 * 64, 0.0f), out (6 * 64);
        for (int n = 0; n < 64; ++n)
            in[(size_t) (4 * n)] = 1.0f;

        // 3000 blocks of 64 are 192000 frames of constant input, long enough for the recursive
        // filter to settle.
        for (int block = 0; block < 3000; ++block)
            decodeBFormatTo51 (in.data(), out.data(), 64);

        const float* t = lfeFilterTable[row];
        // At rest y = (b0 + b1 + b2) * x + (c1 + c2) * y, which solves to this quotient. It is
        // worked out in double because the denominator is a small difference in which float
        // rounding would weigh heavily.
        const double gain = ((double) t[0] + t[1] + t[2]) / (1.0 - t[3] - t[4]);
        EXPECT_NEAR (out[6 * 63 + 3], gain, 2e-3) << row;
        EXPECT_NEAR (out[6 * 63 + 3], 1.0, 2e-3) << row;
        EXPECT_EQ (out[6 * 63], 0.70710677f);
    }
}

TEST (SurroundDecoder, LoadCopiesGainsAndClearsTheMemory)
{
    loadSurroundDecoder (0);
    const auto in = reference::randomSignal (4 * 64, 3);
    std::vector<float> out (6 * 64);
    decodeBFormatTo51 (in.data(), out.data(), 64);
    // Makes sure there is memory to clear; otherwise the zeros expected below would prove nothing.
    EXPECT_NE (lfeFilter.y1, 0.0f);

    loadSurroundDecoder (2);
    EXPECT_EQ (0, std::memcmp (surroundGains, surroundGainTable, sizeof (surroundGains)));
    // Five coefficients followed by four memory values. The byte comparison relies on the filter
    // state beginning with these nine floats in this order.
    const float expected[9] = { lfeFilterTable[2][0], lfeFilterTable[2][1], lfeFilterTable[2][2],
                                lfeFilterTable[2][3], lfeFilterTable[2][4], 0, 0, 0, 0 };
    EXPECT_EQ (0, std::memcmp (&lfeFilter, expected, sizeof (expected)));
}

TEST (OutputDecoders, ZNeverReachesStereoOrSurround)
{
    loadSurroundDecoder (1);
    std::vector<float> in (4 * 64, 0.0f);
    const auto z = reference::randomSignal (64, 4);
    // Scaled by 1000, so that even a tiny leak of the fourth channel would be seen.
    for (int n = 0; n < 64; ++n)
        in[(size_t) (4 * n + 3)] = z[(size_t) n] * 1000.0f;

    // Surround starts at 1, so its zeros must really have been written.
    std::vector<float> stereo (6 * 64, 0.0f), surround (6 * 64, 1.0f);
    renderStereo (in.data(), stereo.data(), 64);
    decodeBFormatTo51 (in.data(), surround.data(), 64);
    EXPECT_EQ (stereo, std::vector<float> (6 * 64, 0.0f));
    EXPECT_EQ (surround, std::vector<float> (6 * 64, 0.0f));
}

TEST (OutputDecoders, EmptyBlocksDoNothing)
{
    loadSyntheticBinauralFilters (40);
    loadSurroundDecoder (0);
    // Whole copies of the state, so a change to a history or a position counts as a failure and
    // not just a change in the output.
    const auto binauralBefore = binauralFilters;
    const auto lfeBefore = lfeFilter;
    std::vector<float> in (4 * 64, 1.0f), out (6 * 64, 9.0f);

    // A negative count has to be treated like an empty block.
    for (int frames : { 0, -1 })
    {
        renderStereo (in.data(), out.data(), frames);
        renderBinaural (in.data(), out.data(), frames);
        decodeBFormatTo51 (in.data(), out.data(), frames);
    }

    EXPECT_EQ (out, std::vector<float> (6 * 64, 9.0f));
    EXPECT_EQ (0, std::memcmp (&binauralBefore, &binauralFilters, sizeof (binauralBefore)));
    EXPECT_EQ (0, std::memcmp (&lfeBefore, &lfeFilter, sizeof (lfeBefore)));
}

TEST (BinauralDecoder, ImpulsesGiveTheScaledResponses)
{
    loadSyntheticBinauralFilters (50);
    const float* w = binauralFilters.channels[0].coefficients;
    const float* y = binauralFilters.channels[2].coefficients;

    std::vector<float> in (4 * 64, 0.0f), out (6 * 64, 9.0f);
    in[0] = 1.0f;
    std::vector<float> left, right;
    // Nine blocks are 576 frames: the 512 taps of the response and 64 more in which the output
    // must have returned to zero.
    for (int block = 0; block < 9; ++block)
    {
        renderBinaural (in.data(), out.data(), 64);
        // Only the very first frame carries the impulse; later blocks are fed silence and draw on
        // the history.
        in[0] = 0.0f;
        for (int n = 0; n < 64; ++n)
        {
            left.push_back (out[(size_t) (6 * n)]);
            right.push_back (out[(size_t) (6 * n + 1)]);
            EXPECT_EQ (out[(size_t) (6 * n + 2)], 9.0f);
        }
    }

    for (int n = 0; n < 512; ++n)
    {
        ASSERT_EQ (left[(size_t) n], w[n] * binauralGain) << n;
        ASSERT_EQ (right[(size_t) n], w[n] * binauralGain) << n;
    }
    for (int n = 512; n < 576; ++n)
        ASSERT_EQ (left[(size_t) n], 0.0f) << n;

    // Clears the first impulse from the histories. The seed is unchanged, so y, which points into
    // the global filters, still sees the same coefficients.
    loadSyntheticBinauralFilters (50);
    std::fill (in.begin(), in.end(), 0.0f);
    in[2] = 1.0f;
    renderBinaural (in.data(), out.data(), 64);
    for (int n = 0; n < 64; ++n)
    {
        EXPECT_EQ (out[(size_t) (6 * n)], y[n] * binauralGain);
        // The third channel reaches the right ear with its sign reversed, while the first reaches
        // both ears alike. One block covers the first 64 taps only.
        EXPECT_EQ (out[(size_t) (6 * n + 1)], -y[n] * binauralGain);
    }
}

TEST (BinauralDecoder, LoadCopiesTheRowAndZeroesHistories)
{
    for (int row = 0; row < 3; ++row)
    {
        // Puts other coefficients and, after one block, a used history in place, so the load of
        // the row has something to overwrite.
        loadSyntheticBinauralFilters (60);
        const auto in = reference::randomSignal (4 * 64, 61);
        std::vector<float> out (6 * 64);
        renderBinaural (in.data(), out.data(), 64);

        loadBinauralFilters (row);
        for (int k = 0; k < 4; ++k)
        {
            EXPECT_EQ (0, std::memcmp (binauralFilters.channels[k].coefficients,
                                       binauralFilterTable[row][k], 512 * sizeof (float)));
            EXPECT_EQ (historyOf (k), std::vector<float> (512, 0.0f));
        }
    }
}

TEST (OutputDecoderStreaming, MatchesReferenceOverLongRandomSignals)
{
    const int total = 12000;
    const auto in = reference::randomSignal (4 * total, 70);

    // Synthetic filters exercise every tap; the real rows check the table's own data.
    const struct { int row; bool synthetic; } setups[] = {
        { 0, true }, { 0, false }, { 1, false }, { 2, false }
    };

    for (const auto& setup : setups)
    {
        SCOPED_TRACE (testing::Message() << "row " << setup.row << (setup.synthetic ? " synthetic" : ""));
        loadBinauralFilters (setup.row);
        if (setup.synthetic)
            loadSyntheticBinauralFilters (80);
        loadSurroundDecoder (setup.row);

        reference::Kernels ref;
        // Copied after the loads and before any decoding, so both sides start from the same
        // filters and memory.
        ref.copyFromEngine();
        std::vector<float> binaural (6 * (size_t) total, 0.0f), surround (binaural), stereo (binaural);
        std::vector<float> expectedBinaural (binaural), expectedSurround (binaural), expectedStereo (binaural);
        std::mt19937 sizes (71);

        for (int start = 0; start < total;)
        {
            // Blocks of 1 to 64 frames, the last one cut to what remains. Uneven borders test that
            // the state carries over correctly from one call to the next.
            const int count = std::min (total - start, (int) (sizes() % 64) + 1);
            const float* block = in.data() + 4 * start;
            renderBinaural (block, binaural.data() + 6 * start, count);
            decodeBFormatTo51 (block, surround.data() + 6 * start, count);
            renderStereo (block, stereo.data() + 6 * start, count);
            ref.binauralRender (block, expectedBinaural.data() + 6 * start, count);
            ref.surround (block, expectedSurround.data() + 6 * start, count);
            ref.stereo (block, expectedStereo.data() + 6 * start, count);
            start += count;
        }

        EXPECT_EQ (binaural, expectedBinaural);
        EXPECT_EQ (surround, expectedSurround);
        EXPECT_EQ (stereo, expectedStereo);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ (historyOf (k), ref.binaural[k].history) << "channel " << k;
        // The reference memory lists both inputs before the outputs, so index 1 is x2 and index 2
        // is y1.
        EXPECT_EQ (lfeFilter.y1, ref.lfeMemory[2]);
        EXPECT_EQ (lfeFilter.x2, ref.lfeMemory[1]);
    }
}

TEST (BinauralDecoder, TwoHalvesOnTheirOwnGiveRenderBinaural)
{
    // each half owns two filters, so all of the first half may run before the second; the
    // halves take runs longer than a block too (and than the runs they load their history for)
    const int total = 5000;
    const auto in = reference::randomSignal (4 * total, 72);
    for (const bool synthetic : { true, false })
        for (const bool longRuns : { false, true })
    {
        SCOPED_TRACE (testing::Message() << (synthetic ? "synthetic" : "48 kHz row") << (longRuns ? ", long runs" : ""));
        loadBinauralFilters (1);
        if (synthetic)
            loadSyntheticBinauralFilters (81);
        std::vector<float> whole (6 * (size_t) total, 0.0f), halves (whole);
        std::vector<int> blocks;
        std::mt19937 sizes (73);
        // The step reads the block just pushed, so blocks is not empty when back() is called.
        for (int start = 0; start < total; start += blocks.back())
            blocks.push_back (std::min (total - start, (int) (sizes() % 64) + 1));
        // 3000 + 1 + 1999 = 5000, the whole signal: two runs far longer than a block, with a
        // single frame between them.
        const std::vector<int> runs = longRuns ? std::vector<int> { 3000, 1, 1999 } : blocks;

        int start = 0;
        for (int count : runs)
        {
            renderBinauralFirstHalf (in.data() + 4 * start, halves.data() + 6 * start, count);
            start += count;
        }
        // The second half goes back to the first frame and works on the same output buffer.
        start = 0;
        for (int count : runs)
        {
            renderBinauralSecondHalf (in.data() + 4 * start, halves.data() + 6 * start, count);
            start += count;
        }
        // Saved now, because the reload for the whole render overwrites the global histories.
        std::vector<std::vector<float>> halvesHistories;
        for (int k = 0; k < 4; ++k)
            halvesHistories.push_back (historyOf (k));

        // Brings back the starting state of the halves, so any difference comes from the way the
        // work was split.
        loadBinauralFilters (1);
        if (synthetic)
            loadSyntheticBinauralFilters (81);
        start = 0;
        for (int count : blocks)
        {
            renderBinaural (in.data() + 4 * start, whole.data() + 6 * start, count);
            start += count;
        }

        for (int f = 0; f < total; ++f)
            for (int c = 0; c < 2; ++c)
                ASSERT_EQ (halves[(size_t) (6 * f + c)], whole[(size_t) (6 * f + c)]) << "frame " << f << ", channel " << c;
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ (halvesHistories[(size_t) k], historyOf (k)) << "channel " << k;
    }
}
