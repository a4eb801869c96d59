#pragma once

#include "engine/player/AudioPlayer.h"

#include <juce_core/juce_core.h>
#include <optional>

/** The dialogs of the export and the conversion, kept out of the engine so that it needs no
    display: the user interface installs its implementation with setExportDialogs, tests install
    fakes. Texts arrive translated. */
class ExportDialogs
{
public:
    virtual ~ExportDialogs() = default;

    /** Message thread; a blocking warning box. */
    virtual void showBlockingWarning (const juce::String& title, const juce::String& message) = 0;

    /** Message thread; a blocking save dialog that warns before overwriting. Empty when the
        user cancels. */
    virtual std::optional<juce::File> chooseFileToSave (const juce::String& title,
                                                        const juce::File& proposed,
                                                        const juce::String& patterns) = 0;

    /** Message thread: runs exporter.run() on a worker thread behind a modal progress window
        titled windowTitle that shows statusMessage until the worker changes it, and returns when
        the worker has finished. The window must set exporter.progress before starting. */
    virtual void runExporter (AudioPlayer::FileExporter& exporter, const juce::String& windowTitle,
                              const juce::String& statusMessage) = 0;

    /** Any thread; a warning box that does not wait for the user. */
    virtual void showAsyncWarning (const juce::String& title, const juce::String& message) = 0;
};

/** The warning text of a save refused before anything was written: "File in use. Please save
    the file with a different name." */
juce::String fileInUseText();

/** The warning text of a save that failed: "The file could not be written." with the reason
    (translated or the system's words) on its own line, when there is one. */
juce::String fileNotWrittenText (const juce::String& reason);

/** The dialogs AudioPlayer::exportFile uses; not owned, null (no export) until set. Set before
    the first export and cleared before the object dies. */
void setExportDialogs (ExportDialogs* dialogs) noexcept;
ExportDialogs* getExportDialogs() noexcept;
