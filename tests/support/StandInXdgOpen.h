#pragma once

#include "support/TestFolder.h"

#include <cstdlib>
#include <string>

/** An "xdg-open" of the test's own first on the PATH while it lives: it appends each
    argument it gets, one a line, to a file instead of opening anything. */
class StandInXdgOpen
{
public:
    StandInXdgOpen()
    {
        const auto script = folder.file ("xdg-open");
        script.replaceWithText ("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '"
                                + log().getFullPathName() + "'; done\n", false, false, "\n");
        script.setExecutePermission (true);
        if (const char* path = std::getenv ("PATH"))
            previousPath = path;
        setenv ("PATH", (folder.folder.getFullPathName().toStdString() + ":" + previousPath).c_str(), 1);
    }

    ~StandInXdgOpen() { setenv ("PATH", previousPath.c_str(), 1); }

    /** The arguments received so far, waiting up to timeoutMs for at least one. */
    juce::StringArray arguments (int timeoutMs = 3000) const
    {
        const auto until = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
        // the shell creates the log before it writes the line: wait for the line itself
        while (log().getSize() == 0 && juce::Time::getMillisecondCounter() < until)
            juce::Thread::sleep (10);
        juce::StringArray lines;
        lines.addLines (log().loadFileAsString());
        lines.removeEmptyStrings();
        return lines;
    }

    juce::File log() const { return folder.file ("calls.txt"); }

private:
    TestFolder folder;
    std::string previousPath;
};
