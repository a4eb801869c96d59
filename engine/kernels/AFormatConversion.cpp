/*
 * Turns four capsule signals into B-format by sums and differences, with the matrix fixed at
 * compile time so the frame loop has no position test to make.
 */
#include "engine/kernels/AFormatConversion.h"

namespace
{
constexpr float omniGain = 0.40831938f;

// Position 0 and 2 matrices; 1 and 3 are the same with Y and Z negated.
template <bool endfire, bool inverted>
void convert (const float* in, float* out, int numFrames) noexcept
{
    for (int f = 0; f < numFrames; ++f)
    {
        // All four inputs are read before any output is stored, which is what lets in and out be
        // the same block.
        const float a = in[4 * f], b = in[4 * f + 1], c = in[4 * f + 2], d = in[4 * f + 3];
        const float w = omniGain * (a + b + c + d);
        float x, y, z;

        if (! endfire)
        {
            x = a + b - c - d;
            y = inverted ? -a + b - c + d : a - b + c - d;
            z = inverted ? -a + b + c - d : a - b - c + d;
        }
        else
        {
            // Against the upright matrix, X takes the old Z, Z takes the negated old X, and Y is
            // unchanged.
            x = a - b - c + d;
            y = inverted ? -a + b - c + d : a - b + c - d;
            z = inverted ? a + b - c - d : -a - b + c + d;
        }

        out[4 * f] = w;
        out[4 * f + 1] = x;
        out[4 * f + 2] = y;
        out[4 * f + 3] = z;
    }
}
}

void convertAFormatToBFormat (const float* in, float* out, int micPosition, int numFrames)
{
    switch (micPosition)
    {
        case 0: convert<false, false> (in, out, numFrames); break;
        case 1: convert<false, true> (in, out, numFrames); break;
        case 2: convert<true, false> (in, out, numFrames); break;
        case 3: convert<true, true> (in, out, numFrames); break;
        default: break;
    }
}
