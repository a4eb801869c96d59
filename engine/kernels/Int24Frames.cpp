/*
 * Converts packed 24-bit samples to floats and back, in vectors where the processor allows, with
 * the arithmetic of Int24Sample.h. The dispatchers at the end ask the processor on each call, and
 * a wider path hands what it can't take to a narrower one: AVX-512 to AVX, AVX to the scalar code.
 * Samples are written in ascending order, because a 16-byte store may spill 4 bytes into the next
 * group's place, which that group then overwrites.
 */
#include "engine/kernels/Int24Frames.h"

#include "engine/kernels/Int24Sample.h"

#if HALVORA_X86_KERNELS
#include <immintrin.h>

namespace
{
// Four samples of one frame: each 3-byte sample to the top of a 32-bit lane, the low byte zero.
__attribute__ ((target ("avx")))
inline __m128 fourSamplesAsFloats (const uint8_t* samples) noexcept
{
    // Index -1 writes a zero byte. The bytes 00 00 40 become the lane 0x40000000, or 2^30, and the
    // scale, exactly 2^-31 once rounded to single precision, makes that 0.5.
    const __m128i toTop = _mm_setr_epi8 (-1, 0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11);
    const __m128i top = _mm_shuffle_epi8 (_mm_loadu_si128 ((const __m128i*) samples), toTop);
    return _mm_mul_ps (_mm_cvtepi32_ps (top), _mm_set1_ps (1.0f / static_cast<float> (0x7fffffff)));
}

// JUCE's writer for four samples, the same operations in the same precision: the clamps, then
// roundToInt's double add of 1.5 * 2^52 whose low 32 bits are the result, then the shift by 8.
__attribute__ ((target ("avx")))
inline __m128i fourSamplesAsTop24 (__m128 samples) noexcept
{
    // Around 1.5 * 2^52 neighbouring doubles are 1 apart, so the add itself rounds to an integer,
    // ties to even in the default rounding mode. For 0.5 the product is 1073741823.5 and the sum's
    // low 32 bits are 0x40000000.
    const __m256d scaled = _mm256_add_pd (_mm256_mul_pd (_mm256_cvtps_pd (samples), _mm256_set1_pd (2147483647.0)),
                                          _mm256_set1_pd (6755399441055744.0));
    const __m256 words = _mm256_castpd_ps (scaled);
    // Elements 0 and 2 of each half are the low words of its two doubles, so the results stay in
    // sample order.
    __m128 low32 = _mm_shuffle_ps (_mm256_castps256_ps128 (words), _mm256_extractf128_ps (words, 1),
                                   _MM_SHUFFLE (2, 0, 2, 0));
    // The clamps overwrite the rounded result where the sample is out of range. Without them 1.5
    // would wrap to 0xBFFFFFFE, a negative sample.
    low32 = _mm_blendv_ps (low32, _mm_castsi128_ps (_mm_set1_epi32 (INT32_MIN)),
                           _mm_cmple_ps (samples, _mm_set1_ps (-1.0f)));
    low32 = _mm_blendv_ps (low32, _mm_castsi128_ps (_mm_set1_epi32 (INT32_MAX)),
                           _mm_cmpge_ps (samples, _mm_set1_ps (1.0f)));
    // The arithmetic shift keeps the sign and drops the low byte without rounding: 0x40000000
    // becomes 0x400000.
    return _mm_srai_epi32 (_mm_castps_si128 (low32), 8);
}

// The low three bytes of each lane, packed into the first 12 bytes.
__attribute__ ((target ("avx")))
inline __m128i packedLow24 (__m128i lanes) noexcept
{
    const __m128i pack = _mm_setr_epi8 (0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    return _mm_shuffle_epi8 (lanes, pack);
}

/** Writes 12 bytes; with roomFor16 the store may write 4 more, which the caller writes later. */
__attribute__ ((target ("avx")))
inline void storePacked (uint8_t* packed, __m128i bytes, bool roomFor16) noexcept
{
    if (roomFor16)
    {
        _mm_storeu_si128 ((__m128i*) packed, bytes);
        return;
    }
    // Exactly 12 bytes, 8 and then 4, so the last group doesn't write past the end of the output.
    _mm_storel_epi64 ((__m128i*) packed, bytes);
    const int last = _mm_extract_epi32 (bytes, 2);
    std::memcpy (packed + 8, &last, 4);
}
// Sixteen samples at once: the same double operations as fourSamplesAsTop24, the low 32 bits
// of each sum taken by truncating the 64-bit lanes.
// The zero-masking forms with full masks are the same instructions; the plain forms pass GCC
// an undefined vector, which it warns about.
__attribute__ ((target ("avx512f")))
inline __m512i sixteenSamplesAsTop24 (const float* samples) noexcept
{
    const __m512d scale = _mm512_set1_pd (2147483647.0), roundingAdd = _mm512_set1_pd (6755399441055744.0);
    const __m512d low = _mm512_add_pd (_mm512_mul_pd (_mm512_maskz_cvtps_pd (0xff, _mm256_loadu_ps (samples)), scale), roundingAdd);
    const __m512d high = _mm512_add_pd (_mm512_mul_pd (_mm512_maskz_cvtps_pd (0xff, _mm256_loadu_ps (samples + 8)), scale), roundingAdd);
    // The first eight samples fill the lower half and the next eight the upper, which keeps them
    // in order.
    __m512i words = _mm512_maskz_inserti64x4 (0xff, _mm512_castsi256_si512 (_mm512_maskz_cvtepi64_epi32 (0xff, _mm512_castpd_si512 (low))),
                                              _mm512_maskz_cvtepi64_epi32 (0xff, _mm512_castpd_si512 (high)), 1);
    const __m512 values = _mm512_loadu_ps (samples);
    words = _mm512_mask_mov_epi32 (words, _mm512_cmp_ps_mask (values, _mm512_set1_ps (-1.0f), _CMP_LE_OQ),
                                   _mm512_set1_epi32 (INT32_MIN));
    words = _mm512_mask_mov_epi32 (words, _mm512_cmp_ps_mask (values, _mm512_set1_ps (1.0f), _CMP_GE_OQ),
                                   _mm512_set1_epi32 (INT32_MAX));
    return _mm512_maskz_srai_epi32 (0xffff, words, 8);
}
} // namespace

__attribute__ ((target ("avx512f")))
void floatFramesToInt24Avx512 (const float* frames, int stride, int numChannels, int numFrames,
                               uint8_t* packed) noexcept
{
    // Only frames without gaps form one run of samples that can be loaded sixteen at a time.
    if (stride != numChannels)
    {
        floatFramesToInt24Avx (frames, stride, numChannels, numFrames, packed);
        return;
    }

    const long numSamples = (long) numFrames * numChannels;
    long i = 0;
    for (; i + 16 <= numSamples; i += 16)
    {
        const __m512i top = sixteenSamplesAsTop24 (frames + i);
        const __m128i quarters[4] = { _mm512_maskz_extracti32x4_epi32 (0xf, top, 0), _mm512_maskz_extracti32x4_epi32 (0xf, top, 1),
                                      _mm512_maskz_extracti32x4_epi32 (0xf, top, 2), _mm512_maskz_extracti32x4_epi32 (0xf, top, 3) };
        // With 20 samples the last quarter still stores 16 bytes, 36 to 51, and the tail call
        // rewrites 48 to 51; with 16 samples it stores just 12.
        for (int q = 0; q < 4; ++q)
            storePacked (packed + 3 * (i + 4 * q), packedLow24 (quarters[q]), i + 4 * q + 8 <= numSamples);
    }
    // The 0 to 15 samples left go as one-channel frames of stride 1, which selects the contiguous
    // branch there.
    floatFramesToInt24Avx (frames + i, 1, 1, (int) (numSamples - i), packed + 3 * i);
}

__attribute__ ((target ("avx")))
void int24ToFloatFramesAvx (const uint8_t* packed, int frameBytes, int first, int numFrames,
                            float* frames) noexcept
{
    // Without this, 0 frames would still reach the last-frame call below, which would write before
    // frames.
    if (numFrames <= 0)
        return;

    // a 16-byte load reads 4 bytes past the four samples: the last frame goes by the plain path
    const uint8_t* samples = packed + 3 * first;
    for (int f = 0; f < numFrames - 1; ++f, samples += frameBytes)
        _mm_storeu_ps (frames + 4 * f, fourSamplesAsFloats (samples));

    // The plain version adds 3 * first itself, so the offset is taken off again.
    int24ToFloatFramesPlain (samples - 3 * first, frameBytes, first, 1, frames + 4 * (numFrames - 1));
}

__attribute__ ((target ("avx")))
void floatFramesToInt24Avx (const float* frames, int stride, int numChannels, int numFrames,
                            uint8_t* packed) noexcept
{
    if (stride == numChannels)
    {
        const long numSamples = (long) numFrames * numChannels;
        long i = 0;
        // With 10 samples the first group stores 16 bytes, the second 12, and the last two samples
        // go through fromFloat.
        for (; i + 4 <= numSamples; i += 4)
            storePacked (packed + 3 * i, packedLow24 (fourSamplesAsTop24 (_mm_loadu_ps (frames + i))),
                         i + 8 <= numSamples);
        for (; i < numSamples; ++i)
            int24::fromFloat (frames[i], packed + 3 * i);
        return;
    }

    if (numChannels == 2)
    {
        int f = 0;
        for (; f + 2 <= numFrames; f += 2)
        {
            // Loads two floats as one 64-bit unit, with no double arithmetic on them; the next
            // frame's pair then goes into the upper half.
            const __m128 pair = _mm_castpd_ps (_mm_load_sd ((const double*) (frames + stride * f)));
            const __m128 two = _mm_loadh_pi (pair, (const __m64*) (frames + stride * (f + 1)));
            storePacked (packed + 6 * f, packedLow24 (fourSamplesAsTop24 (two)), f + 4 <= numFrames);
        }
        // One frame is left when numFrames is odd, otherwise none.
        floatFramesToInt24Plain (frames + stride * f, stride, 2, numFrames - f, packed + 6 * f);
        return;
    }

    floatFramesToInt24Plain (frames, stride, numChannels, numFrames, packed);
}

void int24ToFloatFrames (const uint8_t* packed, int frameBytes, int first, int numFrames,
                         float* frames) noexcept
{
    if (cpuHasAvx())
        int24ToFloatFramesAvx (packed, frameBytes, first, numFrames, frames);
    else
        int24ToFloatFramesPlain (packed, frameBytes, first, numFrames, frames);
}

void floatFramesToInt24 (const float* frames, int stride, int numChannels, int numFrames,
                         uint8_t* packed) noexcept
{
    if (cpuHasAvx512())
        floatFramesToInt24Avx512 (frames, stride, numChannels, numFrames, packed);
    else if (cpuHasAvx())
        floatFramesToInt24Avx (frames, stride, numChannels, numFrames, packed);
    else
        floatFramesToInt24Plain (frames, stride, numChannels, numFrames, packed);
}
#else
void int24ToFloatFrames (const uint8_t* packed, int frameBytes, int first, int numFrames,
                         float* frames) noexcept
{
    int24ToFloatFramesPlain (packed, frameBytes, first, numFrames, frames);
}

void floatFramesToInt24 (const float* frames, int stride, int numChannels, int numFrames,
                         uint8_t* packed) noexcept
{
    floatFramesToInt24Plain (frames, stride, numChannels, numFrames, packed);
}
#endif
