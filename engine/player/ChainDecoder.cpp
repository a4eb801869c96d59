/*
 * Passes a block to the decode chain with the format and position from the file's info; a change
 * of outputMode during the block applies from the next call.
 */
#include "engine/player/ChainDecoder.h"

#include "engine/DecodeChain.h"
#include "engine/HVFile.h"

int ChainDecoder::decodeFrames (HVFile* file, const float* in, float* out,
                                bool useCorrectionFilter, int numFrames)
{
    return decodeAmbisonicBlock (file->info.format, file->info.micPosition, in, out,
                                 useCorrectionFilter, numFrames, outputMode.load());
}
