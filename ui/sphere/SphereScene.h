#pragma once

#include "ui/sphere/SceneMesh.h"

#include <juce_opengl/juce_opengl.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

/** The three rings' arrays (around Y, X, Z): 402 positions, then the 402 normals. One scene per process. */
extern std::unique_ptr<float[]> axisRingBuffers[3];

/** Draws the three rings; ends with texturing and lighting on and the colour white. */
void drawAxisRings();

/** A flat arrow in the horizontal plane from the centre toward (x, 0, z), no texture. */
std::unique_ptr<SceneMesh> createDirectionArrow (float x, float z, float red, float green, float blue,
                                                 float radius);

/** Everything the sphere view draws: the translucent sphere, rings, labels, dots, cross, the
    listener's centre, speaker arrows and the two microphone markers, and the view matrices.
    Scene units: radius 0.9, +Y up, -Z front. Matrices are column-major. sceneLock guards it all. */
class SphereScene
{
public:
    /** Matrices and the sphere mesh; makes no OpenGL call. */
    SphereScene();
    ~SphereScene();

    /** A band of 201 vertex pairs around axis, `width` wide, at the scene's radius: 2412 floats. */
    std::unique_ptr<float[]> createAxisRing (const float axis[3], float width) const;

    /** Builds every mesh and texture, releasing those of an earlier run. Render thread, context current. */
    void createMeshes();

    /** 0 three arrows (stereo, binaural), 1 five arrows (5.1), anything else none. */
    void setSpeakerLayout (int layout);

    /** Moves the left (pair 1) microphone marker; radians. Nothing happens before the meshes exist. */
    void placeMarkerPair1 (float elevation, float azimuth);

    /** Moves the right (pair 2) microphone marker; radians. Nothing happens before the meshes exist. */
    void placeMarkerPair2 (float elevation, float azimuth);

    /** Which microphone is being edited: 0 left, 1 right. */
    void setMarkerSide (int side);

    float baseMatrix[16] {}, inverseBaseMatrix[16] {}, viewMatrix[16] {};
    float pair1Elevation = 0.0f, pair1Azimuth = 0.0f, pair2Elevation = 0.0f, pair2Azimuth = 0.0f;

    std::unique_ptr<SceneMesh> labelMeshes[4];
    std::unique_ptr<SceneMesh> topMesh;
    std::unique_ptr<SceneMesh> dotMeshes[5];
    std::unique_ptr<SceneMesh> leftMarker, rightMarker, leftMarkerSelected, rightMarkerSelected;
    std::unique_ptr<SceneMesh> crossMesh, centreMesh;
    std::unique_ptr<SceneMesh> arrowMeshes[10];

    /** Read without the lock by the main component before it rebuilds the arrows. */
    std::atomic<bool> built { false };
    int32_t speakerLayout = 0;
    int32_t markerSide = 0;

    const float radius = 0.9f;
    const int32_t sectorCount = 36, stackCount = 18;

    std::vector<float> vertices, normals, texCoords;
    std::vector<uint32_t> indices;
    std::vector<float> interleavedVertices;
    const int32_t interleavedStride = 32;

    /** Recursive: createMeshes calls setSpeakerLayout. */
    juce::CriticalSection sceneLock;

private:
    void placeMarkerPair (SceneMesh* normal, SceneMesh* selected, float elevation, float azimuth);
    void releaseMeshes();

    JUCE_DECLARE_NON_COPYABLE (SphereScene)
};
