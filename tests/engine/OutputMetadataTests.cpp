/*
 * Checks the metadata rewriting of outputMetadata against exact expected texts, including padding
 * blanks, doubled commas and line ends. The string functions are mostly driven by tables, where a
 * row holds an input, an output format code and the text it must become. The cue tests share a
 * fixture that describes the same three cues twice, as metadata keys and as a list.
 * rewriteCuePoints changes the metadata in place, so a test that calls it repeatedly runs SetUp
 * again before each call. Most iXML tests build input and expectation with the same two helpers,
 * so the two differ only in the values passed in.
 */
#include "engine/OutputMetadata.h"

#include <gtest/gtest.h>
#include <unordered_map>

namespace
{
using namespace outputMetadata;

// n counts occurrences from 0, found is the value the call must return, and expected is the text
// left in xml afterwards. found speaks of the opening tag alone: the row without a closing tag
// expects true although its text stays as it was.
struct ElementCase
{
    const char* xml;
    const char* tag;
    int n;
    bool found;
    const char* expected;
};

TEST (ReplaceXmlElementText, ReplacesOnlyTheRequestedOccurrenceOfTheExactTag)
{
    // The rows fix what counts as a match: AB is not A, and an opening tag with an attribute is
    // passed over. Everything up to the closing tag is replaced, so the nested B disappears too.
    const ElementCase cases[] = {
        { "<A>1</A><A>2</A>", "A", 0, true, "<A>x</A><A>2</A>" },
        { "<A>1</A><A>2</A>", "A", 1, true, "<A>1</A><A>x</A>" },
        { "<A>1</A><A>2</A>", "A", 2, false, "<A>1</A><A>2</A>" },
        { "<AB>1</AB><A>2</A>", "A", 0, true, "<AB>1</AB><A>x</A>" },
        { "<A id=\"1\">1</A>", "A", 0, false, "<A id=\"1\">1</A>" },
        { "<A></A>", "A", 0, true, "<A>x</A>" },
        { "<A>1<B>2</B>3</A>", "A", 0, true, "<A>x</A>" },
        { "<A>no closing tag", "A", 0, true, "<A>no closing tag" },
        { "", "A", 0, false, "" },
    };

    for (const auto& c : cases)
    {
        juce::String xml (c.xml);
        EXPECT_EQ (replaceXmlElementText (xml, c.tag, "x", c.n), c.found) << c.xml << " n=" << c.n;
        EXPECT_EQ (xml, juce::String (c.expected)) << c.xml << " n=" << c.n;
    }
}

// recorderStyle chooses the key that may be rewritten, Rec Mode= when true and Ambisonics= when
// false; the other one is left alone even if present. correction selects On or Off for the
// Correction Filter field, which is appended when the history has none.
struct HistoryCase
{
    const char* name;
    const char* history;
    int32_t outputFormat;
    bool recorderStyle;
    bool correction;
    const char* expected;
};

TEST (RewriteCodingHistory, EditsFormatChannelModeAndCorrectionFields)
{
    // The Rec Mode= value and its semicolon are padded to 13 characters: "FuMa;" has 5 and gets 8
    // blanks, "Ambisonics A;" has 13 and gets none. The M= value is overwritten by the length of
    // the new text: "stereo," has 7 characters and takes the T of "multi,T" along, while "multi,"
    // has 6 and leaves the old comma of "stereo,". The correction value is four characters wide in
    // the same way, so "Off " written over "On;R" leaves "est".
    const HistoryCase cases[] = {
        { "recorder field padded to 13", "Rec Mode=Ambisonics A;Mic Position=Upright;", 0, true, false,
          "Rec Mode=FuMa;        Mic Position=Upright;Correction Filter=Off " },
        { "Ambisonics A fills the field exactly", "Rec Mode=FuMa;        Mic Position=Upright;", 2, true, false,
          "Rec Mode=Ambisonics A;Mic Position=Upright;Correction Filter=Off " },
        { "custom stereo written as Stereo", "Rec Mode=FuMa;        Next=1;", 6, true, true,
          "Rec Mode=Stereo;      Next=1;Correction Filter=On  " },
        { "other originator drops the blanks", "Ambisonics=FuMa;  Next=1;", 3, false, false,
          "Ambisonics=Binaural;Next=1;Correction Filter=Off " },
        { "recorder style ignores Ambisonics=", "Ambisonics=FuMa;  Next=1;", 1, true, false,
          "Ambisonics=FuMa;  Next=1;Correction Filter=Off " },
        { "other originator ignores Rec Mode=", "Rec Mode=FuMa;", 1, false, false,
          "Rec Mode=FuMa;Correction Filter=Off " },
        { "no semicolon after the key keeps the old text", "Rec Mode=FuMa", 1, true, false,
          "Rec Mode=AmbiX;       FuMaCorrection Filter=Off " },
        { "multi to stereo eats one character", "A=PCM,M=multi,T=T8;", 4, false, false,
          "A=PCM,M=stereo,=T8;Correction Filter=Off " },
        { "stereo to multi leaves two commas", "A=PCM,M=stereo,T=T8;", 5, false, false,
          "A=PCM,M=multi,,T=T8;Correction Filter=Off " },
        { "FuMa and AmbiX are multi", "M=mono,", 1, false, false, "M=multi,Correction Filter=Off " },
        { "correction field overwritten in place", "Correction Filter=Off ;Rest", 0, true, true,
          "Correction Filter=On  ;Rest" },
        { "correction field overwrites four characters", "Correction Filter=On;Rest", 0, true, false,
          "Correction Filter=Off est" },
        { "correction appended without separator", "T=x;", 4, false, true, "T=x;Correction Filter=On  " },
        { "empty history", "", 0, true, false, "Correction Filter=Off " },
        { "out-of-range code reads as Unknown", "Rec Mode=FuMa;X", 42, true, false,
          "Rec Mode=Unknown;     XCorrection Filter=Off " },
    };

    for (const auto& c : cases)
        EXPECT_EQ (rewriteCodingHistory (c.history, c.outputFormat, c.recorderStyle, c.correction),
                   juce::String (c.expected))
            << c.name;
}

// recorderStyle changes names and numbering for the same format code. With qTRK keys and code 1,
// W, Y, Z, X start at qTRK1 when it is true and at qTRK3 when it is false.
struct DescriptionCase
{
    const char* name;
    const char* description;
    int32_t outputFormat;
    bool recorderStyle;
    const char* expected;
};

TEST (RewriteDescription, ReplacesTheTrackBlockBetweenTrackKeyAndNoteKey)
{
    // The block from the first track key up to the note key is swapped as a whole, so one old line
    // can become six while the text around it survives. The new keys need not have the style of
    // the old ones: TRK1 with code 0 and recorderStyle becomes qTRK1 to qTRK4. Without a note key
    // after the track key the description comes back unchanged.
    const DescriptionCase cases[] = {
        { "q style keeps the text around the block", "Take 5\r\nqTRK1=a\r\nqTRK2=b\r\nqNOTE=hello\r\nmore", 0, true,
          "Take 5\r\nqTRK1=W\r\nqTRK2=X\r\nqTRK3=Y\r\nqTRK4=Z\r\nqNOTE=hello\r\nmore" },
        { "recorder AmbiX", "qTRK1=a\r\nqNOTE=", 1, true, "qTRK1=W\r\nqTRK2=Y\r\nqTRK3=Z\r\nqTRK4=X\r\nqNOTE=" },
        { "recorder two-channel", "qTRK1=a\r\nqNOTE=", 3, true, "qTRK1=TrL\r\nqTRK2=TrR\r\nqNOTE=" },
        { "recorder 5.1, q style", "qTRK1=a\r\nqNOTE=", 5, true,
          "qTRK1=Tr1\r\nqTRK2=Tr2\r\nqTRK3=Tr3\r\nqTRK4=Tr4\r\nqTRK5=Tr5\r\nqTRK6=Tr6\r\nqNOTE=" },
        { "recorder 5.1, TRK style", "TRK1=a\r\nNOTE=", 5, true,
          "TRK1=Tr1\r\nTRK2=Tr2\r\nTRK3=Tr3\r\nTRK4=Tr4\r\nTRK5=Tr5\r\nTRK6=Tr6\r\nNOTE=" },
        { "recorder TRK style takes the q block", "TRK1=a\r\nNOTE=n", 0, true,
          "qTRK1=W\r\nqTRK2=X\r\nqTRK3=Y\r\nqTRK4=Z\r\nNOTE=n" },
        { "other q AmbiX", "qTRK3=a\r\nqNOTE=", 1, false, "qTRK3=W\r\nqTRK4=Y\r\nqTRK5=Z\r\nqTRK6=X\r\nqNOTE=" },
        { "other q FuMa", "qTRK3=a\r\nqNOTE=", 0, false, "qTRK3=W\r\nqTRK4=X\r\nqTRK5=Y\r\nqTRK6=Z\r\nqNOTE=" },
        { "other q stereo", "qTRK3=a\r\nqNOTE=", 4, false, "qTRK1=TrL\r\nqTRK2=TrR\r\nqNOTE=" },
        { "other q 5.1", "qTRK3=a\r\nqNOTE=", 5, false,
          "qTRK3=Front\r\nqTRK4=Front\r\nqTRK5=Front\r\nqTRK6=Low Fr\r\nqTRK7=Back L\r\nqTRK8=Back R\r\nqNOTE=" },
        { "other TRK 5.1 takes the speaker block", "TRK1=a\r\nNOTE=", 5, false,
          "qTRK3=Front\r\nqTRK4=Front\r\nqTRK5=Front\r\nqTRK6=Low Fr\r\nqTRK7=Back L\r\nqTRK8=Back R\r\nNOTE=" },
        { "other TRK custom stereo", "x TRK1=a\r\nNOTE=n", 6, false, "x TRKL=TrL\r\nTRKR=TrR\r\nNOTE=n" },
        { "other TRK AmbiX", "TRK1=a\r\nNOTE=", 1, false, "TRK1=Tr1\r\nTRK2=Tr2\r\nTRK3=Tr3\r\nTRK4=Tr4\r\nNOTE=" },
        { "TR style whatever the originator", "TR1=a\r\nNOTE=x", 4, true, "TRL=TrL\r\nTRR=TrR\r\nNOTE=x" },
        { "TR 5.1", "TR1=a\r\nNOTE=", 5, false, "TR1=Tr1\r\nTR2=Tr2\r\nTR3=Tr3\r\nTR4=Tr4\r\nTR5=Tr5\r\nTR6=Tr6\r\nNOTE=" },
        { "TR FuMa", "TR1=a\r\nNOTE=", 0, true, "TR3=Tr1\r\nTR4=Tr2\r\nTR5=Tr3\r\nTR6=Tr4\r\nNOTE=" },
        { "no track key", "just some words", 4, true, "just some words" },
        { "note key only before the track key", "qNOTE=x\r\nqTRK1=a", 4, true, "qNOTE=x\r\nqTRK1=a" },
        { "no note key", "qTRK1=a\r\nqTRK2=b", 4, true, "qTRK1=a\r\nqTRK2=b" },
        { "empty", "", 0, true, "" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (rewriteDescription (c.description, c.outputFormat, c.recorderStyle), juce::String (c.expected))
            << c.name;
}

// metadata and cues must describe the same cues in the same order, since rewriteCuePoints gets
// them together. A test that changes identifiers has to change them in both.
class RewriteCuePoints : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Clearing first lets a test call SetUp again; without it the second call would leave six
        // entries in cues.
        metadata.clear();
        cues.clear();
        const uint32_t offsets[] = { 100, 5000, 9000 };
        const char* labels[] = { "first", "second", "third" };

        for (int i = 0; i < 3; ++i)
        {
            const auto cue = "Cue" + juce::String (i);
            // A cue has six Cue keys and two CueLabel keys. Orders run from 10, apart from both
            // index and identifier, which makes a mixed-up value visible.
            metadata.set (cue + "Identifier", juce::String (i + 1));
            metadata.set (cue + "Order", juce::String (10 + i));
            metadata.set (cue + "ChunkID", "1635017060");
            metadata.set (cue + "ChunkStart", "0");
            metadata.set (cue + "BlockStart", "0");
            metadata.set (cue + "Offset", juce::String (offsets[i]));
            metadata.set ("CueLabel" + juce::String (i) + "Identifier", juce::String (i + 1));
            metadata.set ("CueLabel" + juce::String (i) + "Text", labels[i]);
            cues.push_back ({ i + 1, offsets[i], labels[i] });
        }

        metadata.set ("NumCuePoints", "3");
        metadata.set ("NumCueLabels", "3");
        metadata.set ("bwav originator", "T8-QS");
    }

    // This is a prefix match, so index 1 would also find Cue10. It proves an index gone only while
    // no longer index begins with the same digits, which holds for the indexes asked for here.
    bool hasKeysOfIndex (int i) const
    {
        for (const auto& key : metadata.getAllKeys())
            if (key.startsWith ("Cue" + juce::String (i)) || key.startsWith ("CueLabel" + juce::String (i)))
                return true;

        return false;
    }

    juce::StringPairArray metadata;
    std::vector<CuePoint> cues;
};

TEST_F (RewriteCuePoints, KeepsCuesInRangeRenumberedAndRemovesTheRest)
{
    // Of the offsets 100, 5000 and 9000 only 5000 lies in the range. It becomes cue 0 at 5000 -
    // 4096 = 904.
    rewriteCuePoints (metadata, cues, 4096, 8191);

    EXPECT_EQ (metadata["NumCuePoints"], "1");
    EXPECT_EQ (metadata["NumCueLabels"], "1");
    EXPECT_EQ (metadata["Cue0Identifier"], "1");
    EXPECT_EQ (metadata["Cue0Offset"], "904");
    EXPECT_EQ (metadata["CueLabel0Text"], "second");
    EXPECT_EQ (metadata["CueLabel0Identifier"], "1");
    EXPECT_EQ (metadata["Cue0Order"], "10");  // the index's own, not the kept cue's
    EXPECT_FALSE (hasKeysOfIndex (1));
    EXPECT_FALSE (hasKeysOfIndex (2));
    EXPECT_EQ (metadata["bwav originator"], "T8-QS");
    // The originator, the two counts and the eight keys of the one cue left: 11 of the 27 set up.
    EXPECT_EQ (metadata.size(), 1 + 2 + 8);
}

// Found by fuzzing: JUCE's writer counts play orders on from the largest in an int.
TEST_F (RewriteCuePoints, PlayOrdersThatWouldOverflowJucesWriterAreTheListsOrder)
{
    // Counting on from either value for three cues passes 2147483647, the largest int, so the
    // orders become list indexes instead.
    for (const char* huge : { "2147483647", "2147483646" })
    {
        SCOPED_TRACE (huge);
        SetUp();
        metadata.set ("Cue0Order", huge);
        rewriteCuePoints (metadata, cues, 0, 100000);
        EXPECT_EQ (metadata["Cue0Order"], "0");
        EXPECT_EQ (metadata["Cue1Order"], "1");
    }

    SetUp();
    // This is 47 below the largest int, room enough to count on for three cues.
    metadata.set ("Cue0Order", "2147483600");
    rewriteCuePoints (metadata, cues, 0, 100000);
    EXPECT_EQ (metadata["Cue0Order"], "2147483600") << "far enough from the limit: kept";
}

TEST_F (RewriteCuePoints, RangeEndsAreIncludedAndStartMayBeNegative)
{
    struct RangeCase
    {
        juce::int64 start, end;
        std::vector<const char*> offsets;
    };

    // Expected offsets are the old ones minus start: 5000 - 101 = 4899, and 100 - (-24) = 124, so
    // a negative start moves a cue later. The second range is one frame shorter at each end than
    // the first, which drops the cues at 100 and 9000. The last keeps none, and the count is still
    // written, as 0.
    const RangeCase cases[] = {
        { 100, 9000, { "0", "4900", "8900" } },
        { 101, 8999, { "4899" } },
        { -24, 1000, { "124" } },
        { 9001, 20000, {} },
    };

    for (const auto& c : cases)
    {
        SetUp();
        rewriteCuePoints (metadata, cues, c.start, c.end);
        ASSERT_EQ (metadata["NumCuePoints"], juce::String ((int) c.offsets.size())) << c.start;

        for (size_t i = 0; i < c.offsets.size(); ++i)
        {
            EXPECT_EQ (metadata["Cue" + juce::String ((int) i) + "Offset"], c.offsets[i]) << c.start;
            EXPECT_EQ (metadata["Cue" + juce::String ((int) i) + "Identifier"], juce::String ((int) i + 1));
        }

        // The index after the last kept cue must have no keys left from the original numbering.
        EXPECT_FALSE (hasKeysOfIndex ((int) c.offsets.size())) << c.start;
    }
}

TEST_F (RewriteCuePoints, LabelsNameTheirRenumberedCue)
{
    // Identifiers that do not run from 1 must not leave the labels pointing at cues that are gone.
    for (int i = 0; i < 3; ++i)
    {
        // Cue keys, label keys and list all change to 20, 21 and 22, so the labels match their
        // cues on entry. The range keeps two cues, and their labels must follow them to 1 and 2.
        metadata.set ("Cue" + juce::String (i) + "Identifier", juce::String (20 + i));
        metadata.set ("CueLabel" + juce::String (i) + "Identifier", juce::String (20 + i));
        cues[(size_t) i].identifier = 20 + i;
    }

    rewriteCuePoints (metadata, cues, 0, 6000);

    EXPECT_EQ (metadata["Cue0Identifier"], "1");
    EXPECT_EQ (metadata["CueLabel0Identifier"], "1");
    EXPECT_EQ (metadata["Cue1Identifier"], "2");
    EXPECT_EQ (metadata["CueLabel1Identifier"], "2");
}

TEST_F (RewriteCuePoints, ThousandsOfCuesKeepTheOtherKeysAndTheComparisonRule)
{
    // StringPairArray::set searches the keys present on each call, which gets slow for 24,002
    // pairs; the map is filled first and added in one call. It holds no NumCueLabels and no label
    // identifiers, so those in the result come from the rewrite.
    std::unordered_map<juce::String, juce::String> source { { "NumCuePoints", "8000" },
                                                            { "bwav originator", "T8-QS" } };
    cues.clear();

    for (int i = 0; i < 8000; ++i)
    {
        const auto cue = "Cue" + juce::String (i);
        source[cue + "Identifier"] = juce::String (i + 1);
        source[cue + "Offset"] = juce::String (10 * i);
        source["CueLabel" + juce::String (i) + "Text"] = "m" + juce::String (i);
        cues.push_back ({ i + 1, (uint32_t) (10 * i), ("m" + juce::String (i)).toStdString() });
    }

    metadata.clear();
    metadata.addUnorderedMap (source);
    // Cues 5000 to 7999 are in range, 3000 in all. The last one moves to 79990 - 50000 = 29990.
    rewriteCuePoints (metadata, cues, 50000, 79999);

    // The lower-case key finds its entry only because the array ignores case, a setting the
    // rewrite has to preserve.
    EXPECT_EQ (metadata["numcuepoints"], "3000");
    EXPECT_EQ (metadata["Cue2999Offset"], "29990");
    EXPECT_EQ (metadata["CueLabel2999Text"], "m7999");
    EXPECT_EQ (metadata["CueLabel0Identifier"], "1");
    EXPECT_FALSE (hasKeysOfIndex (3000));
    EXPECT_EQ (metadata["bwav originator"], "T8-QS");
    // Identifier, offset, label text and label identifier for each kept cue, plus two counts and
    // the originator.
    EXPECT_EQ (metadata.size(), 3000 * 4 + 3);
    EXPECT_TRUE (metadata.getIgnoresCase());
}

juce::String track (int channelIndex, int interleaveIndex, const juce::String& name)
{
    return "\t\t<TRACK>\r\n\t\t\t<CHANNEL_INDEX>" + juce::String (channelIndex) + "</CHANNEL_INDEX>\r\n"
           "\t\t\t<INTERLEAVE_INDEX>" + juce::String (interleaveIndex) + "</INTERLEAVE_INDEX>\r\n"
           "\t\t\t<NAME>" + name + "</NAME>\r\n\t\t</TRACK>\r\n";
}

// trackCount only goes into TRACK_COUNT and is not derived from tracks, so the caller decides
// whether the two agree.
juce::String document (const juce::String& setIndex, int totalFiles, int trackCount, const juce::String& tracks)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<BWFXML>\r\n\t<IXML_VERSION>1.52</IXML_VERSION>\r\n"
           "\t<FILE_SET_INDEX>" + setIndex + "</FILE_SET_INDEX>\r\n\t<TOTAL_FILES>" + juce::String (totalFiles)
           + "</TOTAL_FILES>\r\n\t<TRACK_LIST>\r\n\t\t<TRACK_COUNT>" + juce::String (trackCount)
           + "</TRACK_COUNT>\r\n" + tracks + "\t</TRACK_LIST>\r\n</BWFXML>\r\n";
}

