#pragma once

/** The kernel of short filters over four interleaved channels (the correction filter).

    With 64 taps the block kernel's outputs-in-lanes layout spends most of its steps at the
    edges of its groups; here a vector holds whole frames (four channels each) and every tap
    is one step for every frame at once, with no edges.

    frames points at the block's first frame of four floats, with room for 64 frames whatever
    numFrames is, and the fourChannelTaps - 1 frames before it hold the inputs before the
    block, oldest first. coefficients holds tap i
    of channel k at 4 i + k. For each n below numFrames (1 to 64) and channel k, out[4 n + k]
    is the sum over i from 0 to fourChannelTaps - 1 of coefficients[4 i + k] * frames[4 (n - i) + k],
    adding the products in order of i without fused multiply-add, so every output equals the
    direct-form loop bit for bit. out may be the input block itself only when the caller
    copied it to frames first. */
constexpr int fourChannelTaps = 64;

void firFourChannels (const float* coefficients, const float* frames, float* out, int numFrames) noexcept;

/** The implementations behind firFourChannels, for tests and benchmarks; the x86-64 ones (SSE,
    AVX, AVX-512) exist only where HALVORA_X86_KERNELS is 1 (see FirBlock.h), the AVX ones to be
    called only where cpuHasAvx / cpuHasAvx512 says so. */
void firFourChannelsPlain (const float* coefficients, const float* frames, float* out, int numFrames) noexcept;
#if defined(__x86_64__) && ! defined(HALVORA_PLAIN_KERNELS)
void firFourChannelsPortable (const float* coefficients, const float* frames, float* out, int numFrames) noexcept;
void firFourChannelsAvx (const float* coefficients, const float* frames, float* out, int numFrames) noexcept;
void firFourChannelsAvx512 (const float* coefficients, const float* frames, float* out, int numFrames) noexcept;
#endif
