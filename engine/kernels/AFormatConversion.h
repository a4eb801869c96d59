#pragma once

/** Converts numFrames frames of capsule signals (a, b, c, d) into FuMa B-format (W, X, Y, Z)
    with the matrix of micPosition (0 Upright to 3 Endfire Invert). in and out may be the same
    block. For any other position nothing is written; numFrames <= 0 does nothing. */
void convertAFormatToBFormat (const float* in, float* out, int micPosition, int numFrames);
