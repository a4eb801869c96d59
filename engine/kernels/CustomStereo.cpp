/*
 * Renders two virtual microphones from B-format while their gains glide to new directions.
 * setCustomStereoTargets turns angles into gains and publishes both sides as one set;
 * renderCustomStereo takes a waiting set, starts the ramps and steps them frame by frame. The
 * pending set is the only data the two share.
 */
#include "engine/kernels/CustomStereo.h"

#include "engine/kernels/PendingSet.h"

#include <cmath>

CustomStereoRamps customStereoRamps {};

namespace
{
struct MicrophoneSet
{
    float left[4];
    float right[4];
    uint32_t rampLength;
};

PendingSet<MicrophoneSet> pendingMicrophones;

void startMicrophoneRamp (MicrophoneRamp& side, const float* gains, uint32_t rampLength) noexcept
{
    startRamp<4> (side.target, side.current, side.increment, side.counter, gains, rampLength);
}

void takePendingMicrophones() noexcept
{
    MicrophoneSet set;
    if (pendingMicrophones.take (set))
    {
        startMicrophoneRamp (customStereoRamps.right, set.right, set.rampLength);
        startMicrophoneRamp (customStereoRamps.left, set.left, set.rampLength);
    }
}

inline float pick (const float* gains, const float* frame) noexcept
{
    return gains[0] * frame[0] + gains[1] * frame[1] + gains[2] * frame[2] + gains[3] * frame[3];
}
}

void microphoneGainsFor (double azimuth, double elevation, float gains[4])
{
    // Azimuth runs clockwise but B-format angles run anticlockwise, with Y to the left. Azimuth
    // 90, elevation 0 gives a = 270 degrees and gains of about 0.707, 0, -0.5, 0, which faces
    // right.
    const double a = (360.0 - azimuth) * degreesToRadians;
    const double e = elevation * degreesToRadians;

    gains[0] = 0.70710677f;
    gains[1] = static_cast<float> (0.5 * std::cos (a) * std::cos (e));
    gains[2] = static_cast<float> (0.5 * std::sin (a) * std::cos (e));
    gains[3] = static_cast<float> (0.5 * std::sin (e));
}

void setCustomStereoTargets (double leftAzimuth, double leftElevation,
                             double rightAzimuth, double rightElevation, uint32_t rampLength)
{
    MicrophoneSet set;
    microphoneGainsFor (rightAzimuth, rightElevation, set.right);
    microphoneGainsFor (leftAzimuth, leftElevation, set.left);
    set.rampLength = rampLength;
    pendingMicrophones.publish (set);
}

void renderCustomStereo (const float* in, float* out, int numFrames)
{
    if (numFrames <= 0)
        return;

    // Taken once before the loop, so the targets cannot change within a block.
    takePendingMicrophones();

    auto& left = customStereoRamps.left;
    auto& right = customStereoRamps.right;

    for (int n = 0; n < numFrames; ++n)
    {
        const float* frame = in + 4 * n;
        // The frame uses current as it stands; the step after it prepares the next frame.
        out[6 * n] = pick (left.current, frame);
        stepRamp<4> (left.current, left.target, left.increment, left.counter);
        out[6 * n + 1] = pick (right.current, frame);
        stepRamp<4> (right.current, right.target, right.increment, right.counter);
    }
}
