#pragma once

#include <cstdint>
#include <random>
#include <vector>

/** Straightforward frame-by-frame versions of the signal kernels with their own state, used
    to check the engine's block kernels and as the benchmarks' baseline. */
namespace reference
{
/** Direct form: the input goes to history[0], the output is sum of coefficients[i] *
    history[i] for i from 0, then the history moves one place. */
struct Fir
{
    int taps = 0;
    std::vector<float> coefficients;
    std::vector<float> history;

    void load (const float* newCoefficients, int numTaps);
    float process (float input);
};

struct Ramp
{
    int size = 0;
    float target[9] {};
    float current[9] {};
    float increment[9] {};
    uint32_t counter = 0;

    void start (const float* newTarget, uint32_t rampLength);
    void step();
};

/** The matrix of (roll, vertical, horizontal) in degrees, as the rotation setter computes it. */
void rotationMatrix (double roll, double vertical, double horizontal, float matrix[9]);
void microphoneGains (double azimuth, double elevation, float gains[4]);

struct Kernels
{
    Fir correction[4];
    Fir binaural[4];
    float surroundGains[5][4] {};
    float lfe[5] {};
    float lfeMemory[4] {};   // x1, x2, y1, y2
    Ramp rotation { 9 };
    Ramp left { 4 };
    Ramp right { 4 };

    Kernels();

    /** The loads and the reset of an open; the microphones are kept. */
    void open (int rateRow);
    /** Copies the engine's current process-wide kernel state. */
    void copyFromEngine();

    void setRotation (double roll, double vertical, double horizontal, uint32_t rampLength);
    void setCustomStereo (double leftAzimuth, double leftElevation,
                          double rightAzimuth, double rightElevation, uint32_t rampLength);

    void convertAFormat (const float* in, float* out, int micPosition, int numFrames) const;
    void correct (const float* in, float* out, bool enabled, int numFrames);
    void rotate (const float* in, float* out, int numFrames);
    void customStereo (const float* in, float* out, int numFrames);
    void stereo (const float* in, float* out, int numFrames) const;
    void binauralRender (const float* in, float* out, int numFrames);
    void surround (const float* in, float* out, int numFrames);
    int decode (int32_t format, int32_t micPosition, const float* in, float* out,
                bool useCorrectionFilter, int numFrames, int outputMode);
};

/** numValues uniform values in [-1, 1) from a fixed seed. */
std::vector<float> randomSignal (size_t numValues, uint32_t seed);
}

/** Loads every per-rate kernel state of the engine for rateRow, resets its rotation and
    silences its microphones, as a fresh process would be after an open. */
void resetEngineKernels (int rateRow);
