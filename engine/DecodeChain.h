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

/** The chain in four steps that callers may run apart (on other threads, or over longer
    runs than a block for the first), each advancing only its own part of the kernels' state.
    Run one after the other over a block they give decodeAmbisonicBlock's results bit for bit.

    toFuMa: block (numFrames frames of 4 floats) brought to FuMa from format, in place; it has
    no state. False, with block unchanged, for a format other than FuMa, AmbiX and A-format. */
bool toFuMa (int32_t format, int32_t micPosition, float* block, int numFrames);

/** After toFuMa the chain runs applyCorrectionFilter in place, enabled by the correction flag,
    and then this: the rotation unless outputMode is CustomStereo, in place over numFrames
    (1 to 64) FuMa frames. Advances the rotation ramp only. */
void rotateUnlessCustomStereo (float* block, int numFrames, int outputMode);

/** The output decoder of outputMode from block (numFrames frames of 4 floats, as the rotation
    leaves them) into out (frames of 6 floats). Returns the channels written, as
    decodeAmbisonicBlock does. Advances the decoders' states only. */
int decodeSoundField (const float* block, float* out, int numFrames, int outputMode);
