/*
 * Feeds texts to settingsFileCheck::countValues and expects the number of values for a sound file
 * and -1 for a damaged one. A second test lets setAsideDamagedSettings loose on a real file in a
 * temporary home, where the damaged file must change its name with its text intact. The helpers
 * build the texts in memory, so a broken case differs from a sound one just in the part it passes
 * in.
 */
#include "app/SettingsFileCheck.h"
#include "app/StartupSettings.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

namespace
{
juce::MemoryBlock bytesOf (const std::string& text)
{
    return juce::MemoryBlock (text.data(), text.size());
}

// The values go in unescaped and unchecked, so a case can put broken markup, bare text or a second
// root between the root's tags.
std::string settingsText (const std::string& values)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n" + values + "</PROPERTIES>\n";
}

std::string repeated (const std::string& text, int times)
{
    std::string result;
    for (int i = 0; i < times; ++i)
        result += text;
    return result;
}
} // namespace

// What JUCE writes reads as its values; anything that JUCE would read as something else, lose
// part of, or take too deep or too long over, is damage.
TEST (SettingsFileCheck, OnlyAFlatListOfNamedValuesIsASettingsFile)
{
    const std::string three = "  <VALUE name=\"libraryPath\" val=\"/home/u/Documents/TAVRO Halvora/\"/>\n"
                              "  <VALUE name=\"language\" val=\"en\"/>\n  <VALUE name=\"notifyNewApp\" val=\"0\"/>\n";
    std::string manyValues;
    // A line takes 31 bytes with a one-digit number and 34 with a four-digit one, 100,890 bytes in
    // all, so the size is what fails here, not the form.
    for (int i = 0; i < 3000; ++i)
        manyValues += "  <VALUE name=\"key" + std::to_string (i) + "\" val=\"1\"/>\n";
    auto badByte = settingsText (three);
    // Changes the slash that ends the first value; the length and all the other bytes stay as they
    // were.
    badByte[badByte.find ("/>")] = '<';

    struct Case
    {
        const char* name;
        std::string bytes;
        // -1 stands for damage. 0 is a sound result: an empty file and a root without values both
        // give it.
        int values;
    };
    // The text cut at 120 bytes ends between the slash and the '>' of its first value: 53 bytes of
    // heading, then 67 of the 69 in that line. The binary case gives its length, 8, because a
    // string made from the bare literal would end at the first zero byte.
    const Case cases[] = {
        { "three values", settingsText (three), 3 },
        { "no values", settingsText (""), 0 },
        { "an empty file", "", 0 },
        { "comments, a byte-order mark and entities", "\xef\xbb\xbf<!-- x -->" + settingsText (
              "<VALUE name=\"libraryPath\" val=\"/a &amp; b/&#233;&#x263A;&lt;&QUOT;/\"/><VALUE name='x' val='>'/>"), 2 },
        { "one byte turned into '<'", badByte, -1 },
        { "cut short", settingsText (three).substr (0, 120), -1 },
        { "30,000 nested elements", settingsText (repeated ("<a>", 30000) + repeated ("</a>", 30000)), -1 },
        { "a value holding an element", settingsText ("<VALUE name=\"a\"><b/></VALUE>"), -1 },
        { "3,000 values (more than the size allowed)", settingsText (manyValues), -1 },
        { "two values of one name", settingsText ("<VALUE name=\"a\" val=\"1\"/><VALUE name=\"a\" val=\"2\"/>"), -1 },
        { "a value without a name", settingsText ("<VALUE val=\"1\"/>"), -1 },
        { "another element", settingsText ("<OTHER name=\"a\" val=\"1\"/>"), -1 },
        { "text among the values", settingsText ("loose text" + three), -1 },
        { "another root", "<SETTINGS><VALUE name=\"a\" val=\"1\"/></SETTINGS>", -1 },
        { "JUCE's binary form", std::string ("PROP\x01\0\0\0", 8), -1 },
        { "invalid UTF-8", settingsText ("<VALUE name=\"a\" val=\"\xc3\"/>"), -1 },
        { "an overlong zero", settingsText ("<VALUE name=\"a\" val=\"\xc0\x80\"/>"), -1 },
        { "a document type", "<!DOCTYPE x [<!ENTITY e \"<VALUE/>\">]>" + settingsText ("&e;"), -1 },
        { "an entity in a tag, outside its quotes", settingsText ("<VALUE name=\"a\" &#1\"/>\n</PROPERTIES><x/>"), -1 },
        { "a comment whose end overlaps its opening", "<PROPERTIES><!--></PROPERTIES>--><?x?>text", -1 },
        { "a processing instruction among the values", settingsText ("<?x?>text"), -1 },
        { "CDATA", settingsText ("<![CDATA[<VALUE name=\"a\"/>]]>"), -1 },
        { "an entity of another kind", settingsText ("<VALUE name=\"a\" val=\"&#x;\"/>"), -1 },
        { "a reference to no character", settingsText ("<VALUE name=\"a\" val=\"&#0;\"/>"), -1 },
        { "an unterminated value", settingsText ("<VALUE name=\"a\" val=\"1/>"), -1 },
    };

    // EXPECT rather than ASSERT, so one wrong case does not hide those after it; the name tells
    // which one failed.
    for (const auto& c : cases)
        EXPECT_EQ (settingsFileCheck::countValues (bytesOf (c.bytes)), c.values) << c.name;
}

TEST (SettingsFileCheck, ADamagedFileIsKeptAsideAndJuceReadsNothingOfIt)
{
    TemporaryHome home;
    auto options = makeSettingsOptions ("TAVRO Halvora");
    const auto file = options.getDefaultFile();
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    // The stray '<' after the value is the damage. The value before it is whole, yet it must not
    // be used either.
    ASSERT_TRUE (file.replaceWithText (settingsText ("<VALUE name=\"language\" val=\"ja\"/><")));
    // Read before the call, since afterwards nothing is left under this name to compare the kept
    // copy with.
    const auto before = file.loadFileAsString();

    const auto damaged = setAsideDamagedSettings (options);
    EXPECT_EQ (damaged.file, file);
    EXPECT_EQ (damaged.keptAs, file.getSiblingFile ("TAVRO Halvora.settings.unreadable"));
    EXPECT_EQ (damaged.keptAs.loadFileAsString(), before);
    EXPECT_FALSE (file.exists());
    EXPECT_EQ (options.getDefaultFile(), file);
    EXPECT_TRUE (damagedSettingsNotice (damaged).contains (damaged.keptAs.getFullPathName()));

    // The same setting without the stray '<'. An empty juce::File in the result means that nothing
    // was set aside.
    ASSERT_TRUE (file.replaceWithText (settingsText ("<VALUE name=\"language\" val=\"ja\"/>")));
    EXPECT_EQ (setAsideDamagedSettings (options).file, juce::File()) << "a sound file stays";
}
