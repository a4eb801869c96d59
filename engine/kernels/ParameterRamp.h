#pragma once

#include <cstdint>

/** Ramp length in frames for a parameter change at the recording's rate: 16 ms, truncated in
    unsigned 32-bit arithmetic (705 at 44100 Hz, 768 at 48000 Hz, 1536 at 96000 Hz). */
uint32_t rampLengthFor (double sampleRate);

/** Degrees to radians; slightly above pi/180, so 360 degrees has a sine of 2.0413648e-11. */
constexpr double degreesToRadians = 0.01745329252;

/** One frame's step of a linear ramp over size entries: while counter runs, current moves by
    increment; on the last step current becomes exactly target. */
template <int size>
inline void stepRamp (float* current, const float* target, const float* increment, uint32_t& counter) noexcept
{
    if (counter == 0)
        return;

    if (--counter != 0)
    {
        for (int i = 0; i < size; ++i)
            current[i] += increment[i];
    }
    else
    {
        for (int i = 0; i < size; ++i)
            current[i] = target[i];
    }
}

/** Starts a ramp of rampLength frames (0 counts as 1) from current to newTarget. */
template <int size>
inline void startRamp (float* target, const float* current, float* increment, uint32_t& counter,
                       const float* newTarget, uint32_t rampLength) noexcept
{
    const uint32_t n = rampLength != 0 ? rampLength : 1u;
    const float frames = static_cast<float> (n);

    for (int i = 0; i < size; ++i)
    {
        target[i] = newTarget[i];
        increment[i] = (target[i] - current[i]) / frames;
    }

    counter = n;
}
