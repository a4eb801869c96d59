#pragma once

#include <cstring>

/** The block kernel behind the correction and binaural filters.

    A block's signal is laid out newest first, so that both the history and the block's
    inputs are copied, not reversed, frame by frame:
        signal[0 .. firSignalPad - 1]       zeros
        signal[firSignalPad + j]            input numFrames - 1 - j, for j below numFrames
        signal[firSignalPad + numFrames - 1 + i]   the input i frames before the block (i >= 1)
    loadFirSignal builds it and storeFirHistory writes the history back.

    For each n below numFrames, firBlock writes to y[n]
        the sum over i from 0 to taps - 1 of coefficients[i] * (input n - i),
    adding the products in order of i without fused multiply-add, so every y[n] equals the
    direct-form loop bit for bit. numFrames is 1 to firBlockFrames; y has room for
    firBlockFrames values. */
constexpr int firBlockFrames = 64;
constexpr int firSignalPad = 8;

template <int taps>
constexpr int firSignalSize = firSignalPad + firBlockFrames + taps - 1;

void firBlock (const float* coefficients, const float* signal, int taps, float* y,
               int numFrames) noexcept;

/** The implementations behind firBlock, for tests and benchmarks. The x86-64 ones (SSE, AVX
    and AVX-512, the widest the processor has chosen at run time) exist only where
    HALVORA_X86_KERNELS is 1; elsewhere, or with the CMake option HALVORA_PLAIN_KERNELS,
    firBlock is the plain one. Call the AVX ones only where cpuHasAvx / cpuHasAvx512 says so. */
void firBlockPlain (const float* coefficients, const float* signal, int taps, float* y,
                    int numFrames) noexcept;

#if defined(__x86_64__) && ! defined(HALVORA_PLAIN_KERNELS)
 #define HALVORA_X86_KERNELS 1
void firBlockPortable (const float* coefficients, const float* signal, int taps, float* y,
                       int numFrames) noexcept;
void firBlockAvx (const float* coefficients, const float* signal, int taps, float* y,
                  int numFrames) noexcept;
void firBlockAvx512 (const float* coefficients, const float* signal, int taps, float* y,
                     int numFrames) noexcept;
bool cpuHasAvx() noexcept;
bool cpuHasAvx512() noexcept;
#else
 #define HALVORA_X86_KERNELS 0
#endif

/** Builds the signal from a history kept as the direct form leaves it (entry i, for i from 1,
    is the input i frames before the next one) and numFrames inputs read with the given
    stride. */
template <int taps>
inline void loadFirSignal (const float* history, const float* input, int stride, int numFrames,
                           float* signal) noexcept
{
    for (int j = 0; j < firSignalPad; ++j)
        signal[j] = 0.0f;
    for (int j = 0; j < numFrames; ++j)
        signal[firSignalPad + j] = input[(numFrames - 1 - j) * stride];
    std::memcpy (signal + firSignalPad + numFrames, history + 1, sizeof (float) * (taps - 1));
}

/** Writes the history back exactly as the direct form leaves it after numFrames (>= 1)
    inputs: entry i is the input i frames before the next one, entry 0 repeats the last. */
template <int taps>
inline void storeFirHistory (const float* signal, float* history) noexcept
{
    std::memcpy (history + 1, signal + firSignalPad, sizeof (float) * (taps - 1));
    history[0] = signal[firSignalPad];
}
