// The layout of the binaural table that the decoder and the players of other rates rely on.
#include "engine/kernels/BinauralFilterTable.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
const char* const channelNames[4] = { "W", "X", "Y", "Z" };

int firstNonZero (const float* taps)
{
    for (int i = 0; i < 512; ++i)
        if (taps[i] != 0.0f)
            return i;
    return -1;
}

int lastNonZero (const float* taps)
{
    for (int i = 511; i >= 0; --i)
        if (taps[i] != 0.0f)
            return i;
    return -1;
}
}

TEST (BinauralTableStructure, EveryTapIsAFiniteSixteenBitValue)
{
    for (int row = 0; row < 3; ++row)
        for (int channel = 0; channel < 4; ++channel)
            for (int i = 0; i < 512; ++i)
            {
                const float value = binauralFilterTable[row][channel][i];
                ASSERT_TRUE (std::isfinite (value)) << row << channelNames[channel] << i;
                const double steps = (double) value * 32768.0;
                ASSERT_NEAR ((double) value, std::round (steps) / 32768.0, 3.0e-8) << row << channelNames[channel] << i;
                ASSERT_GE (steps, -32768.0) << row << channelNames[channel] << i;
                ASSERT_LE (steps, 32767.0) << row << channelNames[channel] << i;
            }
}

TEST (BinauralTableStructure, EachRateKeepsItsLength)
{
    struct Case
    {
        int row;
        int firstZeroTap;
    };
    // 44100 Hz ends before tap 406, 48000 Hz at tap 256, 96000 Hz may use all 512.
    const Case cases[] = { { 0, 406 }, { 1, 256 }, { 2, 512 } };

    for (const auto& c : cases)
        for (int channel = 0; channel < 4; ++channel)
        {
            const float* taps = binauralFilterTable[c.row][channel];
            ASSERT_GE (firstNonZero (taps), 0) << "row " << c.row << " " << channelNames[channel] << " is silent";
            EXPECT_LT (lastNonZero (taps), c.firstZeroTap) << "row " << c.row << " " << channelNames[channel];
            // The responses fill their length rather than stopping short of it.
            EXPECT_GE (lastNonZero (taps), c.firstZeroTap * 3 / 4) << "row " << c.row << " " << channelNames[channel];
        }
}

TEST (BinauralTableStructure, ResponsesStartTogetherShortlyAfterTapZero)
{
    // The common leading delay is gone: W and Y begin 9 taps in at 96000 Hz (4 and 5 taps at
    // 44100 and 48000 Hz), and no channel begins before W.
    const int firstTapOfW[3] = { 4, 5, 9 };
    for (int row = 0; row < 3; ++row)
    {
        EXPECT_EQ (firstNonZero (binauralFilterTable[row][0]), firstTapOfW[row]) << "row " << row;
        EXPECT_EQ (firstNonZero (binauralFilterTable[row][2]), firstTapOfW[row]) << "row " << row;
        for (int channel = 1; channel < 4; ++channel)
            EXPECT_GE (firstNonZero (binauralFilterTable[row][channel]), firstTapOfW[row])
                << "row " << row << " " << channelNames[channel];
    }
}
