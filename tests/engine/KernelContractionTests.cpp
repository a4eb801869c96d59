// The kernels must round every product before it is added. A build that lets the compiler fuse
// multiply and add (-mfma, -march=native without -ffp-contract=off) changes the last bits of
// the results; these references store each product through a volatile, so they cannot be fused
// whatever the flags, and the kernels must match them bit for bit.
#include "engine/kernels/FirBlock.h"
#include "engine/kernels/FirFourChannels.h"
#include "engine/kernels/Rotation.h"
#include "engine/kernels/SurroundDecoder.h"
#include "support/ReferenceKernels.h"

#include <gtest/gtest.h>
#include <cstring>
#include <vector>

namespace
{
float product (float a, float b)
{
    volatile float p = a * b;
    return p;
}

// Adds the products from left to right. Float addition is not associative, so the terms must be
// listed in the order in which the kernel adds them. An empty list gives 0.
float sumOfProducts (std::initializer_list<std::pair<float, float>> terms)
{
    float sum = 0.0f;
    bool first = true;
    for (const auto& [a, b] : terms)
    {
        // The first product starts the sum instead of being added to 0: 0 + -0 is +0, which would
        // differ from the kernel in the sign bit.
        sum = first ? product (a, b) : sum + product (a, b);
        first = false;
    }
    return sum;
}

// Stricter than ==, which takes 0 and -0 as equal. The sizes are compared first, so memcmp cannot
// read past the shorter vector.
bool sameBits (const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp (a.data(), b.data(), sizeof (float) * a.size()) == 0;
}
} // namespace

TEST (KernelContraction, EveryFirPathRoundsEachProduct)
{
    constexpr int maxTaps = 512;
    const auto coefficients = reference::randomSignal (maxTaps, 41);
    const auto signal = reference::randomSignal (firSignalSize<maxTaps>, 42);

    using Path = void (*) (const float*, const float*, int, float*, int) noexcept;
    struct Case { const char* name; Path path; bool available; };
    // The vector paths are listed by what the processor offers at run time. Calling one on a
    // processor without those instructions would end the program, so unavailable cases are
    // skipped.
    const Case cases[] = { { "plain", firBlockPlain, true },
                           { "dispatched", firBlock, true },
#if HALVORA_X86_KERNELS
                           { "portable", firBlockPortable, true },
                           { "avx", firBlockAvx, cpuHasAvx() },
                           { "avx512", firBlockAvx512, cpuHasAvx512() },
#endif
                         };

    // tap counts below, at and around the wide path's group spans, and the binaural tables' own
    for (int taps : { 1, 15, 16, 31, 48, 49, 64, 256, 406, 512 })
        for (int frames : { 1, 8, 9, 17, 33, 63, 64 })
        {
            std::vector<float> expected ((size_t) frames);
            for (int n = 0; n < frames; ++n)
            {
                // input n - i sits at signal[pad + frames - 1 - n + i]
                const float* x = signal.data() + firSignalPad + frames - 1 - n;
                float sum = 0.0f;
                for (int i = 0; i < taps; ++i)
                    sum = sum + product (coefficients[(size_t) i], x[i]);
                expected[(size_t) n] = sum;
            }

            for (const auto& c : cases)
            {
                if (! c.available)
                    continue;
                SCOPED_TRACE (testing::Message() << c.name << ", " << taps << " taps, " << frames << " frames");
                // Room for a full block whatever the count; only the first `frames` values are
                // compared, so what a path leaves behind them does not matter.
                std::vector<float> y (firBlockFrames);
                c.path (coefficients.data(), signal.data(), taps, y.data(), frames);
                y.resize ((size_t) frames);
                EXPECT_TRUE (sameBits (y, expected));
            }
        }
}

