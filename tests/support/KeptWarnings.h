#pragma once

#include "engine/export/ExportDialogs.h"

/** Installed as the program's dialogs while it lives: keeps the warnings shown; asks for no
    file and runs no export. */
class KeptWarnings final : public ExportDialogs
{
public:
    KeptWarnings() { setExportDialogs (this); }
    ~KeptWarnings() override { setExportDialogs (nullptr); }

    void showBlockingWarning (const juce::String& title, const juce::String& message) override
    {
        titles.add (title);
        messages.add (message);
    }
    std::optional<juce::File> chooseFileToSave (const juce::String&, const juce::File&, const juce::String&) override
    {
        return std::nullopt;
    }
    void runExporter (AudioPlayer::FileExporter&, const juce::String&, const juce::String&) override {}
    void showAsyncWarning (const juce::String& title, const juce::String& message) override
    {
        titles.add (title);
        messages.add (message);
    }

    juce::StringArray titles, messages;
};
