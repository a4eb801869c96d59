/*
 * Checks decodeAmbisonicBlock, which takes a block of four-channel sound through format
 * conversion, the optional correction filter and the decoder of the chosen output mode. It returns
 * the number of channels written, or 0 when the format or mode has nothing to decode. The stages
 * keep their state in globals, so each test resets the kernels before it sets filters, rotation or
 * microphones. The tests then look at both the output and those globals, because a stage that
 * advances at the wrong time is heard only in later blocks. The last test compares long random
 * runs with a reference.
 */
#include "engine/AmbiFormat.h"
#include "engine/DecodeChain.h"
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
// The chain takes formats and modes as plain integers, which lets the tests pass values that no
// enumerator has.
constexpr int32_t fuMa = codeOf (AmbiFormat::FuMa);
constexpr int32_t ambiX = codeOf (AmbiFormat::AmbiX);
constexpr int32_t aFormat = codeOf (AmbiFormat::AmbisonicsA);
constexpr int stereoMode = codeOf (OutputMode::Stereo);
constexpr int binauralMode = codeOf (OutputMode::Binaural);
constexpr int surroundMode = codeOf (OutputMode::Surround);
constexpr int customMode = codeOf (OutputMode::CustomStereo);

// One block of 64 frames: four interleaved channels in and six out, with nines marking what has
// not been written.
struct Blocks
{
    std::vector<float> in = std::vector<float> (4 * 64, 0.0f);
    std::vector<float> out = std::vector<float> (6 * 64, 9.0f);
};

std::vector<float> historyOf (int slot)
{
    const auto& s = correctionFilters.slots[slot];
    return std::vector<float> (s.history, s.history + 64);
}

// Gives the four channels different random taps of 512 samples. It has to come after
// resetEngineKernels, and before a reference copies the engine's state.
void loadSyntheticBinauralFilters()
{
    for (int k = 0; k < 4; ++k)
    {
        const auto taps = reference::randomSignal (512, 200 + (uint32_t) k);
        setBinauralFilterCoefficients (k, taps.data());
    }
}
}

TEST (DecodeChain, AmbiXEntersTheCorrectionFilterAsFuMa)
{
    resetEngineKernels (0);
    Blocks b;
    // The assignment shrinks the vector to four samples, and the resize restores the full block
    // with zeros.
    b.in = { 1, 2, 3, 4 };
    b.in.resize (4 * 64, 0.0f);

    EXPECT_EQ (decodeAmbisonicBlock (ambiX, 0, b.in.data(), b.out.data(), true, 1, stereoMode), 2);
    // AmbiX orders its channels W, Y, Z, X, so 1, 2, 3, 4 becomes W = 1, X = 4, Y = 2, Z = 3, with
    // W scaled to 0.70794576. After a block of one frame, index 0 of each history holds that
    // frame's input.
    const float expected[4] = { 0.70794576f, 4, 2, 3 };
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ (correctionFilters.slots[k].history[0], expected[k]) << k;
}

TEST (DecodeChain, DecodedAndUnknownRecordingsWriteNothing)
{
    const int32_t formats[] = { codeOf (AmbiFormat::Binaural), codeOf (AmbiFormat::Stereo),
                                codeOf (AmbiFormat::Surround), codeOf (AmbiFormat::CustomStereo),
                                codeOf (AmbiFormat::Unknown), -1, 8 };

    for (int32_t format : formats)
    {
        for (int mode = 0; mode < 4; ++mode)
        {
            // Correction is on and a turn is requested, so a recording that was wrongly let
            // through would leave a trace in the output or the history.
            resetEngineKernels (1);
            setRotationTarget (0, 0, 90, 768);
            Blocks b;
            b.in = reference::randomSignal (4 * 64, 1);
            const auto historyBefore = historyOf (0);

            EXPECT_EQ (decodeAmbisonicBlock (format, 0, b.in.data(), b.out.data(), true, 64, mode), 0);
            EXPECT_EQ (b.out, std::vector<float> (6 * 64, 9.0f));
            EXPECT_EQ (historyOf (0), historyBefore);
        }
    }
}

