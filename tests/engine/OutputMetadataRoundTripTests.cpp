/*
 * Builds a source WAV with known metadata, asks HVFile for the metadata of an export, writes that
 * into a second WAV and checks what HVFile reads from it. SetUp writes and verifies the default
 * source, and a test may replace it by calling writeSource again before it exports. The fixture
 * keeps both temporary files and the open source, so expected cues can be compared with the
 * source's own. Sample values are not compared, because the tests look at format, history,
 * description, cues and iXML.
 */
#include "engine/AmbiFormat.h"
#include "engine/HVFile.h"
#include "engine/OutputMetadata.h"
#include "engine/RecordingMetadataReader.h"
#include "engine/riff/RiffChunks.h"

#include <gtest/gtest.h>

// Our metadata written by JUCE's writer plus our iXML chunk, read back by our own reader.
namespace
{
// The padded values matter, because a rewrite is expected to keep their width. "Ambisonics A;"
// takes 13 characters, and so do "FuMa;" with eight spaces and "Surround;" with four. "Off " and
// "On  " both take four.
const juce::String sourceHistory ("A=PCM,F=48000,W=24,M=multi,T=T8-QS;\r\n"
                                  "Rec Mode=Ambisonics A;Mic Position=Upright;Correction Filter=Off ;");
const juce::String sourceDescription ("qTRK1=Ch1\r\nqTRK2=Ch2\r\nqTRK3=Ch3\r\nqTRK4=Ch4\r\nqNOTE=Forest at dawn");

// Gives a track the same channel and interleave index, so a source track 1 has CHANNEL_INDEX 1.
// Converted files are expected to start at CHANNEL_INDEX 3 instead, which makes the two easy to
// tell apart.
juce::String sourceTrack (int channelIndex, const juce::String& name)
{
    return "\t\t<TRACK>\r\n\t\t\t<CHANNEL_INDEX>" + juce::String (channelIndex) + "</CHANNEL_INDEX>\r\n"
           "\t\t\t<INTERLEAVE_INDEX>" + juce::String (channelIndex) + "</INTERLEAVE_INDEX>\r\n"
           "\t\t\t<NAME>" + name + "</NAME>\r\n\t\t</TRACK>\r\n";
}

// Claims to be one file of a set of two and carries an ASWG block, so that tests can see the set
// reduced to one file and no ASWG keys passed on.
const juce::String sourceIXml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<BWFXML>\r\n"
                                "\t<IXML_VERSION>1.52</IXML_VERSION>\r\n\t<PROJECT>forest</PROJECT>\r\n"
                                "\t<ASWG>\r\n\t\t<project>forest</project>\r\n\t</ASWG>\r\n"
                                "\t<FILE_SET_INDEX>B</FILE_SET_INDEX>\r\n\t<TOTAL_FILES>2</TOTAL_FILES>\r\n"
                                "\t<TRACK_LIST>\r\n\t\t<TRACK_COUNT>4</TRACK_COUNT>\r\n"
                                + sourceTrack (1, "A") + sourceTrack (2, "B") + sourceTrack (3, "C") + sourceTrack (4, "D")
                                + "\t</TRACK_LIST>\r\n</BWFXML>\r\n";

/** Writes numChannels of a ramp with JUCE's writer and then the "iXml" bytes as our chunk. */
bool writeWav (const juce::File& file, const juce::StringPairArray& metadata, int numChannels, int numFrames)
{
    // FileOutputStream opens an existing file at its end, so bytes of an earlier write would stay
    // in front of the new header.
    file.deleteFile();
    {
        // The inner scope ends the writer's life before the iXML chunk is appended. Its destructor
        // completes the header and closes the stream, and the append must find a finished file.
        auto stream = std::make_unique<juce::FileOutputStream> (file);

        if (! stream->openedOk())
            return false;

        std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (
            stream.get(), 48000.0, (unsigned int) numChannels, 24, riff::metadataForJuceWriter (metadata), 0));

        if (writer == nullptr)
            return false;

        // A writer that was created owns the stream, so the unique_ptr has to let go or the stream
        // would be deleted twice. After a failed creation the unique_ptr still holds it and frees
        // it on return.
        stream.release();
        juce::AudioBuffer<float> buffer (numChannels, numFrames);

        // The ramp runs from 0 to 0.499 and starts again every 500 frames, with each channel one
        // step ahead of the one before: frame 0 gives 0.000 in channel 0 and 0.003 in channel 3.
        for (int c = 0; c < numChannels; ++c)
            for (int i = 0; i < numFrames; ++i)
                buffer.setSample (c, i, 0.001f * (float) ((i + c) % 500));

        if (! writer->writeFromAudioSampleBuffer (buffer, 0, numFrames))
            return false;
    }
    return riff::appendIXmlChunk (file, riff::iXmlBytesOf (metadata));
}

