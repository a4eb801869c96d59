#pragma once

#include <juce_opengl/juce_opengl.h>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

/** One client-side mesh of the sphere view, drawn with the fixed-function pipeline.
    Arrays that are empty are absent. */
struct SceneMesh
{
    /** Scales position to distance (unless it is near zero) and rebuilds the four corners of a
        square tangent to the sphere there, in triangle-strip order. Allocates only the first time. */
    void updateBillboard();

    /** Binds the texture and the arrays and draws; the caller owns the rest of the GL state. */
    void draw() const;

    /** Frees the arrays and the texture; the GL texture goes only while its context is current. */
    void release();

    juce::OpenGLTexture texture;
    GLuint boundTexture = 0;
    float halfHeight = 0.0f, halfWidth = 0.0f;
    float position[3] {};
    float distance = 0.0f;
    std::vector<float> vertices, normals;
    std::vector<float> texCoords;
    std::optional<std::array<float, 4>> colour;
    int32_t vertexCount = 0;
    GLenum primitive = juce::gl::GL_TRIANGLES;
};
