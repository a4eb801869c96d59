/*
 * Passes the kernels between audio callbacks and a worker, using one flag and a count of callbacks
 * inside.
 */
#include "engine/EngineFlags.h"

#include <chrono>
#include <thread>

std::atomic<bool> engineAvailable { true };
std::atomic<bool> correctionFilterEnabled { false };

namespace
{
std::atomic<int> audioCallbacksInside { 0 };
}

bool enterEngineOnAudioThread() noexcept
{
    audioCallbacksInside.fetch_add (1);
    if (engineAvailable.load())
        return true;
    // Withdraws the announcement; a count left raised would keep a takeover waiting forever.
    audioCallbacksInside.fetch_sub (1);
    return false;
}

void leaveEngineOnAudioThread() noexcept
{
    audioCallbacksInside.fetch_sub (1);
}

ScopedEngineTakeover::ScopedEngineTakeover()
{
    // Cleared before the wait, so that newly arriving callbacks turn back.
    engineAvailable.store (false);
    while (audioCallbacksInside.load() != 0)
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
}

ScopedEngineTakeover::~ScopedEngineTakeover()
{
    engineAvailable.store (true);
}
