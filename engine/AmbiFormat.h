#pragma once

#include <juce_core/juce_core.h>
#include <cstdint>

/** Format of a recording or of a written file; the value indexes formatNames. */
enum class AmbiFormat : int32_t
{
    FuMa = 0,
    AmbiX = 1,
    AmbisonicsA = 2,
    Binaural = 3,
    Stereo = 4,
    Surround = 5,
    CustomStereo = 6,
    Unknown = 7
};

/** Mounting position of the recorder for an A-format recording; indexes micPositionNames. */
enum class MicPosition : int32_t
{
    Upright = 0,
    UpsideDown = 1,
    Endfire = 2,
    EndfireInvert = 3,
    Unknown = 4
};

/** How the decode chain renders the sound field; the navigation bar's button index. */
enum class OutputMode : int
{
    Stereo = 0,
    Binaural = 1,
    Surround = 2,     // six channels: L R C LFE Ls Rs
    CustomStereo = 3  // two virtual microphones, the sound field is not turned
};

constexpr int32_t codeOf (AmbiFormat format) noexcept     { return static_cast<int32_t> (format); }
constexpr int32_t codeOf (MicPosition position) noexcept  { return static_cast<int32_t> (position); }
constexpr int codeOf (OutputMode mode) noexcept           { return static_cast<int> (mode); }

/** FuMa, AmbiX and A-format are decoded; every other format passes through as it is. */
constexpr bool isAmbisonicFormat (int32_t format) noexcept
{
    return static_cast<uint32_t> (format) <= static_cast<uint32_t> (codeOf (AmbiFormat::AmbisonicsA));
}

/** Names are stored in files and compared with recordings' metadata: never translate them. */
inline const juce::String formatNames[8] = {
    "FuMa", "AmbiX", "Ambisonics A", "Binaural", "Stereo", "Surround", "CustomStereo", "Unknown"
};

inline const juce::String micPositionNames[5] = {
    "Upright", "Upside Down", "Endfire", "Endfire Invert", "Unknown"
};
