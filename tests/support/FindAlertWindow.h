#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The alert window on the desktop with the given title, or nullptr. */
inline juce::AlertWindow* findAlertWindow (const juce::String& title)
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* alert = dynamic_cast<juce::AlertWindow*> (desktop.getComponent (i)))
            if (alert->getName() == title)
                return alert;
    return nullptr;
}
