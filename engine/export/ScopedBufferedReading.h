#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

class HVFile;

/** While it lives, the reader reads its stream through a large buffer: an export or conversion
    reads the file front to back, and JUCE's WAV reader would otherwise ask the file for a few
    kilobytes at a time. The reader's own stream is put back (and still owned by the reader)
    when this goes. The reader is then read by one thread at a time, as before. */
class ScopedBufferedReading
{
public:
    explicit ScopedBufferedReading (juce::AudioFormatReader& reader, int bufferBytes = 1 << 20);
    ~ScopedBufferedReading();

private:
    juce::AudioFormatReader& reader;
    juce::InputStream* const original;
    juce::BufferedInputStream buffered;

    JUCE_DECLARE_NON_COPYABLE (ScopedBufferedReading)
};

/** For the read stage of an export or conversion, after each chunk: throws std::runtime_error
    once file is no longer the one opened (HVFile::changedSinceOpened), so that the run stops
    there. Reading on would only fill a file that is thrown away, and past the end of a
    truncated recording every read costs as much as a buffer of silence. */
void stopReadingIfChanged (const HVFile& file);
