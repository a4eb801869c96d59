#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

// Replaces the global operator new and delete for the whole executable, counting the allocations
// the test file's countsThisAllocation() accepts. Include it in one test file of an executable
// only, and define countsThisAllocation there.

bool countsThisAllocation();

namespace CountedAllocations
{
inline std::atomic<long> allocations { 0 };

inline void* allocate (std::size_t size)
{
    if (countsThisAllocation())
        allocations.fetch_add (1);
    if (void* p = std::malloc (size != 0 ? size : 1))
        return p;
    throw std::bad_alloc();
}
} // namespace CountedAllocations

void* operator new (std::size_t size) { return CountedAllocations::allocate (size); }
void* operator new[] (std::size_t size) { return CountedAllocations::allocate (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return CountedAllocations::allocate (size); } catch (...) { return nullptr; }
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return CountedAllocations::allocate (size); } catch (...) { return nullptr; }
}
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
