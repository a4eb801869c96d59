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

void renderChunk (const float* in, float* out, int numFrames) noexcept
{
    float signal[firSignalSize<taps>];
    float filtered[4][firBlockFrames];

    for (int k = 0; k < 4; ++k)
    {
        auto& channel = binauralFilters.channels[k];
        loadFirSignal<taps> (channel.history, in + k, 4, numFrames, signal);
        firBlock (channel.coefficients, signal, binauralFilters.tapsInUse[k], filtered[k], numFrames);
        storeFirHistory<taps> (signal, channel.history);
    }

    for (int n = 0; n < numFrames; ++n)
    {
        const float w = filtered[0][n], x = filtered[1][n], y = filtered[2][n], z = filtered[3][n];
        out[6 * n] = ((w + x) + y + z) * outputGain;
        out[6 * n + 1] = ((w + x) - y + z) * outputGain;
    }
}
}

void renderBinaural (const float* in, float* out, int numFrames)
{
    for (int start = 0; start < numFrames; start += firBlockFrames)
    {
        const int count = std::min (firBlockFrames, numFrames - start);
        renderChunk (in + 4 * start, out + 6 * start, count);
    }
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
