/*
 * Checks the sphere's mathematics and mesh data as plain numbers, without a window or an OpenGL
 * context. Small helpers build column-major rotation matrices and dot products, from which
 * expected values are worked out. The first tests cover vector rotation and matrix inversion; the
 * rest build a scene and test its view matrix, sphere, rings, arrows and markers by geometric
 * properties such as distance from the centre, facing and closure. The marker test has to supply
 * its own meshes, since a fresh scene has none to move.
 */
#include "support/ColumnMajorProduct.h"
#include "ui/sphere/SphereMath.h"
#include "ui/sphere/SphereScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace
{
constexpr float pi = juce::MathConstants<float>::pi;

float dot (const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Both arrays must hold 16 floats. A mismatch does not stop the loop, so one run reports all the
// wrong elements.
void expectMatrixNear (const float* actual, const float* expected, float tolerance)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR (actual[i], expected[i], tolerance) << "element " << i;
}

constexpr float identity[16] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };

void rotationX (float angle, float m[16])
{
    const float c = std::cos (angle), s = std::sin (angle);
    // Each group of four is a column. At a quarter turn c is 0 and s is 1, so the second column
    // becomes (0, 0, 1, 0): +Y turns to +Z.
    const float values[16] = { 1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1 };
    std::copy (values, values + 16, m);
}

void rotationY (float angle, float m[16])
{
    const float c = std::cos (angle), s = std::sin (angle);
    // Right-handed as well: at a quarter turn the third column is (1, 0, 0, 0), so +Z turns to +X
    // and +X to -Z.
    const float values[16] = { c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1 };
    std::copy (values, values + 16, m);
}

/** A textureless square the marker setters can move, as createMeshes would leave it. */
std::unique_ptr<SceneMesh> markerSquare (float distance)
{
    // Only plain fields are filled in, so the mesh can be made without an OpenGL context.
    auto mesh = std::make_unique<SceneMesh>();
    mesh->distance = distance;
    mesh->halfWidth = mesh->halfHeight = 0.1575f;
    mesh->vertexCount = 4;
    return mesh;
}
}

TEST (SphereMath, RotationCases)
{
    // Angles are in radians and positive turns are right-handed: about +X, +Z goes to -Y, so (0,
    // 0, -1) ends at (0, 1, 0).
    const struct
    {
        float v[3], axis[3], angle, expected[3];
    } cases[] = {
        { { 0, 0, -1 }, { 1, 0, 0 }, pi / 2, { 0, 1, 0 } },
        { { 1, 0, 0 }, { 0, 0, 5 }, pi / 2, { 0, 1, 0 } },        // the axis need not be a unit vector
        { { 1, 2, 3 }, { 0, 1, 0 }, 5e-6f, { 1, 2, 3 } },         // angle below 1e-5
        { { 5e-6f, 0, 0 }, { 0, 1, 0 }, 1.0f, { 5e-6f, 0, 0 } },  // vector below 1e-5
        { { 0, 3, 0 }, { 0, 1, 0 }, 1.0f, { 0, 3, 0 } },          // along the axis
        { { 2, 0, 0 }, { 0, 1, 0 }, pi, { -2, 0, 0 } },
    };
    for (const auto& c : cases)
    {
        float v[3] = { c.v[0], c.v[1], c.v[2] };
        rotateVectorAboutAxis (v, c.axis, c.angle);
        // The tolerance is tight enough to tell a skipped turn from a tiny one: turning (1, 2, 3)
        // by 5e-6 about Y would move x by about 1.5e-5.
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR (v[i], c.expected[i], 1e-6f);
    }

    // The fixed seed repeats the same 200 cases in every run.
    std::mt19937 random (7);
    std::uniform_real_distribution<float> value (-3.0f, 3.0f);
    for (int k = 0; k < 200; ++k)
    {
        float v[3] = { value (random), value (random), value (random) };
        const float axis[3] = { value (random), value (random), value (random) };
        const float before = lengthOf (v);
        rotateVectorAboutAxis (v, axis, value (random));
        // Rounding error grows with the vector's length, hence the relative part; the constant
        // covers vectors close to zero.
        EXPECT_NEAR (lengthOf (v), before, 1e-5f * before + 1e-6f);
    }
}

