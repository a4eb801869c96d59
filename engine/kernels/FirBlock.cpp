/*
 * Computes FIR outputs, y[n] being the sum of coefficients[i] times the input i frames before n,
 * in groups of eight or sixteen outputs. firBlock picks the widest kernel the processor supports.
 * Each x86 kernel rounds the frame count up to a multiple of eight and works through it with many
 * groups at once, then fewer. The signal lies newest first, so later outputs read from lower
 * addresses and lanes are reversed before storing.
 */
#include "engine/kernels/FirBlock.h"

#if HALVORA_X86_KERNELS
#include <immintrin.h>

namespace
{
bool detectAvx() noexcept
{
    // Makes the query below valid however early it runs, as it is called during static
    // initialisation.
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx");
}

bool detectAvx512() noexcept
{
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx512f");
}

// Both flags read as false until these initialisers have run, so an earlier firBlock call takes
// the portable path.
const bool avxAvailable = detectAvx();
const bool avx512Available = detectAvx512();

// SSE, which every x86-64 has. Eight outputs per group, computed in lanes of falling frame
// order (lane l is output first + 7 - l), because the signal is newest first. Every lane runs
// the same sequence of multiplies and adds as the direct form.
template <int groups>
inline void portableGroups (const float* coefficients, const float* groupSignal, int taps, float* y) noexcept
{
    // Two accumulators per group: acc[2 * g] holds frames 7 to 4 of the group, acc[2 * g + 1]
    // frames 3 to 0.
    __m128 acc[2 * groups];
    for (int v = 0; v < 2 * groups; ++v)
        acc[v] = _mm_setzero_ps();

    for (int i = 0; i < taps; ++i)
    {
        const __m128 c = _mm_set1_ps (coefficients[i]);
        const float* x = groupSignal + i;
        for (int g = 0; g < groups; ++g)
        {
            acc[2 * g] = _mm_add_ps (acc[2 * g], _mm_mul_ps (c, _mm_loadu_ps (x - 8 * g)));
            acc[2 * g + 1] = _mm_add_ps (acc[2 * g + 1], _mm_mul_ps (c, _mm_loadu_ps (x - 8 * g + 4)));
        }
    }

    for (int g = 0; g < groups; ++g)
    {
        // 0x1B reverses the four lanes. The odd accumulator has the earlier frames, so it is
        // stored first.
        _mm_storeu_ps (y + 8 * g, _mm_shuffle_ps (acc[2 * g + 1], acc[2 * g + 1], 0x1B));
        _mm_storeu_ps (y + 8 * g + 4, _mm_shuffle_ps (acc[2 * g], acc[2 * g], 0x1B));
    }
}

template <int groups>
__attribute__ ((target ("avx")))
inline void avxGroups (const float* coefficients, const float* groupSignal, int taps, float* y) noexcept
{
    __m256 acc[groups];
    for (int g = 0; g < groups; ++g)
        acc[g] = _mm256_setzero_ps();

    for (int i = 0; i < taps; ++i)
    {
        const __m256 c = _mm256_broadcast_ss (coefficients + i);
        const float* x = groupSignal + i;
        for (int g = 0; g < groups; ++g)
            acc[g] = _mm256_add_ps (acc[g], _mm256_mul_ps (c, _mm256_loadu_ps (x - 8 * g)));
    }

    for (int g = 0; g < groups; ++g)
    {
        // This permute works only within each 128-bit half: frames 7 6 5 4, 3 2 1 0 become 4 5 6
        // 7, 0 1 2 3. Swapping the halves then gives 0 to 7.
        const __m256 halvesReversed = _mm256_permute_ps (acc[g], 0x1B);
        _mm256_storeu_ps (y + 8 * g, _mm256_permute2f128_ps (halvesReversed, halvesReversed, 0x01));
    }
}

// Sixteen outputs per group, lanes in falling frame order as above. Group g reads the window
// of group 0 moved 16 g values, so one load of the window at offset p serves tap p + 16 g of
// every group; each lane still adds its products in order of tap, as the direct form does.
template <int groups>
struct Avx512Groups
{
    // How far the last group's window lies below group 0's; 48 for four groups.
    static constexpr int span = 16 * (groups - 1);