TEST (DecodeChain, ResultAndWrittenChannelsByMode)
{
    // The modes -1 and 4 lie just outside the valid ones and must give 0 channels.
    const struct { int mode; int channels; } cases[] = {
        { stereoMode, 2 }, { binauralMode, 2 }, { surroundMode, 6 }, { customMode, 2 }, { 4, 0 }, { -1, 0 }
    };

    for (const auto& c : cases)
    {
        resetEngineKernels (0);
        loadSyntheticBinauralFilters();
        setCustomStereoTargets (330, 0, 30, 0, 1);
        Blocks b;
        // Inputs run from 0.25 to 0.85, so no channel is fed silence.
        for (size_t i = 0; i < b.in.size(); ++i)
            b.in[i] = 0.25f + (float) (i % 7) * 0.1f;
        const auto inBefore = b.in;

        const int channels = decodeAmbisonicBlock (fuMa, 0, b.in.data(), b.out.data(), false, 40, c.mode);
        EXPECT_EQ (channels, c.channels) << c.mode;
        EXPECT_EQ (b.in, inBefore);

        for (int n = 0; n < 64; ++n)
            for (int ch = 0; ch < 6; ++ch)
            {
                // 40 of the 64 frames are requested. A changed nine must therefore lie in the
                // first 40 frames and in a channel that the mode reports.
                const bool written = n < 40 && ch < c.channels;
                EXPECT_EQ (b.out[(size_t) (6 * n + ch)] != 9.0f, written)
                    << "mode " << c.mode << " frame " << n << " channel " << ch;
            }
    }
}

TEST (DecodeChain, CustomModeLeavesTheRotationWhereItStands)
{
    resetEngineKernels (1);
    setCustomStereoTargets (330, 0, 30, 0, 1);
    Blocks b;
    b.in = reference::randomSignal (4 * 64, 2);

    Blocks unrotated = b;
    decodeAmbisonicBlock (fuMa, 0, unrotated.in.data(), unrotated.out.data(), false, 64, customMode);

    // The same starting state as in the first run, so the requested rotation is the one difference
    // between the two.
    resetEngineKernels (1);
    setCustomStereoTargets (330, 0, 30, 0, 1);
    setRotationTarget (0, 0, 90, 768);
    decodeAmbisonicBlock (fuMa, 0, b.in.data(), b.out.data(), false, 64, customMode);
    EXPECT_EQ (b.out, unrotated.out);

    decodeAmbisonicBlock (fuMa, 0, b.in.data(), b.out.data(), false, 64, customMode);
    // The requested turn has not begun: custom stereo does not rotate, so the ramp's counter is
    // still 0 after two blocks.
    EXPECT_EQ (rotationRamp.counter, 0u);

    decodeAmbisonicBlock (fuMa, 0, b.in.data(), b.out.data(), false, 64, stereoMode);
    // The first rotating block takes up the target and uses 64 of its 768 frames, which leaves
    // 704. The custom block after it leaves that number alone, and ten surround frames bring it to
    // 694.
    EXPECT_EQ (rotationRamp.counter, 768u - 64u);
    decodeAmbisonicBlock (fuMa, 0, b.in.data(), b.out.data(), false, 10, customMode);
    EXPECT_EQ (rotationRamp.counter, 768u - 64u);
    decodeAmbisonicBlock (fuMa, 0, b.in.data(), b.out.data(), false, 10, surroundMode);
    EXPECT_EQ (rotationRamp.counter, 768u - 74u);
}

