#include "engine/HVFile.h"

#include "engine/AmbiFormat.h"
#include "engine/FrameBlocks.h"
#include "engine/RecordingMetadataReader.h"
#include "engine/riff/PatchedInputStream.h"
#include "engine/riff/RiffChunks.h"

#include <stdexcept>

std::atomic<HVFileDelegate*> HVFile::registeredDelegate { nullptr };

namespace
{
constexpr int blockFrames = 64;
constexpr int scratchChannels = 6;

enum class Metadata { read, skip };

/** JUCE's WAV reader over the file, or null when it rejects the file. The reader reads
    through a stream patched so that it stays inside the file (see juceReaderPatches). With
    Metadata::read the iXML chunk joins its metadata and the cue lists are read into cues; with
    Metadata::skip neither is read: a reader for samples only need not read them again. */
std::unique_ptr<juce::AudioFormatReader> openReader (const juce::File& file,
                                                     juce::FileInputStream*& fileStream,
                                                     Metadata metadata, riff::CueList* cues = nullptr,
                                                     juce::int64* audioDataStart = nullptr)
{
    auto scanFile = std::make_unique<juce::FileInputStream> (file);

    if (! scanFile->openedOk())
        return nullptr;

    // The scans read a few bytes at a time all over a long cue list: one system call each unbuffered.
    juce::BufferedInputStream scan (scanFile.release(), 1 << 16, true);

    auto layout = riff::scanChunks (scan);

    if (! layout)
        return nullptr;

    auto opened = std::make_unique<juce::FileInputStream> (file);

    if (! opened->openedOk())
        return nullptr;

    auto* openedFile = opened.get();
    auto patches = riff::juceReaderPatches (*layout, scan);
    std::unique_ptr<juce::InputStream> stream;

    if (patches.empty())
        stream = std::move (opened);
    else
        stream = std::make_unique<riff::PatchedInputStream> (std::move (opened), patches);

    // A short "fmt " chunk reads on into patched bytes: judge what JUCE will read.
    riff::readFormatFields (*layout, *stream);

    if (! riff::isSafeForJuceReader (*layout) || ! stream->setPosition (0))
        return nullptr;

    fileStream = openedFile;
    std::unique_ptr<juce::AudioFormatReader> reader (
        juce::WavAudioFormat().createReaderFor (stream.get(), false));

    if (reader == nullptr)
    {
        fileStream = nullptr;
        return nullptr;  // stream closes here
    }

    stream.release();  // the reader owns it now

    // JUCE's reader takes the last data chunk of its walk, which scanChunks repeats
    if (audioDataStart != nullptr)
        for (const auto& chunk : layout->chunks)
            if (chunk.id == riff::fourCC ("data"))
                *audioDataStart = chunk.dataOffset;

    if (metadata == Metadata::skip)
        return reader;

    // JUCE's reader was shown the cue lists as JUNK: they are read here, in linear time, and
    // kept out of its metadata until a written file needs their keys (readerMetadata).
    if (cues != nullptr)
    {
        riff::PatchedInputStream cueStream (std::make_unique<juce::BufferedInputStream> (new juce::FileInputStream (file), 1 << 16, true),
                                            std::move (patches));
        *cues = riff::readCueList (*layout, cueStream);
    }

    // JUCE's reader leaves the raw iXML chunk out; the metadata reader and the output
    // metadata writer both take it from here.
    if (auto ixml = riff::findIXmlChunk (scan))
        reader->metadataValues.set ("iXML", riff::toHexPairs (*ixml));

    return reader;
}
} // namespace

HVFile::HVFile (const juce::File& file, bool useCorrectionFilterToUse)
    : useCorrectionFilter (useCorrectionFilterToUse), scratch (scratchChannels, 2048)
{
    if (! file.existsAsFile())
        throw std::runtime_error ("File does not exist");

    // not a FIFO, a device or a socket (also through a link): opening a FIFO waits for a
    // writer, and a device may never end
    if (kindOf (file) != PathKind::regularFile)
        return;

    openedStamp = stampOf (file);

    reader = openReader (file, inputStream, Metadata::read, &cueList, &audioDataStart);

    if (reader == nullptr)
        return;

    source = std::make_unique<juce::AudioFormatReaderSource> (reader.get(), false);
    readRecordingMetadata (file.getFullPathName(), *reader, cueList, info, cuePoints);
}

HVFile::~HVFile()
{
    scratch.setSize (0, 0);
    source.reset();
    readAhead.reset();
    reader.reset();
}

juce::StringPairArray HVFile::readerMetadata() const
{
    // The copy constructor keeps the reader's case-insensitive key rule; assignment would not.
    juce::StringPairArray metadata (reader != nullptr ? reader->metadataValues : juce::StringPairArray());

    if (reader != nullptr)
        riff::mergeCueMetadata (metadata, cueList);

    return metadata;
}

