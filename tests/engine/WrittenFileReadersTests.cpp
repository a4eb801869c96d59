/*
 * Writes a short stereo WAV with export-style metadata and reads it back through the external
 * mediainfo program. The metadata first passes through the outputMetadata rewriting functions,
 * then JUCE's writer stores what riff::metadataForJuceWriter hands it, and the iXML chunk is
 * appended once that writer has closed the file. The program's report is normalised and searched
 * for expected phrases. Where mediainfo is not on the PATH, the test is skipped.
 */
#include "engine/OutputMetadata.h"
#include "engine/riff/RiffChunks.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <gtest/gtest.h>

// A written file as other tools see it: every chunk we write must reach them.
namespace
{
juce::File findOnPath (const juce::String& program)
{
    for (const auto& folder : juce::StringArray::fromTokens (juce::SystemStats::getEnvironmentVariable ("PATH", {}), ":", {}))
    {
        // An absolute folder replaces the working directory here, so the directory only matters
        // for relative PATH entries.
        const auto candidate = juce::File::getCurrentWorkingDirectory().getChildFile (folder).getChildFile (program);

        if (candidate.existsAsFile())
            return candidate;
    }

    return {};
}

/** The tool's output with every run of blanks collapsed to one, so columns do not matter. */
juce::String runCollapsed (const juce::StringArray& command)
{
    juce::ChildProcess process;

    if (! process.start (command))
        return {};

    // Blocks until the tool has closed its output, so the report is complete.
    auto output = process.readAllProcessOutput();
    juce::String collapsed;

    for (const auto& line : juce::StringArray::fromLines (output))
    {
        // Neighbouring blanks produce empty tokens; dropping them turns "Name:    bext" into
        // "Name: bext", the form the expected phrases use.
        auto words = juce::StringArray::fromTokens (line, " \t", {});
        words.removeEmptyStrings();
        collapsed << words.joinIntoString (" ") << "\n";
    }

    return collapsed;
}

/** A stereo export's metadata, built with the same edits as createOutputMetadata. */
juce::StringPairArray stereoExportMetadata()
{
    juce::StringPairArray metadata;
    metadata.set (juce::WavAudioFormat::bwavOriginator, "T8-QS");
    metadata.set (juce::WavAudioFormat::bwavOriginationDate, "2026-12-01");
    metadata.set (juce::WavAudioFormat::bwavOriginationTime, "05:30:00");
    metadata.set (juce::WavAudioFormat::bwavDescription,
                  outputMetadata::rewriteDescription ("qTRK1=a\r\nqNOTE=Forest", 4, true));
    // The source says M=multi and Ambisonics A; the test expects M=stereo, Rec Mode=Stereo and the
    // correction filter On in the written history.
    metadata.set (juce::WavAudioFormat::bwavCodingHistory,
                  outputMetadata::rewriteCodingHistory ("A=PCM,F=48000,W=24,M=multi,T=T8-QS;Rec Mode=Ambisonics A;",
                                                        4, true, true));
    // Both offsets lie within the 100 frames written below, so both cues belong in the file.
    std::vector<CuePoint> cues { { 1, 10, "first" }, { 2, 50, "second" } };
    outputMetadata::rewriteCuePoints (metadata, cues, 0, 100);
    // The metadata array holds only strings, so the iXML travels in it as hex until
    // riff::iXmlBytesOf supplies the bytes for the chunk.
    metadata.set ("iXml", outputMetadata::toPaddedIXmlHex (outputMetadata::rewriteIXml (
                              "<BWFXML><TOTAL_FILES>2</TOTAL_FILES><TRACK_LIST><TRACK_COUNT>4</TRACK_COUNT><TRACK>"
                              "<CHANNEL_INDEX>1</CHANNEL_INDEX><INTERLEAVE_INDEX>1</INTERLEAVE_INDEX><NAME>A</NAME>"
                              "</TRACK></TRACK_LIST></BWFXML>",
                              4)));
    return metadata;
}

TEST (WrittenFileReaders, MediaInfoSeesBextCueLabelsAndOurIXml)
{
    const auto mediainfo = findOnPath ("mediainfo");

    if (mediainfo == juce::File())
        GTEST_SKIP() << "mediainfo is not installed";

    juce::TemporaryFile temporary (".wav");
    const auto file = temporary.getFile();
    const auto metadata = stereoExportMetadata();
    {
        // The writer lives only in this block: its destructor completes the header and closes the
        // file, which must happen before another chunk is appended.
        auto stream = std::make_unique<juce::FileOutputStream> (file);
        std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (
            stream.get(), 48000.0, 2, 24, riff::metadataForJuceWriter (metadata), 0));
        ASSERT_NE (writer, nullptr);
        // A successfully created writer owns the stream, so the pointer lets go to avoid deleting
        // it twice.
        stream.release();
        juce::AudioBuffer<float> buffer (2, 100);
        buffer.clear();
        ASSERT_TRUE (writer->writeFromAudioSampleBuffer (buffer, 0, 100));
    }
    ASSERT_TRUE (riff::appendIXmlChunk (file, riff::iXmlBytesOf (metadata)));

    const auto report = runCollapsed ({ mediainfo.getFullPathName(), "--Details=1", file.getFullPathName() });

    // The cue phrases follow the second cue: offset 50 is 0x32, identifier 2. TOTAL_FILES started
    // as 2 and must arrive as 1.
    for (const auto* expected : { "Name: bext", "Originator: T8-QS",
                                  "History: A=PCM,F=48000,W=24,M=stereo,=T8-QS;Rec Mode=Stereo; Correction Filter=On",
                                  "Name: cue", "SampleOffset: 50 (0x00000032)",
                                  "Name: labl", "Cue Point ID: 2 (0x00000002)", "Text: second",
                                  "Name: iXML", "Size: 5226 (0x0000146A)", "<TOTAL_FILES>1</TOTAL_FILES>" })
        EXPECT_TRUE (report.contains (expected)) << expected << "\n" << report;

    // Equal first and last positions mean the chunk occurs once, given that the loop above has
    // found it.
    EXPECT_EQ (report.indexOf ("Name: iXML"), report.lastIndexOf ("Name: iXML"));
    EXPECT_TRUE (report.contains ("Wave, finished"));
}
} // namespace
