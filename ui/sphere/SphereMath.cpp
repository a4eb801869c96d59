/*
 * Small 3-vector and 4 x 4 matrix helpers on plain float arrays, with no state and no allocation.
 * SphereScene derives its view matrices, rings, arrows and marker positions from them. Vectors are
 * tested against 1e-5 before a division by their length, so a degenerate one is left alone instead
 * of turning into NaN; a rotation axis gets no such test and must not be zero.
 */
#include "ui/sphere/SphereMath.h"

#include <cmath>

float lengthOf (const float v[3]) { return std::sqrt (v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

// Right-handed: X cross Y gives Z, and swapping a and b flips the sign. Each component is stored
// before the next is computed, which is why out can't share storage with an input.
void cross (const float a[3], const float b[3], float out[3])
{
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

void scaleTo (float v[3], float length)
{
    const float current = lengthOf (v);
    // A shorter vector has no dependable direction, and length / current would blow up.
    if (current >= 1e-5f)
        for (int i = 0; i < 3; ++i)
            v[i] *= length / current;
}

void rotateVectorAboutAxis (float v[3], const float axis[3], float angle)
{
    const float length = lengthOf (v);
    if (std::abs (length) < 1e-5f || std::abs (angle) < 1e-5f)
        return;

    // Rodrigues' rotation matrix is applied to the unit vector and the old length is multiplied
    // back in. x, y and z are copies, so v can be overwritten row by row. Turning (1, 0, 0) by 90
    // degrees about Y has c = 0 and s = 1, which gives (0, 0, -1).
    const float x = v[0] / length, y = v[1] / length, z = v[2] / length;
    const float axisLength = lengthOf (axis);
    const float ax = axis[0] / axisLength, ay = axis[1] / axisLength, az = axis[2] / axisLength;
    const float c = std::cos (angle), s = std::sin (angle), t = 1.0f - c;

    v[0] = length * ((c + t * ax * ax) * x + (t * ax * ay - s * az) * y + (t * ax * az + s * ay) * z);
    v[1] = length * ((t * ax * ay + s * az) * x + (c + t * ay * ay) * y + (t * ay * az - s * ax) * z);
    v[2] = length * ((t * ax * az - s * ay) * x + (t * ay * az + s * ax) * y + (c + t * az * az) * z);
}

void invertMatrix4x4 (float out[16], const float m[16])
{
    // Collects the adjugate (the transposed cofactors) in a local array, so out may be the same
    // array as m.
    float inv[16];
    inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15]
             + m[9] * m[7] * m[14] + m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15]
             - m[8] * m[7] * m[14] - m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15]
             + m[8] * m[7] * m[13] + m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14]
              - m[8] * m[6] * m[13] - m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15]
             - m[9] * m[3] * m[14] - m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15]
             + m[8] * m[3] * m[14] + m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15]
             - m[8] * m[3] * m[13] - m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14]
              + m[8] * m[2] * m[13] + m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15]
             + m[5] * m[3] * m[14] + m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15]
             - m[4] * m[3] * m[14] - m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15]
              + m[4] * m[3] * m[13] + m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14]
              - m[4] * m[2] * m[13] - m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11]
             - m[5] * m[3] * m[10] - m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11]
             + m[4] * m[3] * m[10] + m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11]
              - m[4] * m[3] * m[9] - m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10]
              + m[4] * m[2] * m[9] + m[8] * m[1] * m[6] - m[8] * m[2] * m[5];

    // Expands along the first four elements, reusing the cofactors in inv[0], inv[4], inv[8] and
    // inv[12]. For diag (2, 2, 2, 1), inv[0] is 4 and the determinant 8, so out[0] becomes 0.5.
    const float determinant = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
    if (determinant == 0.0f)
        return;

    for (int i = 0; i < 16; ++i)
        out[i] = inv[i] / determinant;
}
