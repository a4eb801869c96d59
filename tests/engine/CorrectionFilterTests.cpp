/*
 * Checks the A-format conversion, the correction filter and the FIR block kernels beneath it,
 * mostly by exact comparison with a plain direct form. The filter works on the global
 * correctionFilters, whose four slots each hold 64 coefficients and 64 past samples.
 * loadCorrectionFilters picks a table row and clears the past, and applyCorrectionFilter then
 * carries the past from block to block. A reference that takes over the engine's state has to copy
 * it after the load, and from then on both must be given the same enabled blocks to stay equal.
 */
#include "engine/kernels/AFormatConversion.h"
#include "engine/kernels/CorrectionFilter.h"
#include "engine/kernels/CorrectionFilterTable.h"
#include "engine/kernels/FirBlock.h"
#include "support/ReferenceKernels.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

namespace
{
using Frame = std::array<float, 4>;
// The share of each capsule in W. Four capsules at 1 add up to 4 * 0.40831938 = 1.6332775, the W
// of the first cases below.
constexpr float g = 0.40831938f;

std::vector<float> historyOf (const CorrectionFilterState& state, int slot)
{
    return std::vector<float> (state.slots[slot].history, state.slots[slot].history + 64);
}

Frame convert (Frame in, int position)
{
    // The nines show whether the conversion wrote anything, which the test for unknown positions
    // relies on.
    Frame out { 9, 9, 9, 9 };
    convertAFormatToBFormat (in.data(), out.data(), position, 1);
    return out;
}
}

