// Exports and conversions from the command line, for timing whole runs beside other tools and
// for comparing the files that two builds write.
//   ExportCommand record OUT.wav SECONDS RATE        A-format recording, 24 bits, with metadata
//   ExportCommand export SOURCE OUT 3|4|5|6 0|1      output format, correction filter
//   ExportCommand convert SOURCE OUT fuma|ambix 0|1  B-format conversion, correction filter
// The kernels are loaded as the player's open loads them, with a listening direction of
// (10, 20, 30) degrees.
#include "engine/EngineFlags.h"
#include "engine/HVFile.h"
#include "engine/export/BFormatConversion.h"
#include "engine/export/ExportRenderer.h"
#include "engine/kernels/CorrectionFilter.h"
#include "engine/kernels/OutputDecoders.h"
#include "engine/kernels/RateRow.h"
#include "engine/kernels/Rotation.h"
#include "support/ExportTestRecordings.h"

#include <cstdio>
#include <cstring>

namespace
{
// Returns 2, so that a script can tell a wrong command line from a run that failed, which gives 1.
int usage()
{
    std::fprintf (stderr, "usage: ExportCommand record OUT SECONDS RATE\n"
                          "       ExportCommand export SOURCE OUT FORMAT CORRECTION\n"
                          "       ExportCommand convert SOURCE OUT fuma|ambix CORRECTION\n");
    return 2;
}

// getChildFile resolves a relative path against the working directory and takes an absolute one as
// it is; juce::File's own constructor expects an absolute path.
juce::File argFile (const char* path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (path);
}

/** Streams the recording in pieces, so that an hour at 96 kHz needs no hour of memory. */
bool record (const juce::File& target, int seconds, double rate)
{
    // FileOutputStream continues at the end of an existing file, so an old recording has to go
    // first.
    target.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream> (target);
    if (stream->failedToOpen())
        return false;

    juce::StringPairArray metadata;
    metadata.set (juce::WavAudioFormat::bwavOriginator, "TAVRO T8-QS");
    metadata.set (juce::WavAudioFormat::bwavOriginationDate, "2026-12-01");
    metadata.set (juce::WavAudioFormat::bwavOriginationTime, "10:11:12");
    metadata.set (juce::WavAudioFormat::bwavCodingHistory, recorderHistory ("Ambisonics A"));
    metadata.set ("NumCuePoints", "2");
    metadata.set ("NumCueLabels", "2");
    // The second cue lies halfway: 600 seconds at 48000 put it at frame 14,400,000.
    const CuePoint cues[] = { { 1, (uint32_t) rate, "one second" }, { 2, (uint32_t) (rate * seconds / 2), "middle" } };
    // JUCE's WAV writer reads cues from numbered keys starting at 0, up to the counts set above,
    // so the loop limit and both counts must agree. A label belongs to the cue with the same
    // identifier.
    for (int i = 0; i < 2; ++i)
    {
        const auto index = juce::String (i);
        metadata.set ("Cue" + index + "Identifier", juce::String (cues[i].identifier));
        metadata.set ("Cue" + index + "Order", index);
        metadata.set ("Cue" + index + "Offset", juce::String (cues[i].offset));
        metadata.set ("CueLabel" + index + "Identifier", juce::String (cues[i].identifier));
        metadata.set ("CueLabel" + index + "Text", cues[i].label);
    }

    std::unique_ptr<juce::AudioFormatWriter> writer (
        juce::WavAudioFormat().createWriterFor (stream.get(), rate, 4, 24, metadata, 0));
    if (writer == nullptr)
        return false;
    // The writer owns the stream once it has been created. Releasing only after the null check
    // lets the unique_ptr still delete the stream when creation fails.
    stream.release();

    const juce::int64 numFrames = (juce::int64) rate * seconds;
    juce::AudioBuffer<float> piece (4, 65536);
    // A fixed seed, so two runs with the same arguments write the same samples.
    juce::Random random (17);
    for (juce::int64 done = 0; done < numFrames; done += piece.getNumSamples())
    {
        // The last piece may be shorter: 96000 frames are written as 65536 and then 30464.
        const int n = (int) std::min<juce::int64> (piece.getNumSamples(), numFrames - done);
        for (int c = 0; c < 4; ++c)
            for (int f = 0; f < n; ++f)
                piece.setSample (c, f, 0.25f * (random.nextFloat() - 0.5f));
        if (! writer->writeFromAudioSampleBuffer (piece, 0, n))
            return false;
    }
    // Deleting the writer completes the WAV header and closes the file; the iXML chunk can only be
    // appended after that.
    writer.reset();

    const auto ixml = ixmlWithTracks ({ 1, 2, 3, 4 });
    return riff::appendIXmlChunk (target, juce::MemoryBlock (ixml.toRawUTF8(), ixml.getNumBytesAsUTF8()));
}

// Needs a rate that rateRowFor knows. Both callers turn away a negative row before they come here.
void loadKernels (double rate)
{
    const int row = rateRowFor (rate);
    loadCorrectionFilters (row);
    loadBinauralFilters (row);
    loadSurroundDecoder (row);
    resetRotation();
    // The ramp lasts 16 ms: 768 frames at 48000, 1536 at 96000.
    setRotationTarget (10, 20, 30, (uint32_t) rate * 16 / 1000);
}

int exportFile (const juce::File& source, const juce::File& output, int format, bool correction)
{
    // Gives 1 when the file has no reader or its sample rate has no kernel row, before any kernel
    // is loaded.
    HVFile file (source, correction);
    if (file.reader == nullptr || rateRowFor (file.info.sampleRate) < 0)
        return 1;

    loadKernels (file.info.sampleRate);
    // Lives until the function returns, so it spans the whole export.
    const ScopedEngineTakeover takeover;
    const auto result = renderExport (file, output, format, correction, 0, file.reader->lengthInSamples);
    return result == ExportResult::written ? 0 : 1;
}

int convertFile (const juce::File& source, const juce::File& output, AmbiFormat target, bool correction)
{
    {
        // Opened only to check the file and learn its rate. The inner block closes it again before
        // convertToBFormat gets the same path.
        HVFile file (source, correction);
        if (file.reader == nullptr || rateRowFor (file.info.sampleRate) < 0)
            return 1;
        loadKernels (file.info.sampleRate);
    }
    // convertToBFormat has no parameter for the correction filter, so the choice is passed through
    // this flag and must be set before the call.
    correctionFilterEnabled = correction;
    return convertToBFormat (source, target, output) ? 0 : 1;
}
} // namespace

// argc counts the program name, so record with its three arguments makes 5, while export and
// convert with four make 6. Anything else ends in usage().
int main (int argc, char** argv)
{
    if (argc == 5 && std::strcmp (argv[1], "record") == 0)
        return record (argFile (argv[2]), std::atoi (argv[3]), std::atof (argv[4])) ? 0 : 1;

    // atoi gives 0 for text that is not a number, so such a correction argument means off.
    if (argc == 6 && std::strcmp (argv[1], "export") == 0)
        return exportFile (argFile (argv[2]), argFile (argv[3]), std::atoi (argv[4]), std::atoi (argv[5]) != 0);

    if (argc == 6 && std::strcmp (argv[1], "convert") == 0)
    {
        // Any word other than "fuma" selects AmbiX, a misspelt one included.
        const auto target = std::strcmp (argv[4], "fuma") == 0 ? AmbiFormat::FuMa : AmbiFormat::AmbiX;
        return convertFile (argFile (argv[2]), argFile (argv[3]), target, std::atoi (argv[5]) != 0);
    }

    return usage();
}
