#pragma once

#include "support/StandaloneApplication.h"
#include "ui/sphere/SphereComponent.h"

#include <juce_opengl/juce_opengl.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <vector>

/** What one drawn frame left in the back buffer, with the GL state the view set. */
struct SphereFrame
{
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;   // bottom row first, as glReadPixels gives it
    int viewport[4] {};
    int swapInterval = -1;

    const uint8_t* at (int x, int y) const { return &rgba[(size_t) (4 * (y * width + x))]; }

    bool isClearColour (int x, int y, int tolerance = 1) const
    {
        const uint8_t* p = at (x, y);
        return std::abs (p[0] - 14) <= tolerance && std::abs (p[1] - 14) <= tolerance
               && std::abs (p[2] - 13) <= tolerance;
    }

    /** The smallest largest-channel difference between this frame's pixel and the other frame's
        pixels next to it: small when the two differ only by a pixel's shift. */
    int nearestMatch (const SphereFrame& other, int x, int y) const
    {
        int best = 255;
        for (int j = y - 1; j <= y + 1; ++j)
            for (int i = x - 1; i <= x + 1; ++i)
            {
                int largest = 0;
                for (int c = 0; c < 3; ++c)
                    largest = std::max (largest, std::abs (at (x, y)[c] - other.at (i, j)[c]));
                best = std::min (best, largest);
            }
        return best;
    }

    /** Top row first, for looking at a failure. */
    bool saveAsPng (const juce::File& file) const
    {
        juce::Image image (juce::Image::RGB, width, height, false);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.setPixelAt (x, height - 1 - y, juce::Colour (at (x, y)[0], at (x, y)[1], at (x, y)[2]));
        file.deleteFile();
        juce::FileOutputStream stream (file);
        return stream.openedOk() && juce::PNGImageFormat().writeImageToStream (image, stream);
    }

    /** The largest channel difference to another frame of the same size over a (2 r + 1)² square. */
    int differenceAround (const SphereFrame& other, int x, int y, int r = 1) const
    {
        int largest = 0;
        for (int j = y - r; j <= y + r; ++j)
            for (int i = x - r; i <= x + r; ++i)
                for (int c = 0; c < 3; ++c)
                    largest = std::max (largest, std::abs (at (i, j)[c] - other.at (i, j)[c]));
        return largest;
    }
};

/** A sphere view alone in a desktop window that reads back the frames it draws. Needs an X display
    (scripts/run-tests starts Xvfb); Mesa gives the fixed-function pipeline in a compatibility context. */
class CapturingSphere : public SphereComponent
{
public:
    CapturingSphere (int width, int height)
    {
        setSize (width, height);
        addToDesktop (0);
        show();
    }

    /** Shows the view and waits past its context's first frame: JUCE draws the component layer
        over every frame and leaves its own blend function behind, so only later frames look alike. */
    bool show()
    {
        const long before = framesDrawn;
        setVisible (true);
        return runUntil ([this, before] { return framesDrawn >= before + 2; }, 30000);
    }

    ~CapturingSphere() override
    {
        // The context goes before this class does, so no frame runs into a half-destroyed view.
        setVisible (false);
        removeFromDesktop();
    }

    /** Runs the message loop until a frame that started after this call was read back. */
    bool capture (SphereFrame& frame, int timeoutMs = 30000)
    {
        target = &frame;
        frame.width = getWidth();
        frame.height = getHeight();
        frame.rgba.assign ((size_t) (4 * frame.width * frame.height), 0);
        captured = false;
        wanted = true;
        return runUntil ([this] { return captured.load(); }, timeoutMs);
    }

    /** Runs the message loop until `framesDrawn` has grown by count. */
    bool waitForFrames (long count, int timeoutMs = 30000)
    {
        const long goal = framesDrawn + count;
        return runUntil ([this, goal] { return framesDrawn >= goal; }, timeoutMs);
    }

    template <typename Condition>
    static bool runUntil (Condition done, int timeoutMs)
    {
        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
        while (! done())
        {
            if (juce::Time::getMillisecondCounter() > deadline)
                return false;
            juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
        }
        return true;
    }

    static bool haveDisplay() { return std::getenv ("DISPLAY") != nullptr; }

    std::atomic<long> framesDrawn { 0 };
    float drawnViewMatrix[16] {};

protected:
    void renderOpenGL() override
    {
        using namespace juce::gl;
        const bool readThisFrame = wanted.load();
        {
            // The driver reads the matrices where ThreadSanitizer cannot see: read them here too,
            // under the scene's lock, so that a writer that skips the lock is reported.
            const juce::ScopedLock lock (scene.sceneLock);
            SphereComponent::renderOpenGL();
            std::copy (scene.viewMatrix, scene.viewMatrix + 16, drawnViewMatrix);
        }
        ++framesDrawn;
        if (! readThisFrame || captured)
            return;

        glGetIntegerv (GL_VIEWPORT, target->viewport);
        if (auto* current = juce::OpenGLContext::getCurrentContext())
            target->swapInterval = current->getSwapInterval();
        glPixelStorei (GL_PACK_ALIGNMENT, 1);
        glReadBuffer (GL_BACK);
        glReadPixels (0, 0, target->width, target->height, GL_RGBA, GL_UNSIGNED_BYTE, target->rgba.data());
        wanted = false;
        captured = true;
    }

private:
    SphereFrame* target = nullptr;
    std::atomic<bool> wanted { false }, captured { false };
};
