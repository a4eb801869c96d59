/*
 * Computes the decode stages one frame at a time in plain loops, with filter and gain tables taken
 * from the engine's headers. A Kernels object gets its state either from open, for a rate row, or
 * from copyFromEngine, which takes over the engine's present state; decode then runs a block
 * through format conversion, correction, rotation and one output stage. Filter histories, the lfe
 * memory and ramp positions carry over between calls, so consecutive blocks must be passed in
 * order. setRotation and setCustomStereo only start ramps, which the stages that use them advance
 * once per frame.
 */
#include "support/ReferenceKernels.h"

#include "engine/kernels/AFormatConversion.h"
#include "engine/kernels/BinauralFilterTable.h"
#include "engine/kernels/CorrectionFilter.h"
#include "engine/kernels/CorrectionFilterTable.h"
#include "engine/kernels/CustomStereo.h"
#include "engine/kernels/OutputDecoders.h"
#include "engine/kernels/Rotation.h"

#include <algorithm>
#include <cmath>

namespace reference
{
namespace
{
// Degrees to radians.
constexpr double k = 0.01745329252;
}

void Fir::load (const float* newCoefficients, int numTaps)
{
    taps = numTaps;
    coefficients.assign (newCoefficients, newCoefficients + numTaps);
    history.assign (static_cast<size_t> (numTaps), 0.0f);
}

// history[0] is the slot for the new input and history[i] the input i calls ago. The shift runs
// from the end down so that no value is overwritten before it has moved. Coefficients {1, 2, 3}
// answer the inputs 1, 0, 0 with 1, 2, 3. At least one tap is needed.
float Fir::process (float input)
{
    history[0] = input;
    float sum = 0.0f;
    for (int i = 0; i < taps; ++i)
        sum += coefficients[(size_t) i] * history[(size_t) i];
    for (int i = taps - 1; i > 0; --i)
        history[(size_t) i] = history[(size_t) i - 1];
    return sum;
}

// Ramps from wherever current stands, so a start during a running ramp makes no jump. rampLength
// must be at least 1: with 0 the counter is 0 and step never moves current.
void Ramp::start (const float* newTarget, uint32_t rampLength)
{
    for (int i = 0; i < size; ++i)
    {
        target[i] = newTarget[i];
        increment[i] = (target[i] - current[i]) / static_cast<float> (rampLength);
    }
    counter = rampLength;
}

// The last step assigns the target itself, so rounding from the repeated additions does not
// remain. From 0 to 1 with length 4, current goes 0.25, 0.5, 0.75, 1.
void Ramp::step()
{
    if (counter == 0)
        return;
    --counter;
    for (int i = 0; i < size; ++i)
        current[i] = counter != 0 ? current[i] + increment[i] : target[i];
}

// Row-major product of rotations about x, y and z, so the horizontal turn acts on a vector first.
// Roll and vertical enter negated, as 360 minus the angle. Horizontal 90 alone takes (1, 0, 0) to
// (0, 1, 0).
void rotationMatrix (double roll, double vertical, double horizontal, float matrix[9])
{
    const double a = (360.0 - roll) * k, b = (360.0 - vertical) * k, h = horizontal * k;
    const double sa = std::sin (a), ca = std::cos (a), sb = std::sin (b), cb = std::cos (b);
    const double sh = std::sin (h), ch = std::cos (h);
    const double m[9] = { cb * ch, -cb * sh, sb,
                          sa * sb * ch + ca * sh, ca * ch - sa * sb * sh, -sa * cb,
                          sa * sh - ca * sb * ch, ca * sb * sh + sa * ch, ca * cb };
    for (int i = 0; i < 9; ++i)
        matrix[i] = (float) m[i];
}

// The gains apply to the channels in the order w, x, y, z. Azimuth is negated: at azimuth 90 and
// elevation 0 the y gain is -0.5 and the x gain practically 0.
void microphoneGains (double azimuth, double elevation, float gains[4])
{
    const double a = (360.0 - azimuth) * k, e = elevation * k;
    gains[0] = 0.70710677f;
    gains[1] = (float) (0.5 * std::cos (a) * std::cos (e));
    gains[2] = (float) (0.5 * std::sin (a) * std::cos (e));
    gains[3] = (float) (0.5 * std::sin (e));
}

// Loading zeros also fixes the tap counts at 64 and 512, which copyFromEngine relies on because it
// replaces coefficients and histories but not taps.
Kernels::Kernels()
{
    const float none[512] = {};
    for (auto& fir : correction)
        fir.load (none, 64);
    for (auto& fir : binaural)
        fir.load (none, 512);
}

// Clears the filter memories and leaves the left and right microphone ramps as they are. rateRow
// indexes the tables unchecked.
void Kernels::open (int rateRow)
{
    for (int c = 0; c < 4; ++c)
    {
        // Channel 0 has a correction filter of its own; the other three share one set of
        // coefficients but keep separate histories.
        correction[c].load (correctionFilterTable[rateRow][c == 0 ? 0 : 1], 64);
        binaural[c].load (binauralFilterTable[rateRow][c], 512);
    }
    std::copy_n (&surroundGainTable[0][0], 20, &surroundGains[0][0]);
    std::copy_n (lfeFilterTable[rateRow], 5, lfe);
    std::fill_n (lfeMemory, 4, 0.0f);

    // Built by the same function as other angles instead of as a literal identity: 360 * k misses
    // a full turn by about 2e-11, which leaves tiny off-diagonal terms. The counter of 0 puts it
    // in force at once.
    rotationMatrix (0, 0, 0, rotation.target);
    std::copy_n (rotation.target, 9, rotation.current);
    std::fill_n (rotation.increment, 9, 0.0f);
    rotation.counter = 0;
}

// Copies histories and ramp counters too, so decoding can go on from the middle of a ramp.
// Histories are taken index for index, which requires the engine's to be laid out newest first
// like those of Fir.
void Kernels::copyFromEngine()
{
    for (int c = 0; c < 4; ++c)
    {
        const auto& slot = correctionFilters.slots[c];
        correction[c].coefficients.assign (slot.coefficients, slot.coefficients + 64);
        correction[c].history.assign (slot.history, slot.history + 64);
        const auto& channel = binauralFilters.channels[c];
        binaural[c].coefficients.assign (channel.coefficients, channel.coefficients + 512);
        binaural[c].history.assign (channel.history, channel.history + 512);
    }
    std::copy_n (&::surroundGains[0][0], 20, &surroundGains[0][0]);
    // The order must match surround: five coefficients first, then the last two inputs and the
    // last two outputs.
    const float memory[9] = { lfeFilter.b0, lfeFilter.b1, lfeFilter.b2, lfeFilter.c1, lfeFilter.c2,
                              lfeFilter.x1, lfeFilter.x2, lfeFilter.y1, lfeFilter.y2 };
    std::copy_n (memory, 5, lfe);
    std::copy_n (memory + 5, 4, lfeMemory);

    auto copyRamp = [] (Ramp& to, const float* target, const float* current,
                        const float* increment, uint32_t counter)
    {
        std::copy_n (target, to.size, to.target);
        std::copy_n (current, to.size, to.current);
        std::copy_n (increment, to.size, to.increment);
        to.counter = counter;
    };
    const auto& r0 = rotationRamp;
    copyRamp (rotation, r0.target, r0.current, r0.increment, r0.counter);
    const auto& l = customStereoRamps.left;
    const auto& r = customStereoRamps.right;
    copyRamp (left, l.target, l.current, l.increment, l.counter);
    copyRamp (right, r.target, r.current, r.increment, r.counter);
}

void Kernels::setRotation (double roll, double vertical, double horizontal, uint32_t rampLength)
{
    float m[9];
    rotationMatrix (roll, vertical, horizontal, m);
    rotation.start (m, rampLength);
}

void Kernels::setCustomStereo (double leftAzimuth, double leftElevation,
                               double rightAzimuth, double rightElevation, uint32_t rampLength)
{
    float g[4];
    microphoneGains (rightAzimuth, rightElevation, g);
    right.start (g, rampLength);
    microphoneGains (leftAzimuth, leftElevation, g);
    left.start (g, rampLength);
}

// in and out may be the same buffer, since each frame is read in full before it is written. Only
// the sum channel is scaled. An unknown micPosition returns without writing, so an in-place call
// keeps the unconverted samples.
void Kernels::convertAFormat (const float* in, float* out, int micPosition, int numFrames) const
{
    const float g = 0.40831938f;
    for (int f = 0; f < numFrames; ++f)
    {
        const float a = in[4 * f], b = in[4 * f + 1], c = in[4 * f + 2], d = in[4 * f + 3];
        float v[4];
        v[0] = g * (a + b + c + d);
        switch (micPosition)
        {
            case 0: v[1] = a + b - c - d; v[2] = a - b + c - d;  v[3] = a - b - c + d;  break;
            case 1: v[1] = a + b - c - d; v[2] = -a + b - c + d; v[3] = -a + b + c - d; break;
            case 2: v[1] = a - b - c + d; v[2] = a - b + c - d;  v[3] = -a - b + c + d; break;
            case 3: v[1] = a - b - c + d; v[2] = -a + b - c + d; v[3] = a + b - c - d;  break;
            default: return;
        }
        std::copy_n (v, 4, out + 4 * f);
    }
}

// While disabled the filters do not run, so their histories stand still and resume with old
// samples when enabled again.
void Kernels::correct (const float* in, float* out, bool enabled, int numFrames)
{
    for (int f = 0; f < numFrames; ++f)
        for (int c = 0; c < 4; ++c)
            out[4 * f + c] = enabled ? correction[c].process (in[4 * f + c]) : in[4 * f + c];
}

void Kernels::rotate (const float* in, float* out, int numFrames)
{
    for (int f = 0; f < numFrames; ++f)
    {
        const float w = in[4 * f], x = in[4 * f + 1], y = in[4 * f + 2], z = in[4 * f + 3];
        const float* m = rotation.current;
        out[4 * f] = w;
        out[4 * f + 1] = m[0] * x + m[1] * y + m[2] * z;
        out[4 * f + 2] = m[3] * x + m[4] * y + m[5] * z;
        out[4 * f + 3] = m[6] * x + m[7] * y + m[8] * z;
        // Stepping after the output means the first frame following setRotation still uses the old
        // matrix.
        rotation.step();
    }
}

void Kernels::customStereo (const float* in, float* out, int numFrames)
{
    for (int f = 0; f < numFrames; ++f)
    {
        const float* v = in + 4 * f;
        const float* l = left.current;
        out[6 * f] = l[0] * v[0] + l[1] * v[1] + l[2] * v[2] + l[3] * v[3];
        left.step();
        const float* r = right.current;
        out[6 * f + 1] = r[0] * v[0] + r[1] * v[1] + r[2] * v[2] + r[3] * v[3];
        right.step();
    }
}

// Gives (2w + x + y) and (2w + x - y), scaled; z is not used. Frames in out are six values wide,
// and only the first two are written.
void Kernels::stereo (const float* in, float* out, int numFrames) const
{
    const float g = 0.3548134f;
    for (int f = 0; f < numFrames; ++f)
    {
        const float s = in[4 * f] + in[4 * f] + in[4 * f + 1];
        out[6 * f] = (s + in[4 * f + 2]) * g;
        out[6 * f + 1] = (s - in[4 * f + 2]) * g;
    }
}

// One filter per input channel serves both ears: the right output differs only in the sign of y.
void Kernels::binauralRender (const float* in, float* out, int numFrames)
{
    const float g = 1.1220185f;
    for (int f = 0; f < numFrames; ++f)
    {
        const float w = binaural[0].process (in[4 * f]);
        const float x = binaural[1].process (in[4 * f + 1]);
        const float y = binaural[2].process (in[4 * f + 2]);
        const float z = binaural[3].process (in[4 * f + 3]);
        out[6 * f] = ((w + x) + y + z) * g;
        out[6 * f + 1] = ((w + x) - y + z) * g;
    }
}

void Kernels::surround (const float* in, float* out, int numFrames)
{
    for (int f = 0; f < numFrames; ++f)
    {
        const float* v = in + 4 * f;
        auto dot = [&] (int row)
        {
            const float* g = surroundGains[row];
            return g[0] * v[0] + g[1] * v[1] + g[2] * v[2] + g[3] * v[3];
        };
        out[6 * f] = dot (0);
        out[6 * f + 1] = dot (1);
        out[6 * f + 2] = dot (2);
        float& x1 = lfeMemory[0]; float& x2 = lfeMemory[1];
        float& y1 = lfeMemory[2]; float& y2 = lfeMemory[3];
        // The feedback terms are added, so lfe[3] and lfe[4] must already carry their sign.
        const float y = lfe[0] * v[0] + lfe[1] * x1 + lfe[2] * x2 + lfe[3] * y1 + lfe[4] * y2;
        out[6 * f + 3] = y;
        // The older value of each pair moves first; the references write into lfeMemory, which
        // carries the state to the next frame and call.
        x2 = x1; x1 = v[0]; y2 = y1; y1 = y;
        out[6 * f + 4] = dot (3);
        out[6 * f + 5] = dot (4);
    }
}

// Returns the number of channels written per frame, or 0 for an unknown format or mode. An unknown
// format leaves all state untouched, whereas an unknown mode is noticed only after correction and
// rotation have run.
int Kernels::decode (int32_t format, int32_t micPosition, const float* in, float* out,
                     bool useCorrectionFilter, int numFrames, int outputMode)
{
    float work[256];
    // Copies 256 values whatever numFrames is, so in must hold 64 full frames and numFrames may
    // not exceed 64.
    std::copy_n (in, 256, work);

    if (format == 1)
    {
        for (int f = 0; f < numFrames; ++f)
        {
            // Reorders through a temporary because work is both source and target: {1, 2, 3, 4}
            // becomes {0.70794576, 4, 2, 3}.
            const float v[4] = { work[4 * f] * 0.70794576f, work[4 * f + 3], work[4 * f + 1], work[4 * f + 2] };
            std::copy_n (v, 4, work + 4 * f);
        }
    }
    else if (format == 2)
    {
        convertAFormat (work, work, micPosition, numFrames);
    }
    else if (format != 0)
    {
        return 0;
    }

    correct (work, work, useCorrectionFilter, numFrames);
    // Mode 3 works on the unrotated signal, and a rotation ramp in progress pauses meanwhile.
    if (outputMode != 3)
        rotate (work, work, numFrames);

    switch (outputMode)
    {
        case 0: stereo (work, out, numFrames); return 2;
        case 1: binauralRender (work, out, numFrames); return 2;
        case 2: surround (work, out, numFrames); return 6;
        case 3: customStereo (work, out, numFrames); return 2;
        default: return 0;
    }
}

std::vector<float> randomSignal (size_t numValues, uint32_t seed)
{
    std::mt19937 generator (seed);
    std::uniform_real_distribution<float> distribution (-1.0f, 1.0f);
    std::vector<float> values (numValues);
    for (auto& v : values)
        v = distribution (generator);
    return values;
}
}

// Acts on the engine's global state, not on a Kernels object. The ramps are zeroed last because
// the one-frame render may itself start them.
void resetEngineKernels (int rateRow)
{
    loadCorrectionFilters (rateRow);
    loadBinauralFilters (rateRow);
    loadSurroundDecoder (rateRow);
    resetRotation();

    // A pending microphone set is taken by the next render; render once, then silence.
    float in[4] {}, out[6] {};
    renderCustomStereo (in, out, 1);
    customStereoRamps = {};
}