bool HVFile::readAheadOn (std::function<void()> onChanged)
{
    if (source == nullptr || readAhead != nullptr || changedSinceOpened())
        return false;

    juce::FileInputStream* ignored = nullptr;
    auto second = openReader (juce::File (info.path), ignored, Metadata::skip);

    // the second reader must read the same recording as the first
    if (second == nullptr || second->numChannels != reader->numChannels
        || second->lengthInSamples != reader->lengthInSamples || second->sampleRate != reader->sampleRate
        || second->bitsPerSample != reader->bitsPerSample)
        return false;

    const auto position = source->getNextReadPosition();
    readAhead = std::make_unique<ReadAheadReader> (
        std::move (second), [this] { return changedSinceOpened(); }, std::move (onChanged));
    source = std::make_unique<juce::AudioFormatReaderSource> (readAhead.get(), false);
    source->setNextReadPosition (position);
    readAhead->prefetch (position);
    readAhead->waitUntilReady (position, readAhead->framesAhead(), 1000);
    return true;
}

void HVFile::prefetch (juce::int64 frame, int timeoutMs)
{
    if (readAhead == nullptr)
        return;

    readAhead->prefetch (frame);
    readAhead->waitUntilReady (frame, 1, timeoutMs);
}

void HVFile::keepResident (juce::int64 frame)
{
    if (readAhead != nullptr)
        readAhead->keepResident (frame);
}

void HVFile::prepareToPlay (int samplesPerBlockExpected, double sampleRate)
{
    // the one place besides the constructor that sizes the scratch: never on the audio thread
    const int frames = (samplesPerBlockExpected + blockFrames - 1) / blockFrames * blockFrames;
    if (frames > scratch.getNumSamples())
        scratch.setSize (scratchChannels, frames);

    if (source != nullptr)
        source->prepareToPlay (samplesPerBlockExpected, sampleRate);
}

void HVFile::releaseResources()
{
    if (source != nullptr)
        source->releaseResources();
}

void HVFile::setNextReadPosition (juce::int64 newPosition)
{
    if (source != nullptr)
        source->setNextReadPosition (newPosition);
}

juce::int64 HVFile::getNextReadPosition() const
{
    return source != nullptr ? source->getNextReadPosition() : 0;
}

juce::int64 HVFile::getTotalLength() const
{
    return source != nullptr ? source->getTotalLength() : 0;
}

bool HVFile::isLooping() const
{
    return source != nullptr && source->isLooping();
}

int HVFile::firstDecodedChannel() const noexcept
{
    // Channel 2 only when the file holds all four channels from there.
    return info.firstChannelIndex == 1 && info.numChannels >= 6 ? 2 : 0;
}

bool HVFile::changedSinceOpened() const
{
    // info.path is the full path name (as juce::File gives it), so no juce::File is made here
    return ! openedStamp || stampOfFullPath (info.path.toRawUTF8()) != openedStamp;
}

void HVFile::getNextAudioBlock (const juce::AudioSourceChannelInfo& request)
{
    const int n = request.numSamples;
    auto& buffer = *request.buffer;

    if (n <= 0)
        return;

    if (source == nullptr)
    {
        request.clearActiveBufferRegion();
        return;
    }

    if (! isAmbisonicFormat (info.format))
    {
        source->getNextAudioBlock (request);

        // The reader fills channels past the file's own with copies of its last channel.
        const auto lastCleared = std::min (scratchChannels, buffer.getNumChannels());

        for (auto ch = (int) info.numChannels; ch < lastCleared; ++ch)
            buffer.clear (ch, 0, buffer.getNumSamples());

        return;
    }

    // a request longer than the scratch is decoded in scratch-sized parts, never by growing it
    if (n > scratch.getNumSamples())
    {
        for (int done = 0; done < n; done += scratch.getNumSamples())
            getNextAudioBlock (juce::AudioSourceChannelInfo (request.buffer, request.startSample + done,
                                                             std::min (scratch.getNumSamples(), n - done)));
        return;
    }

    source->getNextAudioBlock (juce::AudioSourceChannelInfo (&scratch, 0, n));

    auto* delegate = registeredDelegate.load();

    if (delegate == nullptr)
    {
        for (int ch = 0; ch < std::min (scratchChannels, buffer.getNumChannels()); ++ch)
            buffer.copyFrom (ch, request.startSample, scratch, ch, 0, n);

        return;
    }

    const bool correction = useCorrectionFilter.load();
    const int first = firstDecodedChannel();

    for (int pos = 0; pos < n; pos += blockFrames)
    {
        const int frames = std::min (blockFrames, n - pos);

        interleaveFourChannels (scratch, first, pos, frames, inBlock);

        delegate = registeredDelegate.load();

        if (delegate == nullptr)
            return;

        const int written = delegate->decodeFrames (this, inBlock, outBlock, correction, frames);
        jassert (written == 0 || written == 2 || written == 6);
        const int m = juce::jlimit (0, std::min (6, buffer.getNumChannels()), written);

        deinterleaveChannels (outBlock, 6, m, frames, buffer, request.startSample + pos);

        for (int ch = m; ch < buffer.getNumChannels(); ++ch)
            buffer.clear (ch, request.startSample + pos, frames);
    }
}
