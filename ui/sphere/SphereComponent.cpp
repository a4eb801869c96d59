/*
 * Shows the sphere scene through an OpenGL context whose frames are requested by a timer. The
 * timer runs at the display's pace while the view shows and polls slowly while it is hidden. The
 * render callbacks build the meshes when a context is created and draw them in ordered passes,
 * while setOrientation() and resized() supply the view matrix and the pixel size. The scene's lock
 * guards that shared state, as rendering runs on a thread of its own.
 */
#include "ui/sphere/SphereComponent.h"

#include <algorithm>
#include <cmath>

using namespace juce::gl;

namespace
{
// while the view does not show, how often it looks whether it shows again
constexpr int hiddenPollMs = 250;
constexpr float labelGrey[4] = { 0.88f, 0.88f, 0.88f, 1.0f };

void setGlColour (const float c[4]) { glColor4f (c[0], c[1], c[2], c[3]); }

void drawIfPresent (const std::unique_ptr<SceneMesh>& mesh)
{
    if (mesh != nullptr)
        mesh->draw();
}

void drawLabelsAndDots (const SphereScene& scene)
{
    for (const auto& label : scene.labelMeshes)
        drawIfPresent (label);
    drawIfPresent (scene.topMesh);
    for (const auto& dot : scene.dotMeshes)
        drawIfPresent (dot);
}

void drawMarkers (const SphereScene& scene)
{
    // The selected mesh replaces the plain one, so at most one marker appears selected. A
    // markerSide other than 0 or 1 leaves both plain.
    drawIfPresent (scene.markerSide == 0 ? scene.leftMarkerSelected : scene.leftMarker);
    drawIfPresent (scene.markerSide == 1 ? scene.rightMarkerSelected : scene.rightMarker);
}

// Turns a marker's position into angles in radians. Straight ahead is -z: (0, 0, -1) gives azimuth
// 0, and (1, 0, 0) gives a quarter turn, with elevation 0 for both. The distance from the centre
// cancels out. Without a marker the angles keep their former values.
void deriveMarkerAngles (const SceneMesh* marker, float& elevation, float& azimuth)
{
    if (marker == nullptr)
        return;
    const float* p = marker->position;
    elevation = std::atan2 (p[1], std::sqrt (p[0] * p[0] + p[2] * p[2]));
    azimuth = std::atan2 (p[0], -p[2]);
}

/** Columns a and b of a column-major matrix become c·a + s·b and -s·a + c·b. */
void turnColumns (float matrix[16], int a, int b, float c, float s)
{
    for (int i = 0; i < 3; ++i)
    {
        // Both old values are read first, because each result needs the two of them. The fourth
        // row is left alone, so a translation-free bottom row stays as it was.
        const float ca = matrix[4 * a + i], cb = matrix[4 * b + i];
        matrix[4 * a + i] = c * ca + s * cb;
        matrix[4 * b + i] = -s * ca + c * cb;
    }
}
}

SphereComponent::SphereComponent()
{
    // The renderer and the painting mode have to be set before attaching, since attaching starts
    // the context that uses them.
    context.setRenderer (this);
    context.setComponentPaintingEnabled (true);
    context.attachTo (*this);
    // the framework's continuous repainting is unpaced on X11: the timer asks for each frame
    context.setContinuousRepainting (false);
    startTimer (hiddenPollMs);
}

SphereComponent::~SphereComponent()
{
    // No further frame is requested once the timer has stopped. Detaching then ends the rendering
    // while the scene it reads still exists.
    stopTimer();
    context.detach();
}

int SphereComponent::frameIntervalMs (std::optional<double> refreshHz) noexcept
{
    const double hz = refreshHz.has_value() && *refreshHz >= 1.0 ? *refreshHz : 60.0;
    // Rounded up so that frames are not requested faster than the display shows them: 60 Hz gives
    // 17 ms and 144 Hz gives 7 ms. A missing rate or one below 1 Hz counts as 60.
    return juce::jmax (1, (int) std::ceil (1000.0 / hz));
}

int SphereComponent::showingFrameIntervalMs() const
{
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    // The display under the view's centre decides, so a window dragged to another screen takes on
    // that screen's rate at the next tick.
    const auto* display = displays.getDisplayForPoint (getScreenBounds().getCentre());
    return frameIntervalMs (display != nullptr ? display->verticalFrequencyHz : std::nullopt);
}

void SphereComponent::visibilityChanged()
{
    // shown again: the next frame at once rather than at the next slow poll
    timerCallback();
}

