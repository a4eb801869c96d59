/*
 * Derives one correction filter from all four responses together and applies it to each in the
 * frequency domain. The spectra give the diffuse power, its smoothed inverse square root gives the
 * wanted magnitude, and the cepstrum turns that into a complex minimum-phase spectrum. The
 * products are transformed back and written over the input at its original length.
 */
#include "DiffuseFieldEqualiser.h"

#include "Fft.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace
{
constexpr size_t fftSize = 1 << 15;
constexpr double lowestHz = 70.0;
constexpr double highestHz = 16000.0;

using Spectrum = std::vector<std::complex<double>>;

Spectrum spectrumOf (const std::vector<double>& response)
{
    Spectrum bins (fftSize, 0.0);
    std::copy_n (response.begin(), std::min (response.size(), fftSize), bins.begin());
    fft (bins, false);
    return bins;
}

// Mean over all directions of |W/sqrt 2 + u . (X, Y, Z)|^2: the cross terms average out, and
// each of ux^2, uy^2, uz^2 averages to 1/3.
std::vector<double> diffusePower (const std::array<Spectrum, 4>& spectra)
{
    std::vector<double> power (fftSize / 2 + 1);
    for (size_t k = 0; k < power.size(); ++k)
        power[k] = std::norm (spectra[0][k]) / 2.0
                   + (std::norm (spectra[1][k]) + std::norm (spectra[2][k]) + std::norm (spectra[3][k])) / 3.0;
    return power;
}

std::vector<double> correctionMagnitude (const std::vector<double>& power, double sampleRate)
{
    const double binHz = sampleRate / (double) fftSize;
    // Running sums make each band average one subtraction, however wide the band is.
    std::vector<double> prefix (power.size() + 1, 0.0);
    for (size_t k = 0; k < power.size(); ++k)
        prefix[k + 1] = prefix[k] + power[k];

    const auto smoothedAt = [&] (double hz) {
        const double sixthOctave = std::pow (2.0, 1.0 / 6.0);
        // At 44100 Hz a bin is about 1.346 Hz wide, so 1000 Hz averages 891 to 1122 Hz, bins 661
        // to 834. The upper bound is exclusive and at least lo + 1, so the divisor is never 0.
        const auto lo = (size_t) std::clamp (std::floor (hz / sixthOctave / binHz), 0.0, (double) power.size() - 1);
        const auto hi = (size_t) std::clamp (std::ceil (hz * sixthOctave / binHz), (double) lo + 1, (double) power.size());
        return (prefix[hi] - prefix[lo]) / (double) (hi - lo);
    };

    std::vector<double> magnitude (power.size());
    for (size_t k = 0; k < power.size(); ++k)
    {
        const double hz = std::clamp ((double) k * binHz, lowestHz, highestHz);
        magnitude[k] = 1.0 / std::sqrt (smoothedAt (hz));
    }
    return magnitude;
}

// Minimum phase through the folded real cepstrum.
Spectrum minimumPhase (const std::vector<double>& magnitude)
{
    Spectrum cepstrum (fftSize);
    // Bins above the middle mirror those below (bin 32767 takes magnitude[1]), which makes the
    // cepstrum real and even.
    for (size_t k = 0; k < fftSize; ++k)
        cepstrum[k] = std::log (magnitude[k <= fftSize / 2 ? k : fftSize - k]);
    fft (cepstrum, true);

    // Folding the negative-time half onto the positive one keeps the log magnitude and makes the
    // filter causal. Entries 0 and fftSize / 2 are their own mirror images, so they stay as they
    // are.
    for (size_t n = 1; n < fftSize / 2; ++n)
    {
        cepstrum[n] *= 2.0;
        cepstrum[fftSize - n] = 0.0;
    }
    fft (cepstrum, false);

    for (auto& bin : cepstrum)
        bin = std::exp (bin);
    return cepstrum;
}
}

void equaliseDiffuseField (BFormatResponses& responses, double sampleRate)
{
    std::array<Spectrum, 4> spectra;
    for (size_t c = 0; c < 4; ++c)
        spectra[c] = spectrumOf (responses[c]);

    const Spectrum correction = minimumPhase (correctionMagnitude (diffusePower (spectra), sampleRate));

    for (size_t c = 0; c < 4; ++c)
    {
        for (size_t k = 0; k < fftSize; ++k)
            spectra[c][k] *= correction[k];
        fft (spectra[c], true);

        const size_t length = responses[c].size();
        for (size_t n = 0; n < length; ++n)
            responses[c][n] = spectra[c][n].real();
    }
}
