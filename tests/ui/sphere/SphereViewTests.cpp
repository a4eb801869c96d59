#include "support/ColumnMajorProduct.h"
#include "support/SphereFrameCapture.h"
#include "ui/sphere/SphereMath.h"

#include <gtest/gtest.h>

#include <cmath>

// Real frames from Mesa under X (Xvfb in scripts/run-tests), read back with glReadPixels.

namespace
{
constexpr float pi = juce::MathConstants<float>::pi;

struct ScreenPoint
{
    int x, y;
};

/** Where a scene point lands in the window: no projection, so the view cube fills the viewport. */
ScreenPoint project (const float matrix[16], const int viewport[4], const float p[3])
{
    const float x = matrix[0] * p[0] + matrix[4] * p[1] + matrix[8] * p[2] + matrix[12];
    const float y = matrix[1] * p[0] + matrix[5] * p[1] + matrix[9] * p[2] + matrix[13];
    return { viewport[0] + (int) std::lround ((x + 1.0f) / 2.0f * (float) viewport[2]),
             viewport[1] + (int) std::lround ((y + 1.0f) / 2.0f * (float) viewport[3]) };
}

/** A point inside an arrow's head toward (x, 0, z), off its centre line (the cross runs there). */
void arrowHeadPoint (float x, float z, float out[3])
{
    const float length = std::sqrt (x * x + z * z);
    const float d[3] = { x / length, 0.0f, z / length };
    const float side[3] = { -d[2], 0.0f, d[0] };
    for (int i = 0; i < 3; ++i)
        out[i] = (0.765f + 0.03f) * d[i] + 0.03f * side[i];
}

/** A point of a marker at elevation 0 just above its centre, clear of the horizontal ring. */
void markerPoint (float azimuth, float out[3])
{
    const float elevation = 0.07f;
    out[0] = 0.9f * std::sin (azimuth) * std::cos (elevation);
    out[1] = 0.9f * std::sin (elevation);
    out[2] = -0.9f * std::cos (azimuth) * std::cos (elevation);
}

/** Calls visit (x, y) for every pixel whose centre lies inside a billboard's square, less a margin
    on every side (a share of the side). */
template <typename Visit>
void forEachPixelInSquare (const SceneMesh& square, const float matrix[16], const int viewport[4], float margin,
                           Visit visit)
{
    float corners[3][2];
    for (int k = 0; k < 3; ++k)
    {
        const float* p = &square.vertices[(size_t) (3 * k)];
        const float x = matrix[0] * p[0] + matrix[4] * p[1] + matrix[8] * p[2] + matrix[12];
        const float y = matrix[1] * p[0] + matrix[5] * p[1] + matrix[9] * p[2] + matrix[13];
        corners[k][0] = (float) viewport[0] + (x + 1.0f) / 2.0f * (float) viewport[2];
        corners[k][1] = (float) viewport[1] + (y + 1.0f) / 2.0f * (float) viewport[3];
    }
    const float ax = corners[1][0] - corners[0][0], ay = corners[1][1] - corners[0][1];
    const float bx = corners[2][0] - corners[0][0], by = corners[2][1] - corners[0][1];
    const float determinant = ax * by - ay * bx;
    for (int y = viewport[1]; y < viewport[1] + viewport[3]; ++y)
        for (int x = viewport[0]; x < viewport[0] + viewport[2]; ++x)
        {
            const float qx = (float) x + 0.5f - corners[0][0], qy = (float) y + 0.5f - corners[0][1];
            const float a = (qx * by - qy * bx) / determinant, b = (ax * qy - ay * qx) / determinant;
            if (a >= margin && a <= 1.0f - margin && b >= margin && b <= 1.0f - margin)
                visit (x, y);
        }
}

class SphereView : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (CapturingSphere::haveDisplay()) << "needs an X display: scripts/run-tests starts Xvfb";
    }

    void setLayout (SphereComponent& sphere, int layout)
    {
        sphere.sceneIdle = false;
        sphere.scene.setSpeakerLayout (layout);
        sphere.sceneIdle = true;
    }

    juce::ScopedJuceInitialiser_GUI juce;
};

