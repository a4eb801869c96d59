#pragma once

class HVFile;

/** The one decoder of the process: turns a block of an ambisonic recording into output
    channels. Called on the audio thread for every block of at most 64 frames. */
class HVFileDelegate
{
public:
    virtual ~HVFileDelegate() = default;

    /** in: numFrames (1 to 64) frames of 4 interleaved floats as taken from the file.
        out: room for 64 frames of 6 floats; channel c of frame f at 6f + c.
        Returns the channels written into each of the first numFrames frames: 0, 2 or 6. */
    virtual int decodeFrames (HVFile* file, const float* in, float* out,
                              bool useCorrectionFilter, int numFrames) = 0;
};
