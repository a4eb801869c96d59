/*
 * Produces WAV files with chosen metadata and examines written ones. The text helpers make values
 * for the codingHistory and ixml fields of an ExportTestRecording; writeExportTestRecording
 * translates the fields into JUCE's metadata keys, lets JUCE's writer create the file, and appends
 * the iXML chunk afterwards. Results can be inspected in two ways: readWrittenWav shows what
 * JUCE's reader makes of a file, and riffChunkIds walks the raw chunk headers without it.
 */
#pragma once

#include "engine/MediaInfo.h"
#include "engine/riff/RiffChunks.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <memory>
#include <vector>

// Recordings with BWF, cue and iXML metadata for the tests of exports and conversions, and
// the means to read written files back.

struct ExportTestRecording
{
    double sampleRate = 48000;
    int bitsPerSample = 32;  // 32: float, so that rendered audio reads back exactly
    juce::String originator = "TAVRO T8-QS";
    juce::String codingHistory;
    juce::String description;
    std::vector<CuePoint> cues;
    juce::String ixml;  // empty: no iXML chunk
};

/** The recorder's way of writing a history with the given format and mounting position. */
inline juce::String recorderHistory (const juce::String& format, const juce::String& position = "Upright")
{
    // Rate and width are fixed text, so they do not follow the recording's sampleRate or
    // bitsPerSample.
    return "A=PCM,F=48000,W=32,M=multi,T=TAVRO T8-QS;\r\nRec Mode=" + format
         + ";Mic Position=" + position + ";Correction Filter=Off ;\r\n";
}

/** An iXML text with one TRACK per channel index given. */
inline juce::String ixmlWithTracks (std::initializer_list<int> channelIndexes)
{
    juce::String tracks;
    // Counts positions from 1 independently of the channel index: { 1, 3 } gives channel 1 at
    // interleave 1 and channel 3 at interleave 2, named Tr1 and Tr3, with a TRACK_COUNT of 2.
    int interleave = 1;
    for (auto index : channelIndexes)
        tracks << "\r\n\t\t<TRACK>\r\n\t\t\t<CHANNEL_INDEX>" << index
               << "</CHANNEL_INDEX>\r\n\t\t\t<INTERLEAVE_INDEX>" << interleave++
               << "</INTERLEAVE_INDEX>\r\n\t\t\t<NAME>Tr" << index << "</NAME>\r\n\t\t</TRACK>";

    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<BWFXML>\r\n\t<IXML_VERSION>1.5</IXML_VERSION>"
           "\r\n\t<FILE_SET>\r\n\t\t<TOTAL_FILES>2</TOTAL_FILES>\r\n\t\t<FILE_SET_INDEX>B</FILE_SET_INDEX>"
           "\r\n\t</FILE_SET>\r\n\t<TRACK_LIST>\r\n\t\t<TRACK_COUNT>"
         + juce::String ((int) channelIndexes.size()) + "</TRACK_COUNT>" + tracks
         + "\r\n\t</TRACK_LIST>\r\n</BWFXML>\r\n";
}

/** Writes samples as a WAV file with the recording's metadata through JUCE's writer, then its
    iXML chunk. False when anything failed. */
