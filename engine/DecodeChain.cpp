/*
 * Turns a block of four-channel ambisonic audio into stereo, binaural or 5.1 output. The input is
 * copied to a local buffer, which goes in place through the conversion to FuMa, the correction
 * filter and the rotation, and the output decoder then reads it into the caller's buffer. The
 * conversion has to come first, because the later steps expect FuMa channel order and gain.
 */
#include "engine/DecodeChain.h"

#include "engine/AmbiFormat.h"
#include "engine/kernels/AFormatConversion.h"
#include "engine/kernels/CorrectionFilter.h"
#include "engine/kernels/CustomStereo.h"
#include "engine/kernels/OutputDecoders.h"
#include "engine/kernels/Rotation.h"

#include <algorithm>

namespace
{
constexpr int blockFrames = 64;
constexpr float ambiXOmniGain = 0.70794576f;   // -3 dB: FuMa's W

void ambiXToFuMa (float* block, int numFrames) noexcept
{
    for (int n = 0; n < numFrames; ++n)
    {
        float* frame = block + 4 * n;
        // All four samples are read before one is written, since the reordering is in place: 1, 2,
        // 3, 4 becomes 0.708, 4, 2, 3.
        const float w = frame[0], y = frame[1], z = frame[2], x = frame[3];
        frame[0] = w * ambiXOmniGain;
        frame[1] = x;
        frame[2] = y;
        frame[3] = z;
    }
}
}

bool toFuMa (int32_t format, int32_t micPosition, float* block, int numFrames)
{
    switch (format)
    {
        case codeOf (AmbiFormat::FuMa):
            return true;
        case codeOf (AmbiFormat::AmbiX):
            ambiXToFuMa (block, numFrames);
            return true;
        case codeOf (AmbiFormat::AmbisonicsA):
            convertAFormatToBFormat (block, block, micPosition, numFrames);
            return true;
        default:
            return false;
    }
}

void rotateUnlessCustomStereo (float* block, int numFrames, int outputMode)
{
    if (outputMode != codeOf (OutputMode::CustomStereo))
        rotateBFormat (block, block, numFrames);
}

int decodeSoundField (const float* block, float* out, int numFrames, int outputMode)
{
    switch (outputMode)
    {
        case codeOf (OutputMode::Stereo):        renderStereo (block, out, numFrames); return 2;
        case codeOf (OutputMode::Binaural):      renderBinaural (block, out, numFrames); return 2;
        case codeOf (OutputMode::Surround):      decodeBFormatTo51 (block, out, numFrames); return 6;
        case codeOf (OutputMode::CustomStereo):  renderCustomStereo (block, out, numFrames); return 2;
        default:                                 return 0;
    }
}

int decodeAmbisonicBlock (int32_t format, int32_t micPosition, const float* in, float* out,
                          bool useCorrectionFilter, int numFrames, int outputMode)
{
    numFrames = std::min (numFrames, blockFrames);

    float work[blockFrames * 4];
    // Copies 64 frames whatever numFrames is, so in must hold 256 floats even for a short last
    // block.
    std::copy_n (in, blockFrames * 4, work);

    if (! toFuMa (format, micPosition, work, numFrames))
        return 0;

    applyCorrectionFilter (work, work, useCorrectionFilter, numFrames);
    rotateUnlessCustomStereo (work, numFrames, outputMode);
    // An unknown mode is noticed here, after the filter and the rotation have run.
    return decodeSoundField (work, out, numFrames, outputMode);
}
