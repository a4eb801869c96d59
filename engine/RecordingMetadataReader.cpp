#include "engine/RecordingMetadataReader.h"

#include "engine/AmbiFormat.h"
#include "engine/riff/RiffChunks.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>
#include <string>

namespace
{
/** The text after the first occurrence of key up to the next ";"; empty without a ";". */
juce::String itemValue (const juce::String& history, const juce::String& key)
{
    const auto keyStart = history.indexOf (key);

    if (keyStart < 0)
        return {};

    const auto valueStart = keyStart + key.length();
    const auto end = history.indexOf (valueStart, ";");
    return end < 0 ? juce::String() : history.substring (valueStart, end);
}

/** The values of the CHANNEL_INDEX elements in document order, each as atoi reads its text.
    The k-th element is found by searching the opening tag k times, each search one character
    after the previous find; its text runs to the next closing tag and is empty without one.
    Works on the UTF-8 bytes, where the ASCII tags sit as they do among the characters, so
    that a file claiming thousands of channels costs one pass over the text, not one each. */
class ChannelIndexes
{
public:
    explicit ChannelIndexes (const juce::String& ixml) : text (ixml.toStdString()) {}

    /** The next element's value; false when there is no further opening tag. */
    bool next (int32_t& value)
    {
        openAt = text.find (openTag, openAt == std::string::npos ? 0 : openAt + 1);

        if (openAt == std::string::npos)
            return false;

        const auto start = openAt + openTag.size();

        // The first closing tag after an earlier start is the first after this one too, unless
        // it lies before this start.
        if (! closeSearched || (closeAt != std::string::npos && closeAt < start))
        {
            closeAt = text.find (closeTag, start);
            closeSearched = true;
        }

        // atoi stops at the closing tag's "<" at the latest.
        value = closeAt == std::string::npos ? 0 : (int32_t) std::atoi (text.c_str() + start);
        return true;
    }

private:
    const std::string text;
    const std::string openTag { "<CHANNEL_INDEX>" }, closeTag { "</CHANNEL_INDEX>" };
    size_t openAt = std::string::npos, closeAt = std::string::npos;
    bool closeSearched = false;
};

int32_t indexOfName (const juce::String* names, int count, const juce::String& value,
                     int32_t fallback)
{
    for (int i = 0; i < count; ++i)
        if (names[i] == value)
            return i;

    return fallback;
}

int32_t legacyFormat (const juce::String& value, uint32_t numChannels, bool second)
{
    struct Row { const char* value; AmbiFormat first, second; };
    static const Row rows[] = {
        { "FuMa",               AmbiFormat::FuMa,        AmbiFormat::Unknown },
        { "AmbiX",              AmbiFormat::AmbiX,       AmbiFormat::Unknown },
        { "Ambisonics A",       AmbiFormat::AmbisonicsA, AmbiFormat::Unknown },
        { "FuMa(Dual)",         AmbiFormat::FuMa,        AmbiFormat::FuMa },
        { "AmbiX(Dual)",        AmbiFormat::AmbiX,       AmbiFormat::AmbiX },
        { "FuMa+AmbiX",         AmbiFormat::FuMa,        AmbiFormat::AmbiX },
        { "FuMa+Ambisonics A",  AmbiFormat::FuMa,        AmbiFormat::AmbisonicsA },
        { "AmbiX+Ambisonics A", AmbiFormat::AmbiX,       AmbiFormat::AmbisonicsA },
        { "Stereo",             AmbiFormat::Stereo,      AmbiFormat::Stereo },
        { "Binaural",           AmbiFormat::Binaural,    AmbiFormat::Binaural },
    };

    if (numChannels == 1)
        return codeOf (AmbiFormat::Unknown);

    if (numChannels == 2)
        return codeOf (AmbiFormat::Stereo);

    for (const auto& row : rows)
        if (value == row.value)
            return codeOf (second ? row.second : row.first);

    return numChannels == 6 ? codeOf (AmbiFormat::Surround) : codeOf (AmbiFormat::Unknown);
}

void readLegacyFormat (const juce::AudioFormatReader& reader, const juce::String& history,
                       MediaInfo& info)
{
    const auto ixml = readIXMLText (reader);
    ChannelIndexes channelIndexes (ixml);
    int32_t last = 0;

    // Channels past the last CHANNEL_INDEX element read as 0.
    for (uint32_t i = 0; i < info.numChannels; ++i)
    {
        int32_t value = 0;

        if (! channelIndexes.next (value))
        {
            last = 0;
            break;
        }

        if (info.firstChannelIndex == 0)
            info.firstChannelIndex = value;

        last = value;
    }

    const bool second = info.firstChannelIndex == 7
                     || (uint32_t) last - (uint32_t) info.firstChannelIndex != info.numChannels - 1;
    info.format = legacyFormat (itemValue (history, "Ambisonics="), info.numChannels, second);
}

void readCuePoints (const riff::CueList& cues, std::vector<CuePoint>& cuePoints)
{
    cuePoints.clear();

    // A cue chunk may claim more points than it holds; the reader stops at the last held.
    const auto count = std::min<size_t> (cues.numCuePoints.value_or (0), cues.points.size());
    cuePoints.reserve (count);

    for (size_t index = 0; index < count; ++index)
    {
        CuePoint cue;
        cue.identifier = (int32_t) cues.points[index].identifier;
        cue.offset = cues.points[index].offset;

        // The label is the one with the same index; it is not matched by identifier.
        if (index < cues.labels.size())
            cue.label = cues.bytesOf (cues.labels[index].text);

        cuePoints.push_back (std::move (cue));
    }
}
} // namespace

