/*
 * Builds the metadata of a file written from a section of a recording. createOutputMetadata takes
 * a copy of the reader's metadata and passes the coding history, the description, the cue points
 * and the iXML text each through its own rewriting function. The texts are edited in place of
 * being built anew, so what the functions do not recognise is carried over. The output format is
 * mostly reduced to a group of formats with the same tracks, and a flag taken from the originator
 * chooses between two styles of text.
 */
#include "engine/OutputMetadata.h"

#include "engine/AmbiFormat.h"
#include "engine/CueKeyName.h"
#include "engine/HVFile.h"
#include "engine/MetadataContents.h"
#include "engine/RecordingMetadataReader.h"

#include <array>
#include <climits>

namespace outputMetadata
{
namespace
{
enum class OutputGroup
{
    ambiX,
    twoChannel,
    surround,
    fuMaAndOthers
};

// Codes not listed, FuMa among them, fall into the last group and so get the four tracks W, X, Y,
// Z.
OutputGroup groupOf (int32_t outputFormat) noexcept
{
    switch (outputFormat)
    {
        case codeOf (AmbiFormat::AmbiX):        return OutputGroup::ambiX;
        case codeOf (AmbiFormat::Binaural):
        case codeOf (AmbiFormat::Stereo):
        case codeOf (AmbiFormat::CustomStereo): return OutputGroup::twoChannel;
        case codeOf (AmbiFormat::Surround):     return OutputGroup::surround;
        default:                                return OutputGroup::fuMaAndOthers;
    }
}

/** A custom-stereo file is plain stereo to anyone reading it back. */
const juce::String& formatFieldName (int32_t outputFormat) noexcept
{
    if (outputFormat == codeOf (AmbiFormat::CustomStereo))
        outputFormat = codeOf (AmbiFormat::Stereo);

    // Keeps the index inside formatNames: -1 or a code above Unknown gives Unknown's name.
    if (outputFormat < 0 || outputFormat > codeOf (AmbiFormat::Unknown))
        outputFormat = codeOf (AmbiFormat::Unknown);

    return formatNames[outputFormat];
}

// Position of the needle numbered n, counting from 0, or -1 when there are fewer. In "aXbX" with n
// = 1 the search for "X" hits 1, goes on from 2 and returns 3.
int nthIndexOf (const juce::String& text, const juce::String& needle, int n)
{
    auto at = -1;

    for (int k = 0; k <= n; ++k)
        if ((at = text.indexOf (at + 1, needle)) < 0)
            return -1;

    return at;
}

// Exchanges the value after the key, up to and including its semicolon and the spaces behind it. A
// history without the key comes back unchanged.
juce::String rewriteFormatField (const juce::String& history, int32_t outputFormat, bool recorderStyle)
{
    const juce::String key (recorderStyle ? "Rec Mode=" : "Ambisonics=");
    const auto keyAt = history.indexOf (key);

    if (keyAt < 0)
        return history;

    auto field = formatFieldName (outputFormat) + ";";

    // The name and its semicolon together fill at least 13 characters; a longer field is not cut.
    if (recorderStyle)
        field = field.paddedRight (' ', 13);

    const auto valueStart = keyAt + key.length();
    const auto semicolon = history.indexOf (valueStart, ";");

    // Without a ";" the old value cannot be delimited: keep it and put ours in front of it.
    if (semicolon < 0)
        return history.replaceSection (valueStart, 0, field);

    auto valueEnd = semicolon + 1;
    auto rest = history.getCharPointer() + valueEnd;

    // The old padding goes with the old value, otherwise each rewriting of a padded field would
    // make it longer. For a value "AB;   " at position 0, valueEnd moves from 3 to 6.
    while (*rest == ' ')
    {
        ++rest;
        ++valueEnd;
    }

    return history.replaceSection (valueStart, valueEnd - valueStart, field);
}

juce::String rewriteChannelMode (const juce::String& history, int32_t outputFormat)
{
    const auto at = history.indexOf ("M=");

    if (at < 0)
        return history;

    // These three have four or six channels; the remaining codes are described as stereo.
    const auto multi = outputFormat == codeOf (AmbiFormat::FuMa) || outputFormat == codeOf (AmbiFormat::AmbiX)
                       || outputFormat == codeOf (AmbiFormat::Surround);
    const juce::String mode (multi ? "multi," : "stereo,");
    return history.replaceSection (at + 2, mode.length(), mode);
}

juce::String rewriteCorrectionField (const juce::String& history, bool correction)
{
    const juce::String key ("Correction Filter=");
    // Both values are four characters wide, so one replaces the other exactly and the text behind
    // it does not move.
    const juce::String field (correction ? "On  " : "Off ");
    const auto at = history.indexOf (key);

    if (at < 0)
        return history + key + field;

    return history.replaceSection (at + key.length(), field.length(), field);
}

enum class DescriptionStyle
{
    none,
    q,
    trk,
    tr
};

// The order of the tests matters: "qTRK" contains "TRK", which contains "TR", so the longest has
// to be tried first.
DescriptionStyle styleOf (const juce::String& description)
{
    if (description.contains ("qTRK"))
        return DescriptionStyle::q;

    if (description.contains ("TRK"))
        return DescriptionStyle::trk;

    if (description.contains ("TR"))
        return DescriptionStyle::tr;

    return DescriptionStyle::none;
}

// The lines that take the place of the old track list, without a final line break, which
// rewriteDescription adds. The tr style is settled first and ignores recorderStyle; with
// recorderStyle set, the style matters for surround alone.
const char* trackBlock (OutputGroup group, DescriptionStyle style, bool recorderStyle)
{
    if (style == DescriptionStyle::tr)
    {
        switch (group)
        {
            case OutputGroup::twoChannel: return "TRL=TrL\r\nTRR=TrR";
            case OutputGroup::surround:   return "TR1=Tr1\r\nTR2=Tr2\r\nTR3=Tr3\r\nTR4=Tr4\r\nTR5=Tr5\r\nTR6=Tr6";
            case OutputGroup::ambiX:
            case OutputGroup::fuMaAndOthers:
            default:                      return "TR3=Tr1\r\nTR4=Tr2\r\nTR5=Tr3\r\nTR6=Tr4";
        }
    }

    if (recorderStyle)
    {
        switch (group)
        {
            case OutputGroup::ambiX:      return "qTRK1=W\r\nqTRK2=Y\r\nqTRK3=Z\r\nqTRK4=X";
            case OutputGroup::twoChannel: return "qTRK1=TrL\r\nqTRK2=TrR";
            case OutputGroup::surround:
                return style == DescriptionStyle::q
                           ? "qTRK1=Tr1\r\nqTRK2=Tr2\r\nqTRK3=Tr3\r\nqTRK4=Tr4\r\nqTRK5=Tr5\r\nqTRK6=Tr6"
                           : "TRK1=Tr1\r\nTRK2=Tr2\r\nTRK3=Tr3\r\nTRK4=Tr4\r\nTRK5=Tr5\r\nTRK6=Tr6";
            case OutputGroup::fuMaAndOthers:
            default:                      return "qTRK1=W\r\nqTRK2=X\r\nqTRK3=Y\r\nqTRK4=Z";
        }
    }

    // From here on the style is q or trk and recorderStyle is false. Surround gets the same lines
    // in both styles.
    if (group == OutputGroup::surround)
        return "qTRK3=Front\r\nqTRK4=Front\r\nqTRK5=Front\r\nqTRK6=Low Fr\r\nqTRK7=Back L\r\nqTRK8=Back R";

    if (style == DescriptionStyle::q)
    {
        switch (group)
        {
            case OutputGroup::ambiX:      return "qTRK3=W\r\nqTRK4=Y\r\nqTRK5=Z\r\nqTRK6=X";
            case OutputGroup::twoChannel: return "qTRK1=TrL\r\nqTRK2=TrR";
            case OutputGroup::surround:
            case OutputGroup::fuMaAndOthers:
            default:                      return "qTRK3=W\r\nqTRK4=X\r\nqTRK5=Y\r\nqTRK6=Z";
        }
    }

    // Just the trk style is left, and ambiX and fuMaAndOthers share the neutral names Tr1 to Tr4.
    return group == OutputGroup::twoChannel ? "TRKL=TrL\r\nTRKR=TrR"
                                            : "TRK1=Tr1\r\nTRK2=Tr2\r\nTRK3=Tr3\r\nTRK4=Tr4";
}

// The names in channel order. Their number also becomes TRACK_COUNT and decides how many TRACK
// elements rewriteIXml fills in, so adding or removing a name changes all three.
juce::StringArray trackNamesOf (OutputGroup group)
{
    switch (group)
    {
        case OutputGroup::ambiX:      return { "W", "Y", "Z", "X" };
        case OutputGroup::twoChannel: return { "L", "R" };
        case OutputGroup::surround:
            return { "Front Left", "Front Right", "Front Center", "Low Frequency", "Back Left", "Back Right" };
        case OutputGroup::fuMaAndOthers:
        default:                      return { "W", "X", "Y", "Z" };
    }
}

const juce::String trackOpen ("<TRACK>"), trackClose ("</TRACK>");

/** Adds a copy of the track template after the last complete TRACK element, if there is one. */
void appendTrackElement (juce::String& ixml)
{
    const auto lastOpen = ixml.lastIndexOf (trackOpen);

    if (lastOpen < 0)
        return;

    const auto close = ixml.indexOf (lastOpen, trackClose);

    if (close < 0)
        return;

    // The values in this template are provisional: rewriteIXml overwrites them right after. All
    // three elements must be there, because it finds a track's elements by counting each tag
    // through the whole text, and a track lacking one would shift the count for those after it.
    ixml = ixml.replaceSection (close + trackClose.length(), 0,
                                "\r\n\t\t<TRACK>\r\n\t\t\t<CHANNEL_INDEX>3</CHANNEL_INDEX>\r\n"
                                "\t\t\t<INTERLEAVE_INDEX>1</INTERLEAVE_INDEX>\r\n\t\t\t<NAME>L</NAME>\r\n\t\t</TRACK>");
}

/** Removes the index-th TRACK element with the tabs before it and up to two line-break
    characters after it; false when there is no such element. */
bool removeTrackElement (juce::String& ixml, int index)
{
    const auto open = nthIndexOf (ixml, trackOpen, index);

    if (open < 0)
        return false;

    const auto close = ixml.indexOf (open, trackClose);

    // An element that is opened but not closed stays in the text and still counts as found.
    if (close < 0)
        return true;

    // Walked with pointers: indexing a juce::String counts from its start every time.
    auto first = open;

    // Testing first > 0 before p[-1] keeps the walk from reading in front of the text.
    for (auto p = ixml.getCharPointer() + open; first > 0 && p[-1] == '\t'; --p)
        --first;

    auto last = close + trackClose.length();

    auto after = ixml.getCharPointer() + last;

    // Takes one "\r\n" pair at most, so a blank line after it survives. At the end of the text the
    // terminating null stops the loop.
    for (int k = 0; k < 2 && (*after == '\r' || *after == '\n'); ++k, ++after)
        ++last;

    ixml = ixml.replaceSection (first, last - first, {});
    return true;
}
} // namespace

// Replaces the text of the element numbered n from 0, counted over the whole document: with two
// NAME elements holding a and b, n = 1 changes b. The opening tag must match exactly, without
// attributes. newText goes in unescaped, so it must not need escaping. The result tells whether
// the opening tag exists, even if a missing end tag left the text unchanged; rewriteIXml relies on
// this to know when a track is lacking.
bool replaceXmlElementText (juce::String& xml, const juce::String& tag, const juce::String& newText, int n)
{
    const auto openTag = "<" + tag + ">";
    const auto open = nthIndexOf (xml, openTag, n);

    if (open < 0)
        return false;

    const auto textStart = open + openTag.length();
    const auto close = xml.indexOf (textStart, "</" + tag + ">");

    if (close >= 0)
        xml = xml.replaceSection (textStart, close - textStart, newText);

    return true;
}

juce::String rewriteCodingHistory (const juce::String& history, int32_t outputFormat,
                                   bool recorderStyle, bool correction)
{
    auto result = rewriteFormatField (history, outputFormat, recorderStyle);
    result = rewriteChannelMode (result, outputFormat);
    return rewriteCorrectionField (result, correction);
}

// Replaces everything from the first track key up to the note that follows it; the text before and
// from the note on is kept. Without such a note the end of the track list is unknown, and the
// description stays as it is.
juce::String rewriteDescription (const juce::String& description, int32_t outputFormat, bool recorderStyle)
{
    const auto style = styleOf (description);

    if (style == DescriptionStyle::none)
        return description;

    const juce::String trackKey (style == DescriptionStyle::q ? "qTRK" : style == DescriptionStyle::trk ? "TRK" : "TR");
    const juce::String noteKey (style == DescriptionStyle::q ? "qNOTE" : "NOTE");
    const auto trackAt = description.indexOf (trackKey);
    // Searching from trackAt skips a note in front of the tracks. trackAt is valid here, since
    // styleOf found the same key.
    const auto noteAt = description.indexOf (trackAt, noteKey);

    if (noteAt < 0)
        return description;

    return description.substring (0, trackAt)
           + trackBlock (groupOf (outputFormat), style, recorderStyle) + "\r\n"
           + description.substring (noteAt);
}

// Keeps the points from start to end, both included, counts their offsets from start and renumbers
// them without gaps. With start 1000 and end 5000, offsets 500, 1000, 5000 and 6000 leave two
// points: index 0 at offset 0 with identifier 1, and index 1 at offset 4000 with identifier 2.
void rewriteCuePoints (juce::StringPairArray& metadata, const std::vector<CuePoint>& cues,
                       juce::int64 start, juce::int64 end)
{
    // One pass over the keys, each edited, dropped or kept where it is; set and remove would
    // scan every key each, and JUCE's addMap sorts them all.
    std::vector<const CuePoint*> kept;

    for (const auto& cue : cues)
        if ((juce::int64) cue.offset >= start && (juce::int64) cue.offset <= end)
            kept.push_back (&cue);

    const bool ignoreCase = metadata.getIgnoresCase();
    const auto same = [ignoreCase] (const juce::String& key, const char* name)
    {
        return ignoreCase ? key.equalsIgnoreCase (name) : key == name;
    };

    // The fields of a kept point, in the order in which missing ones are added.
    enum Field { identifier, offset, order, labelText, labelIdentifier, numFields };
    // The values come from kept and not from the old entry, because after the renumbering an index
    // can mean another point than before. The subtraction cannot go below zero, as points before
    // start are not in kept.
    const auto newValue = [&] (size_t index, int field) -> juce::String
    {
        switch (field)
        {
            case identifier:
            case labelIdentifier:  return juce::String ((int) index + 1);  // labels follow the renumbering
            case offset:           return juce::String ((juce::uint32) ((juce::int64) kept[index]->offset - start));
            case order:            return juce::String ((int) index);  // as JUCE's writer counts
            default:               return juce::String::fromUTF8 (kept[index]->label.c_str());
        }
    };
    // numFields is the answer for a key whose value is not rewritten, such as a ChunkID.
    const auto fieldOf = [&] (const CueKeyName& name) -> int
    {
        if (! name.label && name.isField ("Identifier", ignoreCase))  return identifier;
        if (! name.label && name.isField ("Offset", ignoreCase))      return offset;
        if (! name.label && name.isField ("Order", ignoreCase))       return order;
        if (name.label && name.isField ("Text", ignoreCase))          return labelText;
        if (name.label && name.isField ("Identifier", ignoreCase))    return labelIdentifier;
        return numFields;
    };
    // The fields that disappear with a dropped point. This covers more than fieldOf: ChunkID,
    // ChunkStart and BlockStart are removed with their point, but keep their old values where the
    // index remains.
    const auto isPointField = [&] (const CueKeyName& name)
    {
        if (name.label)
            return name.isField ("Identifier", ignoreCase) || name.isField ("Text", ignoreCase);

        for (const auto* field : { "Identifier", "Order", "ChunkID", "ChunkStart", "BlockStart", "Offset" })
            if (name.isField (field, ignoreCase))
                return true;

        return false;
    };

    // References into metadata's own storage, so metadata must not be changed before both loops
    // over the old keys are done.
    const auto& oldKeys = metadata.getAllKeys();
    const auto& oldValues = metadata.getAllValues();

    // JUCE's writer counts play orders on from the largest so far in an int: orders that
    // could reach INT_MAX would overflow it, and are rewritten as the list's order.
    bool rewriteOrders = false;

    // The loop has to stop at the first hit, or the next key would set the flag back to false.
    // With three points kept, an order of 2147483644 or more triggers the rewriting. The limit
    // kept.size() leaves out orders that are dropped anyway.
    for (int i = 0; i < oldKeys.size() && ! rewriteOrders; ++i)
        if (const auto name = parseCueKeyName (oldKeys[i], ignoreCase, kept.size()))
            rewriteOrders = fieldOf (*name) == order
                         && oldValues[i].getIntValue() >= INT_MAX - (int) kept.size();

    juce::StringArray keys, values;
    // Room for the old keys, five fields for each kept point and the two counts, so adding does
    // not reallocate.
    keys.ensureStorageAllocated (oldKeys.size() + numFields * (int) kept.size() + 2);
    values.ensureStorageAllocated (oldKeys.size() + numFields * (int) kept.size() + 2);
    // Marks the fields found among the old keys, so that the loop after this pass adds just the
    // missing ones and keys stay unique.
    std::vector<std::array<bool, numFields>> written (kept.size(), { false, false, false, false, false });
    bool countWritten = false, labelCountWritten = false;
    const auto count = juce::String ((int) kept.size());

    for (int i = 0; i < oldKeys.size(); ++i)
    {
        const auto& key = oldKeys[i];
        auto value = oldValues[i];

        if (same (key, "NumCuePoints") || same (key, "NumCueLabels"))
        {
            (same (key, "NumCuePoints") ? countWritten : labelCountWritten) = true;
            // Labels get the same count as points, because each kept point ends up with a label,
            // if need be an empty one.
            value = count;
        }
        else if (const auto name = parseCueKeyName (key, ignoreCase, cues.size()))
        {
            // Names are parsed up to cues.size(), so the indexes between the two sizes are those
            // the renumbering no longer uses: with four points and two kept, the fields of Cue2
            // and Cue3 go.
            if (name->index >= kept.size())
            {
                if (isPointField (*name))
                    continue;  // a point no longer there
            }
            else if (const auto field = fieldOf (*name); field != numFields && (field != order || rewriteOrders))
            {
                value = newValue (name->index, field);
                written[name->index][(size_t) field] = true;
            }
        }

        keys.add (key);
        values.add (value);
    }

    // Indexed by Field, so the two must keep the same order; "%" is replaced by the index.
    const char* const formats[] = { "Cue%Identifier", "Cue%Offset", "Cue%Order", "CueLabel%Text", "CueLabel%Identifier" };

    for (size_t index = 0; index < kept.size(); ++index)
    {
        for (int field = 0; field < numFields; ++field)
        {
            if (! written[index][(size_t) field] && field != order)  // JUCE counts missing orders
            {
                keys.add (juce::String (formats[field]).replace ("%", juce::String ((int) index)));
                values.add (newValue (index, field));
            }
        }
    }

    if (! countWritten)
    {
        keys.add ("NumCuePoints");
        values.add (count);
    }

    if (! labelCountWritten)
    {
        keys.add ("NumCueLabels");
        values.add (count);
    }

    // Last, because it overwrites the arrays that oldKeys and oldValues refer to.
    replaceMetadataContents (metadata, std::move (keys), std::move (values));
}

// Edits the text for the tracks of the output format, filling in existing TRACK elements, adding
// missing ones and removing surplus ones. Elements that are absent are otherwise not created: an
// empty text stays empty, since appendTrackElement needs a complete TRACK element to add behind.
juce::String rewriteIXml (juce::String ixml, int32_t outputFormat)
{
    replaceXmlElementText (ixml, "TOTAL_FILES", "1", 0);
    replaceXmlElementText (ixml, "FILE_SET_INDEX", "A", 0);

    const auto names = trackNamesOf (groupOf (outputFormat));
    replaceXmlElementText (ixml, "TRACK_COUNT", juce::String (names.size()), 0);

    for (int i = 0; i < names.size(); ++i)
    {
        // False means the text has fewer tracks than the format. The new element goes behind the
        // last one, so its CHANNEL_INDEX is then number i and the second call fills it. The first
        // track gets channel index 3 and interleave index 1, the fourth 6 and 4.
        if (! replaceXmlElementText (ixml, "CHANNEL_INDEX", juce::String (i + 3), i))
        {
            appendTrackElement (ixml);
            replaceXmlElementText (ixml, "CHANNEL_INDEX", juce::String (i + 3), i);
        }

        replaceXmlElementText (ixml, "INTERLEAVE_INDEX", juce::String (i + 1), i);
        replaceXmlElementText (ixml, "NAME", names[i], i);
    }

    // The index stays the same because the next surplus element moves up into the gap. At most
    // four elements are removed for two-channel output, two for four channels and none for
    // surround. The limit also ends the loop when an unclosed element is reported as found but
    // cannot be removed.
    for (int attempt = names.size(); attempt < 6; ++attempt)
        if (! removeTrackElement (ixml, names.size()))
            break;

    return ixml;
}

juce::String toPaddedIXmlHex (const juce::String& ixml)
{
    constexpr int paddedSize = 5226;
    const auto utf8 = ixml.toUTF8();
    // sizeInBytes counts the terminating null, which does not belong to the text.
    const auto numBytes = (int) utf8.sizeInBytes() - 1;
    auto hex = juce::String::toHexString (utf8.getAddress(), numBytes, 1);

    // The bytes are separated by spaces, hence the space in " 00". The text "AB" becomes "41 42"
    // and 5224 zero bytes; a text of 5226 bytes or more is neither padded nor cut.
    if (numBytes < paddedSize)
        hex += juce::String::repeatedString (" 00", paddedSize - numBytes);

    return hex;
}
} // namespace outputMetadata

