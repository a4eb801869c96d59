/*
 * Builds the geometry of the sphere view and keeps it under one lock. The constructor computes the
 * matrices and the sphere's vertex data without OpenGL; createMeshes then makes the rings,
 * textures and billboards on the render thread and ends with the markers at fixed starting
 * directions. After that, setSpeakerLayout swaps the arrows and the marker methods move existing
 * meshes, each taking sceneLock itself. The free helpers and releaseMeshes take no lock and rely
 * on their callers. The ring arrays live outside the class, so they are shared by the whole
 * process.
 */
#include "ui/sphere/SphereScene.h"

#include "look/EmbeddedPicture.h"
#include "ui/sphere/SphereMath.h"

#include "HalvoraPictures.h"

#include <cmath>

using namespace juce::gl;

// Client memory that OpenGL reads during the draw call: createMeshes fills it, the destructor
// empties it. A second scene would overwrite the rings of the first.
std::unique_ptr<float[]> axisRingBuffers[3];

namespace
{
// 201 pairs of edge points, the count createAxisRing writes; its loop bound of 200 must change
// together with this.
constexpr int ringVertexCount = 402;
constexpr float arrowBlueGrey[3] = { 0.18235f, 0.38625f, 0.47625f };

/** The base view: the identity's first three columns turned about Y by 225 degrees, then about X by -33.3. */
void setBaseView (float matrix[16])
{
    const float yAxis[3] = { 0.0f, 1.0f, 0.0f }, xAxis[3] = { 1.0f, 0.0f, 0.0f };
    // Indices 0, 5, 10 and 15 are the diagonal of a 4 x 4 matrix.
    for (int i = 0; i < 16; ++i)
        matrix[i] = i % 5 == 0 ? 1.0f : 0.0f;
    // The fourth column is left out, so the view gets no translation.
    for (int column = 0; column < 3; ++column)
    {
        rotateVectorAboutAxis (matrix + 4 * column, yAxis, 3.9269908f);
        rotateVectorAboutAxis (matrix + 4 * column, xAxis, -0.5811946f);
    }
}

std::unique_ptr<SceneMesh> makeBillboard (const juce::Image& image, float size, float x, float y, float z,
                                          float distance)
{
    auto mesh = std::make_unique<SceneMesh>();
    // Creates a texture, so the OpenGL context must be current. Billboards made from the same
    // image still load it separately.
    mesh->texture.loadImage (image);
    mesh->boundTexture = mesh->texture.getTextureID();
    mesh->halfWidth = mesh->halfHeight = size / 2.0f;
    mesh->position[0] = x;
    mesh->position[1] = y;
    mesh->position[2] = z;
    mesh->distance = distance;
    mesh->vertexCount = 4;
    mesh->primitive = GL_TRIANGLE_STRIP;
    mesh->updateBillboard();
    return mesh;
}

std::unique_ptr<SceneMesh> makeCross (float radius)
{
    // For radius 0.9 the arms reach 0.882 from the centre and are 0.0171 wide.
    const float a = 0.98f * radius, b = 0.0095f * radius;
    auto mesh = std::make_unique<SceneMesh>();
    mesh->vertices = {
        -a, 0, b,  a, 0, b,  a, 0, -b,  -a, 0, b,  a, 0, -b,  -a, 0, -b,
        -a, b, 0,  a, b, 0,  a, -b, 0,  -a, b, 0,  a, -b, 0,  -a, -b, 0,
        b, 0, -a,  b, 0, a,  -b, 0, a,  b, 0, -a,  -b, 0, a,  -b, 0, -a,
        0, b, -a,  0, b, a,  0, -b, a,  0, b, -a,  0, -b, a,  0, -b, -a,
    };
    // One normal for each quad above, in the same order: the quads lie in the planes y = 0, z = 0,
    // y = 0 and x = 0. The X and Z arms have two crossed quads between them, each quad being two
    // triangles, so 4 x 6 = 24 vertices.
    const float planeNormals[4][3] = { { 0, 1, 0 }, { 0, 0, 1 }, { 0, 1, 0 }, { 1, 0, 0 } };
    for (const auto& n : planeNormals)
        for (int k = 0; k < 6; ++k)
            mesh->normals.insert (mesh->normals.end(), n, n + 3);
    mesh->vertexCount = 24;
    mesh->primitive = GL_TRIANGLES;
    return mesh;
}

void releaseSlot (std::unique_ptr<SceneMesh>& slot)
{
    // The mesh's own release runs before its destructor; an empty slot is left as it is, which
    // lets a first createMeshes run go through the same path.
    if (slot != nullptr)
        slot->release();
    slot.reset();
}
}

