#pragma once

#include <juce_core/juce_core.h>
#include <optional>

/** The save path's fuzz target body: opens recording, builds the output metadata for every
    format, exports it in formats 3 to 6 (when the player would open it) and converts it to
    FuMa and AmbiX, each into outputFolder over a previous file. With failAfterBytes set, the
    written files' writes fail after that many bytes, as on a full disk.

    Returns what went wrong (empty when nothing did): a file reported as written that does not
    read back with its channels and length, exactly one iXML chunk and every chunk inside the
    file; or a failed save that changed the previous file or left anything beside it. */
juce::String exerciseSaves (const juce::File& recording, const juce::File& outputFolder,
                            std::optional<size_t> failAfterBytes = std::nullopt);
