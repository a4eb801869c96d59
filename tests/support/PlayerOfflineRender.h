#pragma once

#include "engine/DecodeChain.h"
#include "engine/kernels/CorrectionFilter.h"
#include "engine/kernels/OutputDecoders.h"
#include "engine/kernels/Rotation.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <algorithm>

/** The kernels' state as the player's open leaves it for rateRow; the microphones are kept.
    Call only while no other thread decodes. */
inline void loadKernelStateAsOpened (int rateRow)
{
    loadBinauralFilters (rateRow);
    loadSurroundDecoder (rateRow);
    loadCorrectionFilters (rateRow);
    resetRotation();
}

/** Decodes channels 0 to 3 of samples through the chain in blocks of 64 frames, from the
    kernels' present state, into six channels (those the mode does not write stay zero). */
inline juce::AudioBuffer<float> renderChainOffline (const juce::AudioBuffer<float>& samples,
                                                    int32_t format, int32_t micPosition,
                                                    bool correction, int outputMode)
{
    const int numFrames = samples.getNumSamples();
    juce::AudioBuffer<float> rendered (6, numFrames);
    rendered.clear();

    float in[64 * 4];
    float out[64 * 6];

    for (int pos = 0; pos < numFrames; pos += 64)
    {
        const int frames = std::min (64, numFrames - pos);
        for (int f = 0; f < frames; ++f)
            for (int c = 0; c < 4; ++c)
                in[4 * f + c] = samples.getSample (c, pos + f);

        std::fill (out, out + 64 * 6, 0.0f);
        const int written = decodeAmbisonicBlock (format, micPosition, in, out, correction, frames,
                                                  outputMode);
        for (int f = 0; f < frames; ++f)
            for (int c = 0; c < written; ++c)
                rendered.setSample (c, pos + f, out[6 * f + c]);
    }

    return rendered;
}
