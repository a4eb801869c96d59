/*
 * Converts a sample rate to a ramp length, multiplying before dividing: 44100 gives 705, where
 * dividing first would give 704.
 */
#include "engine/kernels/ParameterRamp.h"

uint32_t rampLengthFor (double sampleRate)
{
    return static_cast<uint32_t> (sampleRate) * 16u / 1000u;
}
