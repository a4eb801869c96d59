#include "app/VersionChecker.h"

#include "app/VersionComparison.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#ifndef HALVORA_UPDATE_SERVER
 #define HALVORA_UPDATE_SERVER "http://download.tavro.example"
#endif

VersionChecker::VersionChecker (const juce::String& serverBaseAddress, const juce::String& localVersion)
    : juce::Thread ("AsyncURL"), serverBase (serverBaseAddress), local (localVersion)
{
}

VersionChecker::~VersionChecker()
{
    // the request cannot be interrupted; it gives up by itself after the time-out
    stopThread (2 * timeOutMs + 1000);
}

void VersionChecker::start()
{
    if (started)
        return;
    started = true;
    startThread();
}

void VersionChecker::startOnce (const juce::String& localVersion)
{
    static VersionChecker checker (HALVORA_UPDATE_SERVER, localVersion);
    checker.start();
}

juce::String VersionChecker::fetchNewerVersion (const juce::String& serverBaseAddress,
                                                const juce::String& localVersion)
{
    const juce::URL url (serverBaseAddress + versionFilePath);
    const auto options = juce::URL::InputStreamOptions (juce::URL::ParameterHandling::inAddress)
                             .withConnectionTimeoutMs (timeOutMs)
                             .withNumRedirectsToFollow (maxRedirects);
    const auto stream = url.createInputStream (options);
    if (stream == nullptr)
        return {};

    const auto body = stream->readEntireStreamAsString();
    return isNewerVersion (body, localVersion) ? body.trim() : juce::String();
}

juce::String VersionChecker::announcementFor (const juce::String& version)
{
    return TRANS ("Version") + " " + version + " " + TRANS ("is now available");
}

void VersionChecker::run()
{
    const auto version = fetchNewerVersion (serverBase, local);
    if (version.isEmpty() || threadShouldExit())
        return;

    // JUCE's Linux message box posts itself to the message thread and waits for it, so it
    // cannot be shown under the message-manager lock; handing it over does the same job.
    juce::MessageManager::callAsync ([message = announcementFor (version)]
    {
        juce::NativeMessageBox::showMessageBoxAsync (juce::MessageBoxIconType::InfoIcon,
                                                     TRANS ("New version available:"), message,
                                                     nullptr, nullptr);
    });
}