TEST (SphereMath, InverseOfKnownAndSingularMatrices)
{
    // Scale by 2, 4, 5 and move by (1, 2, 3), column-major.
    const float scaleAndMove[16] = { 2, 0, 0, 0, 0, 4, 0, 0, 0, 0, 5, 0, 1, 2, 3, 1 };
    // The scales become reciprocals and the move is undone in scaled units: -1/2, -2/4 and -3/5.
    const float expected[16] = { 0.5f, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, 0.2f, 0, -0.5f, -0.5f, -0.6f, 1 };
    float inverse[16];
    invertMatrix4x4 (inverse, scaleAndMove);
    expectMatrixNear (inverse, expected, 1e-6f);

    // The second column is twice the first, so the determinant is zero and no inverse exists.
    const float singular[16] = { 1, 2, 3, 4, 2, 4, 6, 8, 0, 1, 0, 0, 0, 0, 1, 0 };
    float untouched[16];
    // The marker value shows whether the output was written. A singular input leaves it alone, so
    // a caller must not rely on an array it has not filled beforehand.
    std::fill (untouched, untouched + 16, 42.0f);
    invertMatrix4x4 (untouched, singular);
    for (float value : untouched)
        EXPECT_EQ (value, 42.0f);
}

TEST (SphereScene, BaseMatrixIsTheFixedViewAndItsInverse)
{
    const SphereScene scene;
    float rx[16], ry[16], expected[16];
    rotationX (-33.3f * pi / 180.0f, rx);
    rotationY (225.0f * pi / 180.0f, ry);
    multiply (rx, ry, expected);
    expectMatrixNear (scene.baseMatrix, expected, 1e-6f);
    // Zero tolerance: until an orientation is set, the view is an exact copy of the base.
    expectMatrixNear (scene.viewMatrix, scene.baseMatrix, 0.0f);

    float product[16];
    multiply (scene.baseMatrix, scene.inverseBaseMatrix, product);
    expectMatrixNear (product, identity, 1e-6f);

    EXPECT_FALSE (scene.built);
    EXPECT_EQ (scene.speakerLayout, 0);
    EXPECT_EQ (scene.markerSide, 0);
}

TEST (SphereScene, SphereMeshCountsAndShape)
{
    const SphereScene scene;
    // The counts fit 19 rows of 37 points, with the seam column repeated. Of the 18 bands between
    // rows, the 16 middle ones take 36 * 6 indices each and the two at the poles 36 * 3: 3456 +
    // 216 = 3672.
    ASSERT_EQ (scene.vertices.size(), 703u * 3);
    ASSERT_EQ (scene.normals.size(), 703u * 3);
    ASSERT_EQ (scene.texCoords.size(), 703u * 2);
    ASSERT_EQ (scene.indices.size(), 3672u);
    ASSERT_EQ (scene.interleavedVertices.size(), 703u * 8);
    // Eight floats of four bytes each: position, normal, then texture coordinates.
    EXPECT_EQ (scene.interleavedStride, 32);

    EXPECT_NEAR (scene.vertices[2], 0.9f, 1e-6f);              // first stack: the +Z pole
    EXPECT_NEAR (scene.vertices[3 * 702 + 2], -0.9f, 1e-6f);   // last: the -Z pole
    for (size_t k = 0; k < 703; ++k)
    {
        const float* p = &scene.vertices[3 * k];
        ASSERT_NEAR (lengthOf (p), 0.9f, 1e-5f);
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_FLOAT_EQ (scene.interleavedVertices[8 * k + (size_t) i], p[i]);
            // The sphere is centred on the origin, so a unit normal is the position divided by the
            // radius.
            EXPECT_NEAR (scene.interleavedVertices[8 * k + 3 + (size_t) i], p[i] / 0.9f, 1e-6f);
        }
        EXPECT_EQ (scene.interleavedVertices[8 * k + 6], scene.texCoords[2 * k]);
        EXPECT_EQ (scene.interleavedVertices[8 * k + 7], scene.texCoords[2 * k + 1]);
    }
    for (auto index : scene.indices)
        EXPECT_LT (index, 703u);

    // Every triangle faces outward, so culling front faces leaves the sphere's far side.
    for (size_t t = 0; t < scene.indices.size(); t += 3)
    {
        const float* a = &scene.vertices[3 * scene.indices[t]];
        const float* b = &scene.vertices[3 * scene.indices[t + 1]];
        const float* c = &scene.vertices[3 * scene.indices[t + 2]];
        const float ab[3] = { b[0] - a[0], b[1] - a[1], b[2] - a[2] };
        const float ac[3] = { c[0] - a[0], c[1] - a[1], c[2] - a[2] };
        const float n[3] = { ab[1] * ac[2] - ab[2] * ac[1], ab[2] * ac[0] - ab[0] * ac[2],
                             ab[0] * ac[1] - ab[1] * ac[0] };
        // The cross product's direction follows the winding order, and the corner itself points
        // away from the centre, so a positive product means outward. A triangle without area would
        // give zero and fail too.
        ASSERT_GT (dot (n, a), 0.0f) << "triangle " << t / 3;
    }
}

