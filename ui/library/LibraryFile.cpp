#include "ui/library/LibraryFile.h"

#include "engine/SettingsKeys.h"
#include "engine/export/SafeOutputFile.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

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

libraryStream::Contents read (const juce::File& file)
{
    juce::MemoryBlock bytes;
    if (! file.existsAsFile() || ! file.loadFileAsData (bytes))
        return {};
    return libraryStream::read (bytes);
}

std::unique_ptr<juce::OutputStream> openStream (const juce::File& file)
{
    auto stream = std::make_unique<juce::FileOutputStream> (file, 16384);
    if (stream->failedToOpen())
        return nullptr;
    return stream;
}

namespace
{
juce::Result systemFailure (int error)
{
    return juce::Result::fail (std::strerror (error));
}

/** Why a file could not be made in folder, in the system's words where it has some. */
juce::Result folderFailure (const juce::File& folder)
{
    if (! folder.exists())
        return systemFailure (ENOENT);
    if (! folder.isDirectory())
        return systemFailure (ENOTDIR);
    if (::access (folder.getFullPathName().toRawUTF8(), W_OK | X_OK) != 0)
        return systemFailure (errno);
    return juce::Result::fail (TRANS ("The file could not be written."));
}

juce::Result failureOf (const SafeOutputFile& output)
{
    const auto reason = output.getFailureReason();
    return juce::Result::fail (reason.isNotEmpty() ? reason : TRANS ("The file could not be written."));
}
} // namespace

juce::Result write (const juce::ValueTree& tree, const juce::File& file, const StreamOpener& opener)
{
    if (file == juce::File())
        return juce::Result::fail (TRANS ("No library folder is set."));
    if (file.isDirectory())
        return systemFailure (EISDIR);

    juce::MemoryOutputStream bytes;
    tree.writeToStream (bytes);

    SafeOutputFile output (file, opener);
    {
        auto stream = output.openStream();
        if (stream == nullptr)
            return folderFailure (file.getParentDirectory());
        if (! stream->write (bytes.getData(), bytes.getDataSize()))
            return failureOf (output);
        stream->flush();  // a FileOutputStream's flush also syncs the file to disk
    }

    // JUCE's file stream drops the failure of a short write from its buffer (a full disk)
    if (output.getTemporaryFile().getSize() != (juce::int64) bytes.getDataSize())
        return output.hasFailed() ? failureOf (output) : systemFailure (ENOSPC);
    if (! output.commit())
        return failureOf (output);
    return juce::Result::ok();
}
} // namespace libraryFile
