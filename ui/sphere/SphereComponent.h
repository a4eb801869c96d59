#pragma once

#include "ui/sphere/SphereScene.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_opengl/juce_opengl.h>

#include <atomic>

/** The square 360-degree view: draws its SphereScene with fixed-function OpenGL on the framework's
    render thread, continuously, turned by the listening orientation. Ignores the mouse and sends
    no change messages. */
class SphereComponent : public juce::Component, private juce::OpenGLRenderer, public juce::ChangeBroadcaster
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

protected:
    // Render thread, context current.
    void newOpenGLContextCreated() override;
    void renderOpenGL() override;
    void openGLContextClosing() override;

private:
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
