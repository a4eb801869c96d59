#include "engine/kernels/BinauralDecoder.h"

#include "engine/kernels/BinauralFilterTable.h"
#include "engine/kernels/FirBlock.h"

#include <algorithm>

BinauralFilterState binauralFilters {};

namespace
{
constexpr int taps = 512;
constexpr float outputGain = 1.1220185f;

// Zero taps at the end of a response add nothing to a finite signal; measured responses are
// shorter than the state's 512 taps at 44100 and 48000 Hz, so the tail is skipped. The whole
// history is still kept. Counted when the coefficients are set, not per block.
int countTapsInUse (const float* coefficients) noexcept
{
    int used = taps;
    while (used > 1 && coefficients[used - 1] == 0.0f)
        --used;
    return used;
}

void filterChannel (int k, const float* in, float* filtered, int numFrames) noexcept
{
    float signal[firSignalSize<taps>];
    auto& channel = binauralFilters.channels[k];
    loadFirSignal<taps> (channel.history, in + k, 4, numFrames, signal);
    firBlock (channel.coefficients, signal, binauralFilters.tapsInUse[k], filtered, numFrames);
    storeFirHistory<taps> (signal, channel.history);
}

void mix (const float* w, const float* x, int stride, const float (&filtered)[4][firBlockFrames], float* out,
          int numFrames) noexcept
{
    for (int n = 0; n < numFrames; ++n)
    {
        const float wn = w[stride * n], xn = x[stride * n], y = filtered[2][n], z = filtered[3][n];
        out[6 * n] = ((wn + xn) + y + z) * outputGain;
        out[6 * n + 1] = ((wn + xn) - y + z) * outputGain;
    }
}

void renderChunk (const float* in, float* out, int numFrames) noexcept
{
    float filtered[4][firBlockFrames];

    for (int k = 0; k < 4; ++k)
        filterChannel (k, in, filtered[k], numFrames);

    mix (filtered[0], filtered[1], 1, filtered, out, numFrames);
}

void renderFirstHalf (const float* in, float* out, int numFrames) noexcept
{
    float filtered[2][firBlockFrames];

    for (int k = 0; k < 2; ++k)
    {
        filterChannel (k, in, filtered[k], numFrames);
        for (int n = 0; n < numFrames; ++n)
            out[6 * n + 2 + k] = filtered[k][n];
    }
}

void renderSecondHalf (const float* in, float* out, int numFrames) noexcept
{
    float filtered[4][firBlockFrames];

    for (int k = 2; k < 4; ++k)
        filterChannel (k, in, filtered[k], numFrames);

    mix (out + 2, out + 3, 6, filtered, out, numFrames);
}

template <typename Chunk>
void inChunks (const float* in, float* out, int numFrames, Chunk chunk) noexcept
{
    for (int start = 0; start < numFrames; start += firBlockFrames)
        chunk (in + 4 * start, out + 6 * start, std::min (firBlockFrames, numFrames - start));
}
}

void renderBinaural (const float* in, float* out, int numFrames)
{
    inChunks (in, out, numFrames, renderChunk);
}

void renderBinauralFirstHalf (const float* in, float* out, int numFrames)
{
    inChunks (in, out, numFrames, renderFirstHalf);
}

void renderBinauralSecondHalf (const float* in, float* out, int numFrames)
{
    inChunks (in, out, numFrames, renderSecondHalf);
}

void setBinauralFilterCoefficients (int channel, const float* coefficients)
{
    if (channel < 0 || channel > 3)
        return;

    std::copy_n (coefficients, taps, binauralFilters.channels[channel].coefficients);
    binauralFilters.tapsInUse[channel] = countTapsInUse (coefficients);
}

void loadBinauralFilters (int rateRow)
{
    if (rateRow < 0 || rateRow > 2)
        return;

    for (int k = 0; k < 4; ++k)
    {
        setBinauralFilterCoefficients (k, binauralFilterTable[rateRow][k]);
        std::fill_n (binauralFilters.channels[k].history, taps, 0.0f);
    }
}
