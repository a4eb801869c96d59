/*
 * Puts the export's dialogs on screen with JUCE and runs the exporter on a worker thread behind a
 * modal progress window. runExporter builds that window, which hooks a reporter into the exporter
 * for its own lifetime, so progress flows from the worker back into the window. Both warnings take
 * the message manager lock first, while the file chooser and the progress window are run without
 * it.
 */
#include "ui/panels/JuceExportDialogs.h"

#include "engine/export/FileExporter.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
/** Shows the endless bar while the exporter's run() works on this window's thread. */
class ExportProgressWindow final : public juce::ThreadWithProgressWindow
{
public:
    ExportProgressWindow (AudioPlayer::FileExporter& exporterToRun, const juce::String& title)
        : juce::ThreadWithProgressWindow (title, true, false, 5000, {}, nullptr),
          exporter (exporterToRun),
          reporter (*this)
    {
        // The exporter belongs to the caller and outlives this window. The pointer is therefore
        // set here and cleared in the destructor, or the exporter would keep a dangling one.
        exporter.progress = &reporter;
    }

    ~ExportProgressWindow() override
    {
        exporter.progress = nullptr;
    }

    void run() override { exporter.run(); }

private:
    struct Reporter final : ExportProgress
    {
        explicit Reporter (juce::ThreadWithProgressWindow& windowToUpdate) : window (windowToUpdate) {}
        void setProgress (double progress) override            { window.setProgress (progress); }
        void setStatusMessage (const juce::String& text) override { window.setStatusMessage (text); }
        juce::ThreadWithProgressWindow& window;
    };

    AudioPlayer::FileExporter& exporter;
    Reporter reporter;
};
} // namespace

void JuceExportDialogs::showBlockingWarning (const juce::String& title, const juce::String& message)
{
    const juce::MessageManagerLock lock;
    juce::NativeMessageBox::showMessageBox (juce::MessageBoxIconType::WarningIcon, title, message);
}

std::optional<juce::File> JuceExportDialogs::chooseFileToSave (const juce::String& title,
                                                               const juce::File& proposed,
                                                               const juce::String& patterns)
{
    juce::FileChooser chooser (title, proposed, patterns);
    const int flags = juce::FileBrowserComponent::saveMode
                    | juce::FileBrowserComponent::canSelectFiles
                    | juce::FileBrowserComponent::warnAboutOverwriting;
    // A dismissed dialog gives nullopt, so the caller can tell it from a chosen file. Overwriting
    // has already been confirmed in the dialog.
    if (! chooser.showDialog (flags, nullptr))
        return std::nullopt;
    return chooser.getResult();
}

void JuceExportDialogs::runExporter (AudioPlayer::FileExporter& exporter,
                                     const juce::String& windowTitle,
                                     const juce::String& statusMessage)
{
    ExportProgressWindow window (exporter, windowTitle);
    window.setStatusMessage (statusMessage);
    // Blocks until run() has returned, which keeps the window and its reporter alive for as long
    // as the exporter uses them.
    window.runThread (juce::Thread::Priority::normal);  // JUCE 6's priority 5
}

void JuceExportDialogs::showAsyncWarning (const juce::String& title, const juce::String& message)
{
    const juce::MessageManagerLock lock;
    juce::NativeMessageBox::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title,
                                                 message);
}
