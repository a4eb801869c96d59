#pragma once

#include "engine/MediaInfo.h"
#include "engine/riff/RiffChunks.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <vector>

/** Fills info and cuePoints of a recording from an accepted WAV reader: its sample rate, bit
    depth, length and channel count, and the format, mounting position, correction-filter
    state and note from its metadataValues ("bwav ..." keys, "iXML" as hex pairs); the cue
    marks from cues, each with the label of the same index. Never fails: missing or malformed
    values keep their defaults. cuePoints is emptied first. */
void readRecordingMetadata (const juce::String& fullPath, const juce::AudioFormatReader& reader,
                            const riff::CueList& cues, MediaInfo& info, std::vector<CuePoint>& cuePoints);

/** The text of the reader's iXML chunk ("iXML" in metadataValues, as hex pairs): UTF-8 up to
    the first zero byte, where 0xFF bytes count as zero. Empty when there is none. */
juce::String readIXMLText (const juce::AudioFormatReader& reader);
