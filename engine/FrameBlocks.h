#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** Frames startFrame .. startFrame + numFrames - 1 of channels first .. first + 3 of source,
    as numFrames interleaved frames of four floats in block. */
inline void interleaveFourChannels (const juce::AudioBuffer<float>& source, int first,
                                    int startFrame, int numFrames, float* block) noexcept
{
    for (int c = 0; c < 4; ++c)
    {
        const float* channel = source.getReadPointer (first + c, startFrame);

        for (int f = 0; f < numFrames; ++f)
            block[4 * f + c] = channel[f];
    }
}

/** Channels 0 .. numChannels - 1 of numFrames interleaved frames of stride floats into the
    same channels of destination, from destinationStart on. */
inline void deinterleaveChannels (const float* block, int stride, int numChannels, int numFrames,
                                  juce::AudioBuffer<float>& destination,
                                  int destinationStart) noexcept
{
    for (int c = 0; c < numChannels; ++c)
    {
        float* channel = destination.getWritePointer (c, destinationStart);

        for (int f = 0; f < numFrames; ++f)
            channel[f] = block[stride * f + c];
    }
}
