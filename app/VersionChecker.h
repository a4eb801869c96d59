#pragma once

#include <juce_core/juce_core.h>

/** Asks the download server once for the newest version and, when it is newer than ours,
    shows an information box. Every failure is silent. */
class VersionChecker : private juce::Thread
{
public:
    /** serverBaseAddress: scheme and host, e.g. "http://127.0.0.1:8000". */
    VersionChecker (const juce::String& serverBaseAddress, const juce::String& localVersion);
    ~VersionChecker() override;

    /** Starts the one request of this checker; later calls do nothing. */
    void start();
    bool isFinished() const { return started && ! isThreadRunning(); }

    /** The process's checker, on the build's update server, started on the first call. */
    static void startOnce (const juce::String& localVersion);

    /** The version the server announces when it is newer than localVersion (white space
        trimmed); empty when it is not, or the request fails. Blocks for up to the 5000 ms
        time-out. */
    static juce::String fetchNewerVersion (const juce::String& serverBaseAddress,
                                           const juce::String& localVersion);

    /** The box's text for an announced version, in the current language. */
    static juce::String announcementFor (const juce::String& version);

    static constexpr const char* versionFilePath = "/archive/halvora/TAVRO_Halvora_Mac.txt";
    static constexpr int timeOutMs = 5000;
    static constexpr int maxRedirects = 5;

private:
    void run() override;

    const juce::String serverBase;
    const juce::String local;
    bool started = false;
};
