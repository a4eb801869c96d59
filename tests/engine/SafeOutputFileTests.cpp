/*
 * Tries out saving by way of a hidden temporary file next to the target: openStream writes there,
 * destroying the stream flushes it, and commit puts the result in the target's place. Whatever
 * fails on the way, the old content must stay and no temporary may remain, which the tests see
 * from the folder's entries. Others ask checkTarget and canReplace about real links, FIFOs,
 * permissions and immutable files, which ties the code to POSIX. Each test gets a folder of its
 * own with an old file in it.
 */
#include "engine/export/SafeOutputFile.h"
#include "support/ExportTestFiles.h"

#include <gtest/gtest.h>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
const juce::String oldContent = "the user's previous file";

bool writeText (SafeOutputFile& output, const juce::String& text)
{
    auto stream = output.openStream();
    if (stream == nullptr)
        return false;
    // No UTF-16, no byte order mark and unchanged line ends: the file holds just the bytes of the
    // text.
    const bool written = stream->writeText (text, false, false, nullptr);
    // Destroying the stream flushes its buffer, so it has to be gone before the caller commits. An
    // error in that flush is not in the returned value; it shows in hasFailed.
    stream.reset();
    return written;
}

class SafeOutputFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (target.replaceWithText (oldContent));
    }

    TestFolder folder;
    juce::File target = folder.file ("take1_Stereo.wav");
};
} // namespace

TEST_F (SafeOutputFileTest, CommitPutsTheNewFileInPlaceAndLeavesNothingElse)
{
    SafeOutputFile output (target);
    ASSERT_TRUE (writeText (output, "new"));

    EXPECT_EQ (target.loadFileAsString(), oldContent) << "replaced before commit";
    // From the same folder the file can be renamed over the target; a rename does not work across
    // file systems.
    EXPECT_EQ (output.getTemporaryFile().getParentDirectory(), folder.folder);
    EXPECT_TRUE (output.getTemporaryFile().getFileName().startsWith ("."));

    EXPECT_TRUE (output.commit());
    EXPECT_EQ (target.loadFileAsString(), "new");
    EXPECT_EQ (folder.entries(), juce::StringArray ("take1_Stereo.wav"));
}

TEST_F (SafeOutputFileTest, CommitWithoutAnEarlierFileCreatesIt)
{
    const auto fresh = folder.file ("fresh.wav");
    SafeOutputFile output (fresh);
    ASSERT_TRUE (writeText (output, "new"));
    EXPECT_TRUE (output.commit());
    EXPECT_EQ (fresh.loadFileAsString(), "new");
}

TEST_F (SafeOutputFileTest, AbandonedWriteLeavesTargetAndRemovesTemporary)
{
    {
        // The inner block ends the object's life without a commit, and its destructor has to clean
        // up.
        SafeOutputFile output (target);
        ASSERT_TRUE (writeText (output, "half a file"));
    }
    EXPECT_EQ (target.loadFileAsString(), oldContent);
    EXPECT_EQ (folder.entries(), juce::StringArray ("take1_Stereo.wav"));
}

TEST_F (SafeOutputFileTest, WriteFailingHalfwayKeepsTheOldFile)
{
    // The opener's stream gives out after ten bytes, well before the end of the text written
    // below.
    SafeOutputFile output (target, failingStreamOpener (10));
    EXPECT_FALSE (writeText (output, "more than ten bytes of new content"));
    EXPECT_TRUE (output.hasFailed());

    EXPECT_FALSE (output.commit());
    EXPECT_EQ (target.loadFileAsString(), oldContent);
    // The object still exists here, so the temporary must already be gone after the failed commit
    // and not just after destruction.
    EXPECT_EQ (folder.entries(), juce::StringArray ("take1_Stereo.wav"));
}

TEST_F (SafeOutputFileTest, FailureOnTheLastFlushIsSeen)
{
    // /dev/full takes writes into the stream's buffer and fails them on flush, like a disk
    // that fills up while JUCE's writer rewrites its header on closing
    if (! juce::File ("/dev/full").exists())
        GTEST_SKIP() << "no /dev/full";

    // The opener ignores the path it is given and writes to the device instead.
    SafeOutputFile output (target, [] (const juce::File&) { return openFileOutputStream (juce::File ("/dev/full")); });
    auto stream = output.openStream();
    ASSERT_NE (stream, nullptr);
    EXPECT_TRUE (stream->writeText ("fits in the buffer", false, false, nullptr));
    // The error arises while the stream is being destroyed, when no return value can report it;
    // the output object has to learn of it in another way.
    stream.reset();

    EXPECT_TRUE (output.hasFailed());
    EXPECT_FALSE (output.commit());
    EXPECT_EQ (target.loadFileAsString(), oldContent);
}

