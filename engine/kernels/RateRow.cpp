/*
 * Maps a sample rate to a table row by exact comparison; -1 must not be used as an index.
 */
#include "engine/kernels/RateRow.h"

int rateRowFor (double sampleRate)
{
    if (sampleRate == 44100.0)
        return 0;
    if (sampleRate == 48000.0)
        return 1;
    if (sampleRate == 96000.0)
        return 2;
    return -1;
}
