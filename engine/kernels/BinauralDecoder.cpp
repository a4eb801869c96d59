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

void mix (const float (&filtered)[4][firBlockFrames], float* out, int numFrames) noexcept
{
    for (int n = 0; n < numFrames; ++n)
    {
        const float w = filtered[0][n], x = filtered[1][n], y = filtered[2][n], z = filtered[3][n];
        out[6 * n] = ((w + x) + y + z) * outputGain;
        out[6 * n + 1] = ((w + x) - y + z) * outputGain;
    }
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

    mix (filtered, out, numFrames);
}

// Frames of one history load in the halves: the history is copied in and out once per run,
// not once per block. Each block reads its inputs from the run's signal; only the last block
// of a run, whose newest input is the run's, needs the zeros before it.
constexpr int runFrames = 1024;

/** Channel k of numFrames frames of in through its filter into filtered[stride * n]. */
void filterRun (int k, const float* in, float* filtered, int stride, int numFrames) noexcept
{
    float signal[firSignalPad + runFrames + taps - 1];
    float y[firBlockFrames];
    auto& channel = binauralFilters.channels[k];

    for (int start = 0; start < numFrames; start += runFrames)
    {
        const int count = std::min (runFrames, numFrames - start);
        loadFirSignal<taps> (channel.history, in + 4 * start + k, 4, count, signal);

        for (int b = 0; b < count; b += firBlockFrames)
        {
            const int n = std::min (firBlockFrames, count - b);
            firBlock (channel.coefficients, signal + (count - b - n), binauralFilters.tapsInUse[k], y, n);
            for (int i = 0; i < n; ++i)
                filtered[stride * (start + b + i)] = y[i];
        }

        storeFirHistory<taps> (signal, channel.history);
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

void renderBinauralFirstHalf (const float* in, float* out, int numFrames)
{
    filterRun (0, in, out + 2, 6, numFrames);
    filterRun (1, in, out + 3, 6, numFrames);
}

void renderBinauralSecondHalf (const float* in, float* out, int numFrames)
{
    filterRun (2, in, out + 4, 6, numFrames);
    filterRun (3, in, out + 5, 6, numFrames);

    for (int n = 0; n < numFrames; ++n)
    {
        const float* f = out + 6 * n;
        const float w = f[2], x = f[3], y = f[4], z = f[5];
        out[6 * n] = ((w + x) + y + z) * outputGain;
        out[6 * n + 1] = ((w + x) - y + z) * outputGain;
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
