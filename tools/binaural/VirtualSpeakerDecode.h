#pragma once

#include "MeasuredHead.h"

#include <array>
#include <vector>

/** The four left-ear responses, one per FuMa channel W, X, Y, Z, in double precision. */
using BFormatResponses = std::array<std::vector<double>, 4>;

/** Frequency where the decode turns from the basic to the max-rE weighting (Hz). */
constexpr double decodeCrossoverHz = 700.0;

/** Decodes FuMa B-format (W at -3 dB) to a cube of eight virtual loudspeakers (azimuths
    +-45 and +-135 degrees, elevations +-35.26 degrees) and sums each channel's contribution
    to the left ear. The layout is left/right symmetric, so the right ear is the left one with
    Y negated. Below decodeCrossoverHz the decode is the basic one, which keeps the interaural
    time difference; above it the max-rE weighting with energy kept, which keeps the level
    difference; the two bands are split by a Linkwitz-Riley crossover, in phase on every
    channel. The result is longer than the head's responses (the crossover's tail). */
BFormatResponses decodeToLeftEar (const MeasuredHead& head, double sampleRate);
