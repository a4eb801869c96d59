#include "engine/kernels/SurroundDecoder.h"

#include <algorithm>

float surroundGains[5][4] {};
LfeFilterState lfeFilter {};

namespace
{
inline float dot (const float* gains, float w, float x, float y, float z) noexcept
{
    return gains[0] * w + gains[1] * x + gains[2] * y + gains[3] * z;
}
}

void decodeBFormatTo51 (const float* in, float* out, int numFrames)
{
    if (numFrames <= 0)
        return;

    LfeFilterState lfe = lfeFilter;

    for (int n = 0; n < numFrames; ++n)
    {
        const float w = in[4 * n], x = in[4 * n + 1], y = in[4 * n + 2], z = in[4 * n + 3];
        float* frame = out + 6 * n;

        frame[0] = dot (surroundGains[0], w, x, y, z);
        frame[1] = dot (surroundGains[1], w, x, y, z);
        frame[2] = dot (surroundGains[2], w, x, y, z);

        const float low = lfe.b0 * w + lfe.b1 * lfe.x1 + lfe.b2 * lfe.x2 + lfe.c1 * lfe.y1 + lfe.c2 * lfe.y2;
        frame[3] = low;
        lfe.x2 = lfe.x1;
        lfe.x1 = w;
        lfe.y2 = lfe.y1;
        lfe.y1 = low;

        frame[4] = dot (surroundGains[3], w, x, y, z);
        frame[5] = dot (surroundGains[4], w, x, y, z);
    }

    lfeFilter = lfe;
}

void loadSurroundDecoder (int rateRow)
{
    if (rateRow < 0 || rateRow > 2)
        return;

    std::copy_n (&surroundGainTable[0][0], 5 * 4, &surroundGains[0][0]);

    const float* row = lfeFilterTable[rateRow];
    lfeFilter = { row[0], row[1], row[2], row[3], row[4], 0.0f, 0.0f, 0.0f, 0.0f };
}
