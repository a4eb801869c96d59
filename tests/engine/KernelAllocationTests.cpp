#include "engine/DecodeChain.h"
#include "engine/kernels/CustomStereo.h"
#include "engine/kernels/Rotation.h"
#include "support/ReferenceKernels.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

namespace
{
std::atomic<bool> counting { false };
std::atomic<long> allocations { 0 };

void* allocate (std::size_t size)
{
    if (counting.load())
        allocations.fetch_add (1);
    if (void* p = std::malloc (size != 0 ? size : 1))
        return p;
    throw std::bad_alloc();
}
}

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocate (size); } catch (...) { return nullptr; }
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocate (size); } catch (...) { return nullptr; }
}
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }

TEST (KernelAllocation, TheChainAndTheSettersNeverAllocate)
{
    resetEngineKernels (1);
    const auto signal = reference::randomSignal (4 * 64, 1);
    std::vector<float> out (6 * 64);

    // The counter itself must see allocations, or a zero would prove nothing.
    counting = true;
    auto* probe = new int (3);
    counting = false;
    delete probe;
    ASSERT_EQ (allocations.load(), 1);
    allocations = 0;

    const int32_t formats[] = { 0, 1, 2 };
    counting = true;
    for (int block = 0; block < 4000; ++block)
    {
        const int mode = block % 5;   // 4 is no mode at all
        if (block % 7 == 0)
            setRotationTarget (block * 0.5, 10, -block * 0.25, 768);
        if (block % 11 == 0)
            setCustomStereoTargets (330, block * 0.1, 30, 0, 768);
        decodeAmbisonicBlock (formats[block % 3], block % 5, signal.data(), out.data(),
                              block % 2 == 0, 1 + block % 64, mode);
    }
    resetRotation();
    counting = false;

    EXPECT_EQ (allocations.load(), 0);
}