/** Right-handed rotation about a coordinate axis (0 X, 1 Y, 2 Z), column-major. */
void rotation (int axis, float angle, float m[16])
{
    const float c = std::cos (angle), s = std::sin (angle);
    const int a = (axis + 1) % 3, b = (axis + 2) % 3;
    for (int i = 0; i < 16; ++i)
        m[i] = i % 5 == 0 ? 1.0f : 0.0f;
    m[4 * a + a] = c;
    m[4 * a + b] = s;
    m[4 * b + a] = -s;
    m[4 * b + b] = c;
}
}

TEST_F (SphereView, OrientationTurnsTheBaseView)
{
    SphereComponent sphere;
    EXPECT_FALSE (sphere.scene.built);   // no context before the view shows
    EXPECT_FALSE (sphere.sceneIdle);

    const struct
    {
        double horizontal, vertical, roll;
    } cases[] = { { 0, 0, 0 }, { pi / 2, 0, 0 }, { 0, 0.4, 0 }, { 0, 0, -0.7 }, { 1.1, -0.3, 2.5 } };
    for (const auto& c : cases)
    {
        sphere.setOrientation (c.horizontal, c.vertical, c.roll);
        float rx[16], ry[16], rz[16], step[16], turned[16], expected[16];
        rotation (0, (float) -c.vertical, rx);
        rotation (1, (float) -c.horizontal, ry);
        rotation (2, (float) -c.roll, rz);
        multiply (rx, ry, step);
        multiply (step, rz, turned);
        multiply (sphere.scene.baseMatrix, turned, expected);
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR (sphere.scene.viewMatrix[i], expected[i], 2e-6f) << "element " << i;
    }
    sphere.setOrientation (0, 0, 0);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ (sphere.scene.viewMatrix[i], sphere.scene.baseMatrix[i]);
}

TEST_F (SphereView, FirstFrameShowsTheSphereOnTheClearColourAndPlacesTheMarkers)
{
    CapturingSphere sphere (296, 296);
    SphereFrame frame;
    ASSERT_TRUE (sphere.capture (frame));

    EXPECT_TRUE (sphere.scene.built);
    EXPECT_EQ (frame.swapInterval, 1);
    EXPECT_EQ (std::vector<int> (frame.viewport, frame.viewport + 4), (std::vector<int> { 0, 0, 296, 296 }));

    int insideNotClear = 0, inside = 0, outsideClear = 0, outside = 0;
    for (int y = 0; y < 296; ++y)
        for (int x = 0; x < 296; ++x)
        {
            const float radius = std::hypot ((float) x + 0.5f - 148.0f, (float) y + 0.5f - 148.0f) / 148.0f;
            if (radius < 0.88f)
            {
                ++inside;
                insideNotClear += frame.isClearColour (x, y) ? 0 : 1;
            }
            else if (radius > 0.93f)
            {
                ++outside;
                outsideClear += frame.isClearColour (x, y) ? 1 : 0;
            }
        }
    EXPECT_EQ (insideNotClear, inside) << "the translucent sphere covers its disc";
    EXPECT_EQ (outsideClear, outside) << "nothing but the clear colour outside it in layout 0";

    const juce::ScopedLock lock (sphere.scene.sceneLock);
    EXPECT_NEAR (sphere.scene.pair1Elevation, 0.0f, 1e-6f);
    EXPECT_NEAR (sphere.scene.pair1Azimuth, pi / 4, 1e-6f);
    EXPECT_NEAR (sphere.scene.pair2Elevation, 0.0f, 1e-6f);
    EXPECT_NEAR (sphere.scene.pair2Azimuth, -pi / 4, 1e-6f);
}

