/*
 * Checks LibraryStorage against the exact bytes of Assets.db: the empty file of a first start, a
 * stored entry, saves that fail, and files that cannot be read whole. The helpers build trees to
 * save and byte strings to expect on disk or to plant there. load() leaves a damaged file as it
 * is, and the first save() after it keeps those bytes under another name, so the tests that save
 * call load() first. A further LibraryStorage object stands for a restarted program.
 */
#include "ui/library/LibraryStorage.h"
#include "support/ExportTestFiles.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>
#include <csignal>
#include <sys/resource.h>

namespace
{
juce::MemoryBlock bytesOf (const std::string& text)
{
    return juce::MemoryBlock (text.data(), text.size());
}

juce::ValueTree libraryOf (std::initializer_list<std::array<const char*, 3>> entries)
{
    juce::ValueTree library ("AssetLibrary");
    for (const auto& entry : entries)
    {
        juce::ValueTree asset ("FileAsset");
        asset.setProperty ("path", entry[0], nullptr);
        asset.setProperty ("filename", entry[1], nullptr);
        asset.setProperty ("format", entry[2], nullptr);
        library.appendChild (asset, nullptr);
    }
    return library;
}

class LibraryStorageTest : public ::testing::Test
{
protected:
    void SetUp() override { useTestSettings (settingsFolder.folder, "LibraryStorageTests", folder()); }
    void TearDown() override { closeTestSettings(); }

    juce::File folder() const { return libraryFolder.folder.getChildFile ("TAVRO Halvora"); }
    juce::File assets() const { return folder().getChildFile ("Assets.db"); }

    TestFolder settingsFolder, libraryFolder;
};

/** The bytes of a string literal, zero bytes included, without its terminator. */
template <size_t size>
std::string literal (const char (&bytes)[size])
{
    // The array size counts the closing zero, hence the - 1. A std::string made from the pointer
    // alone would end at the first zero byte inside.
    return std::string (bytes, size - 1);
}

const std::string emptyLibrary = literal ("AssetLibrary\0\0\0");
} // namespace

TEST_F (LibraryStorageTest, FirstStartCreatesTheFolderAndTheFifteenByteEmptyLibrary)
{
    LibraryStorage storage;
    const auto library = storage.load();

    EXPECT_TRUE (library.hasType ("AssetLibrary"));
    EXPECT_EQ (library.getNumChildren(), 0);
    EXPECT_EQ (contentOf (assets()), bytesOf (emptyLibrary));
    const auto entries = folder().findChildFiles (juce::File::findFilesAndDirectories, false);
    ASSERT_EQ (entries.size(), 1);
    EXPECT_EQ (entries.getFirst().getFileName(), "Assets.db");
}

TEST_F (LibraryStorageTest, AnEntryIsStoredAsTheValueTreeStreamAndReadBack)
{
    LibraryStorage storage;
    storage.load();
    ASSERT_TRUE (storage.save (libraryOf ({ { "/rec/take1.wav", "take1", "FuMa" } })));

    // A count is one byte for how many bytes follow and then the value, so 1 is 01 01, while 0 is
    // a single zero byte. A text's length covers its marker byte 05 and its terminator:
    // /rec/take1.wav has 14 characters, 14 + 2 = 16 = 0x10. FuMa stands in a literal of its own
    // because its F would otherwise be read as a further digit of the hex escape before it.
    const std::string expected = literal ("AssetLibrary\0\0\x01\x01")
        + literal ("FileAsset\0\x01\x03")
        + literal ("path\0\x01\x10\x05/rec/take1.wav\0")
        + literal ("filename\0\x01\x07\x05take1\0")
        + literal ("format\0\x01\x06\x05" "FuMa\0")
        + literal ("\0");
    EXPECT_EQ (contentOf (assets()), bytesOf (expected));

    LibraryStorage restarted;
    EXPECT_TRUE (restarted.load().isEquivalentTo (libraryOf ({ { "/rec/take1.wav", "take1", "FuMa" } })));
}

