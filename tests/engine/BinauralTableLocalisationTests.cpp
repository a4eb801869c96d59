// The measured binaural table, run through the engine's own binaural decoder, places sources
// for a listener on headphones.
#include "engine/kernels/OutputDecoders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <string>
#include <vector>

namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr double rates[3] = { 44100.0, 48000.0, 96000.0 };
constexpr int responseFrames = 1024;

struct Direction
{
    const char* name;
    float x, y, z;
};

struct Ears
{
    std::vector<float> left, right;
};

// A full-scale click arriving from (x, y, z), encoded as FuMa with W at -3 dB, through the
// real decoder in blocks of 64 frames as the player feeds it.
Ears renderClick (int rateRow, const Direction& from)
{
    loadBinauralFilters (rateRow);

    std::vector<float> in (4 * responseFrames, 0.0f);
    in[0] = 0.70710677f;
    in[1] = from.x;
    in[2] = from.y;
    in[3] = from.z;

    std::vector<float> out (6 * responseFrames, 0.0f);
    for (int start = 0; start < responseFrames; start += 64)
        renderBinaural (in.data() + 4 * start, out.data() + 6 * start, 64);

    Ears ears;
    for (int n = 0; n < responseFrames; ++n)
    {
        ears.left.push_back (out[(size_t) (6 * n)]);
        ears.right.push_back (out[(size_t) (6 * n + 1)]);
    }
    return ears;
}

std::complex<double> responseAt (const std::vector<float>& response, double hz, double sampleRate)
{
    const std::complex<double> step = std::polar (1.0, -2.0 * pi * hz / sampleRate);
    std::complex<double> rotation = 1.0, sum = 0.0;
    for (float tap : response)
    {
        sum += (double) tap * rotation;
        rotation *= step;
    }
    return sum;
}

// Mean power over a band, sampled every 1/48 octave, in dB.
double bandLevel (const std::vector<float>& response, double lowHz, double highHz, double sampleRate)
{
    double power = 0.0;
    int count = 0;
    for (double hz = lowHz; hz <= highHz; hz *= std::pow (2.0, 1.0 / 48.0), ++count)
        power += std::norm (responseAt (response, hz, sampleRate));
    return 10.0 * std::log10 (power / count);
}

struct Band
{
    double lowHz, highHz, minimumDifferenceDb;
};

// The octaves from 1 to 4 kHz and the whole range from 500 Hz to 4 kHz must differ by 6 dB.
// The octave around 500 Hz asks for less: the measured head itself differs there by only
// 5.3 dB for a source at 90 degrees, and by 4.3 dB in the third octave at 500 Hz.
const Band sideBands[] = {
    { 500.0 / std::sqrt (2.0), 500.0 * std::sqrt (2.0), 3.0 },
    { 1000.0 / std::sqrt (2.0), 1000.0 * std::sqrt (2.0), 6.0 },
    { 2000.0 / std::sqrt (2.0), 2000.0 * std::sqrt (2.0), 6.0 },
    { 4000.0 / std::sqrt (2.0), 4000.0 * std::sqrt (2.0), 6.0 },
    { 500.0, 4000.0, 6.0 },
};

const Direction left { "left", 0.0f, 1.0f, 0.0f };
const Direction right { "right", 0.0f, -1.0f, 0.0f };

// How much later the right ear hears a tone of this frequency than the left one, in ms.
double rightEarDelayMs (const Ears& ears, double hz, double sampleRate)
{
    const auto ratio = responseAt (ears.right, hz, sampleRate) / responseAt (ears.left, hz, sampleRate);
    return -std::arg (ratio) / (2.0 * pi * hz) * 1000.0;
}
}

class BinauralTableLocalisation : public testing::TestWithParam<int>
{
protected:
    int rateRow() const { return GetParam(); }
    double sampleRate() const { return rates[GetParam()]; }
};

TEST_P (BinauralTableLocalisation, SourceOnTheLeftIsLouderInTheLeftEar)
{
    const Ears ears = renderClick (rateRow(), left);
    for (const auto& band : sideBands)
    {
        const double difference = bandLevel (ears.left, band.lowHz, band.highHz, sampleRate())
                                  - bandLevel (ears.right, band.lowHz, band.highHz, sampleRate());
        EXPECT_GE (difference, band.minimumDifferenceDb) << band.lowHz << " to " << band.highHz << " Hz";
    }
}

