/*
 * Forwards length, position and seeking to the source stream, and lays the patch bytes over
 * whatever a read returned. The source's own position is the only cursor, so a seek needs no
 * bookkeeping here.
 */
#include "engine/riff/PatchedInputStream.h"

#include <algorithm>

namespace riff
{
PatchedInputStream::PatchedInputStream (std::unique_ptr<juce::InputStream> sourceToUse,
                                        std::vector<BytePatch> patchesToShow)
    : source (std::move (sourceToUse)), patches (std::move (patchesToShow))
{
    jassert (source != nullptr);
}

juce::int64 PatchedInputStream::getTotalLength()       { return source->getTotalLength(); }
bool PatchedInputStream::isExhausted()                 { return source->isExhausted(); }
juce::int64 PatchedInputStream::getPosition()          { return source->getPosition(); }
bool PatchedInputStream::setPosition (juce::int64 pos) { return source->setPosition (pos); }

int PatchedInputStream::read (void* destBuffer, int maxBytesToRead)
{
    // Taken before the read, which moves the source on; patch offsets count from the start of the
    // stream.
    const auto start = source->getPosition();
    const auto numRead = source->read (destBuffer, maxBytesToRead);

    if (numRead <= 0)
        return numRead;

    auto* dest = static_cast<uint8_t*> (destBuffer);
    const auto end = start + numRead;

    // Patches are sorted and at most 8 bytes long.
    const auto before = [] (const BytePatch& p, int64_t offset) { return p.offset < offset; };
    // Going back 8 bytes finds a patch that began before this read: with start 100, one of 8 bytes
    // at 96 still covers 100 to 103.
    auto patch = std::lower_bound (patches.begin(), patches.end(), start - 8, before);

    for (; patch != patches.end() && patch->offset < end; ++patch)
    {
        for (size_t i = 0; i < patch->bytes.size(); ++i)
        {
            const auto at = patch->offset + (int64_t) i;

            if (at >= start && at < end)
                dest[at - start] = patch->bytes[i];
        }
    }

    return numRead;
}
} // namespace riff
