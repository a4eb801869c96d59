/*
 * Checks for an X display before JUCE starts, then hands the process over to JUCE, which makes the
 * application object through a function pointer.
 */
#include "app/HalvoraApplication.h"
#include "app/XDisplayCheck.h"

#include <cstdio>

juce::JUCEApplicationBase* juce_CreateApplication();
juce::JUCEApplicationBase* juce_CreateApplication()
{
    return new HalvoraApplication();
}

int main (int argc, char* argv[])
{
    if (! canOpenXDisplay())
    {
        std::fprintf (stderr, "TAVRO Halvora needs an X display: none could be opened (is DISPLAY set?)\n");
        return 1;
    }
    // JUCE's main calls this pointer, so it must be set first.
    juce::JUCEApplicationBase::createInstance = &juce_CreateApplication;
    return juce::JUCEApplicationBase::main (argc, const_cast<const char**> (argv));
}
