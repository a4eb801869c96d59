// Placeholder until the generator in tools/ writes the measured table.
#include "engine/kernels/BinauralFilterTable.h"

const float binauralFilterTable[3][4][512] = {};
