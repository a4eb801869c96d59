#pragma once

#include "support/RiffTestWriter.h"

#include <juce_core/juce_core.h>

// Small WAV recordings for the library list's tests, written by the tests' own RIFF writer.

/** A four-channel 24-bit recording of numFrames frames whose BWF coding history says format
    ("Ambisonics A", "FuMa", "AmbiX", "Binaural", ...). False when it could not be written. */
inline bool writeLibraryTestRecording (const juce::File& target, const juce::String& format,
                                       uint32_t sampleRate = 48000, int numFrames = 4800)
{
    riffTest::WavFormat wav;
    wav.sampleRate = sampleRate;
    riffTest::Bext bext;
    bext.originator = "TAVRO T8-QS";
    bext.codingHistory = ("A=PCM,F=" + juce::String (sampleRate) + ",W=24,M=multi,T=TAVRO T8-QS;\r\n"
                          "Rec Mode=" + format + ";Mic Position=Upright;Correction Filter=Off ;\r\n")
                             .toStdString();
    return riffTest::writeFile (target, riffTest::buildWav (wav, riffTest::rampFrames (numFrames, 4),
                                                            { riffTest::bextChunk (bext) }));
}
