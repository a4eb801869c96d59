/*
 * Launches the desktop's opener in a detached grandchild process; revealing a file first climbs to
 * a folder that exists, then opens it the same way.
 */
#include "ui/commands/DesktopOpener.h"

#include <sys/wait.h>
#include <unistd.h>

bool openWithDesktop (const juce::String& target)
{
    // Converted before fork, so the child allocates nothing on its way to execvp.
    const std::string argument = target.toStdString();
    char program[] = "xdg-open";
    char* const argv[] = { program, const_cast<char*> (argument.c_str()), nullptr };

    // the middle process ends at once, so the opener is no child of ours to wait for
    const pid_t middle = fork();
    if (middle < 0)
        return false;
    if (middle == 0)
    {
        setsid();
        if (fork() == 0)
        {
            execvp (program, argv);
            // Reached only when execvp fails; _exit skips the exit handlers inherited from the
            // parent.
            _exit (127);
        }
        _exit (0);
    }

    int status = 0;
    waitpid (middle, &status, 0);
    return WIFEXITED (status) && WEXITSTATUS (status) == 0;
}

bool revealInFileManager (const juce::File& file)
{
    auto folder = file.isDirectory() ? file : file.getParentDirectory();
    // The root is its own parent, which ends the climb.
    while (! folder.isDirectory() && folder != folder.getParentDirectory())
        folder = folder.getParentDirectory();
    return folder.isDirectory() && openWithDesktop (folder.getFullPathName());
}
