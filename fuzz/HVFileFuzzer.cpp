// Opens a recording made of arbitrary bytes, reads its metadata and pulls audio through it,
// with and without a decoder.
#include "engine/HVFile.h"
#include "engine/RecordingMetadataReader.h"

#include <stdexcept>
#include <unistd.h>

namespace
{
struct FuzzDelegate : HVFileDelegate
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

juce::File scratchFile()
{
    auto folder = juce::File ("/dev/shm");

    if (! folder.isDirectory())
        folder = juce::File::getSpecialLocation (juce::File::tempDirectory);

    return folder.getChildFile ("halvora-fuzz-" + juce::String ((int) getpid()) + ".wav");
}

void pullAudio (HVFile& rec, juce::AudioBuffer<float>& buffer)
{
    rec.prepareToPlay (512, 48000.0);
    rec.getNextAudioBlock (juce::AudioSourceChannelInfo (&buffer, 0, 100));

    rec.setNextReadPosition (juce::jmax ((juce::int64) 0, rec.getTotalLength() - 70));
    rec.getNextAudioBlock (juce::AudioSourceChannelInfo (&buffer, 30, 130));
    rec.releaseResources();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static const auto file = scratchFile();

    if (size == 0 ? ! (file.deleteFile() && file.create()) : ! file.replaceWithData (data, size))
        return 0;

    try
    {
        HVFile rec (file, (size & 1) != 0);

        if (rec.reader == nullptr)
            return 0;

        volatile auto textLength = readIXMLText (*rec.reader).length();
        (void) textLength;

        juce::AudioBuffer<float> buffer (6, 160);
        pullAudio (rec, buffer);

        for (auto format : { 0, 2, 3 })
        {
            static FuzzDelegate delegate;
            delegate.channels = format == 2 ? 6 : 2;
            rec.info.format = format;
            HVFile::registeredDelegate.store (&delegate);
            pullAudio (rec, buffer);
            HVFile::registeredDelegate.store (nullptr);
        }
    }
    catch (const std::runtime_error&)
    {
    }

    return 0;
}
