#pragma once

#include "engine/export/SafeOutputFile.h"

#include <juce_core/juce_core.h>
#include <cstdint>

class HVFile;

/** A range of the recording's frames; end is exclusive. start may be negative (silence). */
struct FrameRange
{
    juce::int64 start = 0;
    juce::int64 end = 0;
};

/** start..end widened to whole 64-frame blocks: end moves out while it stays within
    readerLength, otherwise start moves back, below 0 if need be. */
FrameRange padToWholeBlocks (juce::int64 start, juce::int64 end, juce::int64 readerLength) noexcept;

/** "_Binaural.wav", "_Stereo.wav", "_51ch.wav" or "_CustomLR.wav"; "_Stereo.wav" for any code
    other than 3, 5 and 6. */
juce::String exportFileSuffix (int outputFormat);

/** 6 for Surround (5), 2 for every other output format. */
int exportChannelCount (int outputFormat) noexcept;

/** The OutputMode code that renders outputFormat: 3 Binaural -> 1, 5 Surround -> 2,
    6 CustomStereo -> 3, anything else -> 0 (Stereo). */
int outputModeForExport (int outputFormat) noexcept;

enum class ExportResult
{
    written,
    fileInUse,    // the target is the recording, is not a regular file, cannot be replaced, or
                  // the new file cannot be created
    noWriter,     // JUCE's WAV writer refused the recording's rate or bit depth
    writeFailed,  // a write failed; the target is as it was
    sourceChanged // the recording changed on disk while it was read; the target is as it was
};

/** Renders frames start..end (padded to whole blocks) of file through the same decode chain as
    playback, in the mode of outputFormat, and writes them with the recording's rewritten
    metadata at its own rate and bit depth. Advances the kernels' shared state: the caller must
    hold the engine (ScopedEngineTakeover). file must have a reader. Already decoded and
    "Unknown" recordings are copied channel by channel, missing channels silent.
    failureReason, when given, receives the system's words for a failed write. */
ExportResult renderExport (HVFile& file, const juce::File& output, int outputFormat,
                           bool correctionFilter, juce::int64 start, juce::int64 end,
                           const OutputStreamOpener& opener = openFileOutputStream,
                           juce::String* failureReason = nullptr);
