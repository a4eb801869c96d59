/*
 * Feeds the same bytes to the library reader and to the settings reader, and compares what each
 * pre-check counted with what JUCE then loaded. Bytes a check refuses end that half without a
 * problem, provided the library reader refused them too. Accepted data is written back and read
 * again, to show that the program's own output passes its checks.
 */
#include "fuzz/UserFilesExercise.h"

#include "app/SettingsFileCheck.h"
#include "ui/library/LibraryStream.h"

#include <juce_data_structures/juce_data_structures.h>

namespace
{
// Counts the tree's own node plus those of its children, recursively; an invalid tree counts 0, so
// it agrees with a walk that found no nodes.
int countNodes (const juce::ValueTree& tree)
{
    int nodes = tree.isValid() ? 1 : 0;
    for (const auto& child : tree)
        nodes += countNodes (child);
    return nodes;
}

juce::String exerciseLibrary (const juce::MemoryBlock& bytes)
{
    const int walked = libraryStream::countReadableNodes (bytes);
    const auto contents = libraryStream::read (bytes);
    if (walked < 0)
        return contents.readable || contents.tree.isValid() ? "an unsafe stream was read" : "";

    if (countNodes (contents.tree) != walked)
        return "the walk found " + juce::String (walked) + " nodes, JUCE read "
             + juce::String (countNodes (contents.tree));
    if (! contents.tree.isValid())
        return {};

    juce::MemoryOutputStream saved;
    contents.tree.writeToStream (saved);
    const auto again = libraryStream::read (saved.getMemoryBlock());
    if (! again.intact)
        return "a library the program saves does not read back as intact";
    return {};
}

juce::PropertiesFile::Options settingsOptions()
{
    // The file is handed to PropertiesFile directly, so these names do not choose its location;
    // storageFormat decides what save() writes.
    juce::PropertiesFile::Options options;
    options.applicationName = "TAVRO Halvora";
    options.filenameSuffix = "settings";
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    return options;
}

juce::String exerciseSettings (const juce::MemoryBlock& bytes, const juce::File& scratchFile)
{
    const int values = settingsFileCheck::countValues (bytes);
    if (values < 0)
        return {};  // never given to JUCE

    // A scratch file that cannot be written says nothing about the input, so it is not reported.
    if (! scratchFile.replaceWithData (bytes.getData(), bytes.getSize()))
        return {};
    juce::PropertiesFile loaded (scratchFile, settingsOptions());
    const auto& properties = loaded.getAllProperties();
    if (properties.size() != values)
        return "the check counted " + juce::String (values) + " values, JUCE read "
             + juce::String (properties.size());

    for (const auto& value : properties.getAllValues())
        if (juce::parseXML (value) != nullptr)
            return {};

    if (! loaded.save())
        return {};
    juce::MemoryBlock saved;
    if (! scratchFile.loadFileAsData (saved))
        return "JUCE's saved settings cannot be read";
    // The saved text can be longer than the input it came from, so a refusal counts as a problem
    // only while the size is within the check's own limit.
    if (settingsFileCheck::countValues (saved) != values && saved.getSize() <= settingsFileCheck::maximumSize)
        return "JUCE's own save of " + juce::String (values) + " values is taken for damage";
    return {};
}
} // namespace

juce::String exerciseUserFiles (const juce::MemoryBlock& bytes, const juce::File& scratchFile)
{
    auto problem = exerciseLibrary (bytes);
    if (problem.isNotEmpty())
        return "library: " + problem;
    problem = exerciseSettings (bytes, scratchFile);
    if (problem.isNotEmpty())
        return "settings: " + problem;
    return {};
}
