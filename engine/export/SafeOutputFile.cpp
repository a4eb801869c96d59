#include "engine/export/SafeOutputFile.h"

#include "engine/FileStamp.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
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
    std::mutex lock;
    juce::String reason;

    void recordFailure (const juce::String& why)
    {
        const std::lock_guard<std::mutex> guard (lock);
        if (reason.isEmpty())
            reason = why;
        failed = true;
    }
};

namespace
{
/** Passes everything on and remembers any failure with the system's reason, including those
    that JUCE's writers ignore (the header rewrite when they are deleted) and the last flush on
    closing. */
class FailureRecordingStream final : public juce::OutputStream
{
public:
    FailureRecordingStream (std::unique_ptr<juce::OutputStream> inner,
                            std::function<void (const juce::String&)> onFailure)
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
                recordFailure (fileStream->getStatus().getErrorMessage());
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
        if (succeeded)
            return true;

        juce::String reason;

        if (auto* fileStream = dynamic_cast<juce::FileOutputStream*> (stream.get()))
        {
            // JUCE keeps no reason for a short write (a full disk or a file-size limit cuts the
            // write there): the next write, of a byte of a file that is given up, fails with it.
            if (! fileStream->getStatus().failed())
            {
                const char probe = 0;
                fileStream->write (&probe, 1);
                fileStream->flush();
            }

            reason = fileStream->getStatus().getErrorMessage();
        }

        recordFailure (reason);
        return false;
    }

    std::unique_ptr<juce::OutputStream> stream;
    std::function<void (const juce::String&)> recordFailure;
};

bool isWritablePath (const juce::File& path)
{
    return ::access (path.getFullPathName().toRawUTF8(), W_OK) == 0;
}

/** The file that path names once its symbolic links are followed (also a link to nothing yet):
    the file is written there, and the links stay. */
juce::File followingLinks (juce::File path)
{
    for (int hops = 0; hops < 40 && path.isSymbolicLink(); ++hops)
        path = path.getLinkedTarget();

    return path;
}

/** The target's whole name and a marker no user would choose: a file of another target, or
    of the user, never looks like one of ours. */
juce::String temporaryPrefixFor (const juce::File& target)
{
    return "." + target.getFileName() + ".halvora-partial";
}

/** True for exactly the names openStream gives target's temporary files: the prefix, then
    nothing or the number JUCE counts up from 2 when the name is taken, then ".tmp". */
bool isTemporaryNameOf (const juce::String& name, const juce::String& prefix)
{
    if (name.length() < prefix.length() + 4 || ! name.startsWith (prefix) || ! name.endsWith (".tmp"))
        return false;

    const auto number = name.substring (prefix.length(), name.length() - 4);
    return number.isEmpty() || (number.containsOnly ("0123456789") && number[0] != '0'
                                && number.getLargeIntValue() >= 2);
}

/** Removes what an earlier write of target that never finished (a killed process) left: its
    temporary files, regular files of this user with exactly those names. */
void removeStaleTemporaries (const juce::File& target)
{
    const auto prefix = temporaryPrefixFor (target);

    // every name compared whole: a wildcard pattern would read '*' or '?' in the target's name
    for (const auto& entry : juce::RangedDirectoryIterator (target.getParentDirectory(), false, "*",
                                                            juce::File::findFiles))
    {
        const auto& file = entry.getFile();
        struct stat status {};

        if (isTemporaryNameOf (file.getFileName(), prefix)
            && ::lstat (file.getFullPathName().toRawUTF8(), &status) == 0
            && S_ISREG (status.st_mode) && status.st_uid == ::geteuid())
            file.deleteFile();
    }
}

/** Once per process: a file-size limit then fails the write (EFBIG) instead of ending the
    program. */
void letFileSizeLimitFailWrites()
{
    static std::once_flag once;
    std::call_once (once, [] { std::signal (SIGXFSZ, SIG_IGN); });
}

bool syncToDisk (const juce::File& fileOrFolder)
{
    const int fd = ::open (fileOrFolder.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;

    const bool synced = ::fsync (fd) == 0;
    const int error = errno;
    ::close (fd);
    errno = error;
    return synced;
}
} // namespace

SafeOutputFile::SafeOutputFile (const juce::File& targetFile, OutputStreamOpener streamOpener)
    : target (followingLinks (targetFile)),
      opener (std::move (streamOpener)),
      status (std::make_shared<Status>())
{
}

SafeOutputFile::~SafeOutputFile()
{
    if (! committed && temporary != juce::File())
        temporary.deleteFile();
}

SafeOutputFile::TargetCheck SafeOutputFile::checkTarget (const juce::File& target, const juce::File& source)
{
    if (target == juce::File())
        return TargetCheck::notWritable;

    const auto kind = kindOf (target);
    if (kind == PathKind::other || (source != juce::File() && isSameFile (target, source)))
        return TargetCheck::inUse;

    const auto file = followingLinks (target);
    const auto folder = file.getParentDirectory();
    if (! folder.isDirectory() || ! isWritablePath (folder))
        return TargetCheck::notWritable;

    return kind == PathKind::nothing || isWritablePath (file) ? TargetCheck::replaceable
                                                               : TargetCheck::notWritable;
}

std::unique_ptr<juce::OutputStream> SafeOutputFile::openStream()
{
    jassert (temporary == juce::File());

    letFileSizeLimitFailWrites();
    removeStaleTemporaries (target);

    const auto folder = target.getParentDirectory();
    temporary = folder.getNonexistentChildFile (temporaryPrefixFor (target), ".tmp", false);

    auto stream = opener != nullptr ? opener (temporary) : nullptr;
    if (stream == nullptr)
    {
        temporary.deleteFile();
        temporary = juce::File();
        return nullptr;
    }

    auto sharedStatus = status;
    return std::make_unique<FailureRecordingStream> (
        std::move (stream), [sharedStatus] (const juce::String& why) { sharedStatus->recordFailure (why); });
}

bool SafeOutputFile::hasFailed() const noexcept
{
    return status->failed.load();
}

juce::String SafeOutputFile::getFailureReason() const
{
    const std::lock_guard<std::mutex> guard (status->lock);
    return status->reason;
}

bool SafeOutputFile::commit()
{
    if (temporary == juce::File() || committed)
        return false;

    if (! hasFailed() && temporary.existsAsFile())
    {
        // the replaced file keeps its permission bits
        struct stat previous {};
        if (::stat (target.getFullPathName().toRawUTF8(), &previous) == 0)
            ::chmod (temporary.getFullPathName().toRawUTF8(), previous.st_mode & 07777);

        // on disk before it takes the old file's place, so that a crash leaves one or the other
        if (! syncToDisk (temporary))
            status->recordFailure (std::strerror (errno));
        else if (std::rename (temporary.getFullPathName().toRawUTF8(),
                              target.getFullPathName().toRawUTF8()) == 0)
        {
            committed = true;
            syncToDisk (target.getParentDirectory());  // the rename itself; the file is in place
            return true;
        }
    }

    temporary.deleteFile();
    temporary = juce::File();
    return false;
}