// Takes no lock, so the caller must keep createMeshes from replacing the buffers while the rings
// are drawn.
void drawAxisRings()
{
    static constexpr float colours[3][3] = { { 0.5f, 0, 0 }, { 0, 0.5f, 0 }, { 0, 0, 0.5f } };
    glDisable (GL_TEXTURE_2D);
    glEnableClientState (GL_VERTEX_ARRAY);
    glEnableClientState (GL_NORMAL_ARRAY);
    glDisableClientState (GL_TEXTURE_COORD_ARRAY);
    for (int ring = 0; ring < 3; ++ring)
    {
        // Rings that have not been built yet are skipped instead of handing OpenGL a null array.
        if (axisRingBuffers[ring] == nullptr)
            continue;
        glColor4f (colours[ring][0], colours[ring][1], colours[ring][2], 1.0f);
        glVertexPointer (3, GL_FLOAT, 0, axisRingBuffers[ring].get());
        // The normals follow the positions in the same block, 3 x 402 = 1206 floats in.
        glNormalPointer (GL_FLOAT, 0, axisRingBuffers[ring].get() + 3 * ringVertexCount);
        glDrawArrays (GL_TRIANGLE_STRIP, 0, ringVertexCount);
    }
    glDisableClientState (GL_VERTEX_ARRAY);
    glDisableClientState (GL_NORMAL_ARRAY);
    glEnable (GL_TEXTURE_2D);
    glEnable (GL_LIGHTING);
    glColor4f (1.0f, 1.0f, 1.0f, 1.0f);
}

// Builds the arrow in its own frame: d points along it, s sideways and n out of its plane. Toward
// the front, d = (0, 0, -1) gives s = (1, 0, 0) and n = (0, 1, 0), so the normal faces up. x and z
// must not both be 0, or every corner collapses into the centre.
std::unique_ptr<SceneMesh> createDirectionArrow (float x, float z, float red, float green, float blue,
                                                 float radius)
{
    float d[3] = { x, 0.0f, z };
    scaleTo (d, 1.0f);
    const float up[3] = { 0.0f, 1.0f, 0.0f };
    float s[3];
    cross (d, up, s);
    scaleTo (s, 1.0f);
    float n[3];
    cross (s, d, n);

    // For radius 0.9 the shaft ends at 0.765, where the head begins with a half width of 0.072,
    // and the tip touches the sphere at 0.9.
    const float w = 0.0095f * radius, hw = 0.08f * radius, length = radius - 0.15f * radius;
    // Each corner as (along d, along s).
    const float corners[9][2] = { { 0, w }, { 0, -w }, { length, -w },
                                  { 0, w }, { length, -w }, { length, w },
                                  { length, -hw }, { length, hw }, { radius, 0 } };

    auto mesh = std::make_unique<SceneMesh>();
    for (const auto& c : corners)
        for (int i = 0; i < 3; ++i)
        {
            mesh->vertices.push_back (c[0] * d[i] + c[1] * s[i]);
            mesh->normals.push_back (n[i]);
        }
    mesh->colour = std::array<float, 4> { red, green, blue, 1.0f };
    mesh->vertexCount = 9;
    mesh->primitive = GL_TRIANGLES;
    return mesh;
}

SphereScene::SphereScene()
{
    setBaseView (viewMatrix);
    std::copy (viewMatrix, viewMatrix + 16, baseMatrix);
    // The inverse belongs to the base view, not to whatever viewMatrix holds later.
    invertMatrix4x4 (inverseBaseMatrix, baseMatrix);

    const float pi = juce::MathConstants<float>::pi;
    // Both loops include their end value: 19 rows of 37 points, 703 in all. The last point of a
    // row repeats the position of the first but has texture coordinate 1 instead of 0, so that the
    // picture does not run backwards across the seam.
    for (int i = 0; i <= stackCount; ++i)
    {
        // Runs from +90 to -90 degrees, so the mesh has its poles on the Z axis although +Y is up
        // in the scene.
        const float phi = pi / 2.0f - (float) i * pi / (float) stackCount;
        for (int j = 0; j <= sectorCount; ++j)
        {
            const float theta = (float) j * 2.0f * pi / (float) sectorCount;
            const float p[3] = { radius * std::cos (phi) * std::cos (theta),
                                 radius * std::cos (phi) * std::sin (theta), radius * std::sin (phi) };
            const float n[3] = { p[0] / radius, p[1] / radius, p[2] / radius };
            const float t[2] = { (float) j / (float) sectorCount, (float) i / (float) stackCount };
            vertices.insert (vertices.end(), p, p + 3);
            normals.insert (normals.end(), n, n + 3);
            texCoords.insert (texCoords.end(), t, t + 2);

            // The same data again as 3 + 3 + 2 floats per vertex, which makes the 32 bytes of
            // interleavedStride.
            interleavedVertices.insert (interleavedVertices.end(), p, p + 3);
            interleavedVertices.insert (interleavedVertices.end(), n, n + 3);
            interleavedVertices.insert (interleavedVertices.end(), t, t + 2);
        }
    }

    const auto rowLength = (uint32_t) sectorCount + 1;
    for (uint32_t i = 0; i < (uint32_t) stackCount; ++i)
        for (uint32_t j = 0; j < (uint32_t) sectorCount; ++j)
        {
            // k1 is a point and k2 the one below it in the next row. With i = 1 and j = 0 they are
            // 37 and 74, giving the triangles 37, 74, 38 and 38, 74, 75, counterclockwise seen
            // from outside.
            const uint32_t k1 = i * rowLength + j, k2 = k1 + rowLength;
            // In the first and last rows one triangle of each cell would have two corners on the
            // pole and no area, so it is left out: 1224 triangles remain.
            if (i != 0)
                indices.insert (indices.end(), { k1, k2, k1 + 1 });
            if (i != (uint32_t) stackCount - 1)
                indices.insert (indices.end(), { k1 + 1, k2, k2 + 1 });
        }
}

