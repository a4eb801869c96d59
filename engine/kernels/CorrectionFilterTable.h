#pragma once

/** Per rate row (44100, 48000, 96000 Hz): filter 0 for W, then filter 1 for X, Y and Z;
    64 taps each, tap 0 first. */
extern const float correctionFilterTable[3][2][64];
