/*
 * Asks the system about a path with stat, without opening it, to tell whether a file has changed,
 * what kind of thing is there and whether two paths lead to one file.
 */
#include "engine/FileStamp.h"

#include <cerrno>
#include <sys/stat.h>

bool FileStamp::operator== (const FileStamp& other) const noexcept
{
    return device == other.device && inode == other.inode && size == other.size
        && modifiedNanoseconds == other.modifiedNanoseconds;
}

std::optional<FileStamp> stampOf (const juce::File& path)
{
    if (path == juce::File())
        return std::nullopt;

    return stampOfFullPath (path.getFullPathName().toRawUTF8());
}

std::optional<FileStamp> stampOfFullPath (const char* fullPathName) noexcept
{
    struct stat status {};

    if (*fullPathName == 0 || ::stat (fullPathName, &status) != 0)
        return std::nullopt;

    FileStamp stamp;
    stamp.device = (uint64_t) status.st_dev;
    stamp.inode = (uint64_t) status.st_ino;
    stamp.size = (int64_t) status.st_size;
    // Nanoseconds are kept so that two writes within one second can differ: 2 s and 5 ns give
    // 2000000005.
    stamp.modifiedNanoseconds = (int64_t) status.st_mtim.tv_sec * 1000000000 + status.st_mtim.tv_nsec;
    return stamp;
}

PathKind kindOf (const juce::File& path)
{
    struct stat status {};

    if (::stat (path.getFullPathName().toRawUTF8(), &status) == 0)
        return S_ISREG (status.st_mode) ? PathKind::regularFile : PathKind::other;

    return errno == ENOENT ? PathKind::nothing : PathKind::other;
}

bool isSameFile (const juce::File& a, const juce::File& b)
{
    const auto first = stampOf (a);
    const auto second = stampOf (b);
    // Size and time are left out, as the file may grow between the two calls. Two missing paths
    // are not the same file.
    return first && second && first->device == second->device && first->inode == second->inode;
}
