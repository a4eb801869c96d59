#pragma once

#include "engine/kernels/BinauralDecoder.h"
#include "engine/kernels/StereoDecoder.h"
#include "engine/kernels/SurroundDecoder.h"
