#pragma once

#include "engine/SettingsKeys.h"
#include "engine/export/SafeOutputFile.h"
#include "support/TestFolder.h"

#include <juce_core/juce_core.h>
#include <atomic>
#include <cstdlib>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <utility>
#include <vector>

// Folders, failing streams and file flags for the tests of written files.

/** Passes everything on until bytesBeforeFailure bytes went through; from then on every write
    fails, as on a full disk or an unplugged drive. */
class FailingOutputStream final : public juce::OutputStream
{
public:
    FailingOutputStream (std::unique_ptr<juce::OutputStream> inner, size_t bytesBeforeFailure)
        : stream (std::move (inner)), budget (bytesBeforeFailure)
    {
    }

    void flush() override                              { stream->flush(); }
    bool setPosition (juce::int64 position) override   { return stream->setPosition (position); }
    juce::int64 getPosition() override                 { return stream->getPosition(); }

    bool write (const void* data, size_t numBytes) override
    {
        if (numBytes > budget)
        {
            budget = 0;
            return false;
        }
        budget -= numBytes;
        return stream->write (data, numBytes);
    }

private:
    std::unique_ptr<juce::OutputStream> stream;
    size_t budget;
};

/** Opens the real file, whose writes start failing after bytesBeforeFailure bytes. */
inline OutputStreamOpener failingStreamOpener (size_t bytesBeforeFailure)
{
    return [bytesBeforeFailure] (const juce::File& file) -> std::unique_ptr<juce::OutputStream> {
        auto real = openFileOutputStream (file);
        if (real == nullptr)
            return nullptr;
        return std::make_unique<FailingOutputStream> (std::move (real), bytesBeforeFailure);
    };
}

inline bool runningAsRoot()
{
    return ::geteuid() == 0;
}

/** Sets the file system's immutable flag (chattr +i) on path, which stops even root from
    writing, renaming or deleting; removes it again on destruction. isSet() is false where the
    file system or the process's capabilities do not allow it. */
class ScopedImmutableFlag
{
public:
    explicit ScopedImmutableFlag (const juce::File& fileOrFolder) : path (fileOrFolder)
    {
        set = run ("chattr +i ");
    }

    ~ScopedImmutableFlag()
    {
        if (set)
            run ("chattr -i ");
    }

    bool isSet() const noexcept { return set; }

private:
    bool run (const char* command) const
    {
        const auto line = command + path.getFullPathName().quoted() + " 2>/dev/null";
        return std::system (line.toRawUTF8()) == 0;
    }

    juce::File path;
    bool set = false;
};

/** Keeps target from being replaced while the object lives: the immutable flag where the file
    system allows it, else read-only, which stops every user but root. isSet() is false only
    for root where the immutable flag cannot be set. */
class ScopedUnreplaceableFile
{
public:
    explicit ScopedUnreplaceableFile (const juce::File& target) : immutable (target)
    {
        if (! immutable.isSet() && ! runningAsRoot())
            readOnly = target.setReadOnly (true);
    }

    bool isSet() const noexcept { return immutable.isSet() || readOnly; }

private:
    ScopedImmutableFlag immutable;
    bool readOnly = false;
};

/** Passes everything on and adds the bytes written to a counter that outlives it. */
class CountingOutputStream final : public juce::OutputStream
{
public:
    CountingOutputStream (std::unique_ptr<juce::OutputStream> inner, std::atomic<size_t>& counter)
        : stream (std::move (inner)), written (counter)
    {
    }

    void flush() override                              { stream->flush(); }
    bool setPosition (juce::int64 position) override   { return stream->setPosition (position); }
    juce::int64 getPosition() override                 { return stream->getPosition(); }

    bool write (const void* data, size_t numBytes) override
    {
        written += numBytes;
        return stream->write (data, numBytes);
    }

private:
    std::unique_ptr<juce::OutputStream> stream;
    std::atomic<size_t>& written;
};

/** Opens the real file through the usual opener and notes that it was asked to. */
inline OutputStreamOpener noticingOpener (bool& opened)
{
    return [&opened] (const juce::File& file) {
        opened = true;
        return openFileOutputStream (file);
    };
}

/** Targets that are not regular files, made in folder, each with what it is: a FIFO, a link
    to it and, where the process may make one, a device node like /dev/null. A save must leave
    them as they are. */
inline std::vector<std::pair<juce::String, juce::File>> notRegularTargets (const juce::File& folder)
{
    std::vector<std::pair<juce::String, juce::File>> targets;
    const auto fifo = folder.getChildFile ("fifo.wav");
    if (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0644) == 0)
        targets.emplace_back ("a FIFO", fifo);

    const auto link = folder.getChildFile ("link-to-fifo.wav");
    if (fifo.createSymbolicLink (link, false))
        targets.emplace_back ("a link to a FIFO", link);

    const auto device = folder.getChildFile ("null.wav");
    if (::mknod (device.getFullPathName().toRawUTF8(), S_IFCHR | 0666, makedev (1, 3)) == 0)
        targets.emplace_back ("a device node", device);

    return targets;
}

/** The type bits of what is at path itself (a link is a link); 0 when nothing is. */
inline mode_t fileTypeOf (const juce::File& path)
{
    struct stat status {};
    return ::lstat (path.getFullPathName().toRawUTF8(), &status) == 0 ? (status.st_mode & S_IFMT) : 0;
}

/** Points the settings object at a settings file of its own in folder, with "libraryPath" set
    to library. Undo with closeTestSettings(). */
inline void useTestSettings (const juce::File& folder, const juce::String& applicationName,
                             const juce::File& library)
{
    juce::PropertiesFile::Options options;
    options.applicationName = applicationName;
    options.filenameSuffix = "settings";
    options.folderName = folder.getFullPathName();
    options.millisecondsBeforeSaving = -1;
    appProperties->setStorageParameters (options);
    appProperties->getUserSettings()->setValue (settingsKeys.libraryPath,
                                                library.getFullPathName() + "/");
}

inline void closeTestSettings()
{
    appProperties->closeFiles();
    appProperties->setStorageParameters ({});
}
