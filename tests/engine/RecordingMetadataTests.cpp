/*
 * Pins down how format, microphone position, correction, note, cue points and iXML text are
 * derived from a recording's metadata. The first tests hand a stub reader with a map of strings to
 * readRecordingMetadata or readIXMLText, so a rule can be tried without a file; iXML bytes enter
 * that map as hex pairs. The RecordingFile tests build whole WAV files in memory, write them to
 * disk and open them through HVFile, which shows that the real chunks reach the same rules.
 * Formats and positions are compared through codeOf because MediaInfo keeps them as codes.
 */
#include "engine/AmbiFormat.h"
#include "engine/HVFile.h"
#include "engine/RecordingMetadataReader.h"
#include "engine/riff/RiffChunks.h"
#include "support/RiffTestWriter.h"

#include <gtest/gtest.h>
#include <cstring>

namespace
{
/** A reader that only carries properties and metadata, for the reading rules alone. */
struct MetadataOnlyReader : juce::AudioFormatReader
{
    MetadataOnlyReader (unsigned int channels, const juce::StringPairArray& metadata)
        : juce::AudioFormatReader (nullptr, "test")
    {
        sampleRate = 48000;
        bitsPerSample = 24;
        numChannels = channels;
        // 72000 frames at 48000 Hz give the 1.5 seconds that the test of the reader's properties
        // expects.
        lengthInSamples = 72000;
        metadataValues = metadata;
    }

