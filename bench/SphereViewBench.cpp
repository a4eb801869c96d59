#include "support/SphereFrameCapture.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <pthread.h>
#include <sys/resource.h>

// Frames of the sphere view on a real GL context (Mesa under X: run it with a display, e.g.
// xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/SphereViewBench). sphereFrame waits for
// frame after frame while the orientation changes; frames come at the display's pace (60 Hz on
// Xvfb, which gives no rate), so the cost of one frame is what counts there.
// sphereIdleView leaves the view alone, as it is while a recording is selected and nothing
// moves: what it draws a second and what that costs the process a second.

namespace
{
double threadSeconds (clockid_t clock)
{
    timespec t {};
    clock_gettime (clock, &t);
    return (double) t.tv_sec + (double) t.tv_nsec * 1e-9;
}

double processSeconds()
{
    rusage usage {};
    getrusage (RUSAGE_SELF, &usage);
    return (double) usage.ru_utime.tv_sec + (double) usage.ru_stime.tv_sec
           + ((double) usage.ru_utime.tv_usec + (double) usage.ru_stime.tv_usec) * 1e-6;
}

/** Times the view's own callback and keeps the render thread's CPU clock. */
class TimedSphere : public CapturingSphere
{
public:
    using CapturingSphere::CapturingSphere;

    std::atomic<double> callbackSeconds { 0.0 };
    std::atomic<bool> haveClock { false };
    clockid_t renderThreadClock {};

protected:
    void renderOpenGL() override
    {
        if (! haveClock)
        {
            pthread_getcpuclockid (pthread_self(), &renderThreadClock);
            haveClock = true;
        }
        const auto start = std::chrono::steady_clock::now();
        CapturingSphere::renderOpenGL();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        callbackSeconds = callbackSeconds + took.count();
    }
};
}

namespace
{
bool displayOrSkip (benchmark::State& state)
{
    if (! CapturingSphere::haveDisplay())
        state.SkipWithError ("needs an X display");
    return CapturingSphere::haveDisplay();
}

/** Waits past the first frames, with the render thread's clock known; skips when none come. */
bool drawingOrSkip (benchmark::State& state, TimedSphere& sphere, long frames)
{
    const bool drawing = sphere.waitForFrames (frames) && sphere.haveClock;
    if (! drawing)
        state.SkipWithError ("no frames");
    return drawing;
}
}

static void sphereFrame (benchmark::State& state)
{
    if (! displayOrSkip (state))
        return;
    juce::ScopedJuceInitialiser_GUI juce;
    const auto size = (int) state.range (0);
    TimedSphere sphere (size, size);
    if (! drawingOrSkip (state, sphere, 20))
        return;

    const long firstFrame = sphere.framesDrawn;
    const double firstCallback = sphere.callbackSeconds;
    const double firstThread = threadSeconds (sphere.renderThreadClock);
    const double firstProcess = processSeconds();
    const auto wallStart = std::chrono::steady_clock::now();
    double angle = 0.0;

    for (auto _ : state)
    {
        // the toolbar's sliders move the view between frames, as while the user drags one
        sphere.setOrientation (angle, angle * 0.5, 0.0);
        angle += 0.01;
        const auto start = std::chrono::steady_clock::now();
        sphere.waitForFrames (1);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime (took.count());
    }

    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - wallStart;
    const auto frames = (double) (sphere.framesDrawn - firstFrame);
    const double threadCpu = threadSeconds (sphere.renderThreadClock) - firstThread;
    state.counters["frames_per_s"] = frames / wall.count();
    state.counters["callback_ms"] = 1e3 * (sphere.callbackSeconds - firstCallback) / frames;
    state.counters["render_cpu_ms_per_frame"] = 1e3 * threadCpu / frames;
    state.counters["render_thread_share"] = threadCpu / wall.count();
    state.counters["render_share_at_60Hz"] = 60.0 * threadCpu / frames;
    // the whole process, with Mesa's rasteriser threads, which do most of the drawing
    const double processCpu = processSeconds() - firstProcess;
    state.counters["process_cpu_ms_per_frame"] = 1e3 * processCpu / frames;
    state.counters["process_share_at_60Hz"] = 60.0 * processCpu / frames;
}
BENCHMARK (sphereFrame)->Arg (296)->Arg (1024)->UseManualTime()->Unit (benchmark::kMillisecond)->MinTime (3.0);

static void sphereIdleView (benchmark::State& state)
{
    if (! displayOrSkip (state))
        return;
    juce::ScopedJuceInitialiser_GUI juce;
    const auto size = (int) state.range (0);
    TimedSphere sphere (size, size);
    if (! drawingOrSkip (state, sphere, 5))
        return;

    const long firstFrame = sphere.framesDrawn;
    const double firstThread = threadSeconds (sphere.renderThreadClock);
    const double firstProcess = processSeconds();
    const auto wallStart = std::chrono::steady_clock::now();

    for (auto _ : state)
    {
        // one second of the message loop, as the program's would run with nothing to do
        const auto start = std::chrono::steady_clock::now();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1000);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime (took.count());
    }

    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - wallStart;
    state.counters["frames_per_s"] = (double) (sphere.framesDrawn - firstFrame) / wall.count();
    state.counters["render_thread_share"] = (threadSeconds (sphere.renderThreadClock) - firstThread) / wall.count();
    // CPU seconds a second of the whole process, Mesa's rasteriser threads with it
    state.counters["process_share"] = (processSeconds() - firstProcess) / wall.count();
}
BENCHMARK (sphereIdleView)->Arg (296)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (5);

BENCHMARK_MAIN();
