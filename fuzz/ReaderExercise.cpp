#include "fuzz/ReaderExercise.h"

#include "engine/HVFile.h"
#include "engine/RecordingMetadataReader.h"

#include <stdexcept>

namespace
{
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

void pullAudio (HVFile& rec, juce::AudioBuffer<float>& buffer)
{
    rec.prepareToPlay (512, 48000.0);
    rec.setNextReadPosition (0);
    rec.getNextAudioBlock (juce::AudioSourceChannelInfo (&buffer, 0, 100));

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
        const auto audioBytes = reader.lengthInSamples * (juce::int64) reader.numChannels
                              * (juce::int64) reader.bitsPerSample / 8;

        if (audioBytes > recording.getSize())
            return "the reader claims " + juce::String (audioBytes) + " bytes of audio in a file of "
                 + juce::String (recording.getSize());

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
