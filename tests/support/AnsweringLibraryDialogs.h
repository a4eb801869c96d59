#pragma once

#include "ui/library/AmbiFileBrowserComponent.h"
#include "ui/library/LibraryFileDialogs.h"

#include <deque>
#include <functional>
#include <memory>

/** Answers the file dialogs from a queue (an empty answer is Cancel) and keeps the warnings. */
struct AnsweringDialogs : LibraryFileDialogs
{
    juce::Array<juce::File> chooseFilesToOpen (const juce::String&, const juce::String&) override
    {
        /* Counted before the queue is examined, so cancelled dialogs count too. */
        ++openDialogs;
        if (filesToOpen.empty())
            return {};
        auto files = filesToOpen.front();
        filesToOpen.pop_front();
        return files;
    }

    std::optional<juce::File> chooseFileToSave (const juce::String&, const juce::File& proposed,
                                                const juce::String&) override
    {
        proposedFiles.add (proposed);
        /* Runs before the answer is read, so the callback can still change fileToSave. */
        if (whileSaveDialogIsOpen)
            whileSaveDialogIsOpen();
        return fileToSave;
    }

    void showWarning (const juce::String& title, const juce::String& message) override
    {
        warnings.add (title + ": " + message);
    }

    std::deque<juce::Array<juce::File>> filesToOpen;
    std::optional<juce::File> fileToSave;
    juce::Array<juce::File> proposedFiles;
    std::function<void()> whileSaveDialogIsOpen;
    int openDialogs = 0;
    juce::StringArray warnings;
};

/** Gives the list a fresh set of answering dialogs; the list owns them. */
inline AnsweringDialogs& installAnsweringDialogs (AmbiFileBrowserComponent& browser)
{
    auto answering = std::make_unique<AnsweringDialogs>();
    auto& dialogs = *answering;
    browser.setFileDialogs (std::move (answering));
    return dialogs;
}
