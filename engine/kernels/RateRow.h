#pragma once

/** Row of every per-rate table: 0 for exactly 44100 Hz, 1 for 48000 Hz, 2 for 96000 Hz,
    -1 for any other rate (compared as doubles, so 44100.5 has no row). */
int rateRowFor (double sampleRate);
