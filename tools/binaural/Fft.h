#pragma once

#include <complex>
#include <vector>

/** In-place radix-2 FFT; data.size() must be a power of two. The inverse includes 1/N. */
void fft (std::vector<std::complex<double>>& data, bool inverse);
