#pragma once

/** One channel of a direct-form FIR filter. Between blocks, history[i] for i from 1 is the
    input i frames before the next one; history[0] repeats the last input until the next frame
    overwrites it (the direct form's shift leaves it so). */
template <int numTaps>
struct FirChannel
{
    static constexpr int taps = numTaps;
    float coefficients[numTaps];
    float history[numTaps];
};
