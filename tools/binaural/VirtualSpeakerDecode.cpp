#include "VirtualSpeakerDecode.h"

#include <cmath>

namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr int speakerCount = 8;

struct Biquad
{
    double b0, b1, b2, a1, a2;

    std::vector<double> run (const std::vector<double>& in) const
    {
        std::vector<double> out (in.size());
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        for (size_t n = 0; n < in.size(); ++n)
        {
            const double y = b0 * in[n] + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
            x2 = x1;
            x1 = in[n];
            y2 = y1;
            y1 = y;
            out[n] = y;
        }
        return out;
    }
};

// Second-order Butterworth sections (Q = 1/sqrt 2) by the bilinear transform; two in a row
// make one Linkwitz-Riley branch, and the two branches stay in phase.
Biquad butterworth (double cutoffHz, double sampleRate, bool highPass)
{
    const double w0 = 2.0 * pi * cutoffHz / sampleRate;
    const double alpha = std::sin (w0) / (2.0 * std::sqrt (0.5));
    const double cosW0 = std::cos (w0);
    const double a0 = 1.0 + alpha;
    const double b1 = highPass ? -(1.0 + cosW0) : 1.0 - cosW0;
    const double b0 = highPass ? (1.0 + cosW0) / 2.0 : (1.0 - cosW0) / 2.0;
    return { b0 / a0, b1 / a0, b0 / a0, -2.0 * cosW0 / a0, (1.0 - alpha) / a0 };
}

std::vector<double> linkwitzRiley (const std::vector<double>& in, double sampleRate, bool highPass)
{
    const Biquad section = butterworth (decodeCrossoverHz, sampleRate, highPass);
    return section.run (section.run (in));
}

std::array<double, 3> cubeCorner (int index)
{
    const double azimuth = (45.0 + 90.0 * (index / 2)) * pi / 180.0;
    const double elevation = (index % 2 == 0 ? 1.0 : -1.0) * std::asin (1.0 / std::sqrt (3.0));
    return { std::cos (azimuth) * std::cos (elevation),
             std::sin (azimuth) * std::cos (elevation),
             std::sin (elevation) };
}
}

BFormatResponses decodeToLeftEar (const MeasuredHead& head, double sampleRate)
{
    // Room for the crossover's tail after the head's responses.
    const size_t length = (size_t) head.length() + (size_t) std::lround (0.02 * sampleRate);

    // Speaker feed i = (sqrt 2 * W + 3 * order1Gain * (u_i . (X, Y, Z))) / 8: the basic decode
    // for order1Gain 1; max-rE for 1/sqrt 3, raised by sqrt 2 on every channel so that the
    // speakers carry the same energy as with the basic decode.
    const double maxReGain = 1.0 / std::sqrt (3.0);
    const double highBandGain = std::sqrt ((1.0 + 3.0) / (1.0 + 3.0 * maxReGain * maxReGain));

    BFormatResponses sums;
    for (auto& sum : sums)
        sum.assign (length, 0.0);

    for (int i = 0; i < speakerCount; ++i)
    {
        const auto u = cubeCorner (i);
        const auto ear = head.leftEar (u[0], u[1], u[2]);
        const double weights[4] = { std::sqrt (2.0) / speakerCount,
                                    3.0 * u[0] / speakerCount,
                                    3.0 * u[1] / speakerCount,
                                    3.0 * u[2] / speakerCount };
        for (int c = 0; c < 4; ++c)
            for (size_t n = 0; n < ear.size() && n < length; ++n)
                sums[(size_t) c][n] += weights[c] * ear[n];
    }

    BFormatResponses responses;
    for (int c = 0; c < 4; ++c)
    {
        const auto low = linkwitzRiley (sums[(size_t) c], sampleRate, false);
        const auto high = linkwitzRiley (sums[(size_t) c], sampleRate, true);
        const double highGain = highBandGain * (c == 0 ? 1.0 : maxReGain);

        auto& response = responses[(size_t) c];
        response.resize (length);
        for (size_t n = 0; n < length; ++n)
            response[n] = low[n] + highGain * high[n];
    }
    return responses;
}