TEST (AFormatConversion, TelltaleFrames)
{
    // A single capsule at 1 exposes its signs in X, Y and Z for one mount position. The first
    // capsule, for example, gives 1, 1, 1 at position 0 and 1, -1, -1 at position 1. With equal
    // capsules the signs cancel to exactly zero, and W is the same at every position tested.
    const struct { Frame in; int position; Frame expected; } cases[] = {
        { { 1, 1, 1, 1 }, 0, { 1.6332775f, 0, 0, 0 } },
        { { 1, 1, 1, 1 }, 1, { 1.6332775f, 0, 0, 0 } },
        { { 1, 1, 1, 1 }, 2, { 1.6332775f, 0, 0, 0 } },
        { { 1, 1, 1, 1 }, 3, { 1.6332775f, 0, 0, 0 } },
        { { 1, 0, 0, 0 }, 0, { g, 1, 1, 1 } },
        { { 1, 0, 0, 0 }, 1, { g, 1, -1, -1 } },
        { { 1, 0, 0, 0 }, 2, { g, 1, 1, -1 } },
        { { 1, 0, 0, 0 }, 3, { g, 1, -1, 1 } },
        { { 0, 1, 0, 0 }, 0, { g, 1, -1, -1 } },
        { { 0, 0, 1, 0 }, 2, { g, -1, 1, 1 } },
        { { 0, 0, 0, 1 }, 3, { g, 1, 1, -1 } },
        { { 0, 1, 0, 0 }, 3, { g, -1, 1, 1 } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (convert (c.in, c.position), c.expected) << "position " << c.position;
}

TEST (AFormatConversion, MatchesReferenceInPlaceForEveryPosition)
{
    const auto signal = reference::randomSignal (4 * 64, 7);
    reference::Kernels ref;

    for (int position = 0; position < 4; ++position)
    {
        std::vector<float> block = signal, expected (signal.size());
        // Input and output are the same memory, so the conversion has to read a frame's four
        // samples before it overwrites them.
        convertAFormatToBFormat (block.data(), block.data(), position, 64);
        ref.convertAFormat (signal.data(), expected.data(), position, 64);
        EXPECT_EQ (block, expected) << "position " << position;
    }
}

TEST (AFormatConversion, UnknownPositionAndEmptyBlocksWriteNothing)
{
    const Frame untouched { 9, 9, 9, 9 };
    // Valid positions are 0 to 3; the values just outside that range must leave the output as it
    // was.
    EXPECT_EQ (convert ({ 1, 2, 3, 4 }, 4), untouched);
    EXPECT_EQ (convert ({ 1, 2, 3, 4 }, -1), untouched);

    Frame in { 1, 2, 3, 4 }, out = untouched;
    convertAFormatToBFormat (in.data(), out.data(), 0, 0);
    convertAFormatToBFormat (in.data(), out.data(), 0, -3);
    EXPECT_EQ (out, untouched);
}

// The parameter is the row of correctionFilterTable, one for each sample rate.
class CorrectionFilter : public testing::TestWithParam<int> {};

TEST_P (CorrectionFilter, ImpulseOnWGivesFilterZeroAndSilenceElsewhere)
{
    const int row = GetParam();
    loadCorrectionFilters (row);

    // The output starts at 5 so that silence on X, Y and Z has to be written rather than merely
    // left there.
    std::vector<float> block (4 * 64, 0.0f), out (4 * 64, 5.0f);
    block[0] = 1.0f;
    applyCorrectionFilter (block.data(), out.data(), true, 64);

    // A unit impulse in frame 0 meets tap n in frame n, so the W output reads out the 64
    // coefficients in order and without rounding.
    for (int n = 0; n < 64; ++n)
    {
        EXPECT_EQ (out[4 * n], correctionFilterTable[row][0][n]) << n;
        for (int c = 1; c < 4; ++c)
            EXPECT_EQ (out[4 * n + c], 0.0f);
    }
}

TEST_P (CorrectionFilter, ImpulsesOnXYZGiveFilterOne)
{
    const int row = GetParam();
    loadCorrectionFilters (row);

    std::vector<float> block (4 * 64, 0.0f);
    block[1] = 1.0f;
    // Samples are interleaved as frame * 4 + channel, so this is index 14, and the Z impulse below
    // is index 23.
    block[4 * 3 + 2] = 2.0f;   // Y, three frames later, twice as loud
    block[4 * 5 + 3] = -1.0f;
    applyCorrectionFilter (block.data(), block.data(), true, 64);

    const float* f1 = correctionFilterTable[row][1];
    for (int n = 0; n < 64; ++n)
    {
        EXPECT_EQ (block[4 * n], 0.0f);
        EXPECT_EQ (block[4 * n + 1], f1[n]);
        // An impulse in frame 3 meets tap 0 there, so frame n shows tap n - 3 and the frames
        // before it stay silent. The different delays and gains would reveal a mix-up between the
        // three channels that share this filter.
        EXPECT_EQ (block[4 * n + 2], n >= 3 ? 2.0f * f1[n - 3] : 0.0f);
        EXPECT_EQ (block[4 * n + 3], n >= 5 ? -f1[n - 5] : 0.0f);
    }
}

INSTANTIATE_TEST_SUITE_P (EveryRate, CorrectionFilter, testing::Values (0, 1, 2));

TEST (CorrectionFilterHistory, ImpulseInLastFrameContinuesInNextBlock)
{
    loadCorrectionFilters (0);
    std::vector<float> block (4 * 64, 0.0f);
    block[4 * 63] = 1.0f;
    applyCorrectionFilter (block.data(), block.data(), true, 64);
    EXPECT_EQ (block[4 * 63], 0.0f);   // tap 0
    // After the block the newest sample stands at index 1, where it meets tap 1 when the next
    // frame comes in.
    EXPECT_EQ (correctionFilters.slots[0].history[1], 1.0f);
    EXPECT_EQ (correctionFilters.slots[0].history[2], 0.0f);

    std::vector<float> next (4 * 64, 0.0f);
    applyCorrectionFilter (next.data(), next.data(), true, 64);
    // One tap was used in the previous block, which leaves 63: frame 0 shows tap 1 and frame 62
    // shows tap 63.
    for (int n = 0; n < 63; ++n)
        EXPECT_EQ (next[4 * n], correctionFilterTable[0][0][n + 1]) << n;
    // Frame 30 is tap 31. The literal pins the table's own value, which a comparison with the
    // table could not do.
    EXPECT_EQ (next[4 * 30], 1.3442295f);
}

TEST (CorrectionFilterHistory, OffCopiesExactlyAndStandsStillThenResumes)
{
    loadCorrectionFilters (1);
    const auto first = reference::randomSignal (4 * 40, 1);
    const auto second = reference::randomSignal (4 * 64, 2);
    const auto third = reference::randomSignal (4 * 17, 3);

    reference::Kernels ref;
    // Copied after the load, so that the reference starts with the same coefficients and cleared
    // histories.
    ref.copyFromEngine();

    std::vector<float> out (first.size());
    applyCorrectionFilter (first.data(), out.data(), true, 40);
    std::vector<float> expected (first.size());
    ref.correct (first.data(), expected.data(), true, 40);
    EXPECT_EQ (out, expected);

    const auto before = correctionFilters;
    std::vector<float> copied (second.size(), 7.0f);
    applyCorrectionFilter (second.data(), copied.data(), false, 64);
    EXPECT_EQ (copied, second);
    // Switched off, the filter copies its input and does not take it into the histories.
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ (historyOf (before, k), historyOf (correctionFilters, k));

    std::vector<float> resumed (third), expectedResumed (third.size());
    // The reference was not given the second block. The results therefore agree only if the engine
    // continues from the end of the first block, as though the second had not been there.
    applyCorrectionFilter (resumed.data(), resumed.data(), true, 17);
    ref.correct (third.data(), expectedResumed.data(), true, 17);
    EXPECT_EQ (resumed, expectedResumed);
}

TEST (CorrectionFilterHistory, EmptyBlockChangesNothing)
{
    loadCorrectionFilters (2);
    std::vector<float> block = reference::randomSignal (4 * 64, 4);
    // Fills the histories first, so that an unwanted shift or clear would be visible.
    applyCorrectionFilter (block.data(), block.data(), true, 64);

    const auto before = correctionFilters;
    std::vector<float> out (4 * 64, 3.0f);
    applyCorrectionFilter (block.data(), out.data(), true, 0);
    applyCorrectionFilter (block.data(), out.data(), true, -1);
    applyCorrectionFilter (block.data(), out.data(), false, 0);

    EXPECT_EQ (out, std::vector<float> (4 * 64, 3.0f));
    // Comparing the bytes of the whole state covers the coefficients as well as the histories.
    EXPECT_EQ (0, std::memcmp (&before, &correctionFilters, sizeof (before)));
}

TEST (CorrectionFilterHistory, LoadZeroesHistoriesAndPicksTheRow)
{
    loadCorrectionFilters (0);
    // Leaves non-zero samples in the histories, so that the zeroes below must come from the second
    // load.
    std::vector<float> block = reference::randomSignal (4 * 64, 5);
    applyCorrectionFilter (block.data(), block.data(), true, 64);

    loadCorrectionFilters (2);
    for (int k = 0; k < 4; ++k)
    {
        const auto& slot = correctionFilters.slots[k];
        for (int i = 0; i < 64; ++i)
        {
            EXPECT_EQ (slot.history[i], 0.0f);
            // Slot 0 (W) uses filter 0, while slots 1 to 3 share filter 1.
            EXPECT_EQ (slot.coefficients[i], correctionFilterTable[2][k == 0 ? 0 : 1][i]);
        }
    }
}

TEST (CorrectionFilterStreaming, MatchesDirectFormBitForBitOverRandomBlocks)
{
    for (int row = 0; row < 3; ++row)
    {
        loadCorrectionFilters (row);
        reference::Kernels ref;
        ref.copyFromEngine();

        const int totalFrames = 20000;
        const auto signal = reference::randomSignal (4 * totalFrames, 10 + (uint32_t) row);
        // A fixed seed repeats the same block lengths and switches on every run, so a failure can
        // be reproduced.
        std::mt19937 sizes (99);
        std::vector<float> out (signal.size()), expected (signal.size());

        for (int start = 0; start < totalFrames;)
        {
            // Blocks are 1 to 64 frames long, and the last is cut to what remains. Both sides get
            // the same cut and the same switch.
            const int count = std::min (totalFrames - start, (int) (sizes() % 64) + 1);
            const bool enabled = (sizes() % 5) != 0;
            applyCorrectionFilter (signal.data() + 4 * start, out.data() + 4 * start, enabled, count);
            ref.correct (signal.data() + 4 * start, expected.data() + 4 * start, enabled, count);
            start += count;
        }

        EXPECT_EQ (out, expected) << "row " << row;
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ (historyOf (correctionFilters, k), ref.correction[k].history) << "slot " << k;
    }
}

TEST (CorrectionFilterStreaming, LongBlocksAreSplitLikeShortOnes)
{
    loadCorrectionFilters (1);
    reference::Kernels ref;
    ref.copyFromEngine();

    const auto signal = reference::randomSignal (4 * 1000, 21);
    std::vector<float> out (signal.size()), expected (signal.size());
    // A single call of 1000 frames, far longer than the 64 samples of history.
    applyCorrectionFilter (signal.data(), out.data(), true, 1000);
    ref.correct (signal.data(), expected.data(), true, 1000);
    EXPECT_EQ (out, expected);
}

namespace
{
// Runs the FIR kernels on the same random taps, past and input for each block length, and expects
// the direct form's result to the last bit. Short lengths matter because a kernel that works on
// several frames at once must still get the remainder right.
template <int taps>
void checkFirPathsAgainstDirectForm()
{
    const auto coefficients = reference::randomSignal ((size_t) taps, 30);
    for (int frames = 1; frames <= firBlockFrames; ++frames)
    {
        SCOPED_TRACE (testing::Message() << taps << " taps, " << frames << " frames");
        reference::Fir direct;
        direct.load (coefficients.data(), taps);
        direct.history = reference::randomSignal ((size_t) taps, 31 + (uint32_t) frames);
        const auto input = reference::randomSignal ((size_t) frames, 32 + (uint32_t) frames);

        // The buffer is filled with 99 so that a part which should have been loaded but was not
        // would spoil the sums. It has to be loaded before the loop below, since direct.process
        // moves direct.history on.
        std::vector<float> signal (firSignalSize<taps>, 99.0f);
        loadFirSignal<taps> (direct.history.data(), input.data(), 1, frames, signal.data());

        std::vector<float> expected;
        for (float x : input)
            expected.push_back (direct.process (x));

        // The outputs have room for a full block even when fewer frames are asked for, and are cut
        // to that number before the comparison.
        std::vector<float> plain (firBlockFrames), dispatched (firBlockFrames);
        firBlockPlain (coefficients.data(), signal.data(), taps, plain.data(), frames);
        plain.resize ((size_t) frames);
        EXPECT_EQ (plain, expected);
        firBlock (coefficients.data(), signal.data(), taps, dispatched.data(), frames);
        dispatched.resize ((size_t) frames);
        EXPECT_EQ (dispatched, expected);

#if HALVORA_X86_KERNELS
        std::vector<float> portable (firBlockFrames), avx (firBlockFrames), avx512 (firBlockFrames);
        firBlockPortable (coefficients.data(), signal.data(), taps, portable.data(), frames);
        portable.resize ((size_t) frames);
        EXPECT_EQ (portable, expected);

        // Calling these instructions on a processor without them would end the test program, so
        // each path is tried only where it is supported.
        if (cpuHasAvx())
        {
            firBlockAvx (coefficients.data(), signal.data(), taps, avx.data(), frames);
            avx.resize ((size_t) frames);
            EXPECT_EQ (avx, expected);
        }

        if (cpuHasAvx512())
        {
            firBlockAvx512 (coefficients.data(), signal.data(), taps, avx512.data(), frames);
            avx512.resize ((size_t) frames);
            EXPECT_EQ (avx512, expected);
        }
#endif

        std::vector<float> history (taps);
        // The history taken from the signal buffer must equal the one that the direct form reached
        // sample by sample, or the next block would start from a different past.
        storeFirHistory<taps> (signal.data(), history.data());
        EXPECT_EQ (history, direct.history);
    }
}
}

TEST (FirBlock, EveryPathAgreesWithTheDirectForm)
{
    // 64 is the length of the correction filters and 512 that of the binaural ones.
    checkFirPathsAgainstDirectForm<64>();
    checkFirPathsAgainstDirectForm<512>();
}
