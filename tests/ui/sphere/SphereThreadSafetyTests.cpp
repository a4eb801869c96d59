#include "support/SphereFrameCapture.h"

#include <gtest/gtest.h>

#include <cmath>

// Meant for the ThreadSanitizer build (scripts/run-tests runs it there): the message thread
// changes everything the render thread draws, as the toolbar and the main component do.

TEST (SphereThreadSafety, MessageThreadChangesTheSceneWhileTheRenderThreadDraws)
{
    ASSERT_TRUE (CapturingSphere::haveDisplay()) << "needs an X display: scripts/run-tests starts Xvfb";
    juce::ScopedJuceInitialiser_GUI juce;
    CapturingSphere sphere (296, 296);
    // A frame that paints components runs under the message manager's lock, which would hide a
    // writer that skips the scene's lock: here no frame paints components.
    auto* context = juce::OpenGLContext::getContextAttachedTo (sphere);
    ASSERT_NE (context, nullptr);
    sphere.setVisible (false);
    context->setComponentPaintingEnabled (false);
    ASSERT_TRUE (sphere.show());

    for (int round = 0; round < 2; ++round)
    {
        const long before = sphere.framesDrawn;
        for (int step = 0; step < 60; ++step)
        {
            sphere.setOrientation (step * 0.1, std::sin (step * 0.3), -step * 0.05);
            if (step % 10 == 0)
            {
                sphere.sceneIdle = false;
                if (sphere.scene.built)
                    sphere.scene.setSpeakerLayout ((step / 10) % 3);
                sphere.sceneIdle = true;
            }
            sphere.scene.placeMarkerPair1 (step * 0.01f, step * 0.05f);
            sphere.scene.placeMarkerPair2 (-step * 0.01f, -step * 0.05f);
            sphere.scene.setMarkerSide (step % 2);
            {
                const juce::ScopedLock lock (sphere.scene.sceneLock);
                EXPECT_LE (std::abs (sphere.scene.pair1Azimuth), juce::MathConstants<float>::pi);
                EXPECT_LE (std::abs (sphere.scene.pair2Elevation), juce::MathConstants<float>::halfPi);
            }
            if (step % 20 == 0)
                sphere.setSize (296 + step, 296);
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
        }
        EXPECT_GT (sphere.framesDrawn.load(), before);

        // A new context while the scene is in use: the meshes are rebuilt on the render thread.
        sphere.setVisible (false);
        ASSERT_TRUE (sphere.show());
    }
}
