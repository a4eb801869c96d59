#pragma once

#include "engine/export/SafeOutputFile.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <memory>

/** A WAV file written with a recording's rewritten metadata (bext, cue and labels through
    JUCE's writer, then exactly one iXML chunk of our own), which replaces its target only when
    it is complete. Destroying it unfinished leaves the target as it was. Use the steps in
    order: openStream, createWriter, write..., finish. */
class WavFileOutput
{
public:
    explicit WavFileOutput (const juce::File& target,
                            OutputStreamOpener opener = openFileOutputStream);
    ~WavFileOutput();

    /** See SafeOutputFile::checkTarget: the file it is written from is source. */
    SafeOutputFile::TargetCheck checkTarget (const juce::File& source) const;

    /** False when the stream on the new file cannot be opened. */
    bool openStream();

    /** outputMetadata as HVFile::createOutputMetadata makes it. False when JUCE's WAV writer
        refuses the rate, layout or bit depth; the stream is then closed. */
    bool createWriter (double sampleRate, const juce::AudioChannelSet& layout, int bitsPerSample,
                       const juce::StringPairArray& outputMetadata);

    /** Writes the first numFrames frames of buffer, which has at least the layout's channels.
        False when the write failed; write nothing more then. */
    bool write (const juce::AudioBuffer<float>& buffer, int numFrames);

    /** Writes numBytes bytes of frames already in the file's own sample format (see
        floatFramesToInt24) straight to the stream, past JUCE's writer; finish then gives the
        file the sizes JUCE's writer would have given it (see riff::setDataChunkSize). For
        integer samples only; use either this or write for one file, not both. False when the
        write failed; write nothing more then. */
    bool writePacked (const uint8_t* bytes, size_t numBytes);

    enum class Result
    {
        replaced,          // the new file is in the target's place
        writeFailed,       // a write or the iXML chunk failed; the target is unchanged
        targetNotReplaced  // the file was complete but the rename failed; target unchanged
    };

    /** Closes the file, appends the iXML chunk and moves the file over the target. */
    Result finish();

    /** True once a write failed. */
    bool hasFailed() const { return writeFailed || output.hasFailed(); }

    /** The system's words for a failed write, when it gave any (see SafeOutputFile). */
    juce::String getFailureReason() const { return output.getFailureReason(); }

private:
    SafeOutputFile output;
    std::unique_ptr<juce::OutputStream> stream;
    std::unique_ptr<juce::AudioFormatWriter> writer;
    juce::OutputStream* writerStream = nullptr;  // owned by the writer
    juce::int64 dataStart = 0;                   // where the samples start, after the header
    juce::uint64 packedBytes = 0;
    bool wroteThroughWriter = false;
    juce::MemoryBlock ixml;
    bool writeFailed = false;

    JUCE_DECLARE_NON_COPYABLE (WavFileOutput)
};