juce::StringPairArray HVFile::createOutputMetadata (int32_t outputFormat, juce::int64 start,
                                                    juce::int64 end, bool correction) const
{
    auto metadata = readerMetadata();
    const auto recorderStyle = info.originator.contains ("T8-QS");

    // A recording without a coding history gets one made of the correction field alone,
    // "Correction Filter=On  " or "Correction Filter=Off ".
    metadata.set (juce::WavAudioFormat::bwavCodingHistory,
                  outputMetadata::rewriteCodingHistory (metadata.getValue (juce::WavAudioFormat::bwavCodingHistory, {}),
                                                        outputFormat, recorderStyle, correction));
    metadata.set (juce::WavAudioFormat::bwavDescription,
                  outputMetadata::rewriteDescription (metadata.getValue (juce::WavAudioFormat::bwavDescription, {}),
                                                      outputFormat, recorderStyle));
    outputMetadata::rewriteCuePoints (metadata, cuePoints, start, end);

    const auto ixml = reader != nullptr ? readIXMLText (*reader) : juce::String();
    // The keys are compared without regard to case, a rule readerMetadata preserves, so this
    // replaces the "iXML" entry set when the file was opened and does not add a second one.
    // Without iXML text the value is all padding.
    metadata.set ("iXml", outputMetadata::toPaddedIXmlHex (outputMetadata::rewriteIXml (ixml, outputFormat)));
    return metadata;
}
