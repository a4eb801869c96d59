/*
 * Builds a WAV in a temporary file and swaps it in for the target at the end. Samples arrive
 * either as floats through JUCE's writer or as packed bytes sent directly to the stream that
 * writer owns. A failed write latches, so later writes are refused and finish never commits.
 */
#include "engine/export/WavFileOutput.h"

#include "engine/riff/RiffChunks.h"

WavFileOutput::WavFileOutput (const juce::File& target, OutputStreamOpener opener)
    : output (target, std::move (opener))
{
}

WavFileOutput::~WavFileOutput()
{
    writer.reset();
    stream.reset();
}

SafeOutputFile::TargetCheck WavFileOutput::checkTarget (const juce::File& source) const
{
    return SafeOutputFile::checkTarget (output.getTarget(), source);
}

bool WavFileOutput::openStream()
{
    jassert (stream == nullptr && writer == nullptr);
    stream = output.openStream();
    return stream != nullptr;
}

bool WavFileOutput::createWriter (double sampleRate, const juce::AudioChannelSet& layout,
                                  int bitsPerSample, const juce::StringPairArray& outputMetadata)
{
    if (stream == nullptr)
        return false;

    juce::WavAudioFormat wav;
    writer.reset (wav.createWriterFor (stream.get(), sampleRate, layout, bitsPerSample,
                                       riff::metadataForJuceWriter (outputMetadata), 0));
    if (writer == nullptr)
    {
        stream.reset();
        return false;
    }

    // Released only on success: after a refusal the stream is still ours to close.
    writerStream = stream.release();  // the writer owns it now
    // The writer's constructor has already written the header, so this is the first sample's
    // offset.
    dataStart = writerStream->getPosition();
    ixml = riff::iXmlBytesOf (outputMetadata);
    return true;
}

bool WavFileOutput::write (const juce::AudioBuffer<float>& buffer, int numFrames)
{
    jassert (writer != nullptr && buffer.getNumChannels() >= (int) writer->getNumChannels());

    if (writer == nullptr || writeFailed)
        return false;

    wroteThroughWriter = true;
    if (! writer->writeFromAudioSampleBuffer (buffer, 0, numFrames) || output.hasFailed())
        writeFailed = true;

    return ! writeFailed;
}

bool WavFileOutput::writePacked (const uint8_t* bytes, size_t numBytes)
{
    jassert (writer != nullptr && ! wroteThroughWriter);

    if (writer == nullptr || writeFailed || wroteThroughWriter)
        return false;

    // JUCE's writer doesn't see these bytes, so they are counted here: 100 stereo 24-bit frames
    // add 600.
    packedBytes += numBytes;
    if (! writerStream->write (bytes, numBytes) || output.hasFailed())
        writeFailed = true;

    return ! writeFailed;
}

WavFileOutput::Result WavFileOutput::finish()
{
    if (writer == nullptr)
        return Result::writeFailed;

    // Must come before the checks below, since closing can itself fail and the next steps reopen
    // the file by path.
    writer.reset();  // writes the final header sizes and closes the stream

    // Evaluation stops at the first failure, so a file with a failed write is neither patched nor
    // extended.
    if (writeFailed || output.hasFailed()
        || (packedBytes > 0 && ! riff::setDataChunkSize (output.getTemporaryFile(), dataStart, packedBytes))
        || ! riff::appendIXmlChunk (output.getTemporaryFile(), ixml))
        return Result::writeFailed;

    return output.commit() ? Result::replaced : Result::targetNotReplaced;
}
