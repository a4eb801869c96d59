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

/** Fills signal as firBlock expects from a history kept as the direct form leaves it (entry i,
    for i from 1, is the input i frames before the next one; entry 0 is overwritten by the next
    input) and numFrames inputs read with the given stride. signal needs room for
    taps - 1 + 64 floats. */
template <int taps>
inline void loadFirSignal (const float* history, const float* input, int stride, int numFrames, float* signal) noexcept
{
    for (int i = 1; i < taps; ++i)
        signal[taps - 1 - i] = history[i];

    int n = 0;
    for (; n < numFrames; ++n)
        signal[taps - 1 + n] = input[n * stride];
    for (; n < ((numFrames + 7) & ~7); ++n)
        signal[taps - 1 + n] = 0.0f;
}

/** Writes the history back exactly as the direct form would leave it after numFrames (>= 1)
    inputs: entry i is the input i frames before the next one, and entry 0 repeats the last. */
template <int taps>
inline void storeFirHistory (const float* signal, int numFrames, float* history) noexcept
{
    const float* next = signal + taps - 1 + numFrames;
    history[0] = next[-1];
    for (int i = 1; i < taps; ++i)
        history[i] = next[-i];
}