// Channel indexes start at 7 here but at 3 in the expected outputs, so an index left over from the
// source would show.
const juce::String recorderTracks = track (7, 1, "W") + track (8, 2, "X") + track (9, 3, "Y") + track (10, 4, "Z");

struct IXmlCase
{
    const char* name;
    int32_t outputFormat;
    juce::String expected;
};

TEST (RewriteIXml, SetsTheFileSetAndTheTracksOfTheOutput)
{
    // Each row expects set A with one file and channel indexes from 3. Of the four source tracks
    // stereo drops the last two, while 5.1 appends two whose interleave indexes go on to 5 and 6.
    const IXmlCase cases[] = {
        { "stereo keeps two tracks", 4, document ("A", 1, 2, track (3, 1, "L") + track (4, 2, "R")) },
        { "5.1 adds two tracks", 5,
          document ("A", 1, 6, track (3, 1, "Front Left") + track (4, 2, "Front Right") + track (5, 3, "Front Center")
                                   + track (6, 4, "Low Frequency") + track (7, 5, "Back Left") + track (8, 6, "Back Right")) },
        { "AmbiX order", 1, document ("A", 1, 4, track (3, 1, "W") + track (4, 2, "Y") + track (5, 3, "Z") + track (6, 4, "X")) },
        { "FuMa order", 0, document ("A", 1, 4, track (3, 1, "W") + track (4, 2, "X") + track (5, 3, "Y") + track (6, 4, "Z")) },
    };

    const auto source = document ("B", 2, 4, recorderTracks);

    for (const auto& c : cases)
        EXPECT_EQ (rewriteIXml (source, c.outputFormat), c.expected) << c.name;
}

