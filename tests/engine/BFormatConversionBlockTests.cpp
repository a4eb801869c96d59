/*
 * Checks the block conversion between A-format, FuMa and AmbiX against values worked out by hand,
 * and checks which source and target pairs are accepted. Samples are interleaved, four floats to a
 * frame. Single frames go through a small helper, while the tests about untouched output fill the
 * buffer with a marker value first and look for it afterwards.
 */
#include "engine/AmbiFormat.h"
#include "engine/export/BFormatBlock.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <array>

namespace
{
constexpr int32_t fuMa = codeOf (AmbiFormat::FuMa);
constexpr int32_t ambiX = codeOf (AmbiFormat::AmbiX);
constexpr int32_t aFormat = codeOf (AmbiFormat::AmbisonicsA);
constexpr int32_t upright = codeOf (MicPosition::Upright);

using Frame = std::array<float, 4>;

// Runs one frame through the block conversion. Both buffers have room for 64 frames and start at
// zero, so a pair that writes nothing would come back as four zeros.
Frame convertOne (int32_t source, int32_t micPosition, int32_t target, Frame in)
{
    float inBlock[64 * 4] = {};
    float outBlock[64 * 4] = {};
    std::copy (in.begin(), in.end(), inBlock);
    convertBlockToBFormat (source, micPosition, target, inBlock, outBlock, 1);
    return { outBlock[0], outBlock[1], outBlock[2], outBlock[3] };
}
} // namespace

TEST (BFormatConversionBlock, AcceptsOnlyTheFourPairs)
{
    for (int32_t source = 0; source < 8; ++source)
        for (int32_t target = 0; target < 8; ++target)
        {
            const bool expected = (target == fuMa && (source == ambiX || source == aFormat))
                               || (target == ambiX && (source == fuMa || source == aFormat));
            EXPECT_EQ (isBFormatConversion (source, target), expected) << source << " -> " << target;
        }
}

TEST (BFormatConversionBlock, FramesOfEachPair)
{
    // AmbiX's W is FuMa's W 3 dB up: the A-format sum is raised before the omni gain
    const float ambiXOmniOfOnes = (4.0f * 1.4125376f) * 0.40831938f;

    struct Case
    {
        const char* what;
        int32_t source, target;
        Frame in, expected;
    };
    // Taking A-format input as a, b, c, d, X is a+b-c-d, Y is a-b+c-d and Z is a-b-c+d. For
    // (1,2,3,4) that gives -4, -2 and 0. For (4,3,2,0) it gives 5, 3 and -1, listed as Y, Z, X
    // because AmbiX orders its channels that way after W.
    const Case cases[] = {
        { "A (1,1,1,1) to FuMa", aFormat, fuMa, { 1, 1, 1, 1 }, { 1.6332775f, 0, 0, 0 } },
        { "A (1,1,1,1) to AmbiX", aFormat, ambiX, { 1, 1, 1, 1 }, { ambiXOmniOfOnes, 0, 0, 0 } },
        { "A (1,0,0,0) to AmbiX", aFormat, ambiX, { 1, 0, 0, 0 }, { 1.4125376f * 0.40831938f, 1, 1, 1 } },
        { "A (1,2,3,4) to FuMa: W X Y Z", aFormat, fuMa, { 1, 2, 3, 4 }, { 0.40831938f * 10, -4, -2, 0 } },
        { "A (4,3,2,0) to AmbiX: W Y Z X", aFormat, ambiX, { 4, 3, 2, 0 }, { (9 * 1.4125376f) * 0.40831938f, 3, -1, 5 } },
        { "AmbiX (1,2,3,4) to FuMa", ambiX, fuMa, { 1, 2, 3, 4 }, { 0.70794576f, 4, 2, 3 } },
        { "FuMa (1,2,3,4) to AmbiX", fuMa, ambiX, { 1, 2, 3, 4 }, { 1.4125376f, 3, 4, 2 } },
    };
    for (const auto& c : cases)
    {
        const auto out = convertOne (c.source, upright, c.target, c.in);
        // The comparison has no tolerance, so the grouping of the float products in the table
        // matters: regrouping them can change the last bit.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ (out[(size_t) i], c.expected[(size_t) i]) << c.what << ", value " << i;
    }

    EXPECT_NEAR (ambiXOmniOfOnes, 2.307066f, 1e-6f);
    EXPECT_NEAR (1.4125376f * 0.40831938f, 0.5767665f, 1e-7f);
}

TEST (BFormatConversionBlock, LeavesOutputAloneWhereNothingIsConverted)
{
    // With all input at 0.5, a converted value stays far from -99, so even a single written float
    // is noticed.
    constexpr float untouched = -99.0f;
    struct Case
    {
        const char* what;
        int32_t source, micPosition, target;
    };
    const Case cases[] = {
        { "A-format with mounting position Unknown to FuMa", aFormat, codeOf (MicPosition::Unknown), fuMa },
        { "A-format with mounting position Unknown to AmbiX", aFormat, codeOf (MicPosition::Unknown), ambiX },
        { "FuMa to FuMa", fuMa, upright, fuMa },
        { "AmbiX to AmbiX", ambiX, upright, ambiX },
        { "Stereo to FuMa", codeOf (AmbiFormat::Stereo), upright, fuMa },
        { "FuMa to Binaural", fuMa, upright, codeOf (AmbiFormat::Binaural) },
    };
    for (const auto& c : cases)
    {
        float in[64 * 4];
        float out[64 * 4];
        std::fill (std::begin (in), std::end (in), 0.5f);
        std::fill (std::begin (out), std::end (out), untouched);
        convertBlockToBFormat (c.source, c.micPosition, c.target, in, out, 64);
        EXPECT_TRUE (std::all_of (std::begin (out), std::end (out), [] (float v) { return v == untouched; }))
            << c.what;
    }
}

TEST (BFormatConversionBlock, WritesOnlyTheFramesAsked)
{
    for (const auto source : { aFormat, fuMa })
    {
        float in[64 * 4];
        float out[64 * 4];
        std::fill (std::begin (in), std::end (in), 1.0f);
        std::fill (std::begin (out), std::end (out), -1.0f);

        convertBlockToBFormat (source, upright, ambiX, in, out, 36);
        // Frame 35 is the last one asked for. Its W is about 1.41 from FuMa and 2.31 from
        // A-format, so it cannot be mistaken for the -1 marker. Frame 36, at index 144, is the
        // first that must stay untouched.
        EXPECT_NE (out[4 * 35], -1.0f) << source;
        EXPECT_TRUE (std::all_of (out + 4 * 36, std::end (out), [] (float v) { return v == -1.0f; }))
            << source;
    }
}