    // There is no audio to give: the metadata must be read without asking for samples.
    bool readSamples (int* const*, int, int, juce::int64, int) override { return false; }
};

// Takes the length from the string and not from a terminator, so zero bytes inside the text are
// kept. Hex pairs also carry bytes that are not valid UTF-8 through a map of juce::String.
juce::String hexOf (const std::string& bytes)
{
    return riff::toHexPairs (juce::MemoryBlock (bytes.data(), bytes.size()));
}

// One coding history with the channel count and channel indexes that influence its reading,
// followed by the four results expected from it.
struct HistoryCase
{
    // Becomes part of the test's name, so it has to be unique and made of letters, digits or
    // underscores.
    const char* name;
    const char* history;
    unsigned int channels;
    // For the older "Ambisonics" item these tell which of two files this is: with "FuMa+AmbiX",
    // indexes 3 to 6 select FuMa and 7 to 10 select AmbiX. A gap, as in 1, 2, 3, 5, also counts as
    // the second file, and a single value without "(Dual)" then gives Unknown.
    std::vector<int> channelIndexes;  // iXML TRACKs; none means no iXML at all
    // Where the history names no format, the channel count decides: six channels give Surround,
    // two give Stereo, four stay Unknown.
    AmbiFormat format;
    // "Mic Position" needs the exact spelling with its blanks. "MICPOSITION" takes its value in
    // any case but without blanks, and overrides the former when it matches; otherwise the earlier
    // result stays.
    MicPosition micPosition;
    // Without a "Correction Filter" item this is true for the older "Ambisonics" item, even if the
    // format ends up Unknown, and false for "Rec Mode". Ambisonics A gives false in either style,
    // even with the filter recorded as on.
    bool correction;
    // Stays 0 when "Rec Mode" decides, even if iXML holds indexes: the case with 3, 4, 5, 6
    // expects 0. A leading index of 0 is passed over, so 0, 1, 2, 3 gives 1.
    int firstChannelIndex;
};

// Test listings show the history instead of the case's raw bytes.
void PrintTo (const HistoryCase& c, std::ostream* os)
{
    *os << c.history;
}

// "Rec Mode" is tried first and beats "Ambisonics" wherever it stands in the text. Its value must
// match in case and blanks and end with a semicolon: "Rec Mode=AmbiX" without one is not
// recognised. The key itself is found even inside a longer word, as in "XRec Mode". A recognised
// item may still name Unknown, and then six channels no longer turn into Surround.
const HistoryCase historyCases[] = {
    { "RecModeAmbiX", "Rec Mode=AmbiX;", 4, {}, AmbiFormat::AmbiX, MicPosition::Unknown, false, 0 },
    { "RecModeWithoutSemicolon", "Rec Mode=AmbiX", 4, {}, AmbiFormat::Unknown, MicPosition::Unknown, false, 0 },
    { "RecModeLeadingBlank", "Rec Mode= AmbiX;", 4, {}, AmbiFormat::Unknown, MicPosition::Unknown, false, 0 },
    { "RecModeLowerCase", "Rec Mode=ambix;", 4, {}, AmbiFormat::Unknown, MicPosition::Unknown, false, 0 },
    { "RecModeInsideLongerWord", "XRec Mode=Binaural;", 2, {}, AmbiFormat::Binaural, MicPosition::Unknown, false, 0 },
    { "RecModeWinsOverLegacy", "Ambisonics=AmbiX;Rec Mode=FuMa;", 4, { 3, 4, 5, 6 }, AmbiFormat::FuMa, MicPosition::Unknown, false, 0 },
    { "RecModeNamesOnlyTheFirstSeven", "Rec Mode=Unknown;", 6, {}, AmbiFormat::Unknown, MicPosition::Unknown, false, 0 },
    { "NoHistorySixChannels", "", 6, {}, AmbiFormat::Surround, MicPosition::Unknown, false, 0 },
    { "NoHistoryTwoChannels", "", 2, {}, AmbiFormat::Stereo, MicPosition::Unknown, false, 0 },
    { "NoHistoryFourChannels", "", 4, {}, AmbiFormat::Unknown, MicPosition::Unknown, false, 0 },
    { "LegacyFirstOfTwoFiles", "Ambisonics=FuMa+AmbiX;", 4, { 3, 4, 5, 6 }, AmbiFormat::FuMa, MicPosition::Unknown, true, 3 },
    { "LegacySecondOfTwoFiles", "Ambisonics=FuMa+AmbiX;", 4, { 7, 8, 9, 10 }, AmbiFormat::AmbiX, MicPosition::Unknown, true, 7 },
    { "LegacySecondAmbisonicsA", "Ambisonics=FuMa+Ambisonics A;", 4, { 7, 8, 9, 10 }, AmbiFormat::AmbisonicsA, MicPosition::Unknown, false, 7 },
    { "LegacyDualSecond", "Ambisonics=AmbiX(Dual);", 4, { 7, 8, 9, 10 }, AmbiFormat::AmbiX, MicPosition::Unknown, true, 7 },
    { "LegacySingleFormatAsSecond", "Ambisonics=AmbiX;", 4, { 7, 8, 9, 10 }, AmbiFormat::Unknown, MicPosition::Unknown, true, 7 },
    { "LegacySixChannelsFromOne", "Ambisonics=FuMa;", 6, { 1, 2, 3, 4, 5, 6 }, AmbiFormat::FuMa, MicPosition::Unknown, true, 1 },
    { "LegacyTwoChannels", "Ambisonics=FuMa;", 2, { 1, 2 }, AmbiFormat::Stereo, MicPosition::Unknown, true, 1 },
    { "LegacyOneChannel", "Ambisonics=FuMa;", 1, { 1 }, AmbiFormat::Unknown, MicPosition::Unknown, true, 1 },
    { "LegacyUnknownValueSixChannels", "Ambisonics=Hexa;", 6, { 1, 2, 3, 4, 5, 6 }, AmbiFormat::Surround, MicPosition::Unknown, true, 1 },
    { "LegacyUnknownValueFourChannels", "Ambisonics=Hexa;", 4, { 1, 2, 3, 4 }, AmbiFormat::Unknown, MicPosition::Unknown, true, 1 },
    { "LegacyWithoutIXml", "Ambisonics=FuMa;", 4, {}, AmbiFormat::Unknown, MicPosition::Unknown, true, 0 },
    { "LegacyGapInIndexesIsSecond", "Ambisonics=FuMa;", 4, { 1, 2, 3, 5 }, AmbiFormat::Unknown, MicPosition::Unknown, true, 1 },
    { "LegacyLeadingZeroIndexSkipped", "Ambisonics=FuMa;", 4, { 0, 1, 2, 3 }, AmbiFormat::Unknown, MicPosition::Unknown, true, 1 },
    { "LegacyBinaural", "Ambisonics=Binaural;", 4, { 1, 2, 3, 4 }, AmbiFormat::Binaural, MicPosition::Unknown, true, 1 },
    { "LegacyCorrectionOff", "Ambisonics=FuMa;Correction Filter=Off;", 4, { 1, 2, 3, 4 }, AmbiFormat::FuMa, MicPosition::Unknown, false, 1 },
    { "MicPositionExact", "Rec Mode=Ambisonics A;Mic Position=Upside Down;", 4, {}, AmbiFormat::AmbisonicsA, MicPosition::UpsideDown, false, 0 },
    { "MicPositionUnknownLeavesDefault", "Mic Position=Unknown;", 4, {}, AmbiFormat::Unknown, MicPosition::Unknown, false, 0 },
    { "UpperKeyAnyCaseOverrides", "Mic Position=Endfire;MICPOSITION=upsidedown;", 4, {}, AmbiFormat::Unknown, MicPosition::UpsideDown, false, 0 },
    { "UpperKeyKeepsBlanksInValue", "MICPOSITION=Upside Down;", 4, {}, AmbiFormat::Unknown, MicPosition::Unknown, false, 0 },
    { "UpperKeyNoMatchKeepsEarlier", "Mic Position=Endfire Invert;MICPOSITION=Sideways;", 4, {}, AmbiFormat::Unknown, MicPosition::EndfireInvert, false, 0 },
    { "RecModeWithoutCorrectionItem", "Rec Mode=FuMa;", 4, {}, AmbiFormat::FuMa, MicPosition::Unknown, false, 0 },
    { "RecModeCorrectionOn", "Rec Mode=AmbiX;Correction Filter=On  ;", 4, {}, AmbiFormat::AmbiX, MicPosition::Unknown, true, 0 },
    { "AFormatNeverCorrected", "Rec Mode=Ambisonics A;Correction Filter=On  ;", 4, {}, AmbiFormat::AmbisonicsA, MicPosition::Unknown, false, 0 },
    { "CorrectionOnInOtherFormat", "Correction Filter=On;", 6, {}, AmbiFormat::Surround, MicPosition::Unknown, true, 0 },
};

class CodingHistory : public testing::TestWithParam<HistoryCase> {};

TEST_P (CodingHistory, SetsFormatPositionCorrectionAndChannelIndex)
{
    const auto& c = GetParam();
    juce::StringPairArray metadata;
    metadata.set ("bwav coding history", c.history);

    // With no indexes the key is left out altogether, which is the state of a file without an iXML
    // chunk and not of one with an empty chunk.
    if (! c.channelIndexes.empty())
        metadata.set ("iXML", hexOf (riffTest::ixmlWithTracks (c.channelIndexes)));

    MetadataOnlyReader reader (c.channels, metadata);
    MediaInfo info;
    std::vector<CuePoint> cues;
    readRecordingMetadata ("/rec/a.wav", reader, {}, info, cues);

    EXPECT_EQ (info.format, codeOf (c.format));
    EXPECT_EQ (info.micPosition, codeOf (c.micPosition));
    EXPECT_EQ (info.correctionFilterRecorded, c.correction);
    EXPECT_EQ (info.firstChannelIndex, c.firstChannelIndex);
}

// The generator returns the case's own name, so a failing case shows up by its rule and not by a
// number.
INSTANTIATE_TEST_SUITE_P (Cases, CodingHistory, testing::ValuesIn (historyCases),
                          [] (const testing::TestParamInfo<HistoryCase>& param) { return std::string (param.param.name); });

// The cue points come back through the reference and not in the result, so a test can pass in a
// filled list and see what becomes of its old entries.
MediaInfo readFrom (const juce::StringPairArray& metadata, std::vector<CuePoint>& cues,
                    unsigned int channels = 4, const riff::CueList& cueList = {})
{
    MetadataOnlyReader reader (channels, metadata);
    MediaInfo info;
    readRecordingMetadata ("/rec/a.wav", reader, cueList, info, cues);
    return info;
}

/** A cue list as the reader reads it: points (identifier, offset) and label texts. */
riff::CueList cueListOf (std::optional<uint32_t> count, std::vector<std::pair<uint32_t, uint32_t>> points,
                         std::vector<std::string> labels)
{
    riff::CueList list;
    // Kept apart from the number of points added below, so that a test can claim more points than
    // the list holds.
    list.numCuePoints = count;
    for (const auto& [identifier, offset] : points)
        list.points.push_back ({ identifier, 0, 0, 0, 0, offset });
    for (const auto& text : labels)
    {
        // A label stores the start and length of its text within one shared buffer, so the start
        // must be taken before the text is appended. Labels "ab" and "cde" get 0 and 2, then 2 and
        // 3. All labels carry the identifier 1.
        list.labels.push_back ({ 1, { list.text.size(), text.size() } });
        list.text.insert (list.text.end(), text.begin(), text.end());
    }
    return list;
}
} // namespace

