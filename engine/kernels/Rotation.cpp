/*
 * Rotates X, Y and Z of four-float frames by a 3x3 matrix that can glide to a new one.
 * setRotationTarget computes a matrix and publishes it through pendingRotation; rotateBFormat
 * takes it at the start of a block, turns it into a ramp from the current matrix and steps that
 * ramp frame by frame. rotationRamp carries the state from block to block and is left alone by
 * setRotationTarget, so the two can run on different threads.
 */
#include "engine/kernels/Rotation.h"

#include "engine/kernels/PendingSet.h"

#include <algorithm>
#include <cmath>
#include <xmmintrin.h>

RotationRamp rotationRamp {};

namespace
{
struct RotationSet
{
    float target[9];
    uint32_t rampLength;
};

PendingSet<RotationSet> pendingRotation;

// A set taken in the middle of a ramp starts a new one from the matrix reached so far, so the
// rotation bends towards the new target without a jump.
void takePendingRotation() noexcept
{
    RotationSet set;
    if (pendingRotation.take (set))
        startRamp<9> (rotationRamp.target, rotationRamp.current, rotationRamp.increment,
                      rotationRamp.counter, set.target, set.rampLength);
}

// The matrix by columns, one SSE vector each: lane 0 stays 0 (it is replaced by W), lanes 1
// to 3 are the rows. Lane r then computes (m[r][0] X + m[r][1] Y) + m[r][2] Z, the same
// operations in the same order as the scalar form, so nothing changes by a bit.
struct Columns
{
    __m128 c0, c1, c2;

    static Columns of (const float* m) noexcept
    {
        return { _mm_setr_ps (0.0f, m[0], m[3], m[6]),
                 _mm_setr_ps (0.0f, m[1], m[4], m[7]),
                 _mm_setr_ps (0.0f, m[2], m[5], m[8]) };
    }

    void store (float* m) const noexcept
    {
        alignas (16) float a[4], b[4], c[4];
        _mm_store_ps (a, c0);
        _mm_store_ps (b, c1);
        _mm_store_ps (c, c2);
        const float rows[9] = { a[1], b[1], c[1], a[2], b[2], c[2], a[3], b[3], c[3] };
        std::copy_n (rows, 9, m);
    }
};

inline void rotateFrame (const Columns& m, const float* in, float* out) noexcept
{
    const __m128 w = _mm_load_ss (in);
    const __m128 x = _mm_set1_ps (in[1]);
    const __m128 y = _mm_set1_ps (in[2]);
    const __m128 z = _mm_set1_ps (in[3]);
    const __m128 rotated = _mm_add_ps (_mm_add_ps (_mm_mul_ps (m.c0, x), _mm_mul_ps (m.c1, y)),
                                       _mm_mul_ps (m.c2, z));
    // Lane 0 comes from w, lanes 1 to 3 from rotated. The four inputs were read before this store,
    // which is what lets in and out be the same block.
    _mm_storeu_ps (out, _mm_move_ss (rotated, w));
}
}

void rotationMatrixFor (double roll, double vertical, double horizontal, float matrix[9])
{
    // Subtracting from 360 reverses the sense of roll and vertical. At (0, 0, 0) a and b are a
    // full turn rather than 0, so sb is about 2.04e-11 and the matrix is not exactly the identity.
    const double a = (360.0 - roll) * degreesToRadians;
    const double b = (360.0 - vertical) * degreesToRadians;
    const double h = horizontal * degreesToRadians;
    const double sa = std::sin (a), ca = std::cos (a);
    const double sb = std::sin (b), cb = std::cos (b);
    const double sh = std::sin (h), ch = std::cos (h);

    const double entries[9] = {
        cb * ch,                 -cb * sh,                sb,
        sa * sb * ch + ca * sh,  ca * ch - sa * sb * sh,  -sa * cb,
        sa * sh - ca * sb * ch,  ca * sb * sh + sa * ch,  ca * cb
    };

    for (int i = 0; i < 9; ++i)
        matrix[i] = static_cast<float> (entries[i]);
}

void setRotationTarget (double roll, double vertical, double horizontal, uint32_t rampLength)
{
    RotationSet set;
    rotationMatrixFor (roll, vertical, horizontal, set.target);
    set.rampLength = rampLength;
    pendingRotation.publish (set);
}

void resetRotation()
{
    // Without this, the next rotateBFormat would ramp away from the reset matrix to a target set
    // earlier.
    pendingRotation.discard();

    rotationMatrixFor (0.0, 0.0, 0.0, rotationRamp.target);
    std::copy_n (rotationRamp.target, 9, rotationRamp.current);
    std::fill_n (rotationRamp.increment, 9, 0.0f);
    rotationRamp.counter = 0;
}

void rotateBFormat (const float* in, float* out, int numFrames)
{
    if (numFrames <= 0)
        return;

    takePendingRotation();

    auto& ramp = rotationRamp;
    Columns current = Columns::of (ramp.current);
    int n = 0;

    if (ramp.counter != 0)
    {
        const Columns increment = Columns::of (ramp.increment);

        for (; n < numFrames && ramp.counter != 0; ++n)
        {
            // The frame is rotated before the step. With counter at 3, frames 0, 1 and 2 use
            // current plus 0, 1 and 2 increments, and frame 3 uses the target.
            rotateFrame (current, in + 4 * n, out + 4 * n);

            if (--ramp.counter != 0)
            {
                current.c0 = _mm_add_ps (current.c0, increment.c0);
                current.c1 = _mm_add_ps (current.c1, increment.c1);
                current.c2 = _mm_add_ps (current.c2, increment.c2);
            }
            else
            {
                // Loading the target itself drops the rounding error gathered by the repeated
                // additions.
                current = Columns::of (ramp.target);
            }
        }

        // The steps changed only the local columns; a ramp longer than the block resumes from what
        // is stored here.
        current.store (ramp.current);
    }

    for (; n < numFrames; ++n)
        rotateFrame (current, in + 4 * n, out + 4 * n);
}
