#pragma once

#include "engine/kernels/FirBlock.h"

#include <cstdint>

/** Conversions between packed little-endian 24-bit WAV frames and the kernels' float frames,
    rounding exactly as JUCE's WAV reader and writer do, so that files stay byte for byte what
    JUCE would write. */

/** numFrames frames of packed samples, frameBytes bytes each, into numFrames frames of four
    floats: channels first .. first + 3 of each frame (which the frame must hold), every sample
    the signed integer over 2^23, as JUCE's reader scales it. 0 frames write nothing. */
void int24ToFloatFrames (const uint8_t* packed, int frameBytes, int first, int numFrames,
                         float* frames) noexcept;

/** The first numChannels floats of numFrames frames of stride floats as numFrames packed frames
    of numChannels samples (3 * numChannels bytes each), as JUCE's writer makes them: -1 and
    below to the lowest value, 1 and above to the highest, anything else times 2^31 - 1 in double
    precision, rounded to the nearest (ties to even), and its top 24 bits. */
void floatFramesToInt24 (const float* frames, int stride, int numChannels, int numFrames,
                         uint8_t* packed) noexcept;

/** The implementations behind the two, for tests and benchmarks: the plain C++ one, which
    other processors than x86-64 (and the CMake option HALVORA_PLAIN_KERNELS) use, and where
    HALVORA_X86_KERNELS is 1 the AVX ones, chosen at run time when cpuHasAvx (and for the
    writer's contiguous frames cpuHasAvx512) says so. */
void int24ToFloatFramesPlain (const uint8_t* packed, int frameBytes, int first, int numFrames,
                              float* frames) noexcept;
void floatFramesToInt24Plain (const float* frames, int stride, int numChannels, int numFrames,
                              uint8_t* packed) noexcept;
#if HALVORA_X86_KERNELS
void int24ToFloatFramesAvx (const uint8_t* packed, int frameBytes, int first, int numFrames,
                            float* frames) noexcept;
void floatFramesToInt24Avx (const float* frames, int stride, int numChannels, int numFrames,
                            uint8_t* packed) noexcept;
void floatFramesToInt24Avx512 (const float* frames, int stride, int numChannels, int numFrames,
                               uint8_t* packed) noexcept;
#endif