TEST_F (SphereView, ViewportIsTheCentredSquare)
{
    const struct
    {
        int width, height;
        std::vector<int> viewport;
    } cases[] = { { 300, 200, { 50, 0, 200, 200 } }, { 200, 300, { 0, 50, 200, 200 } } };
    for (const auto& c : cases)
    {
        CapturingSphere sphere (c.width, c.height);
        SphereFrame frame;
        ASSERT_TRUE (sphere.capture (frame));
        EXPECT_EQ (std::vector<int> (frame.viewport, frame.viewport + 4), c.viewport);

        // The drawing stays inside that square and is centred in it.
        int left = c.width, right = -1, bottom = c.height, top = -1;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                if (! frame.isClearColour (x, y))
                {
                    left = std::min (left, x);
                    right = std::max (right, x);
                    bottom = std::min (bottom, y);
                    top = std::max (top, y);
                }
        const float centreX = (float) c.viewport[0] + 100.0f, centreY = (float) c.viewport[1] + 100.0f;
        EXPECT_NEAR ((float) (left + right + 1) / 2.0f, centreX, 2.0f);
        EXPECT_NEAR ((float) (bottom + top + 1) / 2.0f, centreY, 4.0f);   // the top label reaches higher
        EXPECT_GE (left, c.viewport[0]);
        EXPECT_LT (right, c.viewport[0] + 200);
        EXPECT_GE (bottom, c.viewport[1]);
        EXPECT_LT (top, c.viewport[1] + 200);
    }
}

TEST_F (SphereView, ArrowsOnlyInLayoutsZeroAndOneMarkersOnlyInLayoutTwo)
{
    CapturingSphere sphere (296, 296);
    // The right marker's first place (315 degrees) lies edge-on in the base view: move it to the near side.
    sphere.scene.placeMarkerPair2 (0.0f, -3 * pi / 4);
    SphereFrame frames[3];
    for (int layout = 2; layout >= 0; --layout)
    {
        setLayout (sphere, layout);
        ASSERT_TRUE (sphere.capture (frames[layout]));
    }

    const int* viewport = frames[0].viewport;
    const float arrowDirections[5][2] = { { 0, -1 }, { 0.3f, -0.5f }, { -0.3f, -0.5f }, { 1, 0.2f }, { -1, 0.2f } };
    for (int arrow = 0; arrow < 5; ++arrow)
    {
        float p[3];
        arrowHeadPoint (arrowDirections[arrow][0], arrowDirections[arrow][1], p);
        const auto s = project (sphere.scene.baseMatrix, viewport, p);
        const bool inLayout0 = arrow < 3;
        EXPECT_GT (frames[1].differenceAround (frames[2], s.x, s.y), 6) << "arrow " << arrow << " in layout 1";
        if (inLayout0)
            EXPECT_GT (frames[0].differenceAround (frames[2], s.x, s.y), 6) << "arrow " << arrow << " in layout 0";
        else
            EXPECT_LE (frames[0].differenceAround (frames[2], s.x, s.y), 2) << "arrow " << arrow << " in layout 0";
    }

    for (float azimuth : { pi / 4, -3 * pi / 4 })
    {
        float p[3];
        markerPoint (azimuth, p);
        const auto s = project (sphere.scene.viewMatrix, viewport, p);
        EXPECT_GT (frames[2].differenceAround (frames[0], s.x, s.y), 20) << "marker at " << azimuth;
        EXPECT_LE (frames[1].differenceAround (frames[0], s.x, s.y), 2) << "marker at " << azimuth;
    }
}

