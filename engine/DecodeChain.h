#pragma once

#include <cstdint>

/** The whole decode of one block, shared by playback and export.
    format: an AmbiFormat code; micPosition: a MicPosition code (A-format only).
    in: 64 frames of 4 floats, the first numFrames valid; never written.
    out: 64 frames of 6 floats; only the channels counted by the result are written, in the
    first numFrames frames.
    outputMode: an OutputMode code, read once by the caller (pass the atomic's value).
    Returns 2 or 6 channels, or 0 (nothing written) for a format that is not FuMa, AmbiX or
    A-format or a mode that is not 0 to 3. */
int decodeAmbisonicBlock (int32_t format, int32_t micPosition, const float* in, float* out,
                          bool useCorrectionFilter, int numFrames, int outputMode);

/** The chain's first half, in place: block (numFrames, 1 to 64, frames of 4 floats) brought to
    FuMa from format, corrected when useCorrectionFilter says so, and rotated unless outputMode
    is CustomStereo. False, with block unchanged, for a format other than FuMa, AmbiX and
    A-format. Advances the correction histories and the rotation ramp only. */
bool prepareSoundField (int32_t format, int32_t micPosition, float* block, bool useCorrectionFilter,
                        int numFrames, int outputMode);

/** The chain's second half: the output decoder of outputMode from block (numFrames frames of 4
    floats, as prepareSoundField leaves them) into out (frames of 6 floats). Returns the
    channels written, as decodeAmbisonicBlock does. Advances the decoders' states only. */
int decodeSoundField (const float* block, float* out, int numFrames, int outputMode);
