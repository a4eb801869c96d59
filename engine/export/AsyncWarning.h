#pragma once

#include <juce_core/juce_core.h>

/** Any thread: a warning box that does not wait for the user, through the installed export
    dialogs (ExportDialogs::showAsyncWarning); nothing while none are installed. Apart from
    ExportDialogs.h, whose interface names the player's export worker, so that the player can
    warn without including that back; defined beside the dialogs' registry in ExportDialogs.cpp. */
void showAsyncWarningBox (const juce::String& title, const juce::String& message);
