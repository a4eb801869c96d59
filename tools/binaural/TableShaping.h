#pragma once

#include "VirtualSpeakerDecode.h"

#include <array>
#include <vector>

/** The renderer's gain on both ear sums (+1 dB). */
constexpr double binauralOutputGain = 1.1220185;

/** Highest ear gain, over directions and frequencies, for a plane wave of amplitude 1 encoded
    as FuMa (W = 1/sqrt 2) and rendered with binauralOutputGain. */
double peakEarGain (const BFormatResponses& responses, double sampleRate);

/** One rate row of the table: four responses of exactly tapCount taps. */
using TableRow = std::array<std::vector<float>, 4>;

/** Scales the responses, removes their common leading delay (the first tap that any channel
    keeps after rounding lands 9 taps in at 96000 Hz, the same short latency at every rate),
    fades them out over the last millisecond of tapCount taps and rounds every tap to a
    multiple of 1/32768. */
TableRow shapeForTable (const BFormatResponses& responses, double scale, double sampleRate, int tapCount);
