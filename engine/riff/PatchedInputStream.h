#pragma once

#include "engine/riff/RiffChunks.h"

#include <memory>

namespace riff
{
/** An input stream that reads another one but shows the bytes of the patches in their
    places; it owns the source stream. Patches must be sorted by offset and at most 8 bytes
    long. */
class PatchedInputStream : public juce::InputStream
{
public:
    PatchedInputStream (std::unique_ptr<juce::InputStream> source, std::vector<BytePatch> patches);

    juce::int64 getTotalLength() override;
    bool isExhausted() override;
    int read (void* destBuffer, int maxBytesToRead) override;
    juce::int64 getPosition() override;
    bool setPosition (juce::int64 newPosition) override;

private:
    std::unique_ptr<juce::InputStream> source;
    std::vector<BytePatch> patches;
};
} // namespace riff
