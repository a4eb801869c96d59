#pragma once

#include "engine/kernels/ParameterRamp.h"
#include <cstdint>

/** The matrices are row-major: row r gives output r of (X, Y, Z). */
struct RotationRamp
{
    float target[9];
    float current[9];     // applied to the next frame
    uint32_t counter;     // frames left in the ramp; 0 = not ramping
    float increment[9];   // added to current per frame while ramping
};

/** Process-wide; owned by the decoding thread. Zero at start. */
extern RotationRamp rotationRamp;

/** The rotation for (roll, vertical, horizontal) in degrees, each entry computed in double
    and rounded to float. */
void rotationMatrixFor (double roll, double vertical, double horizontal, float matrix[9]);

/** Message thread: makes the matrix of (roll, vertical, horizontal) in degrees the new target,
    reached after rampLength frames (at least 1). The decoding thread picks it up at the start
    of its next rotateBFormat; a newer call before that replaces it. Never blocks. */
void setRotationTarget (double roll, double vertical, double horizontal, uint32_t rampLength);

/** Sets target and current to the matrix of (0, 0, 0), stops the ramp and discards a pending
    target. Call only while no other thread runs the kernels (the player's open). */
void resetRotation();

/** Rotates X, Y, Z of numFrames four-float FuMa frames by the current matrix, W passes; one
    ramp step per frame. Takes a pending target first. in and out may be the same block;
    numFrames <= 0 does nothing (a pending target stays pending). */
void rotateBFormat (const float* in, float* out, int numFrames);
