#include "engine/export/SafeOutputFile.h"

#include <atomic>
#include <cstdio>
#include <unistd.h>

std::unique_ptr<juce::OutputStream> openFileOutputStream (const juce::File& file)
{
    auto stream = std::make_unique<juce::FileOutputStream> (file, 32768);
    if (stream->failedToOpen())
        return nullptr;
    return stream;
}

struct SafeOutputFile::Status
{
    std::atomic<bool> failed { false };
};

namespace
{
/** Passes everything on and remembers any failure, including those that JUCE's writers
    ignore (the header rewrite when they are deleted) and the last flush on closing. */
class FailureRecordingStream final : public juce::OutputStream
{
public:
    FailureRecordingStream (std::unique_ptr<juce::OutputStream> inner,
                            std::function<void()> onFailure)
        : stream (std::move (inner)), recordFailure (std::move (onFailure))
    {
    }

    ~FailureRecordingStream() override
    {
        flush();
        stream.reset();
    }

    void flush() override
    {
        stream->flush();
        if (auto* fileStream = dynamic_cast<juce::FileOutputStream*> (stream.get()))
            if (fileStream->getStatus().failed())
                recordFailure();
    }

    bool setPosition (juce::int64 newPosition) override
    {
        return check (stream->setPosition (newPosition));
    }

    juce::int64 getPosition() override { return stream->getPosition(); }

    bool write (const void* data, size_t numBytes) override
    {
        return check (stream->write (data, numBytes));
    }

    bool writeRepeatedByte (juce::uint8 byte, size_t numTimesToRepeat) override
    {
        return check (stream->writeRepeatedByte (byte, numTimesToRepeat));
    }

private:
    bool check (bool succeeded)
    {
        if (! succeeded)
            recordFailure();
        return succeeded;
    }

    std::unique_ptr<juce::OutputStream> stream;
    std::function<void()> recordFailure;
};

bool isWritablePath (const juce::File& path)
{
    return ::access (path.getFullPathName().toRawUTF8(), W_OK) == 0;
}
} // namespace

SafeOutputFile::SafeOutputFile (const juce::File& targetFile, OutputStreamOpener streamOpener)
    : target (targetFile), opener (std::move (streamOpener)), status (std::make_shared<Status>())
{
}

SafeOutputFile::~SafeOutputFile()
{
    if (! committed && temporary != juce::File())
        temporary.deleteFile();
}

bool SafeOutputFile::canReplace (const juce::File& target)
{
    if (target == juce::File())
        return false;

    const auto folder = target.getParentDirectory();
    if (! folder.isDirectory() || ! isWritablePath (folder))
        return false;

    if (target.isDirectory())
        return false;

    return ! target.existsAsFile() || isWritablePath (target);
}

std::unique_ptr<juce::OutputStream> SafeOutputFile::openStream()
{
    jassert (temporary == juce::File());

    const auto folder = target.getParentDirectory();
    temporary = folder.getNonexistentChildFile ("." + target.getFileNameWithoutExtension()
                                                    + ".partial",
                                                ".tmp", false);

    auto stream = opener != nullptr ? opener (temporary) : nullptr;
    if (stream == nullptr)
    {
        temporary.deleteFile();
        temporary = juce::File();
        return nullptr;
    }

    auto sharedStatus = status;
    return std::make_unique<FailureRecordingStream> (std::move (stream),
                                                     [sharedStatus] { sharedStatus->failed = true; });
}

bool SafeOutputFile::hasFailed() const noexcept
{
    return status->failed.load();
}

bool SafeOutputFile::commit()
{
    if (temporary == juce::File() || committed)
        return false;

    if (! hasFailed() && temporary.existsAsFile()
        && std::rename (temporary.getFullPathName().toRawUTF8(),
                        target.getFullPathName().toRawUTF8()) == 0)
    {
        committed = true;
        return true;
    }

    temporary.deleteFile();
    temporary = juce::File();
    return false;
}