TEST (RecordingMetadata, ReaderPropertiesAndBwavFields)
{
    juce::StringPairArray metadata;
    metadata.set ("bwav originator", "T8-QS");
    metadata.set ("bwav origination date", "2024-05-01");
    metadata.set ("bwav origination time", "10:20:30");
    std::vector<CuePoint> cues;
    const auto info = readFrom (metadata, cues);

    EXPECT_EQ (info.path, "/rec/a.wav");
    EXPECT_EQ (info.sampleRate, 48000.0);
    EXPECT_EQ (info.bitsPerSample, 24);
    EXPECT_EQ (info.numChannels, 4u);
    EXPECT_DOUBLE_EQ (info.lengthSeconds, 1.5);
    EXPECT_EQ (info.originator, "T8-QS");
    EXPECT_EQ (info.originationDate, "2024-05-01");
    EXPECT_EQ (info.originationTime, "10:20:30");
}

TEST (RecordingMetadata, NoteIsEverythingAfterTheFirstNoteKey)
{
    struct Case { const char* description; const char* note; };
    // The key is also found inside "qNOTE", and later equals signs, semicolons and keys belong to
    // the note. A key without an equals sign gives an empty note.
    const Case cases[] = {
        { "qTRK1=W\r\nqTRK2=X\r\nqNOTE=wind in the trees\r\nsecond line", "wind in the trees\r\nsecond line" },
        { "NOTE=a=b;NOTE=c", "a=b;NOTE=c" },
        { "qTRK1=W\r\nqNOTE", "" },
        { "", "" },
    };

    for (const auto& c : cases)
    {
        juce::StringPairArray metadata;
        metadata.set ("bwav description", c.description);
        std::vector<CuePoint> cues;
        EXPECT_EQ (readFrom (metadata, cues).note, juce::String (c.note)) << c.description;
    }
}

