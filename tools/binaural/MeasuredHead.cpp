/*
 * Loads the file twice: once for the rate it was measured at, then through libmysofa's easy
 * interface, which resamples it to the requested rate. The constructor leaves either an open
 * handle or a null one with a nonzero error code, so callers test isOpen() before leftEar().
 */
#include "MeasuredHead.h"

#include <mysofa.h>

#include <algorithm>
#include <cmath>

namespace
{
double measuredRateOf (const std::string& path, int& error)
{
    MYSOFA_HRTF* hrtf = mysofa_load (path.c_str(), &error);
    if (hrtf == nullptr || error != MYSOFA_OK)
    {
        if (hrtf != nullptr)
            mysofa_free (hrtf);
        return 0.0;
    }

    const double measuredRate = hrtf->DataSamplingRate.elements > 0 ? hrtf->DataSamplingRate.values[0] : 0.0;
    mysofa_free (hrtf);
    return measuredRate;
}
}

MeasuredHead::MeasuredHead (const std::string& path, double sampleRate)
{
    const double measuredRate = measuredRateOf (path, error);
    if (measuredRate <= 0.0)
    {
        // A file that loads but has no usable rate must still report an error.
        if (error == MYSOFA_OK)
            error = MYSOFA_INVALID_FORMAT;
        return;
    }

    easy = mysofa_open_no_norm (path.c_str(), static_cast<float> (sampleRate), &filterLength, &error);

    if (easy == nullptr)
        return;

    if (error != MYSOFA_OK || filterLength <= 0 || easy->hrtf->M == 0)
    {
        // Clearing the handle makes isOpen() false and keeps the destructor from closing it again.
        mysofa_close (easy);
        easy = nullptr;
        if (error == MYSOFA_OK)
            error = MYSOFA_INVALID_FORMAT;
        return;
    }

    const float* position = easy->hrtf->SourcePosition.values;
    // The first measurement's distance stands for all; leftEar() scales its unit direction by it
    // to look up points at that distance.
    radius = std::sqrt (position[0] * position[0] + position[1] * position[1] + position[2] * position[2]);
    // For example, 44100 / 96000 = 0.459 offsets the larger number of taps after resampling.
    gainForRate = measuredRate / sampleRate;
    rate = sampleRate;
}

MeasuredHead::~MeasuredHead()
{
    if (easy != nullptr)
        mysofa_close (easy);
}

std::vector<double> MeasuredHead::leftEar (double x, double y, double z) const
{
    std::vector<float> left ((size_t) filterLength), right ((size_t) filterLength);
    float delayLeft = 0, delayRight = 0;
    mysofa_getfilter_float (easy,
                            static_cast<float> (x * radius),
                            static_cast<float> (y * radius),
                            static_cast<float> (z * radius),
                            left.data(), right.data(), &delayLeft, &delayRight);

    // The MIT set carries its delays inside the responses (delayLeft is 0); a set that keeps
    // them apart gets them back as whole samples.
    const auto delay = (size_t) std::max (0L, std::lround (delayLeft * rate));
    // The delay is in seconds, so 0.0005 at 48000 Hz prepends 24 zeros and the result is longer
    // than length().
    std::vector<double> response (left.size() + delay, 0.0);
    for (size_t i = 0; i < left.size(); ++i)
        response[i + delay] = left[i] * gainForRate;
    return response;
}
