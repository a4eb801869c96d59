/*
 * Builds a flat quad that touches a sphere and faces along its radius, and draws meshes from
 * client-side arrays. updateBillboard must run again after position, distance or the half sizes
 * change; draw sends whatever the arrays then hold.
 */
#include "ui/sphere/SceneMesh.h"

#include "ui/sphere/SphereMath.h"

#include <cmath>

using namespace juce::gl;

namespace
{
void normaliseIfLongEnough (float v[3])
{
    // Near-zero vectors are left as they are instead of being divided by almost nothing.
    const float length = lengthOf (v);
    if (length >= 1e-5f)
        for (int i = 0; i < 3; ++i)
            v[i] /= length;
}
}

void SceneMesh::updateBillboard()
{
    scaleTo (position, distance);

    const float* p = position;
    const float up[3] = { 0.0f, 1.0f, 0.0f }, front[3] = { 0.0f, 0.0f, 1.0f };
    float u[3], v[3];
    // At the poles p is parallel to up and their cross product vanishes, so front takes over.
    cross (p, std::abs (p[0]) > 1e-5f || std::abs (p[2]) > 1e-5f ? up : front, u);
    cross (p, u, v);
    normaliseIfLongEnough (u);
    normaliseIfLongEnough (v);

    if (vertices.empty())
        vertices.resize (12);
    const float corners[4][2] = { { -1, -1 }, { 1, -1 }, { -1, 1 }, { 1, 1 } };
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i < 3; ++i)
            vertices[(size_t) (3 * k + i)]
                = p[i] + corners[k][0] * halfWidth * u[i] + corners[k][1] * halfHeight * v[i];

    // Coordinates already set are kept.
    if (texCoords.empty())
        texCoords = { 0, 1, 1, 1, 0, 0, 1, 0 };

    if (normals.empty())
        normals.resize (12);
    float n[3] = { p[0], p[1], p[2] };
    normaliseIfLongEnough (n);
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i < 3; ++i)
            normals[(size_t) (3 * k + i)] = n[i];
}

void SceneMesh::draw() const
{
    // Without a colour of its own the mesh takes the current GL colour.
    if (colour)
        glColor4f ((*colour)[0], (*colour)[1], (*colour)[2], (*colour)[3]);
    glBindTexture (GL_TEXTURE_2D, boundTexture);
    glVertexPointer (3, GL_FLOAT, 0, vertices.data());
    if (! texCoords.empty())
    {
        glEnableClientState (GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer (2, GL_FLOAT, 0, texCoords.data());
    }
    else
    {
        glDisableClientState (GL_TEXTURE_COORD_ARRAY);
    }
    glNormalPointer (GL_FLOAT, 0, normals.data());
    // updateBillboard doesn't set primitive or vertexCount; its four corners need a triangle strip
    // and a count of 4.
    glDrawArrays (primitive, 0, vertexCount);
}

void SceneMesh::release()
{
    vertices = {};
    normals = {};
    texCoords = {};
    colour.reset();
    texture.release();
    boundTexture = 0;
}
