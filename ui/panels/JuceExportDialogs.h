#pragma once

#include "engine/export/ExportDialogs.h"

/** The export's dialogs with JUCE: native message boxes, the native save dialog and a modal
    progress window around the worker thread. Install one with setExportDialogs. */
class JuceExportDialogs : public ExportDialogs
{
public:
    void showBlockingWarning (const juce::String& title, const juce::String& message) override;
    std::optional<juce::File> chooseFileToSave (const juce::String& title,
                                                const juce::File& proposed,
                                                const juce::String& patterns) override;
    void runExporter (AudioPlayer::FileExporter& exporter, const juce::String& windowTitle,
                      const juce::String& statusMessage) override;
    void showAsyncWarning (const juce::String& title, const juce::String& message) override;
};
