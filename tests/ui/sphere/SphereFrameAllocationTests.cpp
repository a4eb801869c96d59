#include "support/CountedAllocations.h"
#include "support/SphereFrameCapture.h"

#include <gtest/gtest.h>

#include <atomic>

namespace
{
// Only allocations made inside the view's own frame callback count, on the thread that runs it.
thread_local bool countingHere = false;
std::atomic<bool> countingFrames { false };

class CountingSphere : public CapturingSphere
{
public:
    using CapturingSphere::CapturingSphere;

protected:
    void renderOpenGL() override
    {
        countingHere = countingFrames.load();
        CapturingSphere::renderOpenGL();
        countingHere = false;
    }
};
}

using CountedAllocations::allocations;

bool countsThisAllocation() { return countingHere; }

TEST (SphereFrameAllocation, FramesAllocateNothingWhileTheSceneChanges)
{
    ASSERT_TRUE (CapturingSphere::haveDisplay()) << "needs an X display: scripts/run-tests starts Xvfb";
    juce::ScopedJuceInitialiser_GUI juce;

    // The counter itself must see allocations, or a zero would prove nothing.
    countingHere = true;
    auto* probe = new int (3);
    countingHere = false;
    delete probe;
    ASSERT_EQ (allocations.load(), 1);
    allocations = 0;

    // Mesa's llvmpipe compiles (and allocates for) each new combination of GL state the first
    // time it draws one, so the frames counted are those of a second round through them all.
    CountingSphere sphere (296, 296);
    const auto changeTheSceneEveryFrame = [&sphere]
    {
        for (int layout : { 0, 1, 2 })
        {
            sphere.sceneIdle = false;
            sphere.scene.setSpeakerLayout (layout);
            sphere.sceneIdle = true;
            for (int step = 0; step < 40; ++step)
            {
                sphere.setOrientation (step * 0.1, -step * 0.05, step * 0.02);
                sphere.scene.placeMarkerPair1 (step * 0.01f, step * 0.1f);
                sphere.scene.placeMarkerPair2 (-step * 0.01f, -step * 0.1f);
                sphere.scene.setMarkerSide (step % 2);
                ASSERT_TRUE (sphere.waitForFrames (1));
            }
        }
    };
    countingHere = false;
    changeTheSceneEveryFrame();
    countingFrames = true;
    const long before = sphere.framesDrawn;
    changeTheSceneEveryFrame();
    countingFrames = false;

    EXPECT_GE (sphere.framesDrawn - before, 120);
    EXPECT_EQ (allocations.load(), 0);
}