TEST (RewriteIXml, RemovesAtMostSixMinusNamesSurplusTracks)
{
    juce::String eight;

    for (int i = 0; i < 8; ++i)
        eight += track (i + 1, i + 1, "T");

    // Two names allow 6 - 2 = 4 removals. Tracks 1 and 2 are renamed, 3 to 6 go, and 7 and 8 keep
    // their indexes and names, while TRACK_COUNT is expected to be 2, the number of names.
    const auto expectedTracks = track (3, 1, "L") + track (4, 2, "R") + track (7, 7, "T") + track (8, 8, "T");
    EXPECT_EQ (rewriteIXml (document ("A", 1, 8, eight), 3), document ("A", 1, 2, expectedTracks));
}

TEST (RewriteIXml, SurplusTrackGoesWithAllTheTabsBeforeIt)
{
    // The run stands before the third track, the first one that stereo drops; none of its tabs may
    // remain before the closing TRACK_LIST tag.
    const auto tabs = juce::String::repeatedString ("\t", 300000);
    const auto tracks = track (7, 1, "W") + track (8, 2, "X") + tabs + track (9, 3, "Y") + track (10, 4, "Z");
    EXPECT_EQ (rewriteIXml (document ("B", 2, 4, tracks), 4),
               document ("A", 1, 2, track (3, 1, "L") + track (4, 2, "R")));
}