// Holds one source recording and one output path per test. Tests with up to four channels in the
// output can go through writeAndReopen, while those that also inspect the metadata itself call
// createOutputMetadata directly.
class OutputMetadataRoundTrip : public ::testing::Test
{
protected:
    void SetUp() override { writeSource ("T8-QS", sourceHistory, sourceDescription, sourceIXml, AmbiFormat::AmbisonicsA); }

    // Replaces the source file and opens it again, then asserts that it reads back as intended. A
    // test therefore starts from a source whose format, three cues and iXML are known to be right.
    void writeSource (const juce::String& originator, const juce::String& history, const juce::String& description,
                      const juce::String& ixml, AmbiFormat expectedFormat)
    {
        juce::StringPairArray metadata;
        metadata.set (juce::WavAudioFormat::bwavOriginator, originator);
        metadata.set (juce::WavAudioFormat::bwavOriginationDate, "2026-12-01");
        metadata.set (juce::WavAudioFormat::bwavOriginationTime, "05:30:00");
        metadata.set (juce::WavAudioFormat::bwavCodingHistory, history);
        metadata.set (juce::WavAudioFormat::bwavDescription, description);
        metadata.set ("NumCuePoints", "3");
        metadata.set ("NumCueLabels", "3");
        const char* labels[] = { "birds", "wind", "steps" };

        // Cues get identifiers 1, 2, 3 at offsets 100, 500 and 900. A label is tied to its cue by
        // the identifier, not by its place in the list, so both loops' values must agree.
        for (int i = 0; i < 3; ++i)
        {
            metadata.set ("Cue" + juce::String (i) + "Identifier", juce::String (i + 1));
            metadata.set ("Cue" + juce::String (i) + "Offset", juce::String (100 + 400 * i));
            metadata.set ("CueLabel" + juce::String (i) + "Identifier", juce::String (i + 1));
            metadata.set ("CueLabel" + juce::String (i) + "Text", labels[i]);
        }

        // With empty text the key is left out altogether, and the last assertion below then
        // expects empty text from the reader.
        if (ixml.isNotEmpty())
            metadata.set ("iXml", outputMetadata::toPaddedIXmlHex (ixml));

        ASSERT_TRUE (writeWav (sourceFile, metadata, 4, 1000));

        source = std::make_unique<HVFile> (sourceFile, false);
        ASSERT_NE (source->reader, nullptr);
        ASSERT_EQ (source->info.format, codeOf (expectedFormat));
        ASSERT_EQ (source->cuePoints.size(), 3u);
        // The text was padded when stored, yet it must come back equal to the unpadded string.
        ASSERT_EQ (readIXMLText (*source->reader), ixml);
    }

    /** Writes what createOutputMetadata gives for the range and opens the result. */
    std::unique_ptr<HVFile> writeAndReopen (int32_t outputFormat, juce::int64 start, juce::int64 end,
                                            bool correction, int numChannels)
    {
        const auto metadata = source->createOutputMetadata (outputFormat, start, end, correction);
        // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and this
        // method returns one. Callers must check the reader for null themselves before using it.
        EXPECT_TRUE (writeWav (outputFile, metadata, numChannels, (int) (end - start)));
        auto written = std::make_unique<HVFile> (outputFile, false);
        EXPECT_NE (written->reader, nullptr);
        return written;
    }

    // The file's reader must not be null; the tests assert that before they call this.
    static juce::String codingHistoryOf (const HVFile& file)
    {
        return file.reader->metadataValues[juce::WavAudioFormat::bwavCodingHistory];
    }

    // Member order matters here. The paths below are taken from these temporaries, and source,
    // declared last, is destroyed first, so its file is closed before the temporaries delete
    // theirs.
    juce::TemporaryFile sourceTemporary { ".wav" }, outputTemporary { ".wav" };
    juce::File sourceFile = sourceTemporary.getFile(), outputFile = outputTemporary.getFile();
    std::unique_ptr<HVFile> source;
};

