// Reads arbitrary bytes as the library file and as the settings file, through the checks that
// stand before JUCE's readers and JUCE's readers themselves.
#include "fuzz/FuzzScratch.h"
#include "fuzz/UserFilesExercise.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static const FuzzScratch scratch ("userfiles");

    const auto problem = exerciseUserFiles (juce::MemoryBlock (data, size),
                                            scratch.folder.getChildFile ("TAVRO Halvora.settings"));

    if (problem.isNotEmpty())
    {
        std::fprintf (stderr, "UserFilesFuzzer: %s\n", problem.toRawUTF8());
        std::abort();
    }

    return 0;
}