TEST (RecordingMetadata, CuePointsByIndexWithLabelsOfTheSameIndex)
{
    // the label's identifier is 1: labels are matched by index, not identifier
    std::vector<CuePoint> cues { CuePoint { 9, 9, "stale" } };
    // An offset of 4000000000 fits 32 bits only without a sign. The label is six bytes long with
    // its closing zero, which must not appear in the text; the second point has no label at that
    // index and gets an empty one.
    readFrom ({}, cues, 4, cueListOf (2, { { 5, 4000000000u }, { 1, 12 } }, { std::string ("first\0", 6) }));

    ASSERT_EQ (cues.size(), 2u);
    EXPECT_EQ (cues[0].identifier, 5);
    EXPECT_EQ (cues[0].offset, 4000000000u);
    EXPECT_EQ (cues[0].label, "first");
    EXPECT_EQ (cues[1].identifier, 1);
    EXPECT_EQ (cues[1].offset, 12u);
    EXPECT_EQ (cues[1].label, "");
}

TEST (RecordingMetadata, CueCountBeyondTheHeldPointsStopsAtTheLastHeld)
{
    std::vector<CuePoint> cues;
    // The largest 32-bit count with a single point held: the loop has to end at the points, and
    // the count is no size to allocate by.
    readFrom ({}, cues, 4, cueListOf (4294967295u, { { 1, 7 } }, {}));
    ASSERT_EQ (cues.size(), 1u);
    EXPECT_EQ (cues[0].offset, 7u);

    // Reading a recording without cue points must clear those of the one before.
    readFrom ({}, cues);
    EXPECT_TRUE (cues.empty());
}

