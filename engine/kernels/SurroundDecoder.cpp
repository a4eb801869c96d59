/*
 * Decodes four-float frames to six channels: five are weighted sums of the inputs, and the fourth
 * is W through a recursive low-pass. loadSurroundDecoder has to run first, because gains and
 * coefficients start at zero and would give silence. The filter's memory carries on between blocks
 * in lfeFilter.
 */
#include "engine/kernels/SurroundDecoder.h"

#include <algorithm>
#include <xmmintrin.h>

float surroundGains[5][4] {};
LfeFilterState lfeFilter {};

namespace
{
inline __m128 dot (const __m128* gains, __m128 w, __m128 x, __m128 y, __m128 z) noexcept
{
    const __m128 wx = _mm_add_ps (_mm_mul_ps (gains[0], w), _mm_mul_ps (gains[1], x));
    return _mm_add_ps (_mm_add_ps (wx, _mm_mul_ps (gains[2], y)), _mm_mul_ps (gains[3], z));
}
}

void decodeBFormatTo51 (const float* in, float* out, int numFrames)
{
    if (numFrames <= 0)
        return;

    // Gains by input channel, lanes L R C - and Ls Rs - -; each lane adds its four products in
    // the order of the dot product, exactly as the scalar form.
    const auto& g = surroundGains;
    __m128 front[4], back[4];
    for (int i = 0; i < 4; ++i)
    {
        front[i] = _mm_setr_ps (g[0][i], g[1][i], g[2][i], 0.0f);
        back[i] = _mm_setr_ps (g[3][i], g[4][i], 0.0f, 0.0f);
    }

    LfeFilterState lfe = lfeFilter;

    for (int n = 0; n < numFrames; ++n)
    {
        const float* v = in + 4 * n;
        // Output frames are wider than input frames, so out must not overlap in: writing frame 0
        // fills floats 0 to 5, while input frame 1 starts at float 4.
        float* frame = out + 6 * n;
        const __m128 w = _mm_set1_ps (v[0]), x = _mm_set1_ps (v[1]);
        const __m128 y = _mm_set1_ps (v[2]), z = _mm_set1_ps (v[3]);

        const __m128 lrc = dot (front, w, x, y, z);
        const __m128 surround = dot (back, w, x, y, z);

        const float low = lfe.b0 * v[0] + lfe.b1 * lfe.x1 + lfe.b2 * lfe.x2
                        + lfe.c1 * lfe.y1 + lfe.c2 * lfe.y2;
        // The older value moves first; the other way round, x2 would also receive the current
        // input.
        lfe.x2 = lfe.x1;
        lfe.x1 = v[0];
        lfe.y2 = lfe.y1;
        lfe.y1 = low;

        // This writes four floats, putting the zero lane in frame[3], so low has to be stored
        // afterwards.
        _mm_storeu_ps (frame, lrc);
        frame[3] = low;
        // Only the two low lanes are stored; a full vector would run two floats past the frame,
        // and past the buffer on the last one.
        _mm_storel_pi (reinterpret_cast<__m64*> (frame + 4), surround);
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
