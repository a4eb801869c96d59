#pragma once

/** One channel of a direct-form FIR filter: history[i] is the input i frames before the
    newest, so history[0] is the last input of the previous block. */
template <int numTaps>
struct FirChannel
{
    static constexpr int taps = numTaps;
    float coefficients[numTaps];
    float history[numTaps];
};
