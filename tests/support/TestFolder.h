#pragma once

#include <juce_core/juce_core.h>

/** A folder of its own under the system's temporary folder, deleted with everything in it
    (made writable again first) when the object goes. */
class TestFolder
{
public:
    TestFolder()
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getChildFile ("halvora-test-" + juce::Uuid().toString()))
    {
        folder.createDirectory();
    }

    ~TestFolder()
    {
        folder.setReadOnly (false, true);
        folder.deleteRecursively();
    }

    TestFolder (const TestFolder&) = delete;
    TestFolder& operator= (const TestFolder&) = delete;

    juce::File file (const juce::String& name) const { return folder.getChildFile (name); }

    /** Names of everything in the folder, hidden files included, sorted. */
    juce::StringArray entries() const { return entriesOf (folder); }

    /** The same for any folder. */
    static juce::StringArray entriesOf (const juce::File& someFolder)
    {
        juce::StringArray names;
        for (const auto& entry : someFolder.findChildFiles (juce::File::findFilesAndDirectories, false))
            names.add (entry.getFileName());
        names.sort (false);
        return names;
    }

    const juce::File folder;
};

/** The whole content of a file; empty when it cannot be read. */
inline juce::MemoryBlock contentOf (const juce::File& file)
{
    juce::MemoryBlock content;
    file.loadFileAsData (content);
    return content;
}