SphereScene::~SphereScene()
{
    for (auto& ring : axisRingBuffers)
        ring.reset();
    releaseMeshes();
}

std::unique_ptr<float[]> SphereScene::createAxisRing (const float axis[3], float width) const
{
    float h[3] = { axis[0], axis[1], axis[2] };
    scaleTo (h, width / 2.0f);
    // Adding (0, 1, 2) gives a second direction, whose cross product with axis is perpendicular to
    // it. This fails for an axis parallel to (0, 1, 2), where the product is zero.
    const float offsetAxis[3] = { axis[0], axis[1] + 1.0f, axis[2] + 2.0f };
    float p[3];
    cross (axis, offsetAxis, p);
    scaleTo (p, radius);

    auto ring = std::make_unique<float[]> (6 * ringVertexCount);
    float* positions = ring.get();
    float* ringNormals = ring.get() + 3 * ringVertexCount;
    for (int k = 0; k <= 200; ++k)
    {
        const float length = lengthOf (p);
        for (int i = 0; i < 3; ++i)
        {
            positions[6 * k + i] = p[i] + h[i];
            positions[6 * k + 3 + i] = p[i] - h[i];
            // Both edges share the radial normal of the band's middle, so the ring is lit as a
            // flat band.
            ringNormals[6 * k + i] = ringNormals[6 * k + 3 + i] = p[i] / length;
        }
        // One 200th of a full turn: pair 200 lands on pair 0 again and closes the strip.
        rotateVectorAboutAxis (p, axis, 0.03141593f);
    }
    return ring;
}

void SphereScene::releaseMeshes()
{
    for (auto& slot : labelMeshes)
        releaseSlot (slot);
    releaseSlot (topMesh);
    for (auto& slot : dotMeshes)
        releaseSlot (slot);
    for (auto* slot : { &leftMarker, &rightMarker, &leftMarkerSelected, &rightMarkerSelected, &crossMesh,
                        &centreMesh })
        releaseSlot (*slot);
    for (auto& slot : arrowMeshes)
        releaseSlot (slot);
}

void SphereScene::createMeshes()
{
    using namespace HalvoraPictures;
    // Held for the whole rebuild, so that marker and layout calls from another thread wait instead
    // of meeting half-built meshes.
    const juce::ScopedLock lock (sceneLock);
    releaseMeshes();

    const float r = radius;
    const float ringAxes[3][3] = { { 0, 1, 0 }, { 1, 0, 0 }, { 0, 0, 1 } };
    for (int ring = 0; ring < 3; ++ring)
        axisRingBuffers[ring] = createAxisRing (ringAxes[ring], 0.035f * r);

    topMesh = makeBillboard (embeddedPicture (sphere_label_top_png, sphere_label_top_pngSize), 0.15f * r, 0, 1, 0, r);

    const auto dot = embeddedPicture (sphere_dot_png, sphere_dot_pngSize);
    // Five directions only, as +Y is taken by the top label.
    const float dotDirections[5][3] = { { 1, 0, 0 }, { -1, 0, 0 }, { 0, -1, 0 }, { 0, 0, 1 }, { 0, 0, -1 } };
    for (int k = 0; k < 5; ++k)
        dotMeshes[k] = makeBillboard (dot, 0.12f * r, dotDirections[k][0], dotDirections[k][1],
                                      dotDirections[k][2], r);

    const float labelSize = 0.175f * r;
    labelMeshes[0] = makeBillboard (embeddedPicture (sphere_label_plus_x_png, sphere_label_plus_x_pngSize), labelSize,
                                    1.0f, 0.1f, 0.15f, r);
    labelMeshes[1] = makeBillboard (embeddedPicture (sphere_label_minus_x_png, sphere_label_minus_x_pngSize),
                                    labelSize, -1.0f, 0.1f, -0.15f, r);
    labelMeshes[2] = makeBillboard (embeddedPicture (sphere_label_plus_z_png, sphere_label_plus_z_pngSize), labelSize,
                                    -0.15f, 0.1f, 1.0f, r);
    labelMeshes[3] = makeBillboard (embeddedPicture (sphere_label_minus_z_png, sphere_label_minus_z_pngSize),
                                    labelSize, 0.15f, 0.1f, -1.0f, r);

    crossMesh = makeCross (r);

    // Builds the arrows again from the stored layout, which may have been set before the meshes
    // existed.
    setSpeakerLayout (speakerLayout);

    const float markerSize = 0.35f * r;
    // Starting directions only: an earlier placement is not carried over a rebuild, so the markers
    // have to be placed again afterwards.
    leftMarker = makeBillboard (embeddedPicture (marker_left_png, marker_left_pngSize), markerSize, -1, 1, -1, r);
    rightMarker = makeBillboard (embeddedPicture (marker_right_png, marker_right_pngSize), markerSize, 1, 1, -1, r);
    leftMarkerSelected = makeBillboard (embeddedPicture (marker_left_selected_png, marker_left_selected_pngSize),
                                        markerSize, -1, 1, -1, r);
    rightMarkerSelected = makeBillboard (embeddedPicture (marker_right_selected_png, marker_right_selected_pngSize),
                                         markerSize, 1, 1, -1, r);

    // The distance is 0.01 here, not the radius, as this dot stands for the listener and not for a
    // point on the sphere.
    centreMesh = makeBillboard (dot, 0.2f * r, 0, 1, 0, 0.01f);
    centreMesh->colour = std::array<float, 4> { 0.18235f, 0.38625f, 0.47625f, 1.0f };
}

