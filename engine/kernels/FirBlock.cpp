#include "engine/kernels/FirBlock.h"

#include <immintrin.h>

namespace
{
bool detectAvx() noexcept
{
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx");
}

const bool avxAvailable = detectAvx();

// lanes outputs at a time; each lane sees the same sequence of multiplies and adds as the
// direct form, so the compiler may vectorise across lanes without changing a bit.
template <int lanes>
inline void portableGroup (const float* coefficients, const float* newest, int taps, float* y) noexcept
{
    float acc[lanes] = {};

    for (int i = 0; i < taps; ++i)
    {
        const float c = coefficients[i];
        const float* x = newest - i;
        for (int l = 0; l < lanes; ++l)
            acc[l] += c * x[l];
    }

    for (int l = 0; l < lanes; ++l)
        y[l] = acc[l];
}

template <int vectors>
__attribute__ ((target ("avx")))
inline void avxGroup (const float* coefficients, const float* newest, int taps, float* y) noexcept
{
    __m256 acc[vectors];
    for (int v = 0; v < vectors; ++v)
        acc[v] = _mm256_setzero_ps();

    for (int i = 0; i < taps; ++i)
    {
        const __m256 c = _mm256_broadcast_ss (coefficients + i);
        const float* x = newest - i;
        for (int v = 0; v < vectors; ++v)
            acc[v] = _mm256_add_ps (acc[v], _mm256_mul_ps (c, _mm256_loadu_ps (x + 8 * v)));
    }

    for (int v = 0; v < vectors; ++v)
        _mm256_storeu_ps (y + 8 * v, acc[v]);
}
}

bool cpuHasAvx() noexcept
{
    return avxAvailable;
}

void firBlockPortable (const float* coefficients, const float* signal, int taps, float* y, int numFrames) noexcept
{
    const int padded = (numFrames + 7) & ~7;
    const float* first = signal + taps - 1;
    int n = 0;

    for (; n + 16 <= padded; n += 16)
        portableGroup<16> (coefficients, first + n, taps, y + n);
    for (; n < padded; n += 8)
        portableGroup<8> (coefficients, first + n, taps, y + n);
}

__attribute__ ((target ("avx")))
void firBlockAvx (const float* coefficients, const float* signal, int taps, float* y, int numFrames) noexcept
{
    const int padded = (numFrames + 7) & ~7;
    const float* first = signal + taps - 1;
    int n = 0;

    for (; n + 64 <= padded; n += 64)
        avxGroup<8> (coefficients, first + n, taps, y + n);
    for (; n + 32 <= padded; n += 32)
        avxGroup<4> (coefficients, first + n, taps, y + n);
    for (; n < padded; n += 8)
        avxGroup<1> (coefficients, first + n, taps, y + n);
}

void firBlock (const float* coefficients, const float* signal, int taps, float* y, int numFrames) noexcept
{
    if (avxAvailable)
        firBlockAvx (coefficients, signal, taps, y, numFrames);
    else
        firBlockPortable (coefficients, signal, taps, y, numFrames);
}
