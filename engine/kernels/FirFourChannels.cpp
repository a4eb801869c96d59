#include "engine/kernels/FirFourChannels.h"

#include "engine/kernels/FirBlock.h"

#if HALVORA_X86_KERNELS
#include <immintrin.h>
#include <cstring>

namespace
{
// Vector v holds frames 4 v .. 4 v + 3 of the block; the taps' four coefficients repeat
// across its frames. A load for tap i starts i frames before a multiple of four, which would
// split three of every four loads across cache lines: four copies of the inputs, each moved
// by a frame more, put every load of tap i on a line of copy i % 4. Frame f of copy r is at
// frame f + r + 64 of it.
constexpr int copyFrames = 2 * 64 + 4;

__attribute__ ((target ("avx512f")))
inline void avx512Block (const float* coefficients, const float* frames, float* out, int numFrames) noexcept
{
    alignas (64) float copies[4][4 * copyFrames];
    for (int r = 0; r < 4; ++r)
        std::memcpy (copies[r] + 4 * (r + 1), frames - 4 * (fourChannelTaps - 1),
                     sizeof (float) * 4 * (fourChannelTaps - 1 + 64));

    constexpr int vectors = 16;
    __m512 acc[vectors];
    for (int v = 0; v < vectors; ++v)
        acc[v] = _mm512_setzero_ps();

    for (int a = 0; a < fourChannelTaps / 4; ++a)
        for (int r = 0; r < 4; ++r)
        {
            const int i = 4 * a + r;
            const __m512 c = _mm512_maskz_broadcast_f32x4 ((__mmask16) 0xFFFF, _mm_loadu_ps (coefficients + 4 * i));
            const float* x = copies[r] + 16 * (16 - a);
            for (int v = 0; v < vectors; ++v)
                acc[v] = _mm512_add_ps (acc[v], _mm512_mul_ps (c, _mm512_load_ps (x + 16 * v)));
        }

    for (int v = 0; v < vectors; ++v)
    {
        const int left = numFrames - 4 * v;
        if (left >= 4)
            _mm512_storeu_ps (out + 16 * v, acc[v]);
        else if (left > 0)
            _mm512_mask_storeu_ps (out + 16 * v, (__mmask16) ((1u << (4 * left)) - 1), acc[v]);
    }
}

template <int vectors>
__attribute__ ((target ("avx")))
inline void avxGroup (const float* coefficients, const float* frames, float* out, int numFrames) noexcept
{
    __m256 acc[vectors];
    for (int v = 0; v < vectors; ++v)
        acc[v] = _mm256_setzero_ps();

    for (int i = 0; i < fourChannelTaps; ++i)
    {
        const __m256 c = _mm256_broadcast_ps (reinterpret_cast<const __m128*> (coefficients + 4 * i));
        const float* x = frames - 4 * i;
        for (int v = 0; v < vectors; ++v)
            acc[v] = _mm256_add_ps (acc[v], _mm256_mul_ps (c, _mm256_loadu_ps (x + 8 * v)));
    }

    for (int v = 0; v < vectors; ++v)
    {
        const int left = numFrames - 2 * v;
        if (left >= 2)
            _mm256_storeu_ps (out + 8 * v, acc[v]);
        else if (left == 1)
            _mm_storeu_ps (out + 8 * v, _mm256_castps256_ps128 (acc[v]));
    }
}

// SSE, which every x86-64 has: a vector is one frame, eight of them fit in its registers.
inline void sseGroup (const float* coefficients, const float* frames, float* out, int numFrames) noexcept
{
    constexpr int vectors = 8;
    __m128 acc[vectors];
    for (int v = 0; v < vectors; ++v)
        acc[v] = _mm_setzero_ps();

    for (int i = 0; i < fourChannelTaps; ++i)
    {
        const __m128 c = _mm_loadu_ps (coefficients + 4 * i);
        const float* x = frames - 4 * i;
        for (int v = 0; v < vectors; ++v)
            acc[v] = _mm_add_ps (acc[v], _mm_mul_ps (c, _mm_loadu_ps (x + 4 * v)));
    }

    for (int v = 0; v < vectors && v < numFrames; ++v)
        _mm_storeu_ps (out + 4 * v, acc[v]);
}
}

// The inputs past numFrames that a group's last vector reads lie inside the caller's
// 64-frame block; their sums are never stored.
__attribute__ ((target ("avx512f")))
void firFourChannelsAvx512 (const float* coefficients, const float* frames, float* out, int numFrames) noexcept
{
    avx512Block (coefficients, frames, out, numFrames);
}

__attribute__ ((target ("avx")))
void firFourChannelsAvx (const float* coefficients, const float* frames, float* out, int numFrames) noexcept
{
    for (int n = 0; n < numFrames; n += 16)
        avxGroup<8> (coefficients, frames + 4 * n, out + 4 * n, numFrames - n);
}

void firFourChannelsPortable (const float* coefficients, const float* frames, float* out, int numFrames) noexcept
{
    for (int n = 0; n < numFrames; n += 8)
        sseGroup (coefficients, frames + 4 * n, out + 4 * n, numFrames - n);
}

void firFourChannels (const float* coefficients, const float* frames, float* out, int numFrames) noexcept
{
    if (cpuHasAvx512())
        firFourChannelsAvx512 (coefficients, frames, out, numFrames);
    else if (cpuHasAvx())
        firFourChannelsAvx (coefficients, frames, out, numFrames);
    else
        firFourChannelsPortable (coefficients, frames, out, numFrames);
}
#else
void firFourChannels (const float* coefficients, const float* frames, float* out, int numFrames) noexcept
{
    firFourChannelsPlain (coefficients, frames, out, numFrames);
}
#endif

// Plain C++, which compilers vectorise across the four channels. Built with -ffp-contract=off
// (see the engine's CMakeLists.txt) so that no multiply and add are fused.
void firFourChannelsPlain (const float* coefficients, const float* frames, float* out, int numFrames) noexcept
{
    for (int n = 0; n < numFrames; ++n)
    {
        float sum[4] = {};
        for (int i = 0; i < fourChannelTaps; ++i)
            for (int k = 0; k < 4; ++k)
                sum[k] += coefficients[4 * i + k] * frames[4 * (n - i) + k];

        for (int k = 0; k < 4; ++k)
            out[4 * n + k] = sum[k];
    }
}
