#pragma once

/** Per rate row (44100, 48000, 96000 Hz), the impulse responses for W, X, Y, Z, tap 0 first. */
extern const float binauralFilterTable[3][4][512];