TEST (RecordingMetadata, IXmlTextStopsAtTheFirstZeroOrFFByte)
{
    // The input is a std::string because it may contain zero bytes; the expected text never does,
    // so a plain pointer is enough.
    struct Case { std::string bytes; const char* text; };
    const Case cases[] = {
        { "<BWFXML/>\xff\xff\xff", "<BWFXML/>" },
        { "\xff<BWFXML/>", "" },
        { std::string ("<A>\0<B>", 7), "<A>" },
        { "caf\xc3\xa9", "caf\xc3\xa9" },
        { "ends inside \xc3", "ends inside ?" },  // malformed UTF-8 sequences show as "?"
        { "<A>\xc0\x80\xf0\x80</A>", "<A>????" "</A>" },
        { "", "" },
        { "<A/>" + std::string (1 << 20, '\xff'), "<A/>" },  // a megabyte of padding, in one pass
    };

    for (const auto& c : cases)
    {
        juce::StringPairArray metadata;
        metadata.set ("iXML", hexOf (c.bytes));
        MetadataOnlyReader reader (4, metadata);
        // Built with fromUTF8 because juce::String's constructor from a plain char pointer is
        // meant for ASCII, and one expected text has an accented letter.
        EXPECT_EQ (readIXMLText (reader), juce::String::fromUTF8 (c.text, (int) std::strlen (c.text)))
            << c.bytes.substr (0, 40);
    }

    MetadataOnlyReader withoutChunk (4, {});
    EXPECT_EQ (readIXMLText (withoutChunk), "");
}

TEST (RecordingMetadata, ChannelIndexReadsLikeAtoi)
{
    struct Case { const char* text; int first; };
    // Blanks in front are skipped and reading stops at the first character that is no digit;
    // without digits the result is 0. 4294967297 is 2 to the power of 32 plus 1, so cutting it to
    // 32 bits leaves 1. The last value stops at the largest 64-bit number, whose lower 32 bits are
    // all ones: -1.
    const Case cases[] = { { " 3x", 3 }, { "+2", 2 }, { "abc", 0 }, { "4294967297", 1 },
                           { "99999999999999999999", -1 } };  // beyond 64 bits: strtol's limit, cut to int

    for (const auto& c : cases)
    {
        const auto ixml = "<CHANNEL_INDEX>" + std::string (c.text) + "</CHANNEL_INDEX>";
        juce::StringPairArray metadata;
        metadata.set ("bwav coding history", "Ambisonics=FuMa;");
        metadata.set ("iXML", hexOf (ixml));
        std::vector<CuePoint> cues;
        EXPECT_EQ (readFrom (metadata, cues, 1).firstChannelIndex, c.first) << c.text;
    }
}

