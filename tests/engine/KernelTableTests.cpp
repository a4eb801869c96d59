/*
 * Checks the constant tables and the small lookups that choose from them. A sample rate picks a
 * row from 0 to 2, and that row selects the correction and low-pass coefficients. Stored values
 * are held against formulas where a rule exists and against listed numbers elsewhere, so a changed
 * digit or a swapped row shows up.
 */
#include "engine/kernels/CorrectionFilterTable.h"
#include "engine/kernels/ParameterRamp.h"
#include "engine/kernels/RateRow.h"
#include "engine/kernels/SurroundDecoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

namespace
{
const double rates[3] = { 44100.0, 48000.0, 96000.0 };
}

TEST (RateRow, OnlyTheThreeExactRatesHaveARow)
{
    // The match is exact: neighbours such as 47999.999999 and other common rates get -1, and so
    // does NaN, which equals nothing.
    const struct { double rate; int row; } cases[] = {
        { 44100.0, 0 }, { 48000.0, 1 }, { 96000.0, 2 },
        { 88200.0, -1 }, { 32000.0, -1 }, { 44100.5, -1 }, { 0.0, -1 }, { -48000.0, -1 },
        { std::nan (""), -1 }, { 47999.999999, -1 }
    };

    for (const auto& c : cases)
        EXPECT_EQ (rateRowFor (c.rate), c.row) << c.rate;
}

TEST (RampLength, SixteenMillisecondsTruncated)
{
    // 44100 * 0.016 = 705.6 is cut to 705, while 48000 and 96000 give whole numbers.
    EXPECT_EQ (rampLengthFor (44100.0), 705u);
    EXPECT_EQ (rampLengthFor (48000.0), 768u);
    EXPECT_EQ (rampLengthFor (96000.0), 1536u);
    EXPECT_EQ (rampLengthFor (44100.9), 705u);   // the rate is truncated before the product
}

TEST (CorrectionFilterTable, EveryFilterHasTheStatedShape)
{
    for (int row = 0; row < 3; ++row)
    {
        for (int filter = 0; filter < 2; ++filter)
        {
            SCOPED_TRACE (testing::Message() << rates[row] << " Hz, filter " << filter);
            const float* taps = correctionFilterTable[row][filter];

            EXPECT_EQ (taps[0], 0.0f);
            EXPECT_EQ (taps[63], 0.0f);

            // Starting from tap 0, which is zero, the strict comparison keeps the first of equal
            // peaks. Magnitudes are compared, since taps can be negative.
            int largest = 0;
            for (int i = 1; i < 64; ++i)
                if (std::abs (taps[i]) > std::abs (taps[largest]))
                    largest = i;
            EXPECT_EQ (largest, 31);

            // The 0.0 start makes accumulate add in double. The sum is the filter's gain for a
            // constant input, so it must stay close to one.
            const double sum = std::accumulate (taps, taps + 64, 0.0);
            EXPECT_NEAR (sum, 1.0, 0.0007);
        }
    }
}

TEST (CorrectionFilterTable, ListedValues)
{
    const struct { int row, filter, tap; float value; } cases[] = {
        { 0, 0, 1, 0.00023285941f }, { 0, 0, 31, 1.3442295f }, { 0, 0, 62, 0.00039293012f },
        { 0, 1, 31, 0.829773f },     { 0, 1, 32, 0.021970306f },
        { 1, 0, 31, 1.3841203f },    { 1, 0, 33, -0.92605776f }, { 1, 1, 31, 0.8336156f },
        { 1, 1, 32, -0.005818229f }, { 2, 0, 30, -0.0007282243f }, { 2, 0, 31, 1.5078845f },
        { 2, 1, 31, 0.7764243f },    { 2, 1, 62, 5.995703e-05f },  { 2, 1, 33, -0.5324637f },
    };

    for (const auto& c : cases)
        EXPECT_EQ (correctionFilterTable[c.row][c.filter][c.tap], c.value)
            << "row " << c.row << " filter " << c.filter << " tap " << c.tap;
}

TEST (SurroundGainTable, RowsAreCardioidsAtTheirAngles)
{
    // Row 0 at 30 degrees expects 0.5 * cos = 0.4330127 for X and 0.5 * sin = 0.25 for Y; its
    // mirror at -30 differs only in the sign of Y.
    const double angles[5] = { 30.0, -30.0, 0.0, 110.0, -110.0 };

    for (int row = 0; row < 5; ++row)
    {
        const double theta = angles[row] * M_PI / 180.0;
        EXPECT_EQ (surroundGainTable[row][0], 0.70710677f);
        EXPECT_NEAR (surroundGainTable[row][1], 0.5 * std::cos (theta), 1e-7) << row;
        EXPECT_NEAR (surroundGainTable[row][2], 0.5 * std::sin (theta), 1e-7) << row;
        EXPECT_EQ (surroundGainTable[row][3], 0.0f);
    }
}

// The stored 48 kHz feed-forward taps are 6.4e-6 above the rule, so the rule is held to 1e-5.
TEST (LfeFilterTable, MatchesTheCookbookLowPass)
{
    for (int row = 0; row < 3; ++row)
    {
        const double w0 = 2.0 * M_PI * 120.0 / rates[row];
        const double alpha = std::sin (w0) / (2.0 * 0.7);
        const double a0 = 1.0 + alpha;
        // The last two entries have the opposite sign to the cookbook's a1 and a2, because the
        // filter adds its feedback terms instead of subtracting them.
        const double expected[5] = { (1.0 - std::cos (w0)) / 2.0 / a0, (1.0 - std::cos (w0)) / a0,
                                     (1.0 - std::cos (w0)) / 2.0 / a0, 2.0 * std::cos (w0) / a0,
                                     -(1.0 - alpha) / a0 };

        // The tolerance is relative, since feed-forward taps near 7e-5 and feedback near 2 could
        // not share an absolute one.
        for (int i = 0; i < 5; ++i)
            EXPECT_NEAR (lfeFilterTable[row][i], expected[i], std::abs (expected[i]) * 1e-5)
                << rates[row] << " Hz, coefficient " << i;
    }

    EXPECT_EQ (lfeFilterTable[0][0], 7.219426e-05f);
    EXPECT_EQ (lfeFilterTable[1][4], -0.97780997f);
    EXPECT_EQ (lfeFilterTable[2][3], 1.9887813f);
}