TEST (SphereScene, AxisRingsCloseAndStayPerpendicularToTheirAxis)
{
    const SphereScene scene;
    const float axes[3][3] = { { 0, 1, 0 }, { 1, 0, 0 }, { 0, 0, 1 } };
    const float width = 0.035f * 0.9f;
    for (const auto& axis : axes)
    {
        const auto ring = scene.createAxisRing (axis, width);
        const float* positions = ring.get();
        // One array holds 402 positions followed by 402 normals.
        const float* normals = ring.get() + 3 * 402;
        // Vertices 400 and 401 repeat the first pair, which closes the strip.
        for (int i = 0; i < 6; ++i)
            EXPECT_NEAR (positions[i], positions[3 * 400 + i], 1e-5f);
        for (int k = 0; k < 402; ++k)
        {
            const float* n = normals + 3 * k;
            EXPECT_NEAR (lengthOf (n), 1.0f, 1e-5f);
            EXPECT_NEAR (dot (n, axis), 0.0f, 1e-5f);
            // Vertices alternate between the band's two edges: even ones lie 0.01575 along the
            // axis, odd ones the same distance the other way.
            EXPECT_NEAR (dot (positions + 3 * k, axis), k % 2 == 0 ? width / 2 : -width / 2, 1e-5f);
            // The radius is measured from the axis, so the band is a short cylinder whose edges
            // reach slightly past the sphere.
            EXPECT_NEAR (dot (positions + 3 * k, n), 0.9f, 1e-5f);
        }
    }
}

TEST (SphereScene, SpeakerLayoutsGiveTheirArrows)
{
    const struct
    {
        int layout;
        std::vector<float> azimuthsDegrees;   // toward the listener's right, from the front
    } cases[] = {
        { 0, { 0.0f, 30.96f, -30.96f } },
        { 1, { 0.0f, 30.96f, -30.96f, 101.31f, -101.31f } },
        { 2, {} },
        { 7, {} },
    };
    // One scene goes through all the cases, so they also show that a change of layout removes the
    // arrows before it: layout 2 must clear the five of layout 1. Layout 7 has no arrows, yet its
    // number is kept.
    SphereScene scene;
    for (const auto& c : cases)
    {
        scene.setSpeakerLayout (c.layout);
        EXPECT_EQ (scene.speakerLayout, c.layout);
        for (size_t slot = 0; slot < 10; ++slot)
        {
            const auto& arrow = scene.arrowMeshes[slot];
            if (slot >= c.azimuthsDegrees.size())
            {
                EXPECT_EQ (arrow, nullptr) << "layout " << c.layout << " slot " << slot;
                continue;
            }
            ASSERT_NE (arrow, nullptr);
            ASSERT_EQ (arrow->vertexCount, 9);
            ASSERT_EQ (arrow->vertices.size(), 27u);
            EXPECT_TRUE (arrow->texCoords.empty());
            // The ninth and last vertex is the tip, at offset 8 * 3.
            const float* tip = &arrow->vertices[24];
            EXPECT_NEAR (lengthOf (tip), 0.9f, 1e-5f);
            EXPECT_NEAR (tip[1], 0.0f, 1e-6f);
            // The front is -Z, so z is negated: a tip toward (0.3, 0, -0.5) gives atan2 (0.3,
            // 0.5), or 30.96 degrees.
            EXPECT_NEAR (std::atan2 (tip[0], -tip[2]) * 180.0f / pi, c.azimuthsDegrees[slot], 0.01f);
            for (size_t k = 0; k < 9; ++k)
                EXPECT_NEAR (arrow->normals[3 * k + 1], 1.0f, 1e-6f);

            // The front arrow is black in layout 0 only; in layout 1 it has the same colour as the
            // others.
            const bool black = c.layout == 0 && slot == 0;
            const std::array<float, 4> expected = black ? std::array<float, 4> { 0, 0, 0, 1 }
                                                        : std::array<float, 4> { 0.18235f, 0.38625f, 0.47625f, 1 };
            ASSERT_TRUE (arrow->colour.has_value());
            EXPECT_EQ (*arrow->colour, expected);
        }
    }
}

