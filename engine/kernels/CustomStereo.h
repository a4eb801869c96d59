#pragma once

#include "engine/kernels/ParameterRamp.h"
#include <cstdint>

/** Gains of one virtual microphone on (W, X, Y, Z). */
struct MicrophoneRamp
{
    float target[4];
    float current[4];     // applied to the next frame
    uint32_t counter;     // frames left in the ramp; 0 = not ramping
    float increment[4];   // added to current per frame while ramping
};

struct CustomStereoRamps
{
    MicrophoneRamp left;  // output channel 0
    MicrophoneRamp right; // output channel 1
};

/** Process-wide; owned by the decoding thread. Zero at start (silent output), kept across
    opens. */
extern CustomStereoRamps customStereoRamps;

/** Cardioid gains on (W, X, Y, Z) for azimuth (degrees, clockwise, towards the right) and
    elevation (degrees, upwards). */
void microphoneGainsFor (double azimuth, double elevation, float gains[4]);

/** Message thread: new directions of both microphones, in degrees, reached after rampLength
    frames (at least 1). Taken by the decoding thread at the start of its next
    renderCustomStereo; a newer call before that replaces it. Never blocks. */
void setCustomStereoTargets (double leftAzimuth, double leftElevation,
                             double rightAzimuth, double rightElevation, uint32_t rampLength);

/** Writes channels 0 (left) and 1 (right) of numFrames six-float output frames from
    numFrames four-float FuMa frames; the other channels are not touched. numFrames <= 0
    does nothing. */
void renderCustomStereo (const float* in, float* out, int numFrames);
