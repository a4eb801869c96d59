#pragma once

#include "engine/MediaInfo.h"

#include <juce_core/juce_core.h>
#include <cstdint>
#include <vector>

/** The text edits that turn a recording's metadata into that of a file written from it
    (HVFile::createOutputMetadata is built from them). outputFormat is always an AmbiFormat
    code; codes outside 0..7 are treated as "Unknown". */
namespace outputMetadata
{
/** Replaces the text of the (n+1)-th "<tag>" element (n from 0, no attributes) up to the next
    "</tag>". False, and nothing changed, when there is no such opening tag; true otherwise,
    also when the closing tag is missing and nothing changed. */
bool replaceXmlElementText (juce::String& xml, const juce::String& tag, const juce::String& newText, int n);

/** The coding history with its format field ("Rec Mode=" for the recorder style, else
    "Ambisonics="), its "M=" channel mode and its "Correction Filter=" field rewritten. */
juce::String rewriteCodingHistory (const juce::String& history, int32_t outputFormat,
                                   bool recorderStyle, bool correction);

/** The description with its track block (from the track key up to the note key) replaced for
    outputFormat; unchanged when it has no track key or no note key after it. */
juce::String rewriteDescription (const juce::String& description, int32_t outputFormat, bool recorderStyle);

/** Keeps the cues whose offsets lie in start..end (both included), renumbers them from 1 with
    offsets counted from start (play orders that would overflow JUCE's writer from 0), and removes the keys of the cues no longer there, in time
    linear in the number of keys. metadata keeps its key comparison rule and the order of the
    keys it keeps; keys it lacked come last. */
void rewriteCuePoints (juce::StringPairArray& metadata, const std::vector<CuePoint>& cues,
                       juce::int64 start, juce::int64 end);

/** The iXML text with one file in its set and the tracks of outputFormat. */
juce::String rewriteIXml (juce::String ixml, int32_t outputFormat);

/** The text's UTF-8 bytes as blank-separated lower-case hex pairs, padded with " 00" pairs to
    at least 5226 bytes. */
juce::String toPaddedIXmlHex (const juce::String& ixml);
} // namespace outputMetadata
