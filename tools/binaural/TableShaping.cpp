/*
 * Measures how loud the four responses can get at the ear, and turns them into fixed-length rows
 * of quantised taps. The two public functions are independent: peakEarGain() only reads the
 * responses, and shapeForTable() takes whatever scale the caller chose. Onset, shift and fade are
 * worked out once per row and shared by the four channels, which keeps their relative timing.
 */
#include "TableShaping.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr double quantum = 1.0 / 32768.0;
constexpr double fadeSeconds = 0.001;

std::vector<std::complex<double>> spectrum (const std::vector<double>& response, int binCount, double sampleRate)
{
    std::vector<std::complex<double>> bins ((size_t) binCount);
    for (int k = 0; k < binCount; ++k)
    {
        // Up to 20 kHz: the 96 kHz row's band above that is the resampler's stop band.
        const double frequency = 20000.0 * (k + 1) / binCount;
        // Evaluates the transform directly at evenly spaced frequencies, turning the phase by one
        // fixed step per tap; 1000 bins give 20 Hz spacing.
        const std::complex<double> step = std::polar (1.0, -2.0 * pi * frequency / sampleRate);
        std::complex<double> rotation = 1.0, sum = 0.0;
        for (double tap : response)
        {
            sum += tap * rotation;
            rotation *= step;
        }
        bins[(size_t) k] = sum;
    }
    return bins;
}

int leadTapsFor (double sampleRate)
{
    // Gives 9 taps at 96000 Hz and 4 at 44100 Hz.
    return (int) std::lround (9.0 * sampleRate / 96000.0);
}

int onsetOf (const BFormatResponses& responses, double scale)
{
    // Each channel is searched only up to the earliest onset so far, so the minimum over all four
    // remains. Half a quantum is the smallest size that does not round to 0; if no tap reaches it,
    // the result is the full length.
    int onset = (int) responses[0].size();
    for (const auto& response : responses)
        for (int n = 0; n < onset; ++n)
            if (std::abs (response[(size_t) n] * scale) >= 0.5 * quantum)
            {
                onset = n;
                break;
            }
    return onset;
}
}

double peakEarGain (const BFormatResponses& responses, double sampleRate)
{
    constexpr int binCount = 1000;
    std::array<std::vector<std::complex<double>>, 4> bins;
    for (size_t c = 0; c < 4; ++c)
        bins[c] = spectrum (responses[c], binCount, sampleRate);

    double peak = 0.0;
    for (int elevation = -90; elevation <= 90; elevation += 5)
        for (int azimuth = 0; azimuth < 360; azimuth += 5)
        {
            const double az = azimuth * pi / 180.0, el = elevation * pi / 180.0;
            // The W gain and the unit direction vector encode the plane wave; the channels are
            // summed as complex values because their phases matter.
            const double gains[4] = { std::sqrt (0.5), std::cos (az) * std::cos (el),
                                      std::sin (az) * std::cos (el), std::sin (el) };
            for (size_t k = 0; k < (size_t) binCount; ++k)
            {
                std::complex<double> ear = 0.0;
                for (size_t c = 0; c < 4; ++c)
                    ear += gains[c] * bins[c][k];
                peak = std::max (peak, std::abs (ear) * binauralOutputGain);
            }
        }
    return peak;
}

TableRow shapeForTable (const BFormatResponses& responses, double scale, double sampleRate, int tapCount)
{
    // With an onset of 30 at 96000 Hz the shift is 21, so tap 9 reads source 30. An onset of 5
    // gives -4, and the first four taps stay 0.
    const int shift = onsetOf (responses, scale) - leadTapsFor (sampleRate);
    const int fadeTaps = (int) std::lround (fadeSeconds * sampleRate);

    TableRow row;
    for (size_t c = 0; c < 4; ++c)
    {
        row[c].assign ((size_t) tapCount, 0.0f);
        for (int n = 0; n < tapCount; ++n)
        {
            const int source = n + shift;
            if (source < 0 || source >= (int) responses[c].size())
                continue;

            double value = responses[c][(size_t) source] * scale;
            const int fromEnd = tapCount - n;
            // At 96000 Hz the fade covers 96 taps, from about 0.9997 down to 0.0003 on the last;
            // dividing by fadeTaps + 1 keeps both ends short of exactly 1 and 0.
            if (fromEnd <= fadeTaps)
                value *= 0.5 - 0.5 * std::cos (pi * fromEnd / (fadeTaps + 1));

            // The range is that of a signed 16-bit sample, so a value of 1.0 becomes 32767 / 32768
            // while -1.0 is kept.
            const double steps = std::clamp (std::round (value / quantum), -32768.0, 32767.0);
            row[c][(size_t) n] = (float) (steps * quantum);
        }
    }
    return row;
}
