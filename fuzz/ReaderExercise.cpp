/*
 * Cross-checks what HVFile reads from one recording and plays it, returning the first disagreement
 * as text or an empty string. The claimed audio size is checked first, then the metadata against a
 * second reading by JUCE's own WAV reader, then the iXML text is read. Playback follows, once
 * before a decoder is registered here and then once per format with a copying one, which
 * HVFile::registeredDelegate holds only for that pass.
 */
#include "fuzz/ReaderExercise.h"

#include "engine/HVFile.h"
#include "engine/RecordingMetadataReader.h"
#include "engine/riff/PatchedInputStream.h"
#include "engine/riff/RiffChunks.h"

#include <algorithm>
#include <cstring>

#include <stdexcept>

namespace
{
// Stands as a decoder by copying: input frames are 4 floats wide and output frames 6, and ch & 3
// wraps the source channel, so with 6 channels outputs 4 and 5 repeat inputs 0 and 1.
struct CopyingDelegate : HVFileDelegate
{
    int channels = 2;

    int decodeFrames (HVFile*, const float* in, float* out, bool, int numFrames) override
    {
        for (int f = 0; f < numFrames; ++f)
            for (int ch = 0; ch < channels; ++ch)
                out[6 * f + ch] = in[4 * f + (ch & 3)];

        return channels;
    }
};

/** What differs between the recording's metadata and the metadata JUCE's reader makes when it
    reads the cue lists itself (through the same patches otherwise); empty when nothing does. */
juce::String cueMetadataDifference (const juce::File& recording, const juce::StringPairArray& ours)
{
    juce::FileInputStream scan (recording);
    auto layout = riff::scanChunks (scan);

    if (! layout)
        return {};

    auto patches = riff::juceReaderPatches (*layout, scan);
    // A patch that writes JUNK over a chunk id hides that chunk from JUCE. The id underneath is
    // read from the unpatched file, and only patches over "cue " or LIST are dropped, so JUCE
    // parses those chunks itself.
    const auto hidesCueList = [&] (const riff::BytePatch& patch)
    {
        char id[4] = {};
        scan.setPosition (patch.offset);
        scan.read (id, 4);
        return patch.bytes == std::vector<uint8_t> { 'J', 'U', 'N', 'K' }
            && (std::memcmp (id, "cue ", 4) == 0 || std::memcmp (id, "LIST", 4) == 0);
    };
    patches.erase (std::remove_if (patches.begin(), patches.end(), hidesCueList), patches.end());

    auto stream = std::make_unique<riff::PatchedInputStream> (std::make_unique<juce::FileInputStream> (recording),
                                                              std::move (patches));
    // createReaderFor takes over the stream and, given true, deletes it even when it makes no
    // reader, hence the release().
    std::unique_ptr<juce::AudioFormatReader> juceReader (juce::WavAudioFormat().createReaderFor (stream.release(), true));

    if (juceReader == nullptr)
        return "JUCE's reader rejects what ours accepts";

    const auto& theirs = juceReader->metadataValues;
    const auto ourSize = ours.size() - (ours.containsKey ("iXML") ? 1 : 0);

    for (int i = 0; i < theirs.size(); ++i)
    {
        const auto& key = theirs.getAllKeys()[i];

        if (! ours.containsKey (key) || ours[key] != theirs.getAllValues()[i])
            return "metadata key " + key + " is \"" + ours[key] + "\", JUCE's reader makes \""
                 + theirs.getAllValues()[i] + "\"";
    }

    for (const auto& key : ours.getAllKeys())
        if (! theirs.containsKey (key) && ! key.equalsIgnoreCase ("iXML"))
            return "metadata key " + key + " is \"" + ours[key] + "\", JUCE's reader makes none";

    if (theirs.size() != ourSize)
        return juce::String (ourSize) + " metadata keys, JUCE's reader makes " + juce::String (theirs.size());

    return {};
}

void pullAudio (HVFile& rec, juce::AudioBuffer<float>& buffer)
{
    rec.prepareToPlay (512, 48000.0);
    rec.setNextReadPosition (0);
    rec.getNextAudioBlock (juce::AudioSourceChannelInfo (&buffer, 0, 100));

    // Starts 70 samples before the end, or at 0 in a shorter recording, and asks for 130, so the
    // read runs past the end. Offset 30 plus 130 just fills the buffer's 160 samples.
    rec.setNextReadPosition (juce::jmax ((juce::int64) 0, rec.getTotalLength() - 70));
    rec.getNextAudioBlock (juce::AudioSourceChannelInfo (&buffer, 30, 130));
    rec.releaseResources();
}
} // namespace

juce::String exerciseReader (const juce::File& recording)
{
    try
    {
        HVFile rec (recording, recording.getSize() % 2 != 0);

        if (rec.reader == nullptr)
            return {};

        const auto& reader = *rec.reader;
        // Multiplies in 64 bits before dividing: 1000 samples of 4 channels at 24 bits make 96000
        // bits, or 12000 bytes.
        const auto audioBytes = reader.lengthInSamples * (juce::int64) reader.numChannels
                              * (juce::int64) reader.bitsPerSample / 8;

        if (audioBytes > recording.getSize())
            return "the reader claims " + juce::String (audioBytes) + " bytes of audio in a file of "
                 + juce::String (recording.getSize());

        if (auto difference = cueMetadataDifference (recording, rec.readerMetadata()); difference.isNotEmpty())
            return difference;

        volatile auto textLength = readIXMLText (reader).length();
        (void) textLength;

        juce::AudioBuffer<float> buffer (6, 160);
        pullAudio (rec, buffer);

        static CopyingDelegate delegate;

        for (auto format : { 0, 2, 3 })
        {
            delegate.channels = format == 2 ? 6 : 2;
            rec.info.format = format;
            HVFile::registeredDelegate.store (&delegate);
            pullAudio (rec, buffer);
            HVFile::registeredDelegate.store (nullptr);
        }
    }
    catch (const std::runtime_error&)  // "File does not exist"
    {
    }

    return {};
}