void SphereComponent::timerCallback()
{
    // false while this view, a parent, or its window is hidden or minimised
    if (! isShowing())
    {
        if (getTimerInterval() != hiddenPollMs)
            startTimer (hiddenPollMs);
        return;
    }

    // The timer is restarted just when the interval differs, as startTimer() begins the countdown
    // anew.
    const int interval = showingFrameIntervalMs();
    if (getTimerInterval() != interval)
        startTimer (interval);
    context.triggerRepaint();
}

void SphereComponent::setOrientation (double horizontal, double vertical, double roll)
{
    const auto h = (float) horizontal, v = (float) vertical, r = (float) roll;
    const juce::ScopedLock lock (scene.sceneLock);
    float* m = scene.viewMatrix;
    // Starts from the base matrix at each call, so the angles are absolute and rounding errors do
    // not build up. The turns multiply from the right, which means a vertex undergoes roll first,
    // then horizontal, then vertical. Changing their order changes the view.
    std::copy (scene.baseMatrix, scene.baseMatrix + 16, m);
    // c1, c2 <- cos v c1 - sin v c2, sin v c1 + cos v c2
    turnColumns (m, 1, 2, std::cos (v), -std::sin (v));
    // c0, c2 <- cos h c0 + sin h c2, -sin h c0 + cos h c2
    turnColumns (m, 0, 2, std::cos (h), std::sin (h));
    // c0, c1 <- cos r c0 - sin r c1, sin r c0 + cos r c1
    turnColumns (m, 0, 1, std::cos (r), -std::sin (r));
}

void SphereComponent::mouseDown (const juce::MouseEvent&) {}
void SphereComponent::mouseDrag (const juce::MouseEvent&) {}
void SphereComponent::mouseUp (const juce::MouseEvent&) {}

void SphereComponent::resized()
{
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    const auto* display = displays.getDisplayForPoint (getScreenBounds().getCentre());
    // The viewport needs physical pixels: a width of 400 at scale 1.5 becomes 600.
    const double scale = display != nullptr ? display->scale : 1.0;
    const juce::ScopedLock lock (scene.sceneLock);
    pixelWidth = (float) (getWidth() * scale);
    pixelHeight = (float) (getHeight() * scale);
}

