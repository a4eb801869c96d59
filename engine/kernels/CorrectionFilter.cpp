#include "engine/kernels/CorrectionFilter.h"

#include "engine/kernels/CorrectionFilterTable.h"
#include "engine/kernels/FirBlock.h"
#include "engine/kernels/FirFourChannels.h"

#if HALVORA_X86_KERNELS
#include <immintrin.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstring>

CorrectionFilterState correctionFilters {};

namespace
{
constexpr int taps = 64;
static_assert (taps == fourChannelTaps && taps == firBlockFrames && taps - 1 == correctionInputsBefore);

// The four slots' histories and the block side by side as frames, oldest first, for the
// four-channel kernel; the histories go back in the direct form's layout.
void historiesToFrames (float* frames) noexcept
{
    for (int f = 0; f < taps - 1; ++f)
        for (int k = 0; k < 4; ++k)
            frames[4 * f + k] = correctionFilters.slots[k].history[taps - 1 - f];
}

void framesToHistories (const float* block, int numFrames) noexcept
{
    for (int k = 0; k < 4; ++k)
    {
        auto& history = correctionFilters.slots[k].history;
        for (int i = 1; i < taps; ++i)
            history[i] = block[4 * (numFrames - i) + k];
        history[0] = history[1];
    }
}

#if HALVORA_X86_KERNELS
// The same two conversions for whole blocks as a transpose in registers. One channel's 16
// frames in a vector run newest first (lane j is frame 15 - j of the 16), which is the
// histories' own order: history + 48 - 16 t holds channel k of frames 16 t .. 16 t + 15 of
// the 64 before the block, and history + 1 + 16 m holds frames 48 - 16 m .. 63 - 16 m of a
// finished block.
struct Lanes
{
    int32_t lane[16];
};

template <typename Source>
constexpr Lanes lanes (Source source)
{
    Lanes l {};
    for (int j = 0; j < 16; ++j)
        l.lane[j] = source (j);
    return l;
}

// Two frame vectors (frames 0-3 and 4-7, lane 4 f + c) to a pair of channels (lane 8 c + f),
// and two such pairs (frames 0-7 and 8-15) to one channel each, newest first; and back.
constexpr Lanes pairOfChannels[2] = { lanes ([] (int l) { return (l % 8 < 4 ? 0 : 16) + 4 * (l % 4) + l / 8; }),
                                      lanes ([] (int l) { return (l % 8 < 4 ? 0 : 16) + 4 * (l % 4) + 2 + l / 8; }) };
constexpr Lanes channelOfPairs[2] = { lanes ([] (int j) { return j < 8 ? 16 + 7 - j : 15 - j; }),
                                      lanes ([] (int j) { return j < 8 ? 16 + 8 + 7 - j : 8 + 15 - j; }) };
constexpr Lanes pairsOfChannels[2] = { lanes ([] (int l) { return 16 * (l / 8) + 15 - l % 8; }),
                                       lanes ([] (int l) { return 16 * (l / 8) + 7 - l % 8; }) };
constexpr Lanes framesOfPairs[2] = { lanes ([] (int l) { return 16 * ((l % 4) / 2) + 8 * (l % 2) + l / 4; }),
                                     lanes ([] (int l) { return 16 * ((l % 4) / 2) + 8 * (l % 2) + 4 + l / 4; }) };

__attribute__ ((target ("avx512f")))
inline __m512 pick (__m512 a, const Lanes& from, __m512 b) noexcept
{
    return _mm512_permutex2var_ps (a, _mm512_loadu_si512 (from.lane), b);
}

__attribute__ ((target ("avx512f")))
void historiesToFramesAvx512 (float* frames) noexcept
{
    for (int t = 0; t < 4; ++t)
    {
        __m512 channel[4];
        for (int k = 0; k < 4; ++k)
            channel[k] = _mm512_loadu_ps (correctionFilters.slots[k].history + 48 - 16 * t);

        for (int half = 0; half < 2; ++half)
        {
            const __m512 low = pick (channel[0], pairsOfChannels[half], channel[1]);
            const __m512 high = pick (channel[2], pairsOfChannels[half], channel[3]);
            float* out = frames + 64 * t + 32 * half;
            _mm512_storeu_ps (out, pick (low, framesOfPairs[0], high));
            _mm512_storeu_ps (out + 16, pick (low, framesOfPairs[1], high));
        }
    }
}

__attribute__ ((target ("avx512f")))
void framesToHistoriesAvx512 (const float* block) noexcept
{
    for (int t = 0; t < 4; ++t)
    {
        __m512 pairs[2][2];
        for (int half = 0; half < 2; ++half)
        {
            const float* in = block + 64 * t + 32 * half;
            const __m512 first = _mm512_loadu_ps (in), second = _mm512_loadu_ps (in + 16);
            pairs[half][0] = pick (first, pairOfChannels[0], second);
            pairs[half][1] = pick (first, pairOfChannels[1], second);
        }

        const int m = 3 - t;
        for (int k = 0; k < 4; ++k)
        {
            const __m512 channel = pick (pairs[0][k / 2], channelOfPairs[k % 2], pairs[1][k / 2]);
            float* history = correctionFilters.slots[k].history + 1 + 16 * m;
            if (m < 3)
                _mm512_storeu_ps (history, channel);
            else
                _mm512_mask_storeu_ps (history, (__mmask16) 0x7FFF, channel);   // ends at entry 63
        }
    }

    for (auto& slot : correctionFilters.slots)
        slot.history[0] = slot.history[1];
}
#endif

void filterChunk (const float* in, float* out, int numFrames) noexcept
{
    float frames[4 * (taps - 1 + firBlockFrames)];
    float* block = frames + 4 * (taps - 1);

#if HALVORA_X86_KERNELS
    if (numFrames == firBlockFrames && cpuHasAvx512())
    {
        // frame taps - 1 of the histories' frames is the block's first and is overwritten next
        historiesToFramesAvx512 (frames);
        std::memcpy (block, in, sizeof (float) * 4 * firBlockFrames);
        firFourChannels (correctionFilters.interleavedCoefficients, block, out, firBlockFrames);
        framesToHistoriesAvx512 (block);
        return;
    }
#endif

    historiesToFrames (frames);
    std::memcpy (block, in, sizeof (float) * 4 * static_cast<size_t> (numFrames));
    firFourChannels (correctionFilters.interleavedCoefficients, block, out, numFrames);
    framesToHistories (block, numFrames);
}
}

