#include "engine/HVFile.h"
#include "fuzz/ReaderExercise.h"
#include "fuzz/SaveExercise.h"
#include "support/TestFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace
{
juce::Array<juce::File> foundInputs()
{
    const juce::File folder (juce::String (HALVORA_TEST_FIXTURES) + "/fuzz-regressions");
    auto files = folder.findChildFiles (juce::File::findFiles, false, "*.wav");
    EXPECT_FALSE (files.isEmpty()) << "no fuzz regressions in " << folder.getFullPathName();
    return files;
}
} // namespace

// Every input the fuzzers found crashing, hanging or reading out of bounds goes through both
// fuzz targets' bodies. (Out-of-bounds reads show only in the sanitizer build.)
TEST (FuzzRegressions, EveryFoundInputOpensAndPlays)
{
    for (const auto& file : foundInputs())
        EXPECT_EQ (exerciseReader (file), "") << file.getFileName();
}

TEST (FuzzRegressions, EveryFoundInputSavesOrLeavesThePreviousFile)
{
    const TestFolder folder;

    for (const auto& file : foundInputs())
        for (const auto failAfterBytes : { std::optional<size_t>(), std::optional<size_t> (0),
                                           std::optional<size_t> (300), std::optional<size_t> (5000) })
            EXPECT_EQ (exerciseSaves (file, folder.file ("out"), failAfterBytes), "")
                << file.getFileName() << ", writes failing after "
                << (failAfterBytes ? juce::String (*failAfterBytes) : juce::String ("never"));
}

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
