// Opens a recording made of arbitrary bytes, builds the output metadata for every format,
// exports it in every output format and converts it to FuMa and AmbiX; in one run of four the
// written files' writes fail part of the way, as on a full disk.
#include "fuzz/FuzzScratch.h"
#include "fuzz/SaveExercise.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static const FuzzScratch scratch ("save");
    const auto file = scratch.folder.getChildFile ("input.wav");

    if (! writeFuzzInput (file, data, size))
        return 0;

    std::optional<size_t> failAfterBytes;

    if (size > 2 && data[size - 1] % 4 == 0)
        failAfterBytes = (size_t) (data[size - 2] * 64u);

    const auto problem = exerciseSaves (file, scratch.folder.getChildFile ("out"), failAfterBytes);

    if (problem.isNotEmpty())
    {
        std::fprintf (stderr, "HVFileSaveFuzzer: %s\n", problem.toRawUTF8());
        std::abort();
    }

    return 0;
}
