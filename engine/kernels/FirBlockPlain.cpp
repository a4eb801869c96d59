#include "engine/kernels/FirBlock.h"

// Plain C++ for processors without the x86 paths. Built with -ffp-contract=off (see the
// engine's CMakeLists.txt) so that no multiply and add are fused and y[n] stays the direct form's.
void firBlockPlain (const float* coefficients, const float* signal, int taps, float* y,
                    int numFrames) noexcept
{
    for (int n = 0; n < numFrames; ++n)
    {
        const float* x = signal + firSignalPad + numFrames - 1 - n;
        float sum = 0.0f;

        for (int i = 0; i < taps; ++i)
            sum += coefficients[i] * x[i];

        y[n] = sum;
    }
}
