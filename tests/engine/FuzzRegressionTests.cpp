#include "engine/HVFile.h"
#include "engine/RecordingMetadataReader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdexcept>

namespace
{
struct PassingDelegate : HVFileDelegate
{
    int decodeFrames (HVFile*, const float* in, float* out, bool, int numFrames) override
    {
        for (int f = 0; f < numFrames; ++f)
            for (int ch = 0; ch < 6; ++ch)
                out[6 * f + ch] = in[4 * f + (ch & 3)];

        return 6;
    }
};

juce::Array<juce::File> foundInputs()
{
    const juce::File folder (juce::String (HALVORA_TEST_FIXTURES) + "/fuzz-regressions");
    return folder.findChildFiles (juce::File::findFiles, false, "*.wav");
}
} // namespace

// A "fmt " chunk shorter than 16 bytes makes JUCE read its last fields from the next chunk's
// header: whatever JUCE ends up believing must be a format its reader handles.
TEST (FuzzRegressions, ReaderGetsOnlyFormatsItHandles)
{
    for (const auto& file : foundInputs())
    {
        SCOPED_TRACE (file.getFileName());
        HVFile rec (file, false);

        if (rec.reader == nullptr)
            continue;

        EXPECT_LE (rec.reader->numChannels, 5760u);
        EXPECT_THAT (rec.reader->bitsPerSample, testing::AnyOf (8u, 16u, 24u, 32u));
    }
}

// Every input the fuzzer found crashing, hanging or reading out of bounds opens, reads and
// plays without harm. (Out-of-bounds reads show only in a sanitizer build.)
TEST (FuzzRegressions, EveryFoundInputOpensAndPlays)
{
    const juce::File folder (juce::String (HALVORA_TEST_FIXTURES) + "/fuzz-regressions");
    const auto files = folder.findChildFiles (juce::File::findFiles, false, "*.wav");

    if (files.isEmpty())
        GTEST_SKIP() << "no fuzz regressions in " << folder.getFullPathName();

    PassingDelegate delegate;

    for (const auto& file : files)
    {
        SCOPED_TRACE (file.getFileName());
        HVFile rec (file, false);

        if (rec.reader == nullptr)
            continue;

        EXPECT_LE (rec.getTotalLength() * rec.reader->numChannels * rec.reader->bitsPerSample / 8,
                   file.getSize());
        readIXMLText (*rec.reader);

        juce::AudioBuffer<float> buffer (6, 256);

        for (auto format : { rec.info.format, 0, 4 })
        {
            rec.info.format = format;
            HVFile::registeredDelegate.store (&delegate);
            rec.setNextReadPosition (0);
            rec.getNextAudioBlock (juce::AudioSourceChannelInfo (&buffer, 0, 256));
            HVFile::registeredDelegate.store (nullptr);
        }
    }
}
