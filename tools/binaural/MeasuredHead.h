#pragma once

#include <string>
#include <vector>

struct MYSOFA_EASY;

/** The left-ear head-related impulse responses of a SOFA file, resampled by libmysofa to one
    sample rate. Not copyable: it owns the libmysofa handle. */
class MeasuredHead
{
public:
    /** Opens path at sampleRate without libmysofa's loudness normalisation. Check isOpen(). */
    MeasuredHead (const std::string& path, double sampleRate);
    ~MeasuredHead();

    MeasuredHead (const MeasuredHead&) = delete;
    MeasuredHead& operator= (const MeasuredHead&) = delete;

    bool isOpen() const { return easy != nullptr; }
    int errorCode() const { return error; }
    int length() const { return filterLength; }

    /** The left ear's response to a source in the unit direction (x front, y left, z up),
        interpolated between the nearest measurements. Resampling keeps the sample values, so
        the taps are scaled by the measured rate over sampleRate to keep the frequency response
        the same at every rate. */
    std::vector<double> leftEar (double x, double y, double z) const;

private:
    MYSOFA_EASY* easy = nullptr;
    int filterLength = 0;
    int error = 0;
    double radius = 1.0;
    double gainForRate = 1.0;
    double rate = 44100.0;
};