TEST_F (OutputMetadataRoundTrip, FuMaConversionReadsBackAsFuMaWithItsHistoryCuesAndIXml)
{
    const auto written = writeAndReopen (codeOf (AmbiFormat::FuMa), 0, 1000, true, 4);
    ASSERT_NE (written->reader, nullptr);

    EXPECT_EQ (written->info.format, codeOf (AmbiFormat::FuMa));
    EXPECT_EQ (written->info.micPosition, codeOf (MicPosition::Upright));
    EXPECT_TRUE (written->info.correctionFilterRecorded);
    EXPECT_EQ (written->info.note, "Forest at dawn");
    EXPECT_EQ (written->info.originator, "T8-QS");
    EXPECT_EQ (written->info.originationDate, "2026-12-01");
    // The first history line stays as it was. In the second, the mode and the correction filter
    // change within their old widths, so Mic Position keeps its column.
    EXPECT_EQ (codingHistoryOf (*written), "A=PCM,F=48000,W=24,M=multi,T=T8-QS;\r\n"
                                           "Rec Mode=FuMa;        Mic Position=Upright;Correction Filter=On  ;");
    EXPECT_EQ (written->reader->metadataValues[juce::WavAudioFormat::bwavDescription],
               "qTRK1=W\r\nqTRK2=X\r\nqTRK3=Y\r\nqTRK4=Z\r\nqNOTE=Forest at dawn");

    // Fatal, because the loop indexes three cues and would run past the end of a shorter list.
    ASSERT_EQ (written->cuePoints.size(), 3u);

    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ (written->cuePoints[i].identifier, (int32_t) i + 1);
        EXPECT_EQ (written->cuePoints[i].offset, source->cuePoints[i].offset);
        EXPECT_EQ (written->cuePoints[i].label, source->cuePoints[i].label);
    }

    const auto ixml = readIXMLText (*written->reader);
    // Comparing with rewriteIXml shows that the text survives the file unchanged. The two checks
    // after it pin down what the rewrite itself must give: a set of one file, and W as the first
    // track with channel index 3.
    EXPECT_EQ (ixml, outputMetadata::rewriteIXml (sourceIXml, codeOf (AmbiFormat::FuMa)));
    EXPECT_TRUE (ixml.contains ("<TOTAL_FILES>1</TOTAL_FILES>"));
    EXPECT_TRUE (ixml.contains ("<CHANNEL_INDEX>3</CHANNEL_INDEX>\r\n\t\t\t<INTERLEAVE_INDEX>1</INTERLEAVE_INDEX>"
                                "\r\n\t\t\t<NAME>W</NAME>"));
    EXPECT_EQ (written->info.firstChannelIndex, 0);  // not legacy: the iXML does not steer the channels
}

TEST_F (OutputMetadataRoundTrip, LegacyConversionReadsBackByItsNewChannelIndexes)
{
    // Channel indexes 1 to 4 make the source the first file of its set; ours must stay one too.
    writeSource ("Other recorder", "Ambisonics=Ambisonics A;  M=multi,T=x;", "TRK1=a\r\nNOTE=old take", sourceIXml,
                 AmbiFormat::AmbisonicsA);
    // In this older history form the iXML does steer the channels, so the index is 1 here, where
    // the FuMa test expects 0 for its output.
    ASSERT_EQ (source->info.firstChannelIndex, 1);

    const auto written = writeAndReopen (codeOf (AmbiFormat::AmbiX), 0, 1000, true, 4);
    ASSERT_NE (written->reader, nullptr);
    // This form is not padded: the two spaces after the first field disappear, and the correction
    // filter, absent from the source, is added at the end without a semicolon.
    EXPECT_EQ (codingHistoryOf (*written), "Ambisonics=AmbiX;M=multi,T=x;Correction Filter=On  ");
    EXPECT_EQ (written->info.format, codeOf (AmbiFormat::AmbiX));
    EXPECT_EQ (written->info.firstChannelIndex, 3);
    EXPECT_TRUE (written->info.correctionFilterRecorded);
    EXPECT_EQ (written->info.note, "old take");
    // The source named one track, but the output lists all four, and the keys stay without the q
    // prefix.
    EXPECT_EQ (written->reader->metadataValues[juce::WavAudioFormat::bwavDescription],
               "TRK1=Tr1\r\nTRK2=Tr2\r\nTRK3=Tr3\r\nTRK4=Tr4\r\nNOTE=old take");
}