inline bool writeExportTestRecording (const juce::File& target, const juce::AudioBuffer<float>& samples,
                                      const ExportTestRecording& recording)
{
    // FileOutputStream continues at the end of an existing file, so an old one has to go first.
    target.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream> (target);
    if (stream->failedToOpen())
        return false;

    juce::StringPairArray metadata;
    metadata.set (juce::WavAudioFormat::bwavOriginator, recording.originator);
    metadata.set (juce::WavAudioFormat::bwavDescription, recording.description);
    metadata.set (juce::WavAudioFormat::bwavOriginationDate, "2026-12-01");
    metadata.set (juce::WavAudioFormat::bwavOriginationTime, "10:11:12");
    metadata.set (juce::WavAudioFormat::bwavCodingHistory, recording.codingHistory);

    if (! recording.cues.empty())
    {
        const auto count = juce::String ((int) recording.cues.size());
        // JUCE's writer uses these counts to decide how many numbered keys to look up, so they
        // must agree with the loop below.
        metadata.set ("NumCuePoints", count);
        metadata.set ("NumCueLabels", count);
        for (size_t i = 0; i < recording.cues.size(); ++i)
        {
            const auto& cue = recording.cues[i];
            const auto index = juce::String ((int) i);
            // The numbered keys start at 0, as in Cue0Identifier. A label belongs to its cue
            // through the shared identifier, not through the number in the key.
            metadata.set ("Cue" + index + "Identifier", juce::String (cue.identifier));
            metadata.set ("Cue" + index + "Order", index);
            metadata.set ("Cue" + index + "Offset", juce::String (cue.offset));
            metadata.set ("CueLabel" + index + "Identifier", juce::String (cue.identifier));
            metadata.set ("CueLabel" + index + "Text", juce::String (cue.label));
        }
    }

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (stream.get(), recording.sampleRate, (unsigned int) samples.getNumChannels(),
                             recording.bitsPerSample, metadata, 0));
    if (writer == nullptr)
        return false;
    // Only a successfully created writer takes over the stream. On the failure path above, the
    // unique_ptr still deletes it; from here on the writer does.
    stream.release();

    if (! writer->writeFromAudioSampleBuffer (samples, 0, samples.getNumSamples()))
        return false;
    // Destroying the writer completes the sizes in the header and closes the file. Appending the
    // iXML chunk needs that finished file on disk.
    writer.reset();

    if (recording.ixml.isEmpty())
        return true;

    // The byte count leaves out the terminating zero, so the chunk holds the text alone.
    juce::MemoryBlock ixml (recording.ixml.toRawUTF8(), recording.ixml.getNumBytesAsUTF8());
    return riff::appendIXmlChunk (target, ixml);
}

/** A written WAV file as JUCE's reader sees it. */
struct WrittenWav
{
    bool readable = false;
    double sampleRate = 0;
    int bitsPerSample = 0;
    juce::AudioBuffer<float> samples;
    juce::StringPairArray metadata;
};

// Loads the whole file into memory. If JUCE cannot make a reader, the result keeps its defaults,
// so callers should check readable before they trust the other fields.
inline WrittenWav readWrittenWav (const juce::File& file)
{
    WrittenWav result;
    juce::WavAudioFormat wav;
    // Passing true makes JUCE delete the stream if no reader can be created, so releasing it here
    // does not leak.
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
    if (reader == nullptr)
        return result;

    result.readable = true;
    result.sampleRate = reader->sampleRate;
    result.bitsPerSample = (int) reader->bitsPerSample;
    result.metadata = reader->metadataValues;
    result.samples.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
    // Integer samples are converted to float on reading, so 24-bit and float files can be compared
    // on the same scale.
    reader->read (&result.samples, 0, (int) reader->lengthInSamples, 0, true, true);
    return result;
}

/** The four-letter ids of a RIFF/RF64 WAVE file's top-level chunks, in file order. */
inline juce::StringArray riffChunkIds (const juce::File& file)
{
    juce::StringArray ids;
    juce::MemoryBlock bytes;
    // The first 12 bytes are the RIFF id, the overall size and the WAVE id. Anything shorter has
    // no chunks to list.
    if (! file.loadFileAsData (bytes) || bytes.getSize() < 12)
        return ids;

    const auto* data = static_cast<const char*> (bytes.getData());
    // Needs 8 more bytes for a chunk's id and size; a shorter remainder ends the walk.
    for (size_t pos = 12; pos + 8 <= bytes.getSize();)
    {
        ids.add (juce::String (data + pos, 4));
        const auto size = (juce::uint32) juce::ByteOrder::littleEndianInt (data + pos + 4);
        // Chunks start at even offsets, and the padding byte is not part of the stored size: size
        // 5 advances by 8 + 5 + 1 = 14, size 16 by 24.
        pos += 8 + (size_t) size + (size & 1);
    }
    return ids;
}
