#include "engine/kernels/Rotation.h"

#include "engine/kernels/PendingSet.h"

#include <algorithm>
#include <cmath>

RotationRamp rotationRamp {};

namespace
{
struct RotationSet
{
    float target[9];
    uint32_t rampLength;
};

PendingSet<RotationSet> pendingRotation;

void takePendingRotation() noexcept
{
    RotationSet set;
    if (pendingRotation.take (set))
        startRamp<9> (rotationRamp.target, rotationRamp.current, rotationRamp.increment,
                      rotationRamp.counter, set.target, set.rampLength);
}

inline void rotateFrame (const float* m, const float* in, float* out) noexcept
{
    const float w = in[0], x = in[1], y = in[2], z = in[3];
    out[0] = w;
    out[1] = m[0] * x + m[1] * y + m[2] * z;
    out[2] = m[3] * x + m[4] * y + m[5] * z;
    out[3] = m[6] * x + m[7] * y + m[8] * z;
}
}

void rotationMatrixFor (double roll, double vertical, double horizontal, float matrix[9])
{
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
    int n = 0;

    for (; n < numFrames && ramp.counter != 0; ++n)
    {
        rotateFrame (ramp.current, in + 4 * n, out + 4 * n);
        stepRamp<9> (ramp.current, ramp.target, ramp.increment, ramp.counter);
    }

    float m[9];
    std::copy_n (ramp.current, 9, m);

    for (; n < numFrames; ++n)
        rotateFrame (m, in + 4 * n, out + 4 * n);
}
