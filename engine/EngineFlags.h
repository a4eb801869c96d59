#pragma once

#include <atomic>

/** While false the audio callback outputs silence: an export or a conversion owns the
    kernels' state. */
extern std::atomic<bool> engineAvailable;

/** Mirrors the toolbar's correction-filter toggle; read by the B-format conversion. */
extern std::atomic<bool> correctionFilterEnabled;

/** Audio thread, around every use of the kernels: announce first, test second, so that a
    worker clearing engineAvailable either is seen here or waits for this callback to leave.
    Returns false when the engine is taken; then do not call leaveEngineOnAudioThread. */
bool enterEngineOnAudioThread() noexcept;
void leaveEngineOnAudioThread() noexcept;

/** Export worker or conversion: clears engineAvailable and waits (1 ms sleeps) until no audio
    callback is inside the kernels. The destructor sets engineAvailable again, on every way
    out. */
class ScopedEngineTakeover
{
public:
    ScopedEngineTakeover();
    ~ScopedEngineTakeover();
    ScopedEngineTakeover (const ScopedEngineTakeover&) = delete;
    ScopedEngineTakeover& operator= (const ScopedEngineTakeover&) = delete;
};