TEST (RecordingMetadata, ThousandsOfChannelIndexesAfterALongPreamble)
{
    // A damaged legacy file may claim thousands of channels; each index is still read.
    constexpr unsigned int channels = 5760;
    // Blanks before the first element make repeated searches costly: starting over for each of the
    // 5760 indexes would pass more than eleven thousand million characters.
    std::string ixml (2000000, ' ');

    // The indexes run from 4 to 5763 without a gap, so the file counts as the first of two and
    // takes FuMa, the value before the plus sign.
    for (unsigned int i = 0; i < channels; ++i)
        ixml += "<CHANNEL_INDEX>" + std::to_string (i + 4) + "</CHANNEL_INDEX>";

    juce::StringPairArray metadata;
    metadata.set ("bwav coding history", "Ambisonics=FuMa+AmbiX;");
    metadata.set ("iXML", hexOf (ixml));
    std::vector<CuePoint> cues;
    const auto info = readFrom (metadata, cues, channels);
    EXPECT_EQ (info.firstChannelIndex, 4);
    EXPECT_EQ (info.format, codeOf (AmbiFormat::FuMa));
}

TEST (RecordingMetadata, ElementTextNeedsItsClosingTag)
{
    // The fourth index has no closing tag, reads 0 and makes the file the second of two.
    struct Case { const char* ixml; AmbiFormat format; };
    // In the last case the text of the first element is "3<CHANNEL_INDEX>4", which reads as 3. The
    // element opened inside it must still be found as the second index; skipping it would leave 3,
    // 5, 6 and a missing fourth, and so the format of the second file.
    const Case cases[] = {
        { "<CHANNEL_INDEX>3</CHANNEL_INDEX><CHANNEL_INDEX>4</CHANNEL_INDEX>"
          "<CHANNEL_INDEX>5</CHANNEL_INDEX><CHANNEL_INDEX>6</CHANNEL_INDEX>", AmbiFormat::FuMa },
        { "<CHANNEL_INDEX>3</CHANNEL_INDEX><CHANNEL_INDEX>4</CHANNEL_INDEX>"
          "<CHANNEL_INDEX>5</CHANNEL_INDEX><CHANNEL_INDEX>6", AmbiFormat::AmbiX },
        // A text runs to the next closing tag, across other elements.
        { "<CHANNEL_INDEX>3<CHANNEL_INDEX>4</CHANNEL_INDEX>"
          "<CHANNEL_INDEX>5</CHANNEL_INDEX><CHANNEL_INDEX>6</CHANNEL_INDEX>", AmbiFormat::FuMa },
    };

    for (const auto& c : cases)
    {
        juce::StringPairArray metadata;
        metadata.set ("bwav coding history", "Ambisonics=FuMa+AmbiX;");
        metadata.set ("iXML", hexOf (c.ixml));
        std::vector<CuePoint> cues;
        const auto info = readFrom (metadata, cues, 4);
        EXPECT_EQ (info.format, codeOf (c.format)) << c.ixml;
        EXPECT_EQ (info.firstChannelIndex, 3) << c.ixml;
    }
}

// The same rules on files of our own writer, read through HVFile and JUCE's reader.
namespace
{
class RecordingFile : public testing::Test
{
protected:
    // JUCE picks a name that is not in use yet and creates nothing; the file appears when open
    // writes it.
    juce::File file = juce::File::createTempFile (".wav");

    void TearDown() override { file.deleteFile(); }

    // Writes first, then opens. A failed write is recorded but does not stop here, since ASSERT
    // cannot be used in a function that returns a value; the tests therefore check the reader for
    // null before using it.
    std::unique_ptr<HVFile> open (const juce::MemoryBlock& bytes)
    {
        EXPECT_TRUE (riffTest::writeFile (file, bytes));
        return std::make_unique<HVFile> (file, false);
    }
};
} // namespace

