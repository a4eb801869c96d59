/*
 * Mixes W, X and Y to two channels, 2W + X + Y and 2W + X - Y before the gain, leaving the other
 * four floats of each output frame untouched.
 */
#include "engine/kernels/StereoDecoder.h"

namespace
{
constexpr float outputGain = 0.3548134f;   // -9 dB
}

void renderStereo (const float* in, float* out, int numFrames)
{
    for (int n = 0; n < numFrames; ++n)
    {
        const float w = in[4 * n], x = in[4 * n + 1], y = in[4 * n + 2];
        const float s = w + w + x;
        out[6 * n] = (s + y) * outputGain;
        out[6 * n + 1] = (s - y) * outputGain;
    }
}