TEST_F (SafeOutputFileTest, StreamThatCannotBeOpenedLeavesNoTemporary)
{
    // A null stream stands for a file that cannot be created; commit must then refuse and not
    // replace the target with nothing.
    SafeOutputFile output (target, [] (const juce::File&) { return nullptr; });
    EXPECT_EQ (output.openStream(), nullptr);
    EXPECT_FALSE (output.commit());
    EXPECT_EQ (folder.entries(), juce::StringArray ("take1_Stereo.wav"));
}

TEST_F (SafeOutputFileTest, CanReplaceFollowsTheFileSystem)
{
    const auto subfolder = folder.file ("sub");
    ASSERT_TRUE (subfolder.createDirectory());
    const auto fifo = folder.file ("fifo.wav");
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0644), 0);
    // Calls symlink directly because the link's text is stored as given: it may name a missing
    // file, or the link itself. A relative text is resolved from the link's own folder.
    const auto link = [this] (const juce::String& name, const juce::String& to) {
        const auto path = folder.file (name);
        EXPECT_EQ (::symlink (to.toRawUTF8(), path.getFullPathName().toRawUTF8()), 0) << name;
        return path;
    };

    using Check = SafeOutputFile::TargetCheck;
    struct Case
    {
        const char* what;
        juce::File path;
        Check check;
    };
    // Something that exists but is no regular file counts as in use, also when reached through a
    // link. A link to a missing file is replaceable, since writing through it can create that
    // file. Not writable means there is no folder to write in.
    const Case cases[] = {
        { "absent file in a writable folder", folder.file ("new.wav"), Check::replaceable },
        { "existing writable file", target, Check::replaceable },
        { "a link to nothing", link ("dangling.wav", "absent.wav"), Check::replaceable },
        { "a folder", subfolder, Check::inUse },
        { "a FIFO", fifo, Check::inUse },
        { "a link to a FIFO", link ("to-fifo.wav", fifo.getFullPathName()), Check::inUse },
        { "a link to a device", link ("to-device.wav", "/dev/null"), Check::inUse },
        { "a loop of links", link ("loop.wav", "loop.wav"), Check::inUse },
        { "file in a folder that does not exist", folder.file ("missing/new.wav"), Check::notWritable },
        { "no path", juce::File(), Check::notWritable },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (SafeOutputFile::checkTarget (c.path), c.check) << c.what;
        EXPECT_EQ (SafeOutputFile::canReplace (c.path), c.check == Check::replaceable) << c.what;
    }
}

// Written from the file it replaces, a save would lose it: whatever path names it.
TEST_F (SafeOutputFileTest, TheSourceItselfIsInUse)
{
    const auto sub = folder.file ("sub");
    ASSERT_TRUE (sub.createDirectory());
    const auto symbolic = sub.getChildFile ("link.wav");
    // A hard link has a path of its own with nothing pointing back to the target, so comparing
    // paths, even resolved ones, would not recognise it as the same file.
    const auto hard = sub.getChildFile ("hard.wav");
    ASSERT_TRUE (target.createSymbolicLink (symbolic, false));
    ASSERT_EQ (::link (target.getFullPathName().toRawUTF8(), hard.getFullPathName().toRawUTF8()), 0);
    const auto name = target.getFileName();

    for (const auto& path : { target, symbolic, hard, juce::File (folder.folder.getFullPathName() + "/./" + name),
                              juce::File (sub.getFullPathName() + "/../" + name) })
    {
        EXPECT_EQ (SafeOutputFile::checkTarget (path, target), SafeOutputFile::TargetCheck::inUse) << path.getFullPathName();
        // The check must hold in both directions: the source may be opened through a link and
        // saved under its real name, or the reverse.
        EXPECT_EQ (SafeOutputFile::checkTarget (target, path), SafeOutputFile::TargetCheck::inUse) << path.getFullPathName();
    }

    // The counterpart: naming a source must not make other paths in the folder unusable.
    EXPECT_EQ (SafeOutputFile::checkTarget (folder.file ("other.wav"), target), SafeOutputFile::TargetCheck::replaceable);
}

