// Frames per second of each kernel beside the frame-by-frame reference loop, single thread,
// 64-frame blocks. Argument: rate row (1 = 48 kHz, 2 = 96 kHz).
#include "engine/kernels/AFormatConversion.h"
#include "engine/kernels/CorrectionFilter.h"
#include "engine/kernels/CustomStereo.h"
#include "engine/kernels/FirBlock.h"
#include "engine/kernels/FirFourChannels.h"
#include "engine/kernels/OutputDecoders.h"
#include "engine/kernels/Rotation.h"
#include "support/ReferenceKernels.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int blockFrames = 64;
constexpr int numBlocks = 256;   // a signal longer than one block keeps the inputs realistic

// The engine kernels are free functions over shared state that the constructor resets, so two
// fixtures must not be in use at once. Kernel bodies read from in and write to work or out.
struct Fixture
{
    std::vector<float> in = reference::randomSignal (4 * blockFrames * numBlocks, 1);
    std::vector<float> work = std::vector<float> (4 * blockFrames);
    // Six floats a frame, enough for surround, the widest output; the other renderers share this
    // buffer.
    std::vector<float> out = std::vector<float> (6 * blockFrames);
    std::unique_ptr<reference::Kernels> ref = std::make_unique<reference::Kernels>();

    // The order matters: the reset comes first so that it cannot undo the filters and targets set
    // after it, and the reference copies last so that it starts from the state they leave in the
    // engine.
    explicit Fixture (int rateRow)
    {
        resetEngineKernels (rateRow);
        for (int k = 0; k < 4; ++k)
        {
            // Seeds 10 to 13 give each of the four filters its own 512 taps.
            const auto taps = reference::randomSignal (512, 10 + (uint32_t) k);
            setBinauralFilterCoefficients (k, taps.data());
        }
        setCustomStereoTargets (330, 0, 30, 0, 768);
        ref->copyFromEngine();
    }

    // Start of block i, wrapping after 256 blocks. The offset counts floats, four a frame: block
    // 255 starts at float 65280 and ends with the signal at 65536, and i = 256 is back at float 0.
    const float* block (int64_t i) const { return in.data() + 4 * blockFrames * (i % numBlocks); }
};

using Body = void (*) (Fixture&, int64_t);

// Times one kernel body. The library may call this several times with different iteration counts;
// each call builds its own fixture outside the timed loop, so it starts from freshly set kernel
// state and block 0.
void run (benchmark::State& state, Body body)
{
    Fixture f ((int) state.range (0));
    int64_t i = 0;
    for (auto _ : state)
    {
        body (f, i++);
        // A body fills only one of the two buffers, so both are exposed; with the clobber below,
        // the compiler has to keep the writes.
        benchmark::DoNotOptimize (f.out.data());
        benchmark::DoNotOptimize (f.work.data());
        benchmark::ClobberMemory();
    }
    // An item is one frame, which makes the reported items per second frames per second.
    state.SetItemsProcessed (state.iterations() * blockFrames);
}

// Rotation keeps a ramp running half of the time.
const struct { const char* name; Body engine; Body reference; } kernels[] = {
    { "aFormat",
      [] (Fixture& f, int64_t i) { convertAFormatToBFormat (f.block (i), f.work.data(), 0, blockFrames); },
      [] (Fixture& f, int64_t i) { f.ref->convertAFormat (f.block (i), f.work.data(), 0, blockFrames); } },
    { "correction",
      [] (Fixture& f, int64_t i) { applyCorrectionFilter (f.block (i), f.work.data(), true, blockFrames); },
      [] (Fixture& f, int64_t i) { f.ref->correct (f.block (i), f.work.data(), true, blockFrames); } },
    { "rotation",
      [] (Fixture& f, int64_t i)
      {
          // A new target every 32 blocks is one every 2048 frames, and its ramp lasts 1024, so 16
          // blocks ramp and 16 hold. The first angle goes 0, 32, 64 up to 352, then 24, so
          // successive targets always differ. Setting the target is inside the timed loop too.
          if (i % 32 == 0)
              setRotationTarget ((double) (i % 360), 10, 20, 1024);
          rotateBFormat (f.block (i), f.work.data(), blockFrames);
      },
      [] (Fixture& f, int64_t i)
      {
          // Same schedule and angles as the engine's body, so that both sides ramp on the same
          // blocks.
          if (i % 32 == 0)
              f.ref->setRotation ((double) (i % 360), 10, 20, 1024);
          f.ref->rotate (f.block (i), f.work.data(), blockFrames);
      } },
    { "customStereo",
      [] (Fixture& f, int64_t i) { renderCustomStereo (f.block (i), f.out.data(), blockFrames); },
      [] (Fixture& f, int64_t i) { f.ref->customStereo (f.block (i), f.out.data(), blockFrames); } },
    { "stereo",
      [] (Fixture& f, int64_t i) { renderStereo (f.block (i), f.out.data(), blockFrames); },
      [] (Fixture& f, int64_t i) { f.ref->stereo (f.block (i), f.out.data(), blockFrames); } },
    { "binaural",
      [] (Fixture& f, int64_t i) { renderBinaural (f.block (i), f.out.data(), blockFrames); },
      [] (Fixture& f, int64_t i) { f.ref->binauralRender (f.block (i), f.out.data(), blockFrames); } },
    { "surround",
      [] (Fixture& f, int64_t i) { decodeBFormatTo51 (f.block (i), f.out.data(), blockFrames); },
      [] (Fixture& f, int64_t i) { f.ref->surround (f.block (i), f.out.data(), blockFrames); } },
};
}

