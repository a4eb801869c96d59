#pragma once

#include "ui/sphere/SphereScene.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_opengl/juce_opengl.h>

#include <atomic>
#include <optional>

/** The square 360-degree view: draws its SphereScene with fixed-function OpenGL on the framework's
    render thread, continuously, turned by the listening orientation. Ignores the mouse and sends
    no change messages.

    Frames are paced by a timer at the display's refresh rate (60 Hz where the display gives
    none): the framework's own continuous repainting draws flat out where the driver has no
    vertical blank. While the view is hidden or its window minimised nothing is drawn. */
class SphereComponent : public juce::Component,
                        private juce::OpenGLRenderer,
                        public juce::ChangeBroadcaster,
                        private juce::Timer
{
public:
    /** Builds the scene and attaches a compatibility-profile context; it is created once the view shows. */
    SphereComponent();

    /** Detaches the context first, which stops the render thread, then destroys the scene. */
    ~SphereComponent() override;

    /** The listening orientation in radians. Message thread. */
    void setOrientation (double horizontal, double vertical, double roll);

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void resized() override;
    void visibilityChanged() override;

    /** The time between two frames for a display's refresh rate (none or 0: 60 Hz), rounded up
        so that frames never come faster than the display shows them. */
    static int frameIntervalMs (std::optional<double> refreshHz) noexcept;

protected:
    // Render thread, context current.
    void newOpenGLContextCreated() override;
    void renderOpenGL() override;
    void openGLContextClosing() override;

private:
    /** Message thread: asks for the next frame while the view shows; polls slowly while it does not. */
    void timerCallback() override;
    int showingFrameIntervalMs() const;

    float pixelWidth = 0.0f, pixelHeight = 0.0f;
    juce::OpenGLContext context;

public:
    /** Its operations take sceneLock themselves; hold it to read the four marker angles together. */
    SphereScene scene;

    /** False while the scene is being rebuilt: frames that start then draw nothing. */
    std::atomic<bool> sceneIdle { false };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SphereComponent)
};
