#pragma once

#include <juce_events/juce_events.h>

/** Counts the change messages a broadcaster sends it. */
struct ChangeCounter : juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++messages; }
    int messages = 0;
};