TEST_F (SafeOutputFileTest, ReadOnlyTargetOrFolderCannotBeReplaced)
{
    const auto subfolder = folder.file ("locked");
    ASSERT_TRUE (subfolder.createDirectory());
    const auto inLockedFolder = subfolder.getChildFile ("new.wav");

    // root writes through permissions: check as an ordinary user that owns the files
    const auto check = [&] {
        // Both must be replaceable before the locks are set; otherwise the refusals below could
        // have another cause and would prove nothing.
        const bool writableFirst = SafeOutputFile::canReplace (target) && SafeOutputFile::canReplace (inLockedFolder);
        const bool lockedFile = target.setReadOnly (true) && ! SafeOutputFile::canReplace (target);
        const bool lockedFolder = subfolder.setReadOnly (true) && ! SafeOutputFile::canReplace (inLockedFolder);
        return writableFirst && lockedFile && lockedFolder;
    };

    if (! runningAsRoot())
    {
        EXPECT_TRUE (check());
        return;
    }

    constexpr uid_t nobody = 65534;
    // Changing the mode of a file is up to its owner, so the child needs to own these for
    // setReadOnly to work.
    for (const auto& path : { folder.folder, target, subfolder })
        ASSERT_EQ (::chown (path.getFullPathName().toRawUTF8(), nobody, nobody), 0);

    // Giving up root cannot be undone in a process, so a child does it and the test program keeps
    // its rights.
    const pid_t child = ::fork();
    ASSERT_GE (child, 0);
    if (child == 0)
    {
        // The group goes first, because after setuid the process may no longer change it. _exit
        // skips destructors and exit handlers, which in the child would act on things the parent
        // still uses, such as the test folder.
        const bool dropped = ::setgid (nobody) == 0 && ::setuid (nobody) == 0;
        ::_exit (dropped && check() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ (::waitpid (child, &status, 0), child);
    // A child ended by a signal has no exit status, so a crash counts as failure too.
    EXPECT_TRUE (WIFEXITED (status) && WEXITSTATUS (status) == 0);
}

TEST_F (SafeOutputFileTest, ImmutableTargetOrFolderCannotBeReplaced)
{
    const auto subfolder = folder.file ("locked");
    ASSERT_TRUE (subfolder.createDirectory());
    const auto inLockedFolder = subfolder.getChildFile ("new.wav");

    // The immutable flag stops root as well, unlike permission bits. Both flags are locals, so
    // they go out of scope before the fixture's folder is destroyed.
    const ScopedImmutableFlag lockedFile (target);
    const ScopedImmutableFlag lockedFolder (subfolder);
    if (! lockedFile.isSet() || ! lockedFolder.isSet())
        GTEST_SKIP() << "chattr +i is not supported here";

    EXPECT_FALSE (SafeOutputFile::canReplace (target));
    EXPECT_FALSE (SafeOutputFile::canReplace (inLockedFolder));

    // and if it is tried anyway, the old file survives
    SafeOutputFile output (target);
    // The target's folder itself is not immutable, so writing the temporary succeeds and the
    // failure comes at commit.
    ASSERT_TRUE (writeText (output, "new"));
    EXPECT_FALSE (output.commit());
    EXPECT_EQ (target.loadFileAsString(), oldContent);
    EXPECT_EQ (folder.entries(), juce::StringArray ({ "locked", "take1_Stereo.wav" }));
}

// A killed export leaves its temporary file of the output's full size behind; the next write
// of the same target removes those, and only those: names that a user, or a write of another
// target, might have are kept.
TEST_F (SafeOutputFileTest, TemporariesThatKilledWritesLeftAreRemoved)
{
    struct Case
    {
        const char* target;
        juce::StringArray left, others;
    };
    // Numbers count from 2 without leading zeros: no number, 2 and 17 are removed, while 1, 02 and
    // X are kept. Names with another extension, a second ".tmp" or no leading dot are kept as
    // well.
    const Case cases[] = {
        { "take1_Stereo.wav",
          { ".take1_Stereo.wav.halvora-partial.tmp", ".take1_Stereo.wav.halvora-partial2.tmp",
            ".take1_Stereo.wav.halvora-partial17.tmp" },
          { ".take1_Stereo.partial.tmp", ".take1_Stereo.partial7.tmp",
            ".take1_Stereo.aiff.halvora-partial.tmp", ".take1_Stereo.wav.halvora-partialX.tmp",
            ".take1_Stereo.wav.halvora-partial1.tmp", ".take1_Stereo.wav.halvora-partial02.tmp",
            ".take1_Stereo.wav.halvora-partial.tmp.tmp", "take1_Stereo.wav.halvora-partial.tmp" } },
        // wildcard characters in the target's name match nothing but themselves
        { "take?*.wav",
          { ".take?*.wav.halvora-partial.tmp" },
          { ".take1x.wav.halvora-partial.tmp", ".take12.wav.halvora-partial3.tmp" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.target);
        // A fresh folder for each case, so its entries are exactly the files made here plus the
        // target.
        const TestFolder own;
        for (const auto& name : c.left)
            ASSERT_TRUE (own.file (name).replaceWithText ("a killed export's audio"));
        for (const auto& name : c.others)
            ASSERT_TRUE (own.file (name).replaceWithText ("someone else's"));

        SafeOutputFile output (own.file (c.target));
        ASSERT_TRUE (writeText (output, "new"));
        EXPECT_TRUE (output.commit());

        auto expected = c.others;
        expected.add (c.target);
        expected.sort (false);
        EXPECT_EQ (own.entries().joinIntoString (" "), expected.joinIntoString (" "));
    }
}

TEST_F (SafeOutputFileTest, SymbolicLinkIsWrittenThroughAndStays)
{
    const auto elsewhere = folder.file ("elsewhere");
    ASSERT_TRUE (elsewhere.createDirectory());
    const auto absoluteLink = elsewhere.getChildFile ("absolute.wav");
    const auto relativeLink = elsewhere.getChildFile ("relative.wav");
    const auto chain = folder.file ("chain.wav");
    ASSERT_TRUE (target.createSymbolicLink (absoluteLink, false));
    // The relative text starts from the folder "elsewhere", whatever the working directory is. The
    // chain below leads through this link, so two links have to be followed.
    ASSERT_EQ (::symlink ("../take1_Stereo.wav", relativeLink.getFullPathName().toRawUTF8()), 0);
    ASSERT_TRUE (relativeLink.createSymbolicLink (chain, false));

    for (const auto& link : { absoluteLink, relativeLink, chain })
    {
        SCOPED_TRACE (link.getFileName());
        ASSERT_TRUE (SafeOutputFile::canReplace (link));
        SafeOutputFile output (link);
        EXPECT_EQ (output.getTarget(), target);
        ASSERT_TRUE (writeText (output, "through " + link.getFileName()));
        EXPECT_TRUE (output.commit());

        // Renaming over the link's own name would have turned it into a regular file and left the
        // target with its old content.
        EXPECT_TRUE (link.isSymbolicLink());
        EXPECT_EQ (target.loadFileAsString(), "through " + link.getFileName());
    }

    // Just the two links: no temporary was left beside them.
    EXPECT_EQ (elsewhere.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 2);
}

TEST_F (SafeOutputFileTest, ReplacedFileKeepsItsPermissionBits)
{
    // A new file gets its bits from the process's umask: with 022, for example, 0664 would come
    // out as 0644. The old bits must therefore be carried over to the replacement.
    for (const mode_t mode : { 0600, 0640, 0664, 0755 })
    {
        ASSERT_EQ (::chmod (target.getFullPathName().toRawUTF8(), mode), 0);
        SafeOutputFile output (target);
        ASSERT_TRUE (writeText (output, "new"));
        ASSERT_TRUE (output.commit());

        struct stat replaced {};
        ASSERT_EQ (::stat (target.getFullPathName().toRawUTF8(), &replaced), 0);
        // The mask drops the file type, which st_mode holds along with the permission bits.
        EXPECT_EQ (replaced.st_mode & 07777, mode) << std::oct << mode;
    }
}

TEST_F (SafeOutputFileTest, FailureKeepsTheSystemsReason)
{
    if (! juce::File ("/dev/full").exists())
        GTEST_SKIP() << "no /dev/full";

    SafeOutputFile output (target, [] (const juce::File&) { return openFileOutputStream (juce::File ("/dev/full")); });
    auto stream = output.openStream();
    ASSERT_NE (stream, nullptr);
    stream->writeRepeatedByte (0, 100000);
    stream.reset();

    EXPECT_TRUE (output.hasFailed());
    // Writes to /dev/full fail with ENOSPC. The reason has to be kept from the moment of failure,
    // because errno may change before it is asked for.
    EXPECT_EQ (output.getFailureReason(), juce::String (std::strerror (ENOSPC)));
}
