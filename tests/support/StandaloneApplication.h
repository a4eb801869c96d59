#pragma once

#include <juce_events/juce_events.h>

/** JUCE sets up X as an application does only in a standalone app: Xlib's thread support (a
    render thread may draw beside the message thread) and its error handler (Xvfb has no window
    manager, so a window's WM_STATE query fails and the default handler would end the process).
    A test executable that opens windows must claim to be one. */
inline const bool testsRunAsStandaloneApplication = []
{
    juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase* { return nullptr; };
    return true;
}();
