#pragma once

#include <juce_core/juce_core.h>
#include <cerrno>
#include <csignal>
#include <string>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

namespace ownXServerDetail
{
inline bool running = false;
}

/** An Xvfb of this test process's own, so that no other test's window lies under the
    pointer that xdotool moves. DISPLAY points at it from the first call until the process
    ends (the server is stopped then). Call before anything of JUCE's GUI. */
inline bool startOwnXServer()
{
    struct Server
    {
        pid_t pid = -1;
        bool running = false;

        Server()
        {
            for (int attempt = 0; attempt < 3 && ! running; ++attempt)
                running = start();
        }

        bool start()
        {
            int fds[2];
            if (pipe (fds) != 0)
                return false;
            pid = fork();
            if (pid == 0)
            {
                close (fds[0]);
                const auto fd = std::to_string (fds[1]);
                execlp ("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x800x24",
                        "-nolisten", "tcp", (char*) nullptr);
                _exit (127);
            }
            close (fds[1]);

            // the server writes its display number and a line end once it is ready
            std::string number;
            char c = 0;
            while (pid > 0 && number.find ('\n') == std::string::npos)
            {
                const auto got = read (fds[0], &c, 1);
                if (got == 1)
                    number += c;
                else if (! (got < 0 && errno == EINTR))
                    break;
            }
            close (fds[0]);
            if (pid < 0 || number.find ('\n') == std::string::npos)
            {
                if (pid > 0)
                {
                    kill (pid, SIGTERM);
                    waitpid (pid, nullptr, 0);
                }
                pid = -1;
                return false;
            }
            setenv ("DISPLAY", (":" + juce::String (number).trim()).toRawUTF8(), 1);
            return true;
        }

        ~Server()
        {
            if (pid > 0)
            {
                kill (pid, SIGTERM);
                waitpid (pid, nullptr, 0);
            }
        }
    };
    static Server server;
    ownXServerDetail::running = server.running;
    return server.running;
}

/** Whether this process draws on an Xvfb of its own (startOwnXServer succeeded). */
inline bool hasOwnXServer()
{
    return ownXServerDetail::running;
}

/** Runs xdotool with the arguments on the display in DISPLAY and waits for it. */
inline bool xdotool (const juce::StringArray& arguments)
{
    juce::StringArray command { "xdotool" };
    command.addArray (arguments);
    juce::ChildProcess process;
    return process.start (command) && process.waitForProcessToFinish (10000) && process.getExitCode() == 0;
}
