/*
 * Converts frames one sample at a time through int24::toFloat and int24::fromFloat; the AVX paths
 * also call it for frames they leave over.
 */
#include "engine/kernels/Int24Frames.h"

#include "engine/kernels/Int24Sample.h"

void int24ToFloatFramesPlain (const uint8_t* packed, int frameBytes, int first, int numFrames,
                              float* frames) noexcept
{
    for (int f = 0; f < numFrames; ++f)
    {
        const uint8_t* sample = packed + (long) f * frameBytes + 3 * first;

        for (int c = 0; c < 4; ++c)
            frames[4 * f + c] = int24::toFloat (sample + 3 * c);
    }
}

void floatFramesToInt24Plain (const float* frames, int stride, int numChannels, int numFrames,
                              uint8_t* packed) noexcept
{
    // packed moves on 3 bytes per sample, so the output has no gaps whatever the stride.
    for (int f = 0; f < numFrames; ++f)
        for (int c = 0; c < numChannels; ++c, packed += 3)
            int24::fromFloat (frames[stride * f + c], packed);
}
