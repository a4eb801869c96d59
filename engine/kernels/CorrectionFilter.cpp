/*
 * Runs each B-format channel through its own 64-tap filter, in chunks of at most firBlockFrames.
 * The slots' histories carry the past input from chunk to chunk and from call to call.
 */
#include "engine/kernels/CorrectionFilter.h"

#include "engine/kernels/CorrectionFilterTable.h"
#include "engine/kernels/FirBlock.h"

#include <algorithm>
#include <cstring>

CorrectionFilterState correctionFilters {};

namespace
{
constexpr int taps = 64;

void filterChunk (const float* in, float* out, int numFrames) noexcept
{
    float signal[firSignalSize<taps>];
    float y[firBlockFrames];

    for (int k = 0; k < 4; ++k)
    {
        auto& slot = correctionFilters.slots[k];
        loadFirSignal<taps> (slot.history, in + k, 4, numFrames, signal);
        firBlock (slot.coefficients, signal, taps, y, numFrames);
        storeFirHistory<taps> (signal, slot.history);

        // Only channel k is written, and its input has already been loaded into signal, so
        // filtering in place leaves the later channels' input intact.
        for (int n = 0; n < numFrames; ++n)
            out[4 * n + k] = y[n];
    }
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

void loadCorrectionFilters (int rateRow)
{
    if (rateRow < 0 || rateRow > 2)
        return;

    for (int k = 0; k < 4; ++k)
    {
        auto& slot = correctionFilters.slots[k];
        std::copy_n (correctionFilterTable[rateRow][k == 0 ? 0 : 1], taps, slot.coefficients);
        // Old input must not ring on into the first frames filtered with the new coefficients.
        std::fill_n (slot.history, taps, 0.0f);
    }
}
