#pragma once

#include "engine/kernels/FirChannel.h"

/** Slot k filters value k of every four-float frame (W, X, Y, Z in FuMa order). */
struct CorrectionFilterState
{
    FirChannel<64> slots[4];
    /** The slots' coefficients again, tap i of slot k at 4 i + k, as the kernel reads them. */
    float interleavedCoefficients[4 * 64];
};

/** Process-wide: loaded by the player's open, advanced by applyCorrectionFilter. Zero at start. */
extern CorrectionFilterState correctionFilters;

/** Filters (enabled) or copies (not enabled) numFrames four-float frames from in to out.
    in and out may be the same block. While not enabled the histories stand still.
    numFrames <= 0 does nothing. */
void applyCorrectionFilter (const float* in, float* out, bool enabled, int numFrames);

/** Loads the filters of rateRow (0 to 2) and zeroes the histories; any other row does
    nothing. Call only while no other thread runs the kernels. */
void loadCorrectionFilters (int rateRow);