TEST_F (RecordingFile, RecorderStyleBwf)
{
    riffTest::Bext bext;
    bext.description = "qTRK1=W\r\nqTRK2=X\r\nqTRK3=Y\r\nqTRK4=Z\r\nqNOTE=harbour, dawn";
    bext.originator = "TAVRO T8-QS";
    bext.originationDate = "2025-03-14";
    bext.originationTime = "05:41:09";
    // The correction value has a blank before its semicolon and a line end follows the last item;
    // neither may disturb the items.
    bext.codingHistory = "A=PCM,F=48000,W=24,M=multi,T=T8-QS;Rec Mode=Ambisonics A;Mic Position=Endfire;"
                         "Correction Filter=Off ;\r\n";
    riffTest::WavFormat format;
    const auto rec = open (riffTest::buildWav (format, riffTest::rampFrames (480, 4),
                                                { riffTest::bextChunk (bext),
                                                  riffTest::cueChunk ({ { 1, 100 }, { 2, 300 } }),
                                                  riffTest::labelListChunk ({ { 1, "boat" }, { 2, "gull" } }) }));
    ASSERT_NE (rec->reader, nullptr);
    const auto& info = rec->info;
    EXPECT_EQ (info.path, file.getFullPathName());
    EXPECT_EQ (info.format, codeOf (AmbiFormat::AmbisonicsA));
    EXPECT_EQ (info.micPosition, codeOf (MicPosition::Endfire));
    EXPECT_FALSE (info.correctionFilterRecorded);
    EXPECT_EQ (info.originator, "TAVRO T8-QS");
    EXPECT_EQ (info.originationDate, "2025-03-14");
    EXPECT_EQ (info.originationTime, "05:41:09");
    EXPECT_EQ (info.note, "harbour, dawn");
    EXPECT_EQ (info.bitsPerSample, 24);
    EXPECT_EQ (info.numChannels, 4u);
    // 480 frames lasting 0.01 seconds mean a rate of 48000 Hz.
    EXPECT_DOUBLE_EQ (info.lengthSeconds, 0.01);
    ASSERT_EQ (rec->cuePoints.size(), 2u);
    EXPECT_EQ (rec->cuePoints[1].identifier, 2);
    EXPECT_EQ (rec->cuePoints[1].offset, 300u);
    EXPECT_EQ (rec->cuePoints[1].label, "gull");
}

TEST_F (RecordingFile, LegacyStyleWithPaddedIXmlAfterTheData)
{
    riffTest::Bext bext;
    bext.originator = "T8";
    // "MICPOSITION" follows two blanks here, and its value in capitals must still match. With no
    // correction item the older style counts as corrected.
    bext.codingHistory = "A=PCM,F=96000,W=32,M=multi,T=T8;Ambisonics=FuMa+AmbiX;  MICPOSITION=ENDFIREINVERT;\r\n";
    riffTest::WavFormat format { 1, 4, 96000, 32 };
    // The iXML chunk comes after the audio, so its indexes are found only if reading goes on past
    // the data chunk. They start at 7 and select AmbiX, the second value.
    const auto bytes = riffTest::buildWav ({ riffTest::bextChunk (bext), riffTest::formatChunk (format),
                                             riffTest::dataChunk (format, riffTest::rampFrames (10, 4)),
                                             riffTest::ixmlChunk (riffTest::ixmlWithTracks ({ 7, 8, 9, 10 }), 5226) });
    const auto rec = open (bytes);
    ASSERT_NE (rec->reader, nullptr);
    EXPECT_EQ (rec->info.format, codeOf (AmbiFormat::AmbiX));
    EXPECT_EQ (rec->info.firstChannelIndex, 7);
    EXPECT_EQ (rec->info.micPosition, codeOf (MicPosition::EndfireInvert));
    EXPECT_TRUE (rec->info.correctionFilterRecorded);
    EXPECT_EQ (rec->info.sampleRate, 96000.0);
    // The padding up to 5226 bytes must not show in the text.
    EXPECT_EQ (readIXMLText (*rec->reader), juce::String (riffTest::ixmlWithTracks ({ 7, 8, 9, 10 })));
}

