/*
 * Turns short blocks of interleaved four-channel frames into FuMa or AmbiX. Conversions between
 * the two reorder channels and scale W, while A-format input goes through the mounting matrix
 * kernel first. AmbiX from A-format takes its directional channels from that FuMa result but
 * computes W from the input itself.
 */
#include "engine/export/BFormatBlock.h"

#include "engine/AmbiFormat.h"
#include "engine/kernels/AFormatConversion.h"

#include <algorithm>

namespace
{
constexpr float minus3dB = 0.70794576f;
constexpr float plus3dB = 1.4125376f;  // the single-precision inverse of minus3dB
constexpr float aFormatOmniGain = 0.40831938f;

constexpr int32_t fuMa = codeOf (AmbiFormat::FuMa);
constexpr int32_t ambiX = codeOf (AmbiFormat::AmbiX);
constexpr int32_t aFormat = codeOf (AmbiFormat::AmbisonicsA);

bool hasMountingMatrix (int32_t micPosition) noexcept
{
    return micPosition >= codeOf (MicPosition::Upright)
        && micPosition <= codeOf (MicPosition::EndfireInvert);
}
} // namespace

bool isBFormatConversion (int32_t sourceFormat, int32_t targetFormat) noexcept
{
    if (targetFormat != fuMa && targetFormat != ambiX)
        return false;
    return (sourceFormat == fuMa || sourceFormat == ambiX || sourceFormat == aFormat)
        && sourceFormat != targetFormat;
}

void convertBlockToBFormat (int32_t sourceFormat, int32_t micPosition, int32_t targetFormat,
                            const float* in, float* out, int numFrames) noexcept
{
    if (! isBFormatConversion (sourceFormat, targetFormat) || numFrames <= 0)
        return;

    // Keeps the frames within fuMaBlock; any beyond 64 are not converted.
    numFrames = std::min (numFrames, 64);

    if (sourceFormat == aFormat && targetFormat == fuMa)
    {
        convertAFormatToBFormat (in, out, micPosition, numFrames);
        return;
    }

    if (sourceFormat == aFormat)
    {
        // W below does not depend on the mounting, so without this test an unknown position would
        // give W beside silent directional channels.
        if (! hasMountingMatrix (micPosition))
            return;

        float fuMaBlock[64 * 4] = {};
        convertAFormatToBFormat (in, fuMaBlock, micPosition, numFrames);

        for (int f = 0; f < numFrames; ++f)
        {
            const float* a = in + 4 * f;
            const float* b = fuMaBlock + 4 * f;
            float* o = out + 4 * f;
            o[0] = (a[0] + a[1] + a[2] + a[3]) * plus3dB * aFormatOmniGain;
            // b is in the order W X Y Z, so slots 2, 3, 1 give Y Z X.
            o[1] = b[2];
            o[2] = b[3];
            o[3] = b[1];
        }
        return;
    }

    for (int f = 0; f < numFrames; ++f)
    {
        const float* i = in + 4 * f;
        float* o = out + 4 * f;

        // A frame 1, 0.2, 0.3, 0.4 becomes about 0.708, 0.4, 0.2, 0.3. Converting in place would
        // fail, as slot 1 is overwritten before it is read for slot 2.
        if (sourceFormat == ambiX)  // W Y Z X -> W X Y Z
        {
            o[0] = i[0] * minus3dB;
            o[1] = i[3];
            o[2] = i[1];
            o[3] = i[2];
        }
        else  // FuMa W X Y Z -> AmbiX W Y Z X
        {
            o[0] = i[0] * plus3dB;
            o[1] = i[2];
            o[2] = i[3];
            o[3] = i[1];
        }
    }
}
