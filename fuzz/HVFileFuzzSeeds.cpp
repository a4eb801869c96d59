// Writes the seed corpus of HVFileFuzzer: small valid recordings of every kind the reader
// knows, made by the tests' own RIFF writer. Usage: HVFileFuzzSeeds <folder>
#include "support/RiffTestWriter.h"

#include <cstdio>

namespace
{
// Makes the bext chunk that several seeds share. Only the coding history varies between them; the
// description holds key=value lines separated by CRLF.
riffTest::Chunk recorderBext (const std::string& history)
{
    riffTest::Bext bext;
    bext.description = "qTRK1=W\r\nqTRK2=X\r\nqTRK3=Y\r\nqTRK4=Z\r\nqNOTE=seed";
    bext.originator = "T8-QS";
    bext.originationDate = "2025-01-02";
    bext.originationTime = "03:04:05";
    bext.codingHistory = history;
    return riffTest::bextChunk (bext);
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }

    using namespace riffTest;
    // getChildFile returns an absolute path as it is, so the argument may be absolute or relative
    // to the working directory.
    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    folder.createDirectory();

    // Each format gives the format tag, channels, sample rate and bits per sample; tag 1 is
    // integer PCM and 3 is floating point.
    const WavFormat a24 { 1, 4, 48000, 24 };
    const WavFormat f6 { 3, 6, 96000, 32 };
    const WavFormat s16 { 1, 2, 44100, 16 };
    // The labels below use the same ids, 1 and 2, so each of them belongs to a cue.
    const auto cues = cueChunk ({ { 1, 3 }, { 2, 9 } });
    const auto labels = labelListChunk ({ { 1, "one" }, { 2, "two" } });
    // The length is passed because the text holds zero bytes, where a plain literal would end. It
    // is 4 for INFO, 12 for IART with its header and 10 for ICMT with its header, 26 in all.
    const auto info = rawChunk ("LIST", std::string ("INFOIART\x04\0\0\0abc\0ICMT\x02\0\0\0x\0", 26));

    // Most seeds hand over a format and frames plus extra chunks. The second lists all its chunks
    // itself, which puts bext ahead of the format chunk.
    const std::vector<std::pair<const char*, juce::MemoryBlock>> seeds {
        { "recorder-a-format.wav",
          buildWav (a24, rampFrames (16, 4),
                    { recorderBext ("A=PCM,F=48000,W=24,M=multi,T=T8-QS;Rec Mode=Ambisonics A;Mic Position=Upright;Correction Filter=Off ;\r\n"),
                      cues, labels, ixmlChunk (ixmlWithTracks ({ 1, 2, 3, 4 }), 1200) }) },
        { "legacy-second-file.wav",
          buildWav ({ recorderBext ("Ambisonics=FuMa+AmbiX;MICPOSITION=Endfire;"), formatChunk (a24),
                      dataChunk (a24, rampFrames (8, 4)), ixmlChunk (ixmlWithTracks ({ 7, 8, 9, 10 }), 900, 0) }) },
        { "legacy-six-from-one.wav",
          buildWav (f6, rampFrames (8, 6), { recorderBext ("Ambisonics=FuMa;"), ixmlChunk (ixmlWithTracks ({ 1, 2, 3, 4, 5, 6 })) }) },
        { "rf64-ambix.wav",
          buildWav (a24, rampFrames (8, 4), { recorderBext ("Rec Mode=AmbiX;Correction Filter=On  ;"), cues, labels },
                    Container::rf64) },
        { "stereo-info.wav", buildWav (s16, rampFrames (12, 2), { info }) },
        { "plain-8-bit.wav", buildWav ({ 1, 1, 48000, 8 }, rampFrames (10, 1)) },
    };

    // Stops at the first file that cannot be written; exit code 1 tells this from wrong usage,
    // which gives 2.
    for (const auto& [name, bytes] : seeds)
        if (! writeFile (folder.getChildFile (name), bytes))
            return 1;

    return 0;
}
