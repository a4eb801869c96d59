// The committed binaural table is exactly what its generator makes from the measured head.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
namespace fs = std::filesystem;

const char* const measuredHead = "/usr/share/libmysofa/MIT_KEMAR_normal_pinna.sofa";

std::string readFile (const fs::path& path)
{
    // Binary mode keeps the bytes as they are on disk. A file that cannot be opened reads as an
    // empty string, so a missing file shows up as a failed comparison.
    std::ifstream file (path, std::ios::binary);
    return { std::istreambuf_iterator<char> (file), std::istreambuf_iterator<char>() };
}

void writeFile (const fs::path& path, const std::string& content)
{
    std::ofstream file (path, std::ios::binary | std::ios::trunc);
    file << content;
}

// std::getline drops the newline, so a text with and one without a final newline give the same
// lines, and that difference goes unnoticed.
std::vector<std::string> linesOf (const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream (text);
    for (std::string line; std::getline (stream, line);)
        lines.push_back (line);
    return lines;
}

class BinauralTableRegeneration : public testing::Test
{
protected:
    // A skip returns from SetUp at once: the test body does not run and folder stays empty.
    void SetUp() override
    {
#ifndef HALVORA_BINAURAL_TABLE_GENERATOR
        GTEST_SKIP() << "libmysofa is not installed, so the generator is not built";
#else
        generator = HALVORA_BINAURAL_TABLE_GENERATOR;
        if (! fs::exists (measuredHead))
            GTEST_SKIP() << measuredHead << " is missing";
#endif
        // mkdtemp replaces the six X characters in place, hence the writable string; folder takes
        // the name only once that has succeeded.
        std::string pattern = (fs::temp_directory_path() / "binauralTableXXXXXX").string();
        ASSERT_NE (mkdtemp (pattern.data()), nullptr);
        folder = pattern;
    }

    void TearDown() override
    {
        // TearDown also runs after a skip, when no folder was made and there is nothing to remove.
        if (! folder.empty())
            fs::remove_all (folder);
    }

    // The generator's exit status; its report goes to a file in the folder.
    int runGenerator (const fs::path& output, const std::string& sofaFile)
    {
        // The single quotes keep a path with spaces, such as "no such file.sofa", one argument for
        // the shell.
        const std::string command = "'" + generator + "' '" + output.string() + "' '" + sofaFile + "' 2> '"
                                    + (folder / "report.txt").string() + "'";
        // std::system returns a wait status, from which the exit code has to be extracted.
        // Anything but a normal exit becomes -1, which matches neither the 0 nor the 1 that the
        // tests expect.
        const int status = std::system (command.c_str());
        return WIFEXITED (status) ? WEXITSTATUS (status) : -1;
    }

    std::string generator;
    fs::path folder;
};
}

TEST_F (BinauralTableRegeneration, GeneratorReproducesTheCommittedTable)
{
    const fs::path output = folder / "BinauralFilterTable.cpp";
    ASSERT_EQ (runGenerator (output, measuredHead), 0) << readFile (folder / "report.txt");

    const auto generated = linesOf (readFile (output));
    const auto committed = linesOf (readFile (fs::path (HALVORA_SOURCE_DIR) / "engine/kernels/tables/BinauralFilterTable.cpp"));
    // The sizes must agree first, since the loop indexes both lists by the committed length.
    ASSERT_EQ (generated.size(), committed.size());
    for (size_t i = 0; i < committed.size(); ++i)
        ASSERT_EQ (generated[i], committed[i]) << "line " << i + 1;
}

TEST_F (BinauralTableRegeneration, UnreadableHeadFailsAndLeavesTheOldTable)
{
    const std::string wholeHead = readFile (measuredHead);
    struct Case
    {
        const char* name;
        std::string content;
    };
    const Case cases[] = {
        { "empty", "" },
        { "not a SOFA file", "RIFF....WAVEfmt " },
        { "cut after 64 KiB", wholeHead.substr (0, 65536) },
        { "cut in the middle", wholeHead.substr (0, wholeHead.size() / 2) },
    };

    const fs::path output = folder / "BinauralFilterTable.cpp";
    for (const auto& c : cases)
    {
        const fs::path sofa = folder / "head.sofa";
        writeFile (sofa, c.content);
        // Written again for each case, so that a table replaced in one round cannot affect the
        // next.
        writeFile (output, "previous table\n");

        EXPECT_EQ (runGenerator (output, sofa.string()), 1) << c.name;
        EXPECT_EQ (readFile (output), "previous table\n") << c.name;
        EXPECT_FALSE (fs::exists (output.string() + ".part")) << c.name;
    }

    // The output still holds the text from the last round, so it serves as the old table here too.
    EXPECT_EQ (runGenerator (output, (folder / "no such file.sofa").string()), 1);
    EXPECT_EQ (readFile (output), "previous table\n");
}
