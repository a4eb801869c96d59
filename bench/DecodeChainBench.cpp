// Frames per second of the whole decode chain per output mode, for an A-format recording with
// the correction filter on, beside the same steps done frame by frame. 64-frame blocks, single
// thread. Arguments: rate row (1 = 48 kHz, 2 = 96 kHz), output mode.
#include "engine/AmbiFormat.h"
#include "engine/DecodeChain.h"
#include "engine/kernels/CustomStereo.h"
#include "engine/kernels/OutputDecoders.h"
#include "engine/kernels/Rotation.h"
#include "support/ReferenceKernels.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
constexpr int blockFrames = 64;
constexpr int numBlocks = 256;

struct Fixture
{
    std::vector<float> in = reference::randomSignal (4 * blockFrames * numBlocks, 2);
    std::vector<float> out = std::vector<float> (6 * blockFrames);
    std::unique_ptr<reference::Kernels> ref = std::make_unique<reference::Kernels>();

    explicit Fixture (int rateRow)
    {
        resetEngineKernels (rateRow);
        setRotationTarget (10, 20, 30, 1 << 30);   // a ramp that never ends: the costlier path
        setCustomStereoTargets (330, 0, 30, 0, 1 << 30);
        float ignored[6 * blockFrames];
        renderCustomStereo (in.data(), ignored, 1);
        ref->copyFromEngine();
        ref->setRotation (10, 20, 30, 1 << 30);
    }

    const float* block (int64_t i) const { return in.data() + 4 * blockFrames * (i % numBlocks); }
};

const int32_t aFormat = codeOf (AmbiFormat::AmbisonicsA);

void chain (benchmark::State& state)
{
    Fixture f ((int) state.range (0));
    const int mode = (int) state.range (1);
    int64_t i = 0;
    for (auto _ : state)
    {
        const int channels = decodeAmbisonicBlock (aFormat, 0, f.block (i++), f.out.data(), true,
                                                   blockFrames, mode);
        benchmark::DoNotOptimize (channels);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed (state.iterations() * blockFrames);
}

void chainReference (benchmark::State& state)
{
    Fixture f ((int) state.range (0));
    const int mode = (int) state.range (1);
    int64_t i = 0;
    for (auto _ : state)
    {
        const int channels = f.ref->decode (aFormat, 0, f.block (i++), f.out.data(), true,
                                            blockFrames, mode);
        benchmark::DoNotOptimize (channels);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed (state.iterations() * blockFrames);
}
}

// Modes: 0 stereo, 1 binaural, 2 surround, 3 custom stereo.
BENCHMARK (chain)->ArgsProduct ({ { 1, 2 }, { 0, 1, 2, 3 } })->ArgNames ({ "rateRow", "mode" });
BENCHMARK (chainReference)->ArgsProduct ({ { 1, 2 }, { 0, 1, 2, 3 } })->ArgNames ({ "rateRow", "mode" });

BENCHMARK_MAIN();
