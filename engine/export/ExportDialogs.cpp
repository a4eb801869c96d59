/*
 * Holds one process-wide pointer to the installed dialogs, through which warnings are shown, and
 * builds the warning texts of a refused or failed save.
 */
#include "engine/export/ExportDialogs.h"

#include "engine/export/AsyncWarning.h"

#include <atomic>

namespace
{
std::atomic<ExportDialogs*> installedDialogs { nullptr };
}

void setExportDialogs (ExportDialogs* dialogs) noexcept
{
    installedDialogs.store (dialogs);
}

ExportDialogs* getExportDialogs() noexcept
{
    return installedDialogs.load();
}

void showAsyncWarningBox (const juce::String& title, const juce::String& message)
{
    // Loaded once, so the null test and the call use the same pointer; with no dialogs installed
    // the warning is dropped.
    if (auto* dialogs = getExportDialogs())
        dialogs->showAsyncWarning (title, message);
}

juce::String fileInUseText()
{
    return TRANS ("File in use. Please save the file with a different name.");
}

juce::String fileNotWrittenText (const juce::String& reason)
{
    const auto text = TRANS ("The file could not be written.");
    return reason.isEmpty() ? text : text + "\n" + reason;
}
