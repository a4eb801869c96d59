#pragma once

#include <juce_core/juce_core.h>
#include <cstdint>
#include <optional>

/** What tells a file's contents on disk apart, read through symbolic links: which file it is
    (device and inode) and its size and modification time. */
struct FileStamp
{
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = 0;
    int64_t modifiedNanoseconds = 0;

    bool operator== (const FileStamp& other) const noexcept;
    bool operator!= (const FileStamp& other) const noexcept { return ! operator== (other); }
};

/** Empty when nothing can be read at path. */
std::optional<FileStamp> stampOf (const juce::File& path);

/** The same for a full path name as juce::File gives it, without allocating: for checks made
    again and again (every chunk of an export). */
std::optional<FileStamp> stampOfFullPath (const char* fullPathName) noexcept;

/** What is at a path once its symbolic links are followed: nothing (a link to nothing too), a
    regular file, or anything else (a folder, a FIFO, a device, a socket, a loop of links, a
    path that cannot be searched). */
enum class PathKind
{
    nothing,
    regularFile,
    other
};

PathKind kindOf (const juce::File& path);

/** True when both paths name one file: through symbolic links, or as hard links of it. */
bool isSameFile (const juce::File& a, const juce::File& b);