TEST (SphereScene, MarkersSitWhereTheirAnglesPoint)
{
    SphereScene scene;
    scene.placeMarkerPair1 (0.0f, 1.0f);   // no meshes yet: nothing to move, nothing to crash
    EXPECT_EQ (scene.leftMarker, nullptr);

    scene.leftMarker = markerSquare (0.9f);
    scene.leftMarkerSelected = markerSquare (0.9f);
    scene.rightMarker = markerSquare (0.9f);
    scene.rightMarkerSelected = markerSquare (0.9f);

    // x is 0.9 * sin (azimuth) * cos (elevation), y is 0.9 * sin (elevation) and z is -0.9 * cos
    // (azimuth) * cos (elevation). 5.497787 is 315 degrees, whose sine is -0.7071 and cosine
    // 0.7071, so x and z are both -0.6364. Straight up, the azimuth has no effect.
    const struct
    {
        bool left;
        float elevation, azimuth, expected[3];
    } cases[] = {
        { true, 0.0f, pi / 2, { 0.9f, 0, 0 } },
        { false, 0.0f, 5.497787f, { -0.636396f, 0, -0.636396f } },
        { true, pi / 2, 0.3f, { 0, 0.9f, 0 } },
        { false, 0.5f, 0.0f, { 0, 0.9f * std::sin (0.5f), -0.9f * std::cos (0.5f) } },
    };
    for (const auto& c : cases)
    {
        if (c.left)
            scene.placeMarkerPair1 (c.elevation, c.azimuth);
        else
            scene.placeMarkerPair2 (c.elevation, c.azimuth);
        // The plain and the selected square of a side must move together, or the marker would jump
        // when one replaces the other.
        const SceneMesh* meshes[2] = { c.left ? scene.leftMarker.get() : scene.rightMarker.get(),
                                       c.left ? scene.leftMarkerSelected.get() : scene.rightMarkerSelected.get() };
        for (const auto* mesh : meshes)
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR (mesh->position[i], c.expected[i], 1e-5f);
    }
}

TEST (SceneMesh, BillboardIsASquareTangentToTheSphere)
{
    const struct
    {
        float direction[3];
        float expectedU[3];   // p x (0, 1, 0), or p x (0, 0, 1) above and below the poles
    } cases[] = {
        { { 0, 0, -1 }, { 1, 0, 0 } },
        { { 0, 1, 0 }, { 1, 0, 0 } },
        { { 1, 1, -1 }, { 0.70710677f, 0, 0.70710677f } },
    };
    for (const auto& c : cases)
    {
        SceneMesh mesh;
        // The position goes in as a bare direction of any length; updateBillboard scales it to the
        // mesh's distance.
        std::copy (c.direction, c.direction + 3, mesh.position);
        mesh.distance = 0.9f;
        mesh.halfWidth = mesh.halfHeight = 0.1f;
        mesh.updateBillboard();
        EXPECT_NEAR (lengthOf (mesh.position), 0.9f, 1e-6f);
        ASSERT_EQ (mesh.vertices.size(), 12u);
        ASSERT_EQ (mesh.normals.size(), 12u);
        EXPECT_EQ (mesh.texCoords, (std::vector<float> { 0, 1, 1, 1, 0, 0, 1, 0 }));

        const float* first = &mesh.vertices[0];
        const float* second = &mesh.vertices[3];
        const float* third = &mesh.vertices[6];
        // The second corner lies along U from the first and the third lies up from it, so these
        // two edges define the square. Each side is twice the half size, 0.2.
        const float along[3] = { second[0] - first[0], second[1] - first[1], second[2] - first[2] };
        const float up[3] = { third[0] - first[0], third[1] - first[1], third[2] - first[2] };
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR (along[i], 0.2f * c.expectedU[i], 1e-5f);
        EXPECT_NEAR (lengthOf (up), 0.2f, 1e-5f);
        EXPECT_NEAR (dot (along, up), 0.0f, 1e-6f);
        // An edge at right angles to the position touches the sphere's surface direction there,
        // which is what makes the square tangent.
        EXPECT_NEAR (dot (up, mesh.position), 0.0f, 1e-6f);
        // The square is flat, so its four corners share one normal.
        for (int k = 0; k < 4; ++k)
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR (mesh.normals[(size_t) (3 * k + i)], mesh.position[i] / 0.9f, 1e-6f);
    }
}
