/*
 * Runs the settings steps of a program start against a temporary home and checks what ends up on
 * disk and which language juce::translate then gives. A test writes a settings file or leaves it
 * out, calls startUp(), and reads the result back with stored(), which goes to the file and not to
 * the settings object. The translation is process-wide state, so the fixture clears it after each
 * test. Two plain tests at the end cover joinPath and the install values.
 */
#include "app/StartupSettings.h"
#include "engine/SettingsKeys.h"
#include "look/InstallPaths.h"
#include "look/Translation.h"
#include "support/StoredSetting.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

namespace
{
// Taken from the source tree, so no installed copy of the translation is needed.
const juce::File translationFile (juce::String (HALVORA_SOURCE_DIR) + "/resources/Localize/strings.trans");

struct StartupSettingsTest : ::testing::Test
{
    // JUCE keeps one current translation for the whole process. Left in place, the Japanese one
    // would make a later test that expects English fail.
    void TearDown() override { juce::LocalisedStrings::setCurrentMappings (nullptr); }

    // Spelled out instead of asked from the options, so a change of the folder or file name in
    // makeSettingsOptions shows up as a failure.
    juce::File settingsFile() const { return home.file (".TAVRO Halvora/TAVRO Halvora.settings"); }

    void writeSettings (const juce::String& values)
    {
        // A fresh home has no settings folder yet, and the file cannot be written without it.
        settingsFile().getParentDirectory().createDirectory();
        settingsFile().replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n" + values
                                        + "</PROPERTIES>\n");
    }

    /** Start-up's settings steps on a settings object of their own; returns the language. */
    juce::String startUp()
    {
        // Local on purpose: its destruction on return saves what is still unsaved, so stored()
        // finds it in the file. A second startUp() likewise reads the file anew.
        juce::ApplicationProperties settings;
        settings.setStorageParameters (makeSettingsOptions ("TAVRO Halvora"));
        auto& user = *settings.getUserSettings();
        storeDefaultLibraryPath (user);
        const auto language = settleLanguage (user);
        applyTranslation (language, translationFile);
        return language;
    }

    juce::String stored (const juce::String& key) const { return storedSetting (settingsFile(), key); }

    TemporaryHome home;
};
} // namespace

TEST_F (StartupSettingsTest, FirstStartWritesTheDefaultLibraryFolderAndEnglish)
{
    EXPECT_EQ (startUp(), "en");
    const auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    // Makes sure that the default lies in the temporary home and not in the documents of whoever
    // runs the tests.
    EXPECT_TRUE (documents.isAChildOf (home.folder.folder));
    EXPECT_EQ (stored ("libraryPath"), documents.getFullPathName() + "/TAVRO Halvora/");
    EXPECT_EQ (stored ("language"), "en");
    // Without a translation juce::translate returns its argument, here with the trailing space
    // that belongs to the key.
    EXPECT_EQ (juce::translate ("Help "), "Help ");
}

TEST_F (StartupSettingsTest, JapaneseWithTheTranslationTranslates)
{
    writeSettings ("  <VALUE name=\"language\" val=\"ja\"/>\n");
    EXPECT_EQ (startUp(), "ja");
    EXPECT_EQ (juce::translate ("Help "), juce::String (juce::CharPointer_UTF8 ("\xe3\x83\x98\xe3\x83\xab\xe3\x83\x97")));
    EXPECT_EQ (stored ("language"), "ja");
}

TEST_F (StartupSettingsTest, JapaneseWithoutTheTranslationFileStaysEnglish)
{
    writeSettings ("  <VALUE name=\"language\" val=\"ja\"/>\n");
    // Does the steps itself because startUp() passes the translation file that exists.
    juce::ApplicationProperties settings;
    settings.setStorageParameters (makeSettingsOptions ("TAVRO Halvora"));
    applyTranslation (settleLanguage (*settings.getUserSettings()), home.file ("missing/strings.trans"));
    EXPECT_EQ (juce::translate ("Help "), "Help ");
    applyTranslation ("ja", home.folder.folder);  // a folder is no translation either
    EXPECT_EQ (juce::translate ("Help "), "Help ");
}

