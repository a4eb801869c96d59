#pragma once

#include "engine/HVFileDelegate.h"

#include <atomic>

/** The decode chain as the recording file's decoder, in the output mode held here. */
class ChainDecoder : public HVFileDelegate
{
public:
    /** Audio thread: reads outputMode once for the block. */
    int decodeFrames (HVFile* file, const float* in, float* out,
                      bool useCorrectionFilter, int numFrames) override;

    /** An OutputMode code; any thread may change it at any time. */
    std::atomic<int> outputMode { 0 };
};