TEST_F (LibraryStorageTest, AFailedSaveLeavesThePreviousFileByteForByte)
{
    const auto before = libraryOf ({ { "/rec/a.wav", "a", "Ambisonics A" } });
    const auto after = libraryOf ({ { "/rec/a.wav", "a", "Ambisonics A" },
                                    { "/rec/a-much-longer-name-for-the-second-take.wav",
                                      "a-much-longer-name-for-the-second-take", "AmbiX" } });

    struct Fault
    {
        const char* name;
        std::function<bool (LibraryStorage&, const juce::File&)> save;
    };
    const Fault faults[] = {
        { "a write that fails part-way",
          [&] (LibraryStorage& storage, const juce::File&) {
              storage.opener = failingStreamOpener (40);
              return storage.save (after);
          } },
        { "a folder that cannot be written",
          [&] (LibraryStorage& storage, const juce::File& target) {
              ScopedImmutableFlag frozen (target);
              // Read-only permission is the fallback where the immutable flag cannot be set. It
              // does not stop root, so the check below requires one of the two to be effective
              // before the save is judged.
              const bool readOnly = ! frozen.isSet() && target.setReadOnly (true);
              EXPECT_TRUE (frozen.isSet() || (readOnly && ! runningAsRoot()));
              const bool saved = storage.save (after);
              if (readOnly)
                  target.setReadOnly (false);
              return saved;
          } },
        { "a full disk (file-size limit below the new file's size)",
          [&] (LibraryStorage& storage, const juce::File&) {
              // Writing past the limit raises SIGXFSZ, which would end the test process by
              // default; ignored, it lets the write fail with an error instead.
              const auto previousHandler = std::signal (SIGXFSZ, SIG_IGN);
              rlimit saved {};
              getrlimit (RLIMIT_FSIZE, &saved);
              rlimit limit = saved;
              // Lies between the two sizes: the library in before takes 85 bytes and the one in
              // after 221, so the new file breaks off part-way. The soft limit alone is lowered,
              // so it can be raised again without privileges.
              limit.rlim_cur = 100;
              setrlimit (RLIMIT_FSIZE, &limit);
              const bool written = storage.save (after);
              setrlimit (RLIMIT_FSIZE, &saved);
              std::signal (SIGXFSZ, previousHandler);
              return written;
          } },
    };

    for (const auto& fault : faults)
    {
        SCOPED_TRACE (fault.name);
        LibraryStorage storage;
        storage.load();
        ASSERT_TRUE (storage.save (before));
        const auto previous = contentOf (assets());

        EXPECT_FALSE (fault.save (storage, folder()));

        EXPECT_EQ (contentOf (assets()), previous);
        EXPECT_EQ (folder().getNumberOfChildFiles (juce::File::findFilesAndDirectories
                                                   | juce::File::ignoreHiddenFiles, "*"), 1);
        // The count above skips hidden files; this one includes them, so a temporary file with a
        // leading dot shows up here.
        EXPECT_EQ (folder().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1)
            << "no temporary file left behind";
    }
}

TEST_F (LibraryStorageTest, AnUnreadableLibraryIsKeptAsideBeforeTheFirstSave)
{
    folder().createDirectory();
    const auto unreadable = bytesOf (literal ("\0\x13garbled library"));
    ASSERT_TRUE (assets().replaceWithData (unreadable.getData(), unreadable.getSize()));
    const auto olderCopy = bytesOf ("kept from an earlier run");
    // The first name for a file kept aside is taken already, so the storage has to find another
    // and leave this older copy alone.
    const auto olderAside = folder().getChildFile ("Assets.db.unreadable");
    ASSERT_TRUE (olderAside.replaceWithData (olderCopy.getData(), olderCopy.getSize()));

    LibraryStorage storage;
    const auto library = storage.load();
    EXPECT_EQ (library.getNumChildren(), 0);
    EXPECT_EQ (contentOf (assets()), unreadable) << "loading alone changes nothing";

    ASSERT_TRUE (storage.save (libraryOf ({ { "/rec/b.wav", "b", "Stereo" } })));
    EXPECT_EQ (contentOf (olderAside), olderCopy);
    EXPECT_EQ (contentOf (folder().getChildFile ("Assets.db.unreadable-2")), unreadable);
    EXPECT_EQ (LibraryStorage().load().getNumChildren(), 1);

    ASSERT_TRUE (storage.save (libraryOf ({})));
    juce::StringArray names;
    for (const auto& entry : folder().findChildFiles (juce::File::findFilesAndDirectories, false))
        names.add (entry.getFileName());
    names.sort (false);
    EXPECT_EQ (names, juce::StringArray ({ "Assets.db", "Assets.db.unreadable", "Assets.db.unreadable-2" }))
        << "only the first save keeps the file aside";
}

