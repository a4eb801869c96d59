#pragma once

#include <cstdint>
#include <cstring>
#include <limits>

/** One sample through JUCE's own steps: its reader takes the 24 bits as the top of a 32-bit
    integer and scales it by 1 / 0x7fffffff in single precision; its writer rounds in double
    precision by adding 1.5 * 2^52 (roundToInt) and keeps the top 24 of the 32 bits. */
namespace int24
{
inline float toFloat (const uint8_t* sample) noexcept
{
    constexpr float scale = 1.0f / static_cast<float> (0x7fffffff);
    const auto top = (uint32_t) sample[0] << 8 | (uint32_t) sample[1] << 16 | (uint32_t) sample[2] << 24;
    return (float) (int32_t) top * scale;
}

/** roundToInt: the low 32 bits of value + 1.5 * 2^52. */
inline int32_t juceRoundToInt (double value) noexcept
{
    const double shifted = value + 6755399441055744.0;
    uint64_t bits;
    std::memcpy (&bits, &shifted, sizeof bits);
    return (int32_t) (uint32_t) bits;
}

inline void fromFloat (float sample, uint8_t* packed) noexcept
{
    const double value = sample;
    int32_t full;

    if (value <= -1.0)
        full = std::numeric_limits<int32_t>::min();
    else if (value >= 1.0)
        full = std::numeric_limits<int32_t>::max();
    else
        full = juceRoundToInt (std::numeric_limits<int32_t>::max() * value);

    const int32_t top = full >> 8;
    packed[0] = (uint8_t) top;
    packed[1] = (uint8_t) (top >> 8);
    packed[2] = (uint8_t) (top >> 16);
}
} // namespace int24