void SphereComponent::newOpenGLContextCreated()
{
    glEnable (GL_DEPTH_TEST);
    glEnable (GL_LIGHTING);
    glEnable (GL_TEXTURE_2D);
    glEnable (GL_CULL_FACE);
    glClearStencil (0);
    glClearDepth (1.0);
    glDepthFunc (GL_LEQUAL);

    glColorMaterial (GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    // With lighting on, glColor would have no effect on the lit meshes. This makes it set their
    // material, which the colours in renderOpenGL() rely on.
    glEnable (GL_COLOR_MATERIAL);
    glBlendFunc (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    const float diffuse[4] = { 0.7f, 0.7f, 0.7f, 0.1f }, towardsViewer[4] = { 0.0f, 0.0f, -1.0f, 0.0f };
    const float ambient[4] = { 0.3f, 0.3f, 0.3f, 0.1f };
    glLightfv (GL_LIGHT0, GL_DIFFUSE, diffuse);
    glLightfv (GL_LIGHT0, GL_POSITION, towardsViewer);
    glLightfv (GL_LIGHT1, GL_AMBIENT, ambient);
    glEnable (GL_LIGHT0);
    glEnable (GL_LIGHT1);

    const juce::ScopedLock lock (scene.sceneLock);
    sceneIdle = false;
    // A context can be created again for a scene that is already built. The layout then goes back
    // to 0 before the meshes are made anew.
    if (scene.built)
        scene.setSpeakerLayout (0);
    scene.createMeshes();
    scene.built = true;
    scene.placeMarkerPair2 (0.0f, 5.497787f);
    scene.placeMarkerPair1 (0.0f, 0.7853982f);
    sceneIdle = true;
}

void SphereComponent::renderOpenGL()
{
    // Held for the whole frame, so that the matrices, sizes and meshes cannot change between two
    // passes.
    const juce::ScopedLock lock (scene.sceneLock);
    if (! sceneIdle || ! scene.built)
        return;

    const float w = pixelWidth, h = pixelHeight;
    // The viewport is the largest centred square: 800 x 600 gives a 600 square at x 100. This
    // keeps the sphere round in a view of any shape.
    if (w > h)
        glViewport ((GLint) ((w - h) / 2.0f), 0, (GLsizei) h, (GLsizei) h);
    else
        glViewport (0, (GLint) ((h - w) / 2.0f), (GLsizei) w, (GLsizei) w);

    glClearColor (0.054901961f, 0.054901961f, 0.050980393f, 1.0f);
    glClear (GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    glMatrixMode (GL_MODELVIEW);
    glLoadMatrixf (scene.viewMatrix);

    deriveMarkerAngles (scene.leftMarker.get(), scene.pair1Elevation, scene.pair1Azimuth);
    deriveMarkerAngles (scene.rightMarker.get(), scene.pair2Elevation, scene.pair2Azimuth);

    // These states are set afresh because the end of a frame leaves blending on, depth testing off
    // and front faces culled.
    glEnable (GL_CULL_FACE);
    glEnable (GL_DEPTH_TEST);
    glDisable (GL_BLEND);
    glCullFace (GL_BACK);
    glBindTexture (GL_TEXTURE_2D, 0);
    glDisable (GL_TEXTURE_2D);
    drawAxisRings();

    glEnable (GL_BLEND);
    glEnableClientState (GL_VERTEX_ARRAY);
    glEnableClientState (GL_NORMAL_ARRAY);
    glEnableClientState (GL_TEXTURE_COORD_ARRAY);
    glEnable (GL_TEXTURE_2D);
    setGlColour (labelGrey);
    drawLabelsAndDots (scene);
    if (scene.speakerLayout == 2)
        drawMarkers (scene);

    // Culling is off here so that the cross can be seen from both sides.
    glDisable (GL_CULL_FACE);
    glColor4f (0.4f, 0.4f, 0.4f, 1.0f);
    drawIfPresent (scene.crossMesh);

    // The arrows and the centre mesh use the base matrix, so they stay put while the rest turns
    // with the orientation.
    glLoadMatrixf (scene.baseMatrix);
    for (const auto& arrow : scene.arrowMeshes)
    {
        // The first empty slot ends the row, so arrows must be filled in from the front without
        // gaps.
        if (arrow == nullptr)
            break;
        arrow->draw();
    }
    // Without the depth test the centre mesh covers whatever was drawn before it.
    glDisable (GL_DEPTH_TEST);
    drawIfPresent (scene.centreMesh);
    glLoadMatrixf (scene.viewMatrix);
    glEnable (GL_DEPTH_TEST);

    glBindTexture (GL_TEXTURE_2D, 0);
    glDisable (GL_TEXTURE_2D);
    glDisableClientState (GL_TEXTURE_COORD_ARRAY);
    glEnable (GL_CULL_FACE);
    glDisable (GL_BLEND);

    glColor4f (0.4f, 0.5f, 0.55f, 0.3f);
    glEnable (GL_BLEND);
    // Leaves the back faces of the translucent indexed mesh to be drawn.
    glCullFace (GL_FRONT);
    glEnableClientState (GL_VERTEX_ARRAY);
    glEnableClientState (GL_NORMAL_ARRAY);
    glEnableClientState (GL_TEXTURE_COORD_ARRAY);
    const float* interleaved = scene.interleavedVertices.data();
    // A vertex is three floats of position, three of normal and two of texture coordinates, hence
    // the offsets 0, 3 and 6. The stride is in bytes. GL reads straight from the vector, which
    // must not be resized before the draw call returns.
    glVertexPointer (3, GL_FLOAT, scene.interleavedStride, interleaved);
    glNormalPointer (GL_FLOAT, scene.interleavedStride, interleaved + 3);
    glTexCoordPointer (2, GL_FLOAT, scene.interleavedStride, interleaved + 6);
    glDrawElements (GL_TRIANGLES, (GLsizei) scene.indices.size(), GL_UNSIGNED_INT, scene.indices.data());

    glDisableClientState (GL_VERTEX_ARRAY);
    glDisableClientState (GL_NORMAL_ARRAY);
    glDisableClientState (GL_TEXTURE_COORD_ARRAY);
    glDisable (GL_BLEND);
    // Drawn a second time, now over the translucent mesh. The GL_LEQUAL depth test lets the rings
    // pass at the depth they wrote before.
    drawAxisRings();

    glEnableClientState (GL_VERTEX_ARRAY);
    glEnableClientState (GL_NORMAL_ARRAY);
    glEnableClientState (GL_TEXTURE_COORD_ARRAY);
    glEnable (GL_TEXTURE_2D);
    glEnable (GL_BLEND);
    setGlColour (labelGrey);
    // Front faces are still culled, so this pass draws the label, dot and marker faces that the
    // first pass dropped. With the depth test off, nothing drawn earlier can hide them.
    glDisable (GL_DEPTH_TEST);
    drawLabelsAndDots (scene);
    if (scene.speakerLayout == 2)
        drawMarkers (scene);
    // the next frame is asked for by the timer, at the display's pace
}

void SphereComponent::openGLContextClosing() {}