TEST_P (BinauralTableLocalisation, SourceOnTheRightIsTheMirrorImage)
{
    const Ears fromLeft = renderClick (rateRow(), left);
    const Ears fromRight = renderClick (rateRow(), right);

    EXPECT_EQ (fromRight.left, fromLeft.right);
    EXPECT_EQ (fromRight.right, fromLeft.left);
    for (const auto& band : sideBands)
    {
        const double difference = bandLevel (fromRight.right, band.lowHz, band.highHz, sampleRate())
                                  - bandLevel (fromRight.left, band.lowHz, band.highHz, sampleRate());
        EXPECT_GE (difference, band.minimumDifferenceDb) << band.lowHz << " to " << band.highHz << " Hz";
    }
}

TEST_P (BinauralTableLocalisation, SourcesInTheMedianPlaneReachBothEarsAlike)
{
    const float diagonal = 0.70710677f;
    const Direction medianPlane[] = {
        { "ahead", 1.0f, 0.0f, 0.0f },
        { "behind", -1.0f, 0.0f, 0.0f },
        { "above", 0.0f, 0.0f, 1.0f },
        { "ahead and below", diagonal, 0.0f, -diagonal },
    };
    for (const auto& direction : medianPlane)
    {
        const Ears ears = renderClick (rateRow(), direction);
        EXPECT_EQ (ears.left, ears.right) << direction.name;
        EXPECT_GT (bandLevel (ears.left, 500.0, 4000.0, sampleRate()), -30.0) << direction.name;
    }
}

TEST_P (BinauralTableLocalisation, SideSourceReachesTheNearEarFirst)
{
    // Below 1 kHz, where the time difference is what places a source, the far ear lags a
    // source at 90 degrees by well over half a millisecond (the measured head itself: 0.92 ms
    // at 200 Hz, 0.78 ms at 500 Hz).
    const Ears fromLeft = renderClick (rateRow(), left);
    const Ears fromRight = renderClick (rateRow(), right);
    for (double hz : { 200.0, 300.0, 500.0 })
    {
        const double delayMs = rightEarDelayMs (fromLeft, hz, sampleRate());
        EXPECT_GE (delayMs, 0.55) << hz << " Hz";
        EXPECT_LE (delayMs, 1.1) << hz << " Hz";
        EXPECT_NEAR (rightEarDelayMs (fromRight, hz, sampleRate()), -delayMs, 1.0e-9) << hz << " Hz";
    }
}

TEST_P (BinauralTableLocalisation, FullScalePlaneWavesStayBelowFullScaleAtAudibleLevels)
{
    // A full-scale sine from any direction comes out below 1 on either ear, and music from the
    // front is not buried: its ears sit within 20 dB of full scale over the speech band.
    double loudest = 0.0;
    for (int elevation = -90; elevation <= 90; elevation += 30)
        for (int azimuth = 0; azimuth < 360; azimuth += 30)
        {
            const double az = azimuth * pi / 180.0, el = elevation * pi / 180.0;
            const Direction from { "grid", (float) (std::cos (az) * std::cos (el)),
                                   (float) (std::sin (az) * std::cos (el)), (float) std::sin (el) };
            const Ears ears = renderClick (rateRow(), from);
            for (double hz = 20.0; hz <= 20000.0; hz *= std::pow (2.0, 1.0 / 24.0))
                loudest = std::max ({ loudest, std::abs (responseAt (ears.left, hz, sampleRate())),
                                      std::abs (responseAt (ears.right, hz, sampleRate())) });
        }
    EXPECT_LT (loudest, 1.0);

    const Ears ahead = renderClick (rateRow(), { "ahead", 1.0f, 0.0f, 0.0f });
    EXPECT_GT (bandLevel (ahead.left, 300.0, 3000.0, sampleRate()), -20.0);
}

std::string rateName (const testing::TestParamInfo<int>& row)
{
    return std::to_string ((int) rates[row.param]) + "Hz";
}

INSTANTIATE_TEST_SUITE_P (RateRows, BinauralTableLocalisation, testing::Values (0, 1, 2), rateName);
