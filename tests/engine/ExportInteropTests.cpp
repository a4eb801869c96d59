/*
 * Checks with an outside parser that the WAV files the engine writes carry metadata other programs
 * can find. One source recording with track names, two cues, a coding history and iXML is rendered
 * to Binaural and converted to FuMa, and mediainfo's detailed dump of both results is then
 * searched for the expected chunks and texts. The decoder tables and the rotation are process-wide
 * state, so they are loaded before the render uses them.
 */
#include "engine/HVFile.h"
#include "engine/export/BFormatConversion.h"
#include "engine/export/ExportRenderer.h"
#include "engine/kernels/CorrectionFilter.h"
#include "engine/kernels/OutputDecoders.h"
#include "engine/kernels/Rotation.h"
#include "support/ExportTestFiles.h"
#include "support/ExportTestRecordings.h"

#include <gtest/gtest.h>
#include <cstdio>

namespace
{
/** Everything a command printed on its standard output; empty when it could not run. */
juce::String outputOf (const juce::String& command)
{
    juce::String text;
    // The command's error output is discarded, so a missing program, about which the shell
    // complains only there, yields an empty string.
    if (auto* pipe = ::popen ((command + " 2>/dev/null").toRawUTF8(), "r"))
    {
        char buffer[4096];
        size_t read = 0;
        while ((read = std::fread (buffer, 1, sizeof (buffer), pipe)) > 0)
            text += juce::String::fromUTF8 (buffer, (int) read);
        ::pclose (pipe);
    }
    return text;
}
/** True when a line of mediainfo's details reads label followed by value (any indent). */
bool hasField (const juce::String& details, const juce::String& label, const juce::String& value)
{
    // Trimming also removes the padding of four-letter chunk ids, so "cue " matches the value
    // "cue".
    for (const auto& line : juce::StringArray::fromLines (details))
        if (line.contains (label) && line.fromFirstOccurrenceOf (label, false, false).trim() == value)
            return true;
    return false;
}
} // namespace

// mediainfo parses the chunks itself, so this shows other programs find what we write.
TEST (ExportInterop, MediaInfoSeesTheMetadataChunksOfExportsAndConversions)
{
    if (outputOf ("mediainfo --Version").isEmpty())
        GTEST_SKIP() << "mediainfo is not installed";

    TestFolder folder;
    ExportTestRecording recording;
    recording.bitsPerSample = 24;
    recording.codingHistory = recorderHistory ("Ambisonics A");
    recording.description = "qTRK1=W\r\nqTRK2=X\r\nqTRK3=Y\r\nqTRK4=Z\r\nqNOTE=interop";
    // Both marks lie inside the exported frames 0..2000, so the export has to keep them.
    recording.cues = { { 1, 100, "first mark" }, { 2, 900, "second mark" } };
    recording.ixml = ixmlWithTracks ({ 1, 2, 3, 4 });

    juce::AudioBuffer<float> samples (4, 2000);
    juce::Random random (3);
    for (int c = 0; c < 4; ++c)
        for (int f = 0; f < 2000; ++f)
            samples.setSample (c, f, 0.25f * (random.nextFloat() - 0.5f));

    const auto source = folder.file ("take1.wav");
    ASSERT_TRUE (writeExportTestRecording (source, samples, recording));

    loadBinauralFilters (1);
    loadSurroundDecoder (1);
    loadCorrectionFilters (1);
    resetRotation();

    const auto exported = folder.file ("take1_Binaural.wav");
    const auto converted = folder.file ("take1_FuMa.wav");
    {
        // The file object goes out of scope before the conversion reads the same source.
        HVFile file (source, false);
        ASSERT_EQ (renderExport (file, exported, 3, true, 0, 2000), ExportResult::written);
    }
    ASSERT_TRUE (convertToBFormat (source, AmbiFormat::FuMa, converted));

    // The history is matched as literal text, so its column padding counts: the mode fills 13
    // characters, "Binaural;" plus 4 spaces or "FuMa;" plus 8. Only the render asked for the
    // correction filter, hence On and Off.
    const std::pair<juce::File, const char*> files[] = {
        { exported, "Rec Mode=Binaural;    Mic Position=Upright;Correction Filter=On" },
        { converted, "Rec Mode=FuMa;        Mic Position=Upright;Correction Filter=Off" },
    };
    for (const auto& [written, history] : files)
    {
        SCOPED_TRACE (written.getFileName());
        const auto details = outputOf ("mediainfo --Details=1 " + written.getFullPathName().quoted());
        ASSERT_TRUE (details.isNotEmpty());
        for (const char* chunk : { "bext", "cue", "labl", "iXML" })
            EXPECT_TRUE (hasField (details, "Name:", chunk)) << chunk << " not seen in:\n" << details;
        EXPECT_TRUE (hasField (details, "Text:", "second mark")) << details;
        EXPECT_TRUE (details.contains (history)) << details;
        EXPECT_TRUE (details.contains ("<TOTAL_FILES>1</TOTAL_FILES>")) << details;
    }
}