TEST (RewriteIXml, TextsWithoutTracksGetNoneAdded)
{
    EXPECT_EQ (rewriteIXml ({}, 5), juce::String());
    EXPECT_EQ (rewriteIXml ("<BWFXML><TOTAL_FILES>3</TOTAL_FILES></BWFXML>", 5),
               "<BWFXML><TOTAL_FILES>1</TOTAL_FILES></BWFXML>");

    // A TRACK without its closing tag is neither extended nor removed.
    const juce::String open ("<TRACK><CHANNEL_INDEX>1</CHANNEL_INDEX><TRACK><NAME>x</NAME>");
    // Elements are edited by occurrence: the first CHANNEL_INDEX and NAME become 3 and L, and the
    // second name, R, has no element to go into.
    EXPECT_EQ (rewriteIXml (open, 3), "<TRACK><CHANNEL_INDEX>3</CHANNEL_INDEX><TRACK><NAME>L</NAME>");
}

TEST (ToPaddedIXmlHex, PadsWithZeroBytesTo5226)
{
    struct HexCase
    {
        int numBytes;
        int expectedPairs;
    };

    for (const auto& c : { HexCase { 1000, 5226 }, HexCase { 5226, 5226 }, HexCase { 6000, 6000 } })
    {
        const auto text = juce::String::repeatedString ("a", c.numBytes);
        const auto hex = toPaddedIXmlHex (text);
        // Pairs are separated by one blank with none at the end, so 5226 pairs take 5226 * 3 - 1 =
        // 15677 characters. A text of 6000 bytes is neither padded nor cut.
        EXPECT_EQ (hex.length(), c.expectedPairs * 3 - 1) << c.numBytes;
        EXPECT_EQ (hex.substring (0, 3 * c.numBytes - 1), juce::String::repeatedString ("61 ", c.numBytes).trimEnd());
        EXPECT_EQ (hex.substring (3 * c.numBytes - 1), juce::String::repeatedString (" 00", c.expectedPairs - c.numBytes));
    }

    // With no text before it the padding keeps its leading blank, which makes this result 15678
    // characters long.
    EXPECT_EQ (toPaddedIXmlHex ({}), juce::String::repeatedString (" 00", 5226));
    // Bytes count, not characters: the accented letter gives the two pairs c3 a9.
    EXPECT_TRUE (toPaddedIXmlHex (juce::String::fromUTF8 ("<\xc3\xa9\x3e")).startsWith ("3c c3 a9 3e 00 00"));
}
} // namespace