TEST_F (RecordingFile, IXmlKeyHoldsExactlyTheChunkAsHexPairs)
{
    // JUCE's reader would add ASWG keys of its own from this; it does not see the chunk.
    const std::string text = "<BWFXML><IXML_VERSION>3.01</IXML_VERSION><ASWG><project>p</project></ASWG></BWFXML>";
    const auto rec = open (riffTest::buildWav (riffTest::WavFormat(), riffTest::rampFrames (4, 4),
                                               { riffTest::ixmlChunk (text, text.size() + 3, 0xff) }));
    ASSERT_NE (rec->reader, nullptr);
    const auto& metadata = rec->reader->metadataValues;
    // The key keeps the three padding bytes, as it mirrors the chunk; cutting them off is left to
    // readIXMLText.
    EXPECT_EQ (metadata.getValue ("iXML", {}), hexOf (text + "\xff\xff\xff"));
    EXPECT_FALSE (metadata.containsKey ("project"));
    EXPECT_FALSE (metadata.containsKey ("IXML_VERSION"));

    // Counted without regard to case, so that a second key in another spelling would be noticed.
    int ixmlKeys = 0;
    for (const auto& key : metadata.getAllKeys())
        ixmlKeys += key.equalsIgnoreCase ("ixml") ? 1 : 0;
    EXPECT_EQ (ixmlKeys, 1);
}

TEST_F (RecordingFile, CueChunkClaimingMorePointsThanItHolds)
{
    // The chunk claims a million points and holds one, the same rule as for the cue list above but
    // through a real file.
    const auto rec = open (riffTest::buildWav (riffTest::WavFormat(), riffTest::rampFrames (4, 4),
                                               { riffTest::cueChunk ({ { 1, 2 } }, 1000000) }));
    ASSERT_NE (rec->reader, nullptr);
    ASSERT_EQ (rec->cuePoints.size(), 1u);
    EXPECT_EQ (rec->cuePoints[0].offset, 2u);
}

TEST_F (RecordingFile, ThousandsOfCuePointsWithTheirLabels)
{
    std::vector<riffTest::CueRecord> points;
    std::vector<riffTest::Label> labels;

    for (uint32_t i = 0; i < 8000; ++i)
    {
        // Identifiers start at 1 and offsets at 0, so the point at index 7999 has identifier 8000
        // and offset 3 * 7999 = 23997.
        points.push_back ({ i + 1, 3 * i });
        labels.push_back ({ i + 1, "mark " + std::to_string (i) });
    }

    const auto rec = open (riffTest::buildWav (riffTest::WavFormat(), riffTest::rampFrames (4, 4),
                                               { riffTest::cueChunk (points), riffTest::labelListChunk (labels) }));
    ASSERT_NE (rec->reader, nullptr);
    ASSERT_EQ (rec->cuePoints.size(), 8000u);
    EXPECT_EQ (rec->cuePoints[7999].identifier, 8000);
    EXPECT_EQ (rec->cuePoints[7999].offset, 23997u);
    EXPECT_EQ (rec->cuePoints[7999].label, "mark 7999");
}

TEST_F (RecordingFile, TextsThatAreNotUtf8StillRead)
{
    // Latin-1 text of older software: the stray bytes show as "?", the items around them read.
    riffTest::Bext bext;
    bext.description = "qNOTE=caf\xe9";
    // In UTF-8 the byte e9 opens a sequence of three. A decoder that skipped the two bytes after
    // it would swallow the semicolon and the "R" of "Rec Mode", and the format would be lost.
    bext.codingHistory = "T=Caf\xe9;Rec Mode=FuMa;Correction Filter=On;\xff";
    const auto rec = open (riffTest::buildWav (riffTest::WavFormat(), riffTest::rampFrames (4, 4),
                                               { riffTest::bextChunk (bext),
                                                 riffTest::ixmlChunk ("<BWFXML>\xc3</BWFXML>") }));
    ASSERT_NE (rec->reader, nullptr);
    EXPECT_EQ (rec->info.format, codeOf (AmbiFormat::FuMa));
    EXPECT_TRUE (rec->info.correctionFilterRecorded);
    EXPECT_EQ (rec->info.note, "caf?");
    // The stray byte is followed directly by the closing tag, whose first character must survive.
    EXPECT_EQ (readIXMLText (*rec->reader), "<BWFXML>?</BWFXML>");
}
