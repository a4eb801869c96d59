#pragma once

#include <atomic>

/** Hands a set of values from one producer thread to one consumer thread without either ever
    waiting: a triple buffer. The producer publishes whole sets, the consumer takes the newest
    one; a set published before the previous one was taken replaces it. Either role may move to
    another thread only across a synchronising hand-over (the engine's takeover flags). */
template <typename Set>
class PendingSet
{
public:
    /** Producer thread only. */
    void publish (const Set& set) noexcept
    {
        slots[backIndex] = set;
        const int previous = exchangeIndex.exchange (backIndex | freshBit, std::memory_order_acq_rel);
        backIndex = previous & indexMask;
    }

    /** Consumer thread only: copies the newest set into set and returns true when one was
        published since the last take; otherwise returns false and leaves set alone. */
    bool take (Set& set) noexcept
    {
        if ((exchangeIndex.load (std::memory_order_acquire) & freshBit) == 0)
            return false;

        frontIndex = exchangeIndex.exchange (frontIndex, std::memory_order_acq_rel) & indexMask;
        set = slots[frontIndex];
        return true;
    }

    /** Consumer thread only: drops a set that was not taken yet. */
    void discard() noexcept
    {
        Set ignored;
        take (ignored);
    }

private:
    static constexpr int freshBit = 4;
    static constexpr int indexMask = 3;

    Set slots[3] {};
    int backIndex = 0;                       // producer's
    std::atomic<int> exchangeIndex { 1 };
    int frontIndex = 2;                      // consumer's

    static_assert (std::atomic<int>::is_always_lock_free);
};