    __attribute__ ((target ("avx512f")))
    static inline void run (const float* coefficients, const float* groupSignal, int taps, float* y) noexcept
    {
        __m512 acc[groups];
        for (int g = 0; g < groups; ++g)
            acc[g] = _mm512_setzero_ps();

        // With 64 taps and four groups this is 16: p from -48 to -1 and from 16 to 63 takes edge
        // steps, 0 to 15 the loop without index checks. That makes 112 loads where separate
        // windows would need 256.
        const int fullEnd = taps - span;  // from p = 0 to here every group has its tap
        int p = -span;
        if (fullEnd > 0)
        {
            for (; p < 0; ++p)
                edgeStep (coefficients, groupSignal, taps, p, acc);
            for (; p < fullEnd; ++p)
            {
                const __m512 x = _mm512_loadu_ps (groupSignal + p);
                for (int g = 0; g < groups; ++g)
                    acc[g] = _mm512_add_ps (acc[g], _mm512_mul_ps (_mm512_set1_ps (coefficients[p + 16 * g]), x));
            }
        }
        // When taps <= span the block above is skipped, and this loop does all the work from p =
        // -span.
        for (; p < taps; ++p)
            edgeStep (coefficients, groupSignal, taps, p, acc);

        // The arguments run from the highest lane down, so lane 0 takes old lane 15, the earliest
        // frame. The mask 0xFFFF keeps all sixteen lanes.
        const __m512i reversed = _mm512_set_epi32 (0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
        for (int g = 0; g < groups; ++g)
            _mm512_storeu_ps (y + 16 * g, _mm512_maskz_permutexvar_ps (0xFFFF, reversed, acc[g]));
    }

    __attribute__ ((target ("avx512f")))
    static inline void edgeStep (const float* coefficients, const float* groupSignal, int taps, int p,
                                 __m512* acc) noexcept
    {
        const __m512 x = _mm512_loadu_ps (groupSignal + p);
        for (int g = 0; g < groups; ++g)
        {
            const int i = p + 16 * g;
            // Skips groups whose first tap is still to come or whose last is done. At p = -48 with
            // four groups, only group 3 has a tap, number 0.
            if (i >= 0 && i < taps)
                acc[g] = _mm512_add_ps (acc[g], _mm512_mul_ps (_mm512_set1_ps (coefficients[i]), x));
        }
    }
};

// Start of the eight signal values whose newest is output first + 7's own input.
inline const float* groupStart (const float* signal, int numFrames, int first) noexcept
{
    // With 5 frames and first = 0 this is signal + firSignalPad - 3: lanes 0 to 2 stand for frames
    // 7 to 5, which do not exist, so the pad must cover up to 7 values.
    return signal + firSignalPad + numFrames - 8 - first;
}

inline const float* group16Start (const float* signal, int numFrames, int first) noexcept
{
    return signal + firSignalPad + numFrames - 16 - first;
}
}

bool cpuHasAvx() noexcept
{
    return avxAvailable;
}

bool cpuHasAvx512() noexcept
{
    return avx512Available;
}

void firBlockPortable (const float* coefficients, const float* signal, int taps, float* y,
                       int numFrames) noexcept
{
    // y needs room for the rounded count: 5 frames store 8 values, of which the last three mean
    // nothing. Zero frames store none.
    const int padded = (numFrames + 7) & ~7;
    int n = 0;

    for (; n + 32 <= padded; n += 32)
        portableGroups<4> (coefficients, groupStart (signal, numFrames, n), taps, y + n);
    for (; n + 16 <= padded; n += 16)
        portableGroups<2> (coefficients, groupStart (signal, numFrames, n), taps, y + n);
    for (; n < padded; n += 8)
        portableGroups<1> (coefficients, groupStart (signal, numFrames, n), taps, y + n);
}

__attribute__ ((target ("avx")))
void firBlockAvx (const float* coefficients, const float* signal, int taps, float* y,
                  int numFrames) noexcept
{
    const int padded = (numFrames + 7) & ~7;
    int n = 0;

    for (; n + 64 <= padded; n += 64)
        avxGroups<8> (coefficients, groupStart (signal, numFrames, n), taps, y + n);
    for (; n + 32 <= padded; n += 32)
        avxGroups<4> (coefficients, groupStart (signal, numFrames, n), taps, y + n);
    // Up to three groups of eight can be left here.
    for (; n < padded; n += 8)
        avxGroups<1> (coefficients, groupStart (signal, numFrames, n), taps, y + n);
}

__attribute__ ((target ("avx512f")))
void firBlockAvx512 (const float* coefficients, const float* signal, int taps, float* y,
                     int numFrames) noexcept
{
    const int padded = (numFrames + 7) & ~7;
    int n = 0;

    for (; n + 64 <= padded; n += 64)
        Avx512Groups<4>::run (coefficients, group16Start (signal, numFrames, n), taps, y + n);
    for (; n + 32 <= padded; n += 32)
        Avx512Groups<2>::run (coefficients, group16Start (signal, numFrames, n), taps, y + n);
    for (; n + 16 <= padded; n += 16)
        Avx512Groups<1>::run (coefficients, group16Start (signal, numFrames, n), taps, y + n);
    // At most one group of eight is left, as in 120 = 64 + 32 + 16 + 8. The avx512f target
    // includes AVX, so the narrower kernel can run here.
    for (; n < padded; n += 8)
        avxGroups<1> (coefficients, groupStart (signal, numFrames, n), taps, y + n);
}

void firBlock (const float* coefficients, const float* signal, int taps, float* y,
               int numFrames) noexcept
{
    // The order matters, because a processor with AVX-512 also reports AVX.
    if (avx512Available)
        firBlockAvx512 (coefficients, signal, taps, y, numFrames);
    else if (avxAvailable)
        firBlockAvx (coefficients, signal, taps, y, numFrames);
    else
        firBlockPortable (coefficients, signal, taps, y, numFrames);
}
#else
// Builds without the x86 kernels use the plain form for every block.
void firBlock (const float* coefficients, const float* signal, int taps, float* y,
               int numFrames) noexcept
{
    firBlockPlain (coefficients, signal, taps, y, numFrames);
}
#endif