TEST (KernelContraction, EveryFourChannelPathRoundsEachProduct)
{
    constexpr int taps = fourChannelTaps;
    const auto coefficients = reference::randomSignal (4 * taps, 44);
    const auto frames = reference::randomSignal (4 * (taps - 1 + firBlockFrames), 45);
    // The taps - 1 frames in front are the past input. For n = 0 the last tap reads block[-4 *
    // (taps - 1)], the very start of the buffer.
    const float* block = frames.data() + 4 * (taps - 1);

    using Path = void (*) (const float*, const float*, float*, int) noexcept;
    struct Case { const char* name; Path path; bool available; };
    const Case cases[] = { { "plain", firFourChannelsPlain, true },
                           { "dispatched", firFourChannels, true },
#if HALVORA_X86_KERNELS
                           { "portable", firFourChannelsPortable, true },
                           { "avx", firFourChannelsAvx, cpuHasAvx() },
                           { "avx512", firFourChannelsAvx512, cpuHasAvx512() },
#endif
                         };

    // whole vectors and partial ones of both widths; a frame past the block must stay untouched
    for (int numFrames : { 1, 2, 3, 4, 5, 15, 16, 17, 33, 63, 64 })
    {
        std::vector<float> expected (4 * (size_t) numFrames);
        for (int n = 0; n < numFrames; ++n)
            for (int k = 0; k < 4; ++k)
            {
                // Samples and coefficients are both interleaved by four, and channel k is filtered
                // only with its own coefficients at 4 * i + k.
                float sum = 0.0f;
                for (int i = 0; i < taps; ++i)
                    sum = sum + product (coefficients[(size_t) (4 * i + k)], block[4 * (n - i) + k]);
                expected[(size_t) (4 * n + k)] = sum;
            }

        for (const auto& c : cases)
        {
            if (! c.available)
                continue;
            SCOPED_TRACE (testing::Message() << c.name << ", " << numFrames << " frames");
            // The four extra values act as a guard frame: a path that writes a whole vector over a
            // partial one would change the 7s.
            std::vector<float> out (4 * (size_t) numFrames + 4, 7.0f);
            c.path (coefficients.data(), block, out.data(), numFrames);
            for (int k = 0; k < 4; ++k)
                EXPECT_EQ (out[4 * (size_t) numFrames + (size_t) k], 7.0f);
            out.resize (4 * (size_t) numFrames);
            EXPECT_TRUE (sameBits (out, expected));
        }
    }
}

TEST (KernelContraction, RotationAndSurroundRoundEachProduct)
{
    constexpr int frames = 64;
    const auto in = reference::randomSignal (4 * frames, 43);

    resetRotation();
    rotationMatrixFor (10, 20, 30, rotationRamp.current);
    // With current equal to target there is no ramp, so one fixed matrix holds for the whole block
    // and the reference can use target for each frame.
    std::memcpy (rotationRamp.target, rotationRamp.current, sizeof (rotationRamp.target));
    std::vector<float> rotated (4 * frames), expectedRotated (4 * frames);
    rotateBFormat (in.data(), rotated.data(), frames);

    loadSurroundDecoder (1);
    // The coefficients are taken before decoding. The reference keeps its own filter memory below,
    // starting from zero as the load leaves it.
    const LfeFilterState lfe = lfeFilter;
    std::vector<float> decoded (6 * frames), expectedDecoded (6 * frames);
    decodeBFormatTo51 (in.data(), decoded.data(), frames);

    const float* m = rotationRamp.target;
    const auto& g = surroundGains;
    float x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (int n = 0; n < frames; ++n)
    {
        const float w = in[(size_t) (4 * n)], x = in[(size_t) (4 * n + 1)];
        const float y = in[(size_t) (4 * n + 2)], z = in[(size_t) (4 * n + 3)];

        float* r = expectedRotated.data() + 4 * n;
        r[0] = w;
        for (int row = 0; row < 3; ++row)
            r[row + 1] = sumOfProducts ({ { m[3 * row], x }, { m[3 * row + 1], y }, { m[3 * row + 2], z } });

        float* d = expectedDecoded.data() + 6 * n;
        // The five gain rows skip output 3, which carries the low channel: row 3 goes to channel 4
        // and row 4 to channel 5.
        const int channelOfRow[5] = { 0, 1, 2, 4, 5 };
        for (int row = 0; row < 5; ++row)
            d[channelOfRow[row]] = sumOfProducts ({ { g[row][0], w }, { g[row][1], x }, { g[row][2], y }, { g[row][3], z } });
        // The feedback terms are added, so c1 and c2 already carry their signs. The filter is fed
        // by w alone.
        const float low = sumOfProducts ({ { lfe.b0, w }, { lfe.b1, x1 }, { lfe.b2, x2 }, { lfe.c1, y1 }, { lfe.c2, y2 } });
        d[3] = low;
        // The older value is moved first; the other way round, x2 would receive the new input.
        x2 = x1;
        x1 = w;
        y2 = y1;
        y1 = low;
    }

    EXPECT_TRUE (sameBits (rotated, expectedRotated));
    EXPECT_TRUE (sameBits (decoded, expectedDecoded));
}