using FirPath = void (*) (const float*, const float*, int, float*, int) noexcept;

// One block of 512 (binaural) or 64 (correction) taps on one path of the dispatch.
void firPath (benchmark::State& state, FirPath path)
{
    const int taps = (int) state.range (0);
    // Coefficients and signal are sized for 512 taps whatever the argument; a 64-tap run is given
    // the same arrays and a smaller count.
    const auto coefficients = reference::randomSignal (512, 3);
    const auto signal = reference::randomSignal (firSignalSize<512>, 4);
    float y[firBlockFrames];
    for (auto _ : state)
    {
        path (coefficients.data(), signal.data(), taps, y, firBlockFrames);
        benchmark::DoNotOptimize (y);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed (state.iterations() * firBlockFrames);
}

using FourChannelPath = void (*) (const float*, const float*, float*, int) noexcept;

// One block of four interleaved channels through the correction filter's 64 taps.
void fourChannelPath (benchmark::State& state, FourChannelPath path)
{
    const auto coefficients = reference::randomSignal (4 * fourChannelTaps, 5);
    const auto frames = reference::randomSignal (4 * (fourChannelTaps - 1 + firBlockFrames), 6);
    float y[4 * firBlockFrames];
    for (auto _ : state)
    {
        // The pointer skips fourChannelTaps - 1 frames, which stay in front of it as the history
        // the first outputs need. With 64 taps that is 63 frames, or 252 floats, leaving exactly
        // firBlockFrames frames from there on.
        path (coefficients.data(), frames.data() + 4 * (fourChannelTaps - 1), y, firBlockFrames);
        benchmark::DoNotOptimize (y);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed (state.iterations() * firBlockFrames);
}

int main (int argc, char** argv)
{
#if HALVORA_X86_KERNELS
    // Asked at run time because executing AVX-512 or AVX code on a processor without it would end
    // the program; such paths are simply not listed.
    if (cpuHasAvx512())
        benchmark::RegisterBenchmark ("fir/avx512", firPath, firBlockAvx512)->Arg (512)->Arg (64)->ArgName ("taps");
    if (cpuHasAvx())
        benchmark::RegisterBenchmark ("fir/avx", firPath, firBlockAvx)->Arg (512)->Arg (64)->ArgName ("taps");
    benchmark::RegisterBenchmark ("fir/sse", firPath, firBlockPortable)->Arg (512)->Arg (64)->ArgName ("taps");
#endif
    benchmark::RegisterBenchmark ("fir/plain", firPath, firBlockPlain)->Arg (512)->Arg (64)->ArgName ("taps");
#if HALVORA_X86_KERNELS
    if (cpuHasAvx512())
        benchmark::RegisterBenchmark ("fourChannels/avx512", fourChannelPath, firFourChannelsAvx512);
    if (cpuHasAvx())
        benchmark::RegisterBenchmark ("fourChannels/avx", fourChannelPath, firFourChannelsAvx);
    benchmark::RegisterBenchmark ("fourChannels/sse", fourChannelPath, firFourChannelsPortable);
#endif
    benchmark::RegisterBenchmark ("fourChannels/plain", fourChannelPath, firFourChannelsPlain);

    for (const auto& kernel : kernels)
    {
        // The slash groups the pair by kernel, as in rotation/engine and rotation/reference. The
        // temporary string only has to last for this call, since the library keeps its own copy of
        // the name.
        benchmark::RegisterBenchmark ((std::string (kernel.name) + "/engine").c_str(), run, kernel.engine)
            ->Arg (1)->Arg (2)->ArgName ("rateRow");
        benchmark::RegisterBenchmark ((std::string (kernel.name) + "/reference").c_str(), run, kernel.reference)
            ->Arg (1)->Arg (2)->ArgName ("rateRow");
    }

    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
