#pragma once

#include "engine/AmbiFormat.h"
#include "engine/export/SafeOutputFile.h"

#include <juce_core/juce_core.h>

/** "_FuMa" for FuMa, "_Ambix" for AmbiX (no extension); empty for any other format. */
juce::String bFormatFileSuffix (AmbiFormat target);

/** The name proposed for converting source to target: see proposedOutputFile. */
juce::File proposedBFormatFile (const juce::File& source, AmbiFormat target);

/** Converts the whole of source (FuMa, AmbiX or A-format) into a four-channel B-format WAV
    file in target's convention (FuMa or AmbiX) at the source's rate and bit depth, with the
    correction filter when correctionFilterEnabled is set, and the source's rewritten metadata.
    Message thread; blocks until done, with playback silent meanwhile (waits for an audio
    callback that is decoding). Uses the correction filter's shared state.

    Returns true when output was written. False, with any earlier file at output unchanged,
    when source cannot be read, its format cannot be converted to target (the same format
    included), its rate is not 44100, 48000 or 96000 Hz or output cannot be written (all
    silent), or when output is source itself (by whatever path) or not a regular file ("File in
    use", as export says), a write fails or the source changes on disk while it is read: those
    the export dialogs (when installed) report in a blocking "Unable to convert" warning. */
bool convertToBFormat (const juce::File& source, AmbiFormat target, const juce::File& output,
                       const OutputStreamOpener& opener = openFileOutputStream);
