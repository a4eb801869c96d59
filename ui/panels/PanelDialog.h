#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Opens content in a dialog window that owns it, centred on the screen, of content's size,
    closed with Escape; returns at once. Message thread. */
void launchPanelDialog (juce::Component* content, const juce::String& title, juce::Colour background,
                        bool nativeTitleBar);