void SphereScene::setSpeakerLayout (int layout)
{
    const juce::ScopedLock lock (sceneLock);
    speakerLayout = layout;
    // Clears all ten slots, so a layout with fewer arrows leaves none of the previous ones behind.
    for (auto& slot : arrowMeshes)
        releaseSlot (slot);

    const auto [red, green, blue] = arrowBlueGrey;
    if (layout == 0)
    {
        // The front arrow is black in this layout; the other two point about 31 degrees to either
        // side of it.
        arrowMeshes[0] = createDirectionArrow (0.0f, -1.0f, 0.0f, 0.0f, 0.0f, radius);
        arrowMeshes[1] = createDirectionArrow (0.3f, -0.5f, red, green, blue, radius);
        arrowMeshes[2] = createDirectionArrow (-0.3f, -0.5f, red, green, blue, radius);
    }
    else if (layout == 1)
    {
        const float directions[5][2] = { { 0.0f, -1.0f }, { 0.3f, -0.5f }, { -0.3f, -0.5f },
                                         { 1.0f, 0.2f }, { -1.0f, 0.2f } };
        for (int k = 0; k < 5; ++k)
            arrowMeshes[k] = createDirectionArrow (directions[k][0], directions[k][1], red, green, blue, radius);
    }
}

void SphereScene::placeMarkerPair1 (float elevation, float azimuth)
{
    const juce::ScopedLock lock (sceneLock);
    // The pointers are fetched with the lock held, since createMeshes can replace the meshes.
    placeMarkerPair (leftMarker.get(), leftMarkerSelected.get(), elevation, azimuth);
}

void SphereScene::placeMarkerPair2 (float elevation, float azimuth)
{
    const juce::ScopedLock lock (sceneLock);
    placeMarkerPair (rightMarker.get(), rightMarkerSelected.get(), elevation, azimuth);
}

void SphereScene::placeMarkerPair (SceneMesh* normal, SceneMesh* selected, float elevation, float azimuth)
{
    if (normal == nullptr)
        return;
    const float xAxis[3] = { 1.0f, 0.0f, 0.0f }, yAxis[3] = { 0.0f, 1.0f, 0.0f };
    // Moves both pictures of the marker, so that switching between them does not make it jump.
    for (auto* mesh : { normal, selected })
    {
        if (mesh == nullptr)
            continue;
        // Starts from the front each time, so calls do not add up. Elevation must come first: an
        // elevation of 90 degrees gives (0, 1, 0), and an azimuth of 90 degrees gives (1, 0, 0),
        // which lies on the X axis and could no longer be raised by a turn about it.
        mesh->position[0] = 0.0f;
        mesh->position[1] = 0.0f;
        mesh->position[2] = -1.0f;
        rotateVectorAboutAxis (mesh->position, xAxis, elevation);
        rotateVectorAboutAxis (mesh->position, yAxis, -azimuth);
        mesh->updateBillboard();
    }
}

void SphereScene::setMarkerSide (int side)
{
    const juce::ScopedLock lock (sceneLock);
    // Only records the choice; no mesh is moved or rebuilt.
    markerSide = side;
}
