#pragma once

/** Gains on (W, X, Y, Z) for L, R, C, Ls, Rs: first-order cardioids. */
extern const float surroundGainTable[5][4];

/** Per rate row: b0, b1, b2, c1, c2 of the 120 Hz low-pass, feedback stored negated. */
extern const float lfeFilterTable[3][5];

/** Process-wide copy of surroundGainTable, made by loadSurroundDecoder. */
extern float surroundGains[5][4];

struct LfeFilterState
{
    float b0, b1, b2, c1, c2;
    float x1, x2;   // last two inputs
    float y1, y2;   // last two outputs
};

/** Process-wide: loaded by the player's open, advanced only by decodeBFormatTo51. */
extern LfeFilterState lfeFilter;

/** Writes all six channels L, R, C, LFE, Ls, Rs of numFrames six-float output frames from
    four-float FuMa frames. numFrames <= 0 does nothing. */
void decodeBFormatTo51 (const float* in, float* out, int numFrames);

/** Copies the gains and the low-pass of rateRow (0 to 2) and clears its memory; any other
    row does nothing. Call only while no other thread runs the kernels. */
void loadSurroundDecoder (int rateRow);
