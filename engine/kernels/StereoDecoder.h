#pragma once

/** Writes channels 0 and 1 of numFrames six-float output frames from four-float FuMa frames:
    a fixed -9 dB mid/side mix, Z unused. numFrames <= 0 does nothing. */
void renderStereo (const float* in, float* out, int numFrames);
