/*
 * Holds the translation file against the code and against JUCE's own parser. The first test scans
 * the sources as plain text: one regular expression finds the calls, a second takes their literals
 * apart, and the joined, unescaped text becomes the key the program would look up at run time. The
 * second test loads the file through LocalisedStrings and compares the entries with the file's
 * lines. Both load it with case-sensitive keys, so spelling must match exactly.
 */
#include <gtest/gtest.h>
#include <juce_core/juce_core.h>
#include <regex>

namespace
{
const juce::File sourceRoot (HALVORA_SOURCE_DIR);
const juce::File translationFile = sourceRoot.getChildFile ("resources/Localize/strings.trans");

// C escapes as they appear in our literals; adjacent literals are joined first.
std::string unescapeLiteral (const std::string& literal)
{
    std::string text;
    for (size_t i = 0; i < literal.size(); ++i)
    {
        // An ordinary character, or a backslash at the very end with nothing to escape, is kept as
        // it stands.
        if (literal[i] != '\\' || i + 1 == literal.size())
        {
            text += literal[i];
            continue;
        }
        const auto escaped = literal[++i];
        // Apart from \n and \t the escaped character stands for itself, which covers \" and \\.
        text += escaped == 'n' ? '\n' : escaped == 't' ? '\t' : escaped;
    }
    return text;
}

/** Every text passed to TRANS or translate as string literals in our sources, with its place. */
std::vector<std::pair<juce::String, juce::String>> findTranslatedLiterals()
{
    // Matches only when the whole argument list consists of literals. A call with a variable, or
    // with a second argument after a comma, is passed over because its text cannot be read from
    // the source.
    static const std::regex call (R"re(\b(?:TRANS|translate)\s*\(\s*((?:"(?:[^"\\]|\\.)*"\s*)+)\))re");
    static const std::regex piece (R"re("((?:[^"\\]|\\.)*)")re");
    std::vector<std::pair<juce::String, juce::String>> found;
    for (auto* folder : { "app", "ui", "engine" })
        for (const auto& file : sourceRoot.getChildFile (folder).findChildFiles (juce::File::findFiles, true, "*.cpp;*.h"))
        {
            const auto source = file.loadFileAsString().toStdString();
            for (std::sregex_iterator it (source.begin(), source.end(), call), end; it != end; ++it)
            {
                const auto literals = (*it)[1].str();
                std::string joined;
                // TRANS ("Add " "files") yields the single key "Add files", as the compiler would
                // join it.
                for (std::sregex_iterator p (literals.begin(), literals.end(), piece), pend; p != pend; ++p)
                    joined += (*p)[1].str();
                found.emplace_back (juce::String::fromUTF8 (unescapeLiteral (joined).c_str()),
                                    file.getRelativePathFrom (sourceRoot));
            }
        }
    return found;
}
} // namespace

TEST (TranslationFile, EveryTranslatedLiteralInTheCodeHasAnEntry)
{
    const juce::LocalisedStrings japanese (translationFile, false);
    const auto literals = findTranslatedLiterals();
    // If the scan found nothing, the loop below would pass without checking a single text.
    ASSERT_FALSE (literals.empty());
    // Returned by translate when no entry exists. The control character keeps it from being
    // mistaken for a real translation.
    const juce::String missing ("\x01missing");
    for (const auto& [text, where] : literals)
        EXPECT_NE (japanese.translate (text, missing), missing) << where << ": \"" << text << "\"";
}

TEST (TranslationFile, EveryLineParsesIntoAJapaneseEntryWithCaseSensitiveKeys)
{
    const juce::LocalisedStrings japanese (translationFile, false);
    int entryLines = 0;
    // Counts the lines that open with a quote, which are the entries. A repeated key also fails
    // the comparison, since the mappings keep one value for each key.
    for (const auto& line : juce::StringArray::fromLines (translationFile.loadFileAsString()))
        entryLines += line.trim().startsWithChar ('"') ? 1 : 0;
    EXPECT_EQ (japanese.getMappings().size(), entryLines);  // a stray quote would lose a line
    EXPECT_EQ (japanese.getLanguageName(), "Japanese");

    EXPECT_EQ (japanese.translate ("Help "), juce::String (juce::CharPointer_UTF8 ("\xe3\x83\x98\xe3\x83\xab\xe3\x83\x97")));
    EXPECT_EQ (japanese.translate ("Help"), japanese.translate ("Help "));
    // With no entry for the lower-case spelling, translate hands its input back; a
    // case-insensitive table would return the Japanese word.
    EXPECT_EQ (japanese.translate ("help"), "help");
    EXPECT_EQ (japanese.translate ("Preferences"), juce::String (juce::CharPointer_UTF8 ("\xe7\x92\xb0\xe5\xa2\x83\xe8\xa8\xad\xe5\xae\x9a")));
    EXPECT_TRUE (japanese.translate ("To add your Ambisonics-compatible files\n1. Click the Add Files... button in the File "
                                     "List on the left or\n2. Drag and drop your files into the App")
                     .containsChar ('\n'));
}