TEST (DecodeChain, OnlyTheModeBeingDecodedAdvancesItsState)
{
    for (int mode = 0; mode < 4; ++mode)
    {
        resetEngineKernels (0);
        loadSyntheticBinauralFilters();
        // 768 frames outlast the two custom stereo blocks of 64. A finished ramp would stand still
        // even in its own mode and fail the check below.
        setCustomStereoTargets (300, 0, 60, 0, 768);
        Blocks b;
        b.in = reference::randomSignal (4 * 64, 5);

        // One block in every mode first, so that every state is away from its load.
        for (int warm = 0; warm < 4; ++warm)
            decodeAmbisonicBlock (fuMa, 0, b.in.data(), b.out.data(), false, 64, warm);

        const auto binaural = binauralFilters;
        const auto lfe = lfeFilter;
        const auto microphones = customStereoRamps;
        decodeAmbisonicBlock (fuMa, 0, b.in.data(), b.out.data(), false, 64, mode);

        const bool binauralStill = std::memcmp (&binaural, &binauralFilters, sizeof (binaural)) == 0;
        const bool lfeStill = std::memcmp (&lfe, &lfeFilter, sizeof (lfe)) == 0;
        const bool microphonesStill = std::memcmp (&microphones, &customStereoRamps, sizeof (microphones)) == 0;
        // Of the three states, the one that belongs to the mode must have moved and the others
        // must not. Plain stereo moves none of them.
        EXPECT_EQ (binauralStill, mode != binauralMode) << mode;
        EXPECT_EQ (lfeStill, mode != surroundMode) << mode;
        EXPECT_EQ (microphonesStill, mode != customMode) << mode;
    }
}

TEST (DecodeChain, CorrectionHistoriesFollowTheFileFlagNotTheMode)
{
    resetEngineKernels (2);
    Blocks b;
    b.in = reference::randomSignal (4 * 64, 3);

    decodeAmbisonicBlock (fuMa, 0, b.in.data(), b.out.data(), false, 64, binauralMode);
    // With correction off the histories keep the zeros of the reset, although sound was decoded.
    EXPECT_EQ (historyOf (1), std::vector<float> (64, 0.0f));

    reference::Kernels ref;
    ref.copyFromEngine();
    std::vector<float> work (b.in);
    int mode = 0;
    // Six corrected blocks go through the modes 0, 1, 2, 3, 0, 1. The reference only corrects and
    // knows nothing of modes, so equal histories show that the mode has no influence on them.
    for (int block = 0; block < 6; ++block, mode = (mode + 1) % 4)
    {
        decodeAmbisonicBlock (fuMa, 0, b.in.data(), b.out.data(), true, 64, mode);
        ref.correct (b.in.data(), work.data(), true, 64);
    }
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ (historyOf (k), ref.correction[k].history) << k;
}

TEST (DecodeChain, UnknownMountPositionPlaysTheCapsulesAsWXYZ)
{
    for (int mode = 0; mode < 4; ++mode)
    {
        // Both runs get the same samples and the same fresh state. For an unknown position the
        // A-format conversion writes nothing, so the capsules go on unchanged and must sound like
        // W, X, Y, Z.
        Blocks asCapsules, asFuMa;
        asCapsules.in = asFuMa.in = reference::randomSignal (4 * 64, 4);

        resetEngineKernels (0);
        loadSyntheticBinauralFilters();
        setCustomStereoTargets (300, 20, 60, -20, 1);
        const int channels = decodeAmbisonicBlock (aFormat, codeOf (MicPosition::Unknown), asCapsules.in.data(),
                                                   asCapsules.out.data(), true, 64, mode);

        resetEngineKernels (0);
        loadSyntheticBinauralFilters();
        setCustomStereoTargets (300, 20, 60, -20, 1);
        decodeAmbisonicBlock (fuMa, 0, asFuMa.in.data(), asFuMa.out.data(), true, 64, mode);

        EXPECT_EQ (channels, mode == surroundMode ? 6 : 2);
        EXPECT_EQ (asCapsules.out, asFuMa.out) << "mode " << mode;
    }
}

TEST (DecodeChain, OverlongCountsStopAtTheBlock)
{
    resetEngineKernels (0);
    Blocks b;
    // Room for one more frame than a block, whose nines would show a write past frame 64.
    std::vector<float> out (6 * 64 + 6, 9.0f);
    b.in.assign (4 * 64, 0.5f);
    // The input holds only 64 frames, so the requested 1000 must be cut before anything is read.
    EXPECT_EQ (decodeAmbisonicBlock (fuMa, 0, b.in.data(), out.data(), false, 1000, surroundMode), 6);
    EXPECT_NE (out[6 * 63 + 5], 9.0f);
    // Index 383 above is the last sample of the block, and 384 is the first one behind it.
    EXPECT_EQ (out[6 * 64], 9.0f);
}

