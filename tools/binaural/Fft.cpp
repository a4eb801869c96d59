/*
 * Sorts the data into bit-reversed order, then merges transforms of length 1 into 2, 4 and so on
 * up to n, all within the caller's vector.
 */
#include "Fft.h"

#include <cmath>
#include <utility>

void fft (std::vector<std::complex<double>>& data, bool inverse)
{
    const size_t n = data.size();
    // j counts upwards with its bits reversed: for n = 8, i = 1 gives 4 and i = 3 gives 6.
    // Swapping only when i < j keeps a pair from being swapped back.
    for (size_t i = 1, j = 0; i < n; ++i)
    {
        size_t bit = n >> 1;
        for (; (j & bit) != 0; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap (data[i], data[j]);
    }

    const double pi = 3.14159265358979323846;
    for (size_t length = 2; length <= n; length <<= 1)
    {
        const double angle = 2.0 * pi / (double) length * (inverse ? 1.0 : -1.0);
        const std::complex<double> step (std::cos (angle), std::sin (angle));
        for (size_t start = 0; start < n; start += length)
        {
            std::complex<double> w = 1.0;
            for (size_t k = 0; k < length / 2; ++k)
            {
                const auto even = data[start + k];
                const auto odd = data[start + k + length / 2] * w;
                data[start + k] = even + odd;
                data[start + k + length / 2] = even - odd;
                w *= step;
            }
        }
    }

    if (inverse)
        for (auto& value : data)
            value /= (double) n;
}
