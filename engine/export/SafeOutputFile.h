#pragma once

#include <juce_core/juce_core.h>
#include <functional>
#include <memory>

/** Opens the stream that a written file's bytes go to; null when it cannot be opened. */
using OutputStreamOpener = std::function<std::unique_ptr<juce::OutputStream> (const juce::File&)>;

/** A juce::FileOutputStream with a 32768-byte buffer; null when the file cannot be opened. */
std::unique_ptr<juce::OutputStream> openFileOutputStream (const juce::File& file);

/** Writes a new file beside the target and puts it in the target's place only once it is
    complete, so that a failed write never loses the file that was there before.

    The bytes go to a hidden temporary file in the target's folder. commit() flushes it to disk
    and renames it over the target in one step; destroying the object without a successful
    commit removes the temporary file and leaves the target as it was. A target that is a
    symbolic link is written through to the file it names (the link stays), and a replaced file
    keeps its permission bits. */
class SafeOutputFile
{
public:
    explicit SafeOutputFile (const juce::File& target,
                             OutputStreamOpener opener = openFileOutputStream);
    ~SafeOutputFile();

    enum class TargetCheck
    {
        replaceable,
        inUse,       // the source itself, or anything but a regular file or nothing
        notWritable  // no path, a folder that is missing or read-only, a read-only file
    };

    /** Whether a file written from source can be put in target's place (through its links).
        inUse when target is source by whatever path (links, hard links, "./", "../"), or is, or
        links to, anything other than a regular file or nothing: a FIFO, a device, a folder, a
        loop of links, which the rename would replace with a plain file. notWritable unless its
        folder exists and can be written and it is absent or a file that can be written (not
        read-only, not immutable). Uses the real permission test, so it also holds for root on
        immutable files. No source: only the target is looked at. */
    static TargetCheck checkTarget (const juce::File& target, const juce::File& source = {});

    /** checkTarget without a source is replaceable. */
    static bool canReplace (const juce::File& target)
    {
        return checkTarget (target) == TargetCheck::replaceable;
    }

    /** Removes the temporary files that earlier writes of this target left when they were
        killed, creates a new one and opens a stream on it through the opener. The caller owns
        the stream (a writer may take it); every failed write, seek or flush on it is recorded.
        Null when the stream cannot be opened; the temporary file is then removed. Call once. */
    std::unique_ptr<juce::OutputStream> openStream();

    /** True once a write, seek or flush on the stream, or the flush to disk, has failed. */
    bool hasFailed() const noexcept;

    /** The system's words for the first failure ("No space left on device"); empty when there
        was none or the stream gave none. */
    juce::String getFailureReason() const;

    /** Call after the stream has been destroyed. Renames the temporary file over the target
        unless a write failed; false when the target was not replaced (it is then unchanged and
        the temporary file is gone). */
    bool commit();

    /** The file replaced: the target with its symbolic links followed. */
    const juce::File& getTarget() const noexcept           { return target; }
    const juce::File& getTemporaryFile() const noexcept    { return temporary; }

private:
    struct Status;

    juce::File target;
    juce::File temporary;
    OutputStreamOpener opener;
    std::shared_ptr<Status> status;
    bool committed = false;

    JUCE_DECLARE_NON_COPYABLE (SafeOutputFile)
};
