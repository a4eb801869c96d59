/*
 * Finds, reads and replaces the file that holds the library tree. Writing goes through a temporary
 * file that takes the place of the old one in commit, the last step, so each earlier return leaves
 * the old file alone.
 */
#include "ui/library/LibraryFile.h"

#include "engine/SettingsKeys.h"
#include "engine/export/SafeOutputFile.h"

namespace libraryFile
{
juce::File location()
{
    // not configured yet (tests, early start-up): JUCE would assert in getUserSettings
    if (appProperties == nullptr || appProperties->getStorageParameters().applicationName.isEmpty())
        return {};

    auto* settings = appProperties->getUserSettings();
    if (settings == nullptr)
        return {};

    const auto folder = settings->getValue (settingsKeys.libraryPath, {});
    if (! juce::File::isAbsolutePath (folder))
        return {};
    return juce::File (folder).getChildFile ("Assets.db");
}

juce::ValueTree read (const juce::File& file)
{
    if (! file.existsAsFile())
        return {};

    juce::FileInputStream stream (file);
    if (! stream.openedOk())
        return {};
    return juce::ValueTree::readFromStream (stream);
}

std::unique_ptr<juce::OutputStream> openStream (const juce::File& file)
{
    auto stream = std::make_unique<juce::FileOutputStream> (file, 16384);
    if (stream->failedToOpen())
        return nullptr;
    return stream;
}

bool write (const juce::ValueTree& tree, const juce::File& file, const StreamOpener& opener)
{
    if (file == juce::File() || file.isDirectory())
        return false;

    // The tree is serialised in memory first, which gives the exact byte count to compare with the
    // file's size below.
    juce::MemoryOutputStream bytes;
    tree.writeToStream (bytes);

    SafeOutputFile output (file, opener);
    {
        // The stream lives in its own block so that it is closed before the size is checked and
        // the file renamed.
        auto stream = output.openStream();
        if (stream == nullptr || ! stream->write (bytes.getData(), bytes.getDataSize()))
            return false;
        stream->flush();  // a FileOutputStream's flush also syncs the file to disk
    }

    // JUCE's file stream drops the failure of a short write from its buffer (a full disk)
    if (output.getTemporaryFile().getSize() != (juce::int64) bytes.getDataSize())
        return false;
    return output.commit();
}

bool keepAside (const juce::File& file)
{
    const auto name = file.getFileName() + ".unreadable";
    auto aside = file.getSiblingFile (name);
    // Looks for a free name, so an earlier copy is not overwritten: with "Assets.db.unreadable"
    // present the next is "Assets.db.unreadable-2".
    for (int number = 2; aside.exists(); ++number)
        aside = file.getSiblingFile (name + "-" + juce::String (number));
    return file.moveFileTo (aside);
}
} // namespace libraryFile