TEST_F (OutputMetadataRoundTrip, TwoChannelExportsReadBackAsTheirFormat)
{
    // The two formats differ for CustomStereo, which is expected to read back as plain Stereo.
    struct ExportCase
    {
        AmbiFormat output;
        AmbiFormat readBack;
    };

    for (const auto& c : { ExportCase { AmbiFormat::Stereo, AmbiFormat::Stereo },
                           ExportCase { AmbiFormat::CustomStereo, AmbiFormat::Stereo },
                           ExportCase { AmbiFormat::Binaural, AmbiFormat::Binaural } })
    {
        // The range holds 960 - 448 = 512 frames. Cue offsets are expected relative to its start:
        // 500 becomes 52 and 900 becomes 452.
        const auto written = writeAndReopen (codeOf (c.output), 448, 960, false, 2);
        ASSERT_NE (written->reader, nullptr);
        EXPECT_EQ (written->info.format, codeOf (c.readBack)) << codeOf (c.output);
        EXPECT_FALSE (written->info.correctionFilterRecorded);
        EXPECT_EQ (written->info.note, "Forest at dawn");
        EXPECT_EQ (written->reader->metadataValues[juce::WavAudioFormat::bwavDescription],
                   "qTRK1=TrL\r\nqTRK2=TrR\r\nqNOTE=Forest at dawn");

        // Cues at 500 and 900 lie in 448..960; the one at 100 does not.
        ASSERT_EQ (written->cuePoints.size(), 2u);
        // Identifiers are counted anew from 1: "wind" was cue 2 in the source and is cue 1 here.
        // The label identifiers must follow, or the texts would lose their cues.
        EXPECT_EQ (written->cuePoints[0].identifier, 1);
        EXPECT_EQ (written->cuePoints[0].offset, 52u);
        EXPECT_EQ (written->cuePoints[0].label, "wind");
        EXPECT_EQ (written->cuePoints[1].identifier, 2);
        EXPECT_EQ (written->cuePoints[1].offset, 452u);
        EXPECT_EQ (written->cuePoints[1].label, "steps");
        EXPECT_EQ (written->readerMetadata()["CueLabel1Identifier"], "2");

        const auto ixml = readIXMLText (*written->reader);
        EXPECT_TRUE (ixml.contains ("<TRACK_COUNT>2</TRACK_COUNT>"));
        EXPECT_TRUE (ixml.contains ("<NAME>L</NAME>") && ixml.contains ("<NAME>R</NAME>"));
        // Two tracks numbered from 3 take indexes 3 and 4, so a 5 would mean that a third source
        // track was left in.
        EXPECT_FALSE (ixml.contains ("<CHANNEL_INDEX>5</CHANNEL_INDEX>"));
    }
}

TEST_F (OutputMetadataRoundTrip, SurroundExportAddsTracksAndWritesNoAswgChunkOfJuce)
{
    // The source has four tracks and the output six, so two must be added. Numbering from 3 gives
    // the sixth track channel index 8.
    const auto metadata = source->createOutputMetadata (codeOf (AmbiFormat::Surround), 0, 1000, false);
    ASSERT_TRUE (writeWav (outputFile, metadata, 6, 1000));
    const HVFile written (outputFile, false);
    ASSERT_NE (written.reader, nullptr);

    EXPECT_EQ (written.info.format, codeOf (AmbiFormat::Surround));
    EXPECT_EQ (codingHistoryOf (written), "A=PCM,F=48000,W=24,M=multi,T=T8-QS;\r\n"
                                          "Rec Mode=Surround;    Mic Position=Upright;Correction Filter=Off ;");
    const auto ixml = readIXMLText (*written.reader);
    EXPECT_TRUE (ixml.contains ("<TRACK_COUNT>6</TRACK_COUNT>"));
    EXPECT_TRUE (ixml.contains ("<CHANNEL_INDEX>8</CHANNEL_INDEX>\r\n\t\t\t<INTERLEAVE_INDEX>6</INTERLEAVE_INDEX>"
                                "\r\n\t\t\t<NAME>Back Right</NAME>"));

    // The source has an ASWG block, from which JUCE's writer would write a second iXML chunk
    // (HVFile keeps the iXML chunk from JUCE's reader, so no ASWG keys reach the metadata);
    // the one iXML chunk is ours, padded to 5226 bytes.
    EXPECT_FALSE (metadata.containsKey (juce::WavAudioFormat::aswgProject));
    juce::FileInputStream in (outputFile);
    const auto layout = riff::scanChunks (in);
    ASSERT_TRUE (layout.has_value());
    // Counts the chunks in the file itself, since a reader that returns one text could not reveal
    // a second chunk.
    EXPECT_EQ (std::count_if (layout->chunks.begin(), layout->chunks.end(),
                              [] (const riff::ChunkInfo& c) { return c.id == riff::fourCC ("iXML"); }),
               1);
    const auto chunk = riff::findIXmlChunk (in);
    ASSERT_TRUE (chunk.has_value());
    EXPECT_EQ (chunk->getSize(), 5226u);
    EXPECT_EQ (*chunk, riff::iXmlBytesOf (metadata));
}

TEST_F (OutputMetadataRoundTrip, SourceWithoutIXmlGetsZeroBytes)
{
    writeSource ("T8-QS", sourceHistory, sourceDescription, {}, AmbiFormat::AmbisonicsA);
    const auto metadata = source->createOutputMetadata (codeOf (AmbiFormat::FuMa), 0, 1000, false);
    // The metadata holds the chunk as hex text of three characters per byte, a space and two
    // digits, so 5226 zero bytes make 15678 characters.
    EXPECT_EQ (metadata["iXml"], juce::String::repeatedString (" 00", 5226));
    EXPECT_EQ (riff::iXmlBytesOf (metadata), juce::MemoryBlock (5226, true));
}
} // namespace