void applyCorrectionFilter (const float* in, float* out, bool enabled, int numFrames)
{
    if (numFrames <= 0)
        return;

    if (! enabled)
    {
        if (in != out)
            std::memmove (out, in, sizeof (float) * 4 * static_cast<size_t> (numFrames));
        return;
    }

    // The chunk limit is the size of the stack arrays in filterChunk.
    for (int start = 0; start < numFrames; start += firBlockFrames)
    {
        const int count = std::min (firBlockFrames, numFrames - start);
        filterChunk (in + 4 * start, out + 4 * start, count);
    }
}

void correctionHistoryFrames (float* frames) noexcept
{
    historiesToFrames (frames);
}

void setCorrectionHistories (const float* frames) noexcept
{
    framesToHistories (frames + 4 * (taps - 1), 0);
}

void applyCorrectionFilterAfter (const float* before, float* frames, int numFrames) noexcept
{
    // the inputs before each block, then the block, as the kernel reads them
    float inputs[4 * (taps - 1 + firBlockFrames)];
    float* block = inputs + 4 * (taps - 1);
    std::memcpy (inputs, before, sizeof (float) * 4 * (taps - 1));

    for (int start = 0; start < numFrames; start += firBlockFrames)
    {
        const int n = std::min (firBlockFrames, numFrames - start);
        float* here = frames + 4 * start;
        std::memcpy (block, here, sizeof (float) * 4 * static_cast<size_t> (n));
        firFourChannels (correctionFilters.interleavedCoefficients, block, here, n);
        std::memmove (inputs, inputs + 4 * n, sizeof (float) * 4 * (taps - 1));
    }
}

void loadCorrectionFilters (int rateRow)
{
    if (rateRow < 0 || rateRow > 2)
        return;

    for (int k = 0; k < 4; ++k)
    {
        auto& slot = correctionFilters.slots[k];
        std::copy_n (correctionFilterTable[rateRow][k == 0 ? 0 : 1], taps, slot.coefficients);
        std::fill_n (slot.history, taps, 0.0f);

        for (int i = 0; i < taps; ++i)
            correctionFilters.interleavedCoefficients[4 * i + k] = slot.coefficients[i];
    }
}