juce::String readIXMLText (const juce::AudioFormatReader& reader)
{
    auto hex = reader.metadataValues.getValue ("iXML", {});

    if (hex.isEmpty())
        return {};

    // The pairs are lower case, so each "ff" pair reads as a zero byte: the text ends at the
    // first 0x00 or 0xFF byte. (Replacing the pairs in the string first copies it once per pair.)
    juce::MemoryBlock bytes;
    bytes.loadFromHexString (hex);
    auto* data = static_cast<char*> (bytes.getData());
    const auto ends = [] (char byte) { return byte == '\0' || (uint8_t) byte == 0xff; };
    const auto length = (size_t) (std::find_if (data, data + bytes.getSize(), ends) - data);

    // Bytes that are not well-formed UTF-8 would let JUCE's string walks run past the end.
    riff::replaceMalformedUtf8 (data, length);
    return juce::String::fromUTF8 (data, (int) length);
}

void readRecordingMetadata (const juce::String& fullPath, const juce::AudioFormatReader& reader,
                            const riff::CueList& cues, MediaInfo& info, std::vector<CuePoint>& cuePoints)
{
    const auto& metadata = reader.metadataValues;

    info.path = fullPath;
    info.bitsPerSample = (uint8_t) reader.bitsPerSample;
    info.sampleRate = reader.sampleRate;
    info.lengthSeconds = (double) reader.lengthInSamples / info.sampleRate;
    info.numChannels = reader.numChannels;

    info.originator = metadata.getValue ("bwav originator", {});
    const auto history = metadata.getValue ("bwav coding history", {});
    bool legacy = false;

    if (history.contains ("Rec Mode="))
    {
        info.format = indexOfName (formatNames, 7, itemValue (history, "Rec Mode="), info.format);
    }
    else if (! history.contains ("Ambisonics="))
    {
        if (info.numChannels == 6)
            info.format = codeOf (AmbiFormat::Surround);
        else if (info.numChannels == 2)
            info.format = codeOf (AmbiFormat::Stereo);
    }
    else
    {
        legacy = true;
        readLegacyFormat (reader, history, info);
    }

    if (history.contains ("Mic Position="))
        info.micPosition = indexOfName (micPositionNames, 4, itemValue (history, "Mic Position="),
                                        info.micPosition);

    if (history.contains ("MICPOSITION="))
    {
        const auto value = itemValue (history, "MICPOSITION=");

        for (int32_t i = 0; i < 4; ++i)
        {
            if (micPositionNames[i].removeCharacters (" ").equalsIgnoreCase (value))
            {
                info.micPosition = i;
                break;
            }
        }
    }

    info.correctionFilterRecorded = info.format != codeOf (AmbiFormat::AmbisonicsA)
        && (history.contains ("Correction Filter=On")
            || (legacy && ! history.contains ("Correction Filter=Off")));

    info.originationDate = metadata.getValue ("bwav origination date", {});
    info.originationTime = metadata.getValue ("bwav origination time", {});

    const auto description = metadata.getValue ("bwav description", {});
    const auto noteKey = description.indexOf ("NOTE=");

    if (noteKey >= 0)
        info.note = description.substring (noteKey + 5);

    readCuePoints (cues, cuePoints);
}
