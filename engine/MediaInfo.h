#pragma once

#include <juce_core/juce_core.h>
#include <cstdint>
#include <string>

/** A recording's description, read once when the recording is opened. */
struct MediaInfo
{
    juce::String path;
    juce::String originationDate;
    juce::String originationTime;
    juce::String originator;
    double sampleRate = 0;
    uint8_t bitsPerSample = 0;
    int32_t format = 7;       // AmbiFormat::Unknown
    int32_t micPosition = 4;  // MicPosition::Unknown
    juce::String note;
    double lengthSeconds = 0;
    uint32_t numChannels = 0;
    bool correctionFilterRecorded = false;
    int32_t firstChannelIndex = 0;  // legacy recordings: first non-zero iXML CHANNEL_INDEX
};

/** One cue mark of a recording. */
struct CuePoint
{
    int32_t identifier = 0;
    uint32_t offset = 0;  // sample frames from the start of the file
    std::string label;
};
