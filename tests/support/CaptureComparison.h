#pragma once

#include "support/JackCaptureClient.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <algorithm>
#include <cmath>
#include <functional>

/** Compares what a JACK capture recorded with an offline render of the same recording, the
    two aligned by their first audible frames (and refined a few frames either way). */
namespace CaptureComparison
{
inline int firstAudible (int numChannels, int numFrames, const std::function<float (int, int)>& sample)
{
    for (int f = 0; f < numFrames; ++f)
        for (int c = 0; c < numChannels; ++c)
            if (std::abs (sample (c, f)) > 1e-3f)
                return f;
    return -1;
}

/** Largest difference over the first length frames of the reference from its first audible
    one; a huge value when either is silent. */
inline float largestAlignedDifference (const JackCaptureClient& capture, const juce::AudioBuffer<float>& reference,
                                       int numChannels, int length)
{
    const int captured = capture.framesCaptured();
    const int referenceStart = firstAudible (numChannels, reference.getNumSamples(),
                                             [&] (int c, int f) { return reference.getSample (c, f); });
    const int captureStart = firstAudible (numChannels, captured,
                                           [&] (int c, int f) { return capture.channel (c)[(size_t) f]; });
    if (referenceStart < 0 || captureStart < 0)
        return 1e9f;

    const int to = std::min (referenceStart + length, reference.getNumSamples());
    float best = 1e9f;
    for (int shift = -8; shift <= 8; ++shift)
    {
        const int offset = captureStart - referenceStart + shift;
        if (offset < 0 || to + offset > captured)
            continue;
        float largest = 0;
        for (int f = referenceStart; f < to; ++f)
            for (int c = 0; c < numChannels; ++c)
                largest = std::max (largest, std::abs (capture.channel (c)[(size_t) (f + offset)] - reference.getSample (c, f)));
        best = std::min (best, largest);
    }
    return best;
}
} // namespace CaptureComparison
