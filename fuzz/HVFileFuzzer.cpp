// Opens a recording made of arbitrary bytes, reads its metadata and pulls audio through it,
// with and without a decoder.
#include "fuzz/FuzzScratch.h"
#include "fuzz/ReaderExercise.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static const FuzzScratch scratch ("reader");
    const auto file = scratch.folder.getChildFile ("input.wav");

    if (! writeFuzzInput (file, data, size))
        return 0;

    const auto problem = exerciseReader (file);

    if (problem.isNotEmpty())
    {
        std::fprintf (stderr, "HVFileFuzzer: %s\n", problem.toRawUTF8());
        std::abort();
    }

    return 0;
}
