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

/** The correction filter as inputs alone (its histories are the 63 inputs before the next
    frame), so that stretches of one long run can be filtered apart, on other threads:
    correctionHistoryFrames writes the histories as 63 four-float frames, oldest first;
    setCorrectionHistories sets them from such frames, as the filter leaves them after those
    inputs; applyCorrectionFilterAfter filters numFrames frames in place as applyCorrectionFilter
    would after the 63 input frames in before (oldest first), and neither reads nor changes the
    histories. The same results bit for bit. */
constexpr int correctionInputsBefore = 63;
void correctionHistoryFrames (float* frames) noexcept;
void setCorrectionHistories (const float* frames) noexcept;
void applyCorrectionFilterAfter (const float* before, float* frames, int numFrames) noexcept;

/** Loads the filters of rateRow (0 to 2) and zeroes the histories; any other row does
    nothing. Call only while no other thread runs the kernels. */
void loadCorrectionFilters (int rateRow);