TEST (DecodeChainStreaming, MatchesReferenceInEveryModeAndFormat)
{
    const int totalFrames = 24000;
    const auto signal = reference::randomSignal (4 * totalFrames, 90);
    const auto angles = reference::randomSignal (4 * 400, 91);
    // Position 4 lies outside the known mounts 0 to 3 and covers the unconverted path.
    const struct { int32_t format, position; } sources[] = {
        { fuMa, 0 }, { ambiX, 0 }, { aFormat, 0 }, { aFormat, 1 },
        { aFormat, 2 }, { aFormat, 3 }, { aFormat, 4 }
    };

    for (int mode = -1; mode < 4; ++mode)
    {
        for (const auto& source : sources)
        {
            SCOPED_TRACE (testing::Message() << "mode " << mode << ", format " << source.format
                                             << "/" << source.position);
            // Spreads the three sample rates over the cases. Adding 3 keeps the sum from going
            // negative: mode -1 with position 0 gives row 2, where a plain remainder would be -1.
            const int row = (source.position + mode + 3) % 3;
            resetEngineKernels (row);
            if (mode == binauralMode)
                loadSyntheticBinauralFilters();
            reference::Kernels ref;
            // The copy comes after the synthetic taps are set, or the reference would decode with
            // different filters.
            ref.copyFromEngine();

            const uint32_t rampLength = rampLengthFor (row == 0 ? 44100.0 : row == 1 ? 48000.0 : 96000.0);
            // The cast wraps for mode -1, so the seeds run from 91 to 95 and each mode has its own
            // sequence.
            std::mt19937 random (92 + (uint32_t) mode);
            std::vector<float> in (4 * 64), out (6 * 64, 0.0f), expected (6 * 64, 0.0f);
            size_t call = 0;
            bool correction = true;
            int mismatches = 0;

            for (int start = 0; start < totalFrames;)
            {
                // Three of the eight values change something before the block: the rotation, the
                // microphones or the correction switch. Engine and reference get each change at
                // the same frame.
                const unsigned event = random() % 8;
                // The 400 sets of angles are used again from the start if a run needs more.
                const float* a = angles.data() + 4 * (call % 400);
                if (event == 0)
                {
                    setRotationTarget (a[0] * 180, a[1] * 90, a[2] * 180, rampLength);
                    ref.setRotation (a[0] * 180, a[1] * 90, a[2] * 180, rampLength);
                    ++call;
                }
                else if (event == 1)
                {
                    setCustomStereoTargets (a[0] * 360, a[1] * 90, a[2] * 360, a[3] * 90, rampLength);
                    ref.setCustomStereo (a[0] * 360, a[1] * 90, a[2] * 360, a[3] * 90, rampLength);
                    ++call;
                }
                else if (event == 2)
                {
                    correction = ! correction;
                }

                // Some modes switch now and then, as the navigation bar may between blocks.
                const int blockMode = (mode >= 0 && random() % 16 == 0) ? (int) (random() % 4) : mode;
                const int count = std::min (totalFrames - start, (int) (random() % 64) + 1);
                std::copy_n (signal.data() + 4 * start, 4 * count, in.data());
                std::fill (in.begin() + 4 * count, in.end(), 1e6f);   // past numFrames: never used

                const int channels = decodeAmbisonicBlock (source.format, source.position, in.data(),
                                                           out.data(), correction, count, blockMode);
                const int expectedChannels = ref.decode (source.format, source.position, in.data(),
                                                         expected.data(), correction, count, blockMode);
                ASSERT_EQ (channels, expectedChannels);
                // Both outputs keep their contents between blocks, so comparing them whole also
                // covers the frames and channels that this block should leave alone. Counting
                // gives one result for a run instead of a report for each block.
                if (out != expected)
                    ++mismatches;
                start += count;
            }

            EXPECT_EQ (mismatches, 0);
            // The histories at the end must match too, since a difference there would be heard
            // only in the next block.
            for (int k = 0; k < 4; ++k)
                EXPECT_EQ (historyOf (k), ref.correction[k].history);
        }
    }
}