// The tree JUCE reads must account for every byte of the file; anything else is damage, kept
// aside before the first save. Streams JUCE must not be given at all (deeper than the root and
// its entries, counts beyond the bytes left) load as an empty library.
TEST_F (LibraryStorageTest, ADamagedLibraryIsKeptAsideBeforeTheFirstSave)
{
    // The length bytes fit names of one character: /r/a.wav has 8, 8 + 2 = 10 = 0x0a, and the name
    // has 1 + 2 = 3. The inside argument is the child count with any children after it; the
    // default zero means none.
    const auto entry = [] (const char* name, const std::string& inside = literal ("\0")) {
        return literal ("FileAsset\0\x01\x03") + "path" + literal ("\0\x01\x0a\x05/r/") + name
             + literal (".wav\0") + literal ("filename\0\x01\x03\x05") + name + literal ("\0")
             + literal ("format\0\x01\x06\x05" "FuMa\0") + inside;
    };
    const auto root = literal ("AssetLibrary\0\0");
    const auto whole = root + literal ("\x01\x03") + entry ("a") + entry ("b") + entry ("c");
    ASSERT_TRUE (libraryStream::read (bytesOf (whole)).intact);

    struct Damage
    {
        const char* name;
        std::string bytes;
        int rowsShown;
    };
    auto zeroed = whole;
    // Skips the root, its two-byte child count and the first entry, then hits index 3, the second
    // e-less cut leaving Fil of FileAsset.
    zeroed[root.size() + 2 + entry ("a").size() + 3] = '\0';  // inside the second entry's type name
    // The child count 04 ff ff ff 7f is four bytes, lowest first, making 0x7fffffff. In the
    // property count 81 01 the top bit of the size byte is the sign, making -1. The byte c3 opens
    // a two-byte UTF-8 sequence that the terminator cuts off.
    const Damage damages[] = {
        { "one byte zeroed", zeroed, 3 },
        { "bytes after the tree", whole + "trailing", 3 },
        { "a child count of INT_MAX", root + literal ("\x04\xff\xff\xff\x7f") + entry ("a"), 0 },
        { "an entry with children of its own", root + literal ("\x01\x01") + entry ("a", literal ("\x01\x01") + entry ("b")), 0 },
        { "a negative property count", literal ("AssetLibrary\0\x81\x01\0"), 0 },
        { "a name cut inside a UTF-8 sequence", root + literal ("\x01\x01") + literal ("FileAsset\0\x01\x01pat\xc3\0\x01\x02\x05\0\0"), 0 },
        { "an overlong zero in a value", root + literal ("\x01\x01") + literal ("FileAsset\0\x01\x01path\0\x01\x04\x05\xc0\x80\0\0"), 0 },
        { "an array value", root + literal ("\x01\x01") + literal ("FileAsset\0\x01\x01path\0\x01\x02\x07\0\0"), 0 },
    };

    for (const auto& damage : damages)
    {
        SCOPED_TRACE (damage.name);
        // A copy left by the case before would push this one's to the name ending in -2.
        folder().deleteRecursively();
        folder().createDirectory();
        const auto damaged = bytesOf (damage.bytes);
        ASSERT_TRUE (assets().replaceWithData (damaged.getData(), damaged.getSize()));

        LibraryStorage storage;
        auto library = storage.load();
        EXPECT_EQ (library.getNumChildren(), damage.rowsShown);
        EXPECT_EQ (contentOf (assets()), damaged) << "loading alone changes nothing";

        // With no rows this does nothing, hence the std::max below; with 3 it leaves 2, so the
        // saved library differs from the one loaded.
        library.removeChild (0, nullptr);
        ASSERT_TRUE (storage.save (library));
        EXPECT_EQ (contentOf (folder().getChildFile ("Assets.db.unreadable")), damaged);
        EXPECT_EQ (LibraryStorage().load().getNumChildren(), std::max (0, damage.rowsShown - 1));

        ASSERT_TRUE (storage.save (library));
        EXPECT_FALSE (folder().getChildFile ("Assets.db.unreadable-2").exists()) << "kept aside once";
    }
}
