#pragma once

#include "support/TestFolder.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <cmath>
#include <functional>
#include <memory>

// WAV recordings written at test time for the player's tests and benchmark.

/** Writes samples as a 32-bit float WAV with the given BWF coding history (empty for none).
    Returns false when the file could not be written. */
inline bool writeTestRecording (const juce::File& target, const juce::AudioBuffer<float>& samples,
                                double sampleRate, const juce::String& codingHistory)
{
    target.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream> (target);
    if (stream->failedToOpen())
        return false;

    juce::StringPairArray metadata;
    if (codingHistory.isNotEmpty())
        metadata.set (juce::WavAudioFormat::bwavCodingHistory, codingHistory);

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (stream.get(), sampleRate, (unsigned int) samples.getNumChannels(), 32,
                             metadata, 0));
    if (writer == nullptr)
        return false;

    stream.release();
    return writer->writeFromAudioSampleBuffer (samples, 0, samples.getNumSamples());
}

/** numFrames frames of numChannels channels of reproducible noise of the given peak level. */
inline juce::AudioBuffer<float> noiseSamples (int numChannels, int numFrames, float level,
                                              juce::int64 seed = 1)
{
    juce::AudioBuffer<float> samples (numChannels, numFrames);
    juce::Random random (seed);
    for (int c = 0; c < numChannels; ++c)
        for (int f = 0; f < numFrames; ++f)
            samples.setSample (c, f, level * (2.0f * random.nextFloat() - 1.0f));
    return samples;
}

/** Channel 0 holds the frame index times positionCodeStep (exact in float below 2^24 frames);
    channel c > 0 holds the constant c * channelStep. */
constexpr float positionCodeStep = 1.0f / 1048576.0f;

inline juce::AudioBuffer<float> positionCodedSamples (int numChannels, int numFrames,
                                                      float channelStep = 0.125f)
{
    juce::AudioBuffer<float> samples (numChannels, numFrames);
    for (int f = 0; f < numFrames; ++f)
    {
        samples.setSample (0, f, (float) f * positionCodeStep);
        for (int c = 1; c < numChannels; ++c)
            samples.setSample (c, f, (float) c * channelStep);
    }
    return samples;
}

/** The frame whose position code a sample of channel 0 carries. */
inline juce::int64 framePositionOf (float channel0Sample)
{
    return (juce::int64) std::lround (channel0Sample / positionCodeStep);
}
