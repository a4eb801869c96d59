#pragma once

#include "engine/kernels/FirChannel.h"

/** Channels W, X, Y, Z, each with its own 512-tap impulse response. */
struct BinauralFilterState
{
    FirChannel<512> channels[4];
    int tapsInUse[4] = { 512, 512, 512, 512 };  // up to the last non-zero coefficient
};

/** Process-wide: loaded by the player's open, advanced only by renderBinaural. */
extern BinauralFilterState binauralFilters;

/** Writes channels 0 (left) and 1 (right) of numFrames six-float output frames from
    four-float FuMa frames through the four filters. numFrames <= 0 does nothing. */
void renderBinaural (const float* in, float* out, int numFrames);

/** renderBinaural in two steps for two threads, each advancing two of the four filters, over
    any number of frames (a long run costs less per frame than blocks do): the first filters W
    and X into channels 2 and 3 of out's frames, the second filters Y and Z into channels 4 and
    5 and writes channels 0 and 1 from all four. Run in that order over the same frames they give
    renderBinaural's results bit for bit. */
void renderBinauralFirstHalf (const float* in, float* out, int numFrames);
void renderBinauralSecondHalf (const float* in, float* out, int numFrames);

/** Sets the 512 coefficients of channel (0 to 3, W X Y Z) and recounts the taps in use;
    the history is kept. Call only while no other thread runs the kernels. */
void setBinauralFilterCoefficients (int channel, const float* coefficients);

/** Copies the impulse responses of rateRow (0 to 2) and zeroes the histories; any other
    row does nothing. Call only while no other thread runs the kernels. */
void loadBinauralFilters (int rateRow);