TEST_F (SphereView, HalfTurnShowsTheFrontLabelWhereTheBackLabelWas)
{
    CapturingSphere sphere (296, 296);
    SphereFrame ahead, turned, swapped;
    ASSERT_TRUE (sphere.capture (ahead));
    sphere.setOrientation (pi, 0, 0);
    ASSERT_TRUE (sphere.capture (turned));

    // The front (-Z) label sits right of centre, the back (+Z) one left of it.
    const float* front = sphere.scene.labelMeshes[3]->position;
    const float* back = sphere.scene.labelMeshes[2]->position;
    EXPECT_GT (project (sphere.scene.baseMatrix, ahead.viewport, front).x, 148 + 40);
    EXPECT_LT (project (sphere.scene.baseMatrix, ahead.viewport, back).x, 148 - 40);

    // Turned halfway round, the view must show the front label's picture in the back label's
    // square and the reverse (and the same for the side labels): straight ahead again with those
    // pictures exchanged, the squares must look as they do turned, give or take a pixel's shift at
    // the pictures' edges (the two ways round the geometry rounds differently). The margin keeps
    // the rings out.
    sphere.setOrientation (0, 0, 0);
    {
        const juce::ScopedLock lock (sphere.scene.sceneLock);
        std::swap (sphere.scene.labelMeshes[0]->boundTexture, sphere.scene.labelMeshes[1]->boundTexture);
        std::swap (sphere.scene.labelMeshes[2]->boundTexture, sphere.scene.labelMeshes[3]->boundTexture);
    }
    ASSERT_TRUE (sphere.capture (swapped));

    for (int label : { 2, 3 })
    {
        int moved = 0, unlikeSwapped = 0, pixels = 0;
        forEachPixelInSquare (*sphere.scene.labelMeshes[label], sphere.scene.baseMatrix, ahead.viewport, 0.15f,
                              [&] (int x, int y)
                              {
                                  ++pixels;
                                  moved = std::max (moved, turned.differenceAround (ahead, x, y, 0));
                                  unlikeSwapped = std::max (unlikeSwapped, turned.nearestMatch (swapped, x, y));
                              });
        EXPECT_GT (pixels, 100) << "label " << label;
        EXPECT_GT (moved, 40) << "label " << label << ": the opposite sides' pictures look alike";
        EXPECT_LE (unlikeSwapped, 6) << "label " << label;
    }
}

TEST_F (SphereView, ShowingAgainRebuildsTheMeshesAndResetsTheMarkers)
{
    CapturingSphere sphere (296, 296);
    SphereFrame first, again;
    ASSERT_TRUE (sphere.capture (first));

    setLayout (sphere, 2);
    sphere.scene.placeMarkerPair1 (0.3f, 1.0f);
    sphere.scene.placeMarkerPair2 (-0.2f, -1.5f);
    const SceneMesh* oldTop = sphere.scene.topMesh.get();
    ASSERT_TRUE (sphere.waitForFrames (2));

    sphere.setVisible (false);
    EXPECT_TRUE (sphere.scene.built);   // the meshes outlive a closed context
    ASSERT_TRUE (sphere.show());
    ASSERT_TRUE (sphere.capture (again));

    {
        const juce::ScopedLock lock (sphere.scene.sceneLock);
        EXPECT_EQ (sphere.scene.speakerLayout, 0);
        EXPECT_NE (sphere.scene.arrowMeshes[2], nullptr);
        EXPECT_NEAR (sphere.scene.pair1Azimuth, pi / 4, 1e-6f);
        EXPECT_NEAR (sphere.scene.pair1Elevation, 0.0f, 1e-6f);
        EXPECT_NEAR (sphere.scene.pair2Azimuth, -pi / 4, 1e-6f);
        EXPECT_NEAR (sphere.scene.pair2Elevation, 0.0f, 1e-6f);
        EXPECT_NE (sphere.scene.topMesh.get(), oldTop);
    }
    // Textures of the new context, the same picture as the first frame.
    int largest = 0;
    for (size_t i = 0; i < first.rgba.size(); ++i)
        largest = std::max (largest, std::abs (first.rgba[i] - again.rgba[i]));
    EXPECT_LE (largest, 1);
}
