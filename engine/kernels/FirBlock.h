#pragma once

/** The block kernel behind the correction and binaural filters.

    signal holds taps - 1 past inputs, oldest first, followed by the block's inputs and then
    zeros up to a multiple of 8 frames: signal[taps - 1 + n] is input n. For each n below
    numFrames rounded up to a multiple of 8 it computes
        y[n] = sum over i from 0 to taps - 1 of coefficients[i] * signal[taps - 1 + n - i],
    adding the products in order of i, without fused multiply-add, so every y[n] equals the
    direct-form loop bit for bit. numFrames is at most firBlockFrames. */
constexpr int firBlockFrames = 64;

void firBlock (const float* coefficients, const float* signal, int taps, float* y, int numFrames) noexcept;

/** The two implementations behind firBlock, for tests and benchmarks. */
void firBlockPortable (const float* coefficients, const float* signal, int taps, float* y, int numFrames) noexcept;
void firBlockAvx (const float* coefficients, const float* signal, int taps, float* y, int numFrames) noexcept;
bool cpuHasAvx() noexcept;

/** Fills signal as firBlock expects from a newest-first history of taps entries and numFrames
    inputs read with the given stride; then writes the history back so that entry i is the
    input i frames before the newest. signal needs room for taps - 1 + 64 floats. */
template <int taps>
inline void loadFirSignal (const float* history, const float* input, int stride, int numFrames, float* signal) noexcept
{
    for (int i = 0; i < taps - 1; ++i)
        signal[taps - 2 - i] = history[i];

    int n = 0;
    for (; n < numFrames; ++n)
        signal[taps - 1 + n] = input[n * stride];
    for (; n < ((numFrames + 7) & ~7); ++n)
        signal[taps - 1 + n] = 0.0f;
}

template <int taps>
inline void storeFirHistory (const float* signal, int numFrames, float* history) noexcept
{
    const float* newest = signal + taps - 2 + numFrames;
    for (int i = 0; i < taps; ++i)
        history[i] = newest[-i];
}
