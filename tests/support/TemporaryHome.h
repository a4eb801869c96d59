#pragma once

#include "support/TestFolder.h"

#include <cstdlib>
#include <string>

/** Points HOME at an empty folder of its own while it lives, so settings files and caches
    of the code under test land there. */
class TemporaryHome
{
public:
    TemporaryHome()
    {
        if (const char* home = std::getenv ("HOME"))
            previousHome = home;
        setenv ("HOME", folder.folder.getFullPathName().toRawUTF8(), 1);
    }

    ~TemporaryHome()
    {
        if (previousHome.empty())
            unsetenv ("HOME");
        else
            setenv ("HOME", previousHome.c_str(), 1);
    }

    juce::File file (const juce::String& relativePath) const { return folder.folder.getChildFile (relativePath); }

    const TestFolder folder;

private:
    std::string previousHome;
};
