/*
 * Replays stored fuzz inputs and hand-built WAV files through the exercise functions, which hand
 * back an empty string when their checks hold, so a failure prints their text beside the file's
 * name. Stored files are found at run time by listing fixture folders, and the cue list cases are
 * assembled in memory and written out one after another. Two tests also construct an HVFile
 * themselves and look at the reader it ends up with. Output goes to a TestFolder that each test
 * needing one makes for itself.
 */
#include "engine/HVFile.h"
#include "fuzz/ReaderExercise.h"
#include "fuzz/SaveExercise.h"
#include "fuzz/UserFilesExercise.h"
#include "support/RiffTestWriter.h"
#include "support/TestFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace
{
// Lists the .wav files directly in the folder; the search is not recursive, so the user-files
// folder below it stays out. An empty list is reported as a failure, because the loops over it
// would otherwise pass without running once. EXPECT is needed here, as ASSERT cannot be used in a
// function that returns a value.
juce::Array<juce::File> foundInputs()
{
    const juce::File folder (juce::String (HALVORA_TEST_FIXTURES) + "/fuzz-regressions");
    auto files = folder.findChildFiles (juce::File::findFiles, false, "*.wav");
    EXPECT_FALSE (files.isEmpty()) << "no fuzz regressions in " << folder.getFullPathName();
    return files;
}
} // namespace

// What the user-files target found and its seeds, as the library file and as the
// settings file.
TEST (FuzzRegressions, EveryFoundUserFileReadsAsTheChecksSay)
{
    const TestFolder folder;
    juce::Array<juce::File> inputs;
    // The folder macros must be string literals, since they are joined to the paths at compile
    // time.
    for (const auto* place : { HALVORA_TEST_FIXTURES "/fuzz-regressions/user-files", HALVORA_SOURCE_DIR "/fuzz/seeds/user-files" })
        inputs.addArray (juce::File (place).findChildFiles (juce::File::findFiles, false, "*", juce::File::FollowSymlinks::no));
    EXPECT_FALSE (inputs.isEmpty());

    for (const auto& file : inputs)
    {
        juce::MemoryBlock bytes;
        // An unreadable file ends the test, while a failed check below lets the remaining inputs
        // run.
        ASSERT_TRUE (file.loadFileAsData (bytes)) << file.getFullPathName();
        EXPECT_EQ (exerciseUserFiles (bytes, folder.file ("TAVRO Halvora.settings")), "") << file.getFileName();
    }
}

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

    // Each input is saved four times: without a limit, then with writes failing after 0, 300 and
    // 5000 bytes. An optional holding 0 is not the empty one: it fails from the start, the empty
    // one never.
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

        // Refusing an input is a valid outcome, so only files that got a reader are checked.
        if (rec.reader == nullptr)
            continue;

        EXPECT_LE (rec.reader->numChannels, 5760u);
        EXPECT_THAT (rec.reader->bitsPerSample, testing::AnyOf (8u, 16u, 24u, 32u));
    }
}

// Cue lists are read by our own code, which must make of them what JUCE's reader makes
// (exerciseReader compares the two).
TEST (FuzzRegressions, CueListsReadAsJuceReadsThem)
{
    using namespace riffTest;
    const WavFormat format;
    const auto audio = rampFrames (40, 4);
    // Identifier and offset pairs, with neither in ascending order, so a reader that sorts them or
    // numbers them by position would show. All offsets lie within the 40 frames.
    const auto cues = cueChunk ({ { 1, 2 }, { 7, 30 }, { 3, 12 } });
    const auto labels = labelListChunk ({ { 1, "one" }, { 7, "caf\xc3\xa9" }, { 3, "" } });
    const std::string adtl ("adtl", 4);
    // Builds one sub-chunk: identifier, size in little-endian order, payload. The size is passed
    // apart from the payload so that it can disagree with it, and no pad byte is added. A size of
    // 4000 (0x0fa0) becomes the bytes a0 0f 00 00.
    const auto sub = [] (const char* id, const std::string& payload, uint32_t size) {
        std::string bytes (id, 4);
        for (int i = 0; i < 4; ++i)
            bytes += (char) ((size >> (8 * i)) & 0xff);
        return bytes + payload;
    };
    // Four identifier bytes, six of text and a terminator make 11, an odd size, so the pad byte is
    // appended by hand. The explicit lengths keep the zero bytes in the strings.
    const std::string note = sub ("note", std::string ("\x07\0\0\0a note\0", 11), 11) + std::string (1, '\0');
    const std::string ltxt = sub ("ltxt", std::string (20, '\x01') + "region", 26);
    const std::string shortLabel = sub ("labl", std::string ("\x01\0", 2), 2);
    // Claims 4000 bytes but holds 8.
    const std::string longLabel = sub ("labl", std::string ("\x01\0\0\0long", 8), 4000);

    const std::vector<std::pair<const char*, juce::MemoryBlock>> files {
        { "cues and labels", buildWav (format, audio, { cues, labels }) },
        { "a claimed count beyond the points held", buildWav (format, audio, { cueChunk ({ { 1, 2 } }, 1000), labels }) },
        { "two cue chunks, the second shorter", buildWav (format, audio, { cues, cueChunk ({ { 9, 1 } }) }) },
        { "an empty cue chunk after a full one", buildWav (format, audio, { cues, rawChunk ("cue ", "") }) },
        { "an empty cue chunk before a full one", buildWav (format, audio, { rawChunk ("cue ", ""), cues }) },
        { "a cue chunk cut inside a point", buildWav (format, audio, { rawChunk ("cue ", std::string ("\x02\0\0\0", 4) + std::string (30, '\x05')) }) },
        { "notes and regions", buildWav (format, audio, { rawChunk ("LIST", adtl + note + ltxt), labels }) },
        { "two adtl lists", buildWav (format, audio, { labels, labels, cues }) },
        { "a label shorter than its identifier", buildWav (format, audio, { rawChunk ("LIST", adtl + shortLabel) }) },
        { "a label past its list", buildWav (format, audio, { rawChunk ("LIST", adtl + longLabel), cues }) },
        { "a list of two bytes", buildWav (format, audio, { rawChunk ("LIST", std::string ("ad", 2)), cues }) },
        { "an empty list", buildWav (format, audio, { rawChunk ("LIST", ""), labels }) },
        { "cue chunk past the end of the file", [&] {
              auto chunk = cues;
              // Only this copy claims the larger size; cues itself is used again by the rf64 case.
              // The chunk follows the audio, so no chunk comes after it.
              chunk.declaredSize = 100000;
              return buildWav ({ formatChunk (format), dataChunk (format, audio), chunk });
          }() },
        { "rf64", buildWav (format, audio, { cues, labels }, Container::rf64) },
    };

    const TestFolder folder;

    for (const auto& [what, bytes] : files)
    {
        const auto file = folder.file ("cues.wav");
        ASSERT_TRUE (writeFile (file, bytes)) << what;
        EXPECT_EQ (exerciseReader (file), "") << what;

        HVFile rec (file, false);
        // All of these files have sound format and audio chunks, so damage in a cue or label list
        // must not cost the reader.
        EXPECT_NE (rec.reader, nullptr) << what;
    }
}
