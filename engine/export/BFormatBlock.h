#pragma once

#include <cstdint>

/** True for the four pairs the B-format conversion writes: A-format to FuMa or AmbiX, AmbiX to
    FuMa, FuMa to AmbiX (AmbiFormat codes). */
bool isBFormatConversion (int32_t sourceFormat, int32_t targetFormat) noexcept;

/** Converts numFrames (0 to 64) four-float frames of a sourceFormat recording into targetFormat
    frames: FuMa W X Y Z, or AmbiX W Y Z X with W 3 dB higher. in and out are distinct blocks,
    and out must arrive cleared: an A-format source whose micPosition is not 0 to 3, and a pair
    that isBFormatConversion rejects, leave it as it is. */
void convertBlockToBFormat (int32_t sourceFormat, int32_t micPosition, int32_t targetFormat,
                            const float* in, float* out, int numFrames) noexcept;