TEST_F (StartupSettingsTest, AnotherLanguageStaysStoredAndClearsTheTranslation)
{
    applyTranslation ("ja", translationFile);
    // Without a translation in place first, the last check of this test would pass with nothing to
    // clear.
    ASSERT_NE (juce::translate ("Help "), "Help ");
    writeSettings ("  <VALUE name=\"language\" val=\"fr\"/>\n");
    EXPECT_EQ (startUp(), "fr");
    EXPECT_EQ (stored ("language"), "fr");
    EXPECT_EQ (juce::translate ("Help "), "Help ");
}

// What counts is that the key is present, not that it holds something: an empty path is a stored
// choice and the default must not replace it.
TEST_F (StartupSettingsTest, StoredLibraryFolderStaysEvenWhenEmpty)
{
    writeSettings ("  <VALUE name=\"libraryPath\" val=\"\"/>\n");
    startUp();
    EXPECT_EQ (stored ("libraryPath"), "");
    writeSettings ("  <VALUE name=\"libraryPath\" val=\"/music/\"/>\n");
    startUp();
    EXPECT_EQ (stored ("libraryPath"), "/music/");
}

TEST_F (StartupSettingsTest, KeysAreCaseSensitive)
{
    writeSettings ("  <VALUE name=\"Language\" val=\"ja\"/>\n  <VALUE name=\"LIBRARYPATH\" val=\"/x/\"/>\n");
    EXPECT_EQ (startUp(), "en");
    // The entry in the other spelling is neither used nor removed; the start adds its own keys
    // beside it.
    EXPECT_EQ (stored ("Language"), "ja");
    EXPECT_NE (stored ("libraryPath"), "/x/");
}

TEST (JoinPath, PutsOneSeparatorBetweenParts)
{
    // A slash or a backslash at the end of a part counts as the separator, so none is added: "b/"
    // and "c" give "b/c". An empty first part still gets one, and without further parts the first
    // comes back unchanged.
    const struct
    {
        std::string first;
        std::vector<const char*> parts;
        std::string joined;
    } cases[] = {
        { "/opt/halvora", { "Localize", "strings.trans" }, "/opt/halvora/Localize/strings.trans" },
        { "/opt/halvora/", { "Localize" }, "/opt/halvora/Localize" },
        { "C:\\halvora\\", { "Localize" }, "C:\\halvora\\Localize" },
        { "", { "Localize", "strings.trans" }, "/Localize/strings.trans" },
        { "/opt", {}, "/opt" },
        { "/", { "a", "b/", "c" }, "/a/b/c" },
    };
    for (const auto& c : cases)
    {
        std::string joined;
        // The number of arguments in a call is fixed when it is compiled, so each count needs its
        // own call, ended by nullptr. The default branch reads three parts; a longer case needs a
        // branch of its own.
        switch (c.parts.size())
        {
            case 0: joined = joinPath (c.first, nullptr); break;
            case 1: joined = joinPath (c.first, c.parts[0], nullptr); break;
            case 2: joined = joinPath (c.first, c.parts[0], c.parts[1], nullptr); break;
            default: joined = joinPath (c.first, c.parts[0], c.parts[1], c.parts[2], nullptr); break;
        }
        EXPECT_EQ (joined, c.joined) << c.first;
    }
}

// Any other name, the empty one included, gives an empty string. The translation's path must be
// built from the same install path.
TEST (InstallValue, KnowsOnlyTheInstallPath)
{
    EXPECT_EQ (getInstallValue ("Version"), "");
    EXPECT_EQ (getInstallValue (""), "");
    const auto path = getLocalisationFilePath();
    EXPECT_EQ (path, joinPath (getInstallValue ("InstallPath"), "Localize", "strings.trans", nullptr));
}
