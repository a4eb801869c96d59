#include "ui/library/JuceLibraryFileDialogs.h"
#include "ui/library/OpenFilesDialog.h"

#include <juce_gui_basics/juce_gui_basics.h>

juce::Array<juce::File> JuceLibraryFileDialogs::chooseFilesToOpen (
    const juce::String& title, const juce::String& patterns)
{
    if (!juce::FileChooser::isPlatformDialogAvailable())
        return OpenFilesDialog (title, juce::File::getCurrentWorkingDirectory(), patterns).run();
    juce::FileChooser chooser (title, {}, patterns);
    if (!chooser.browseForMultipleFilesToOpen())
        return {};
    return chooser.getResults();
}

std::optional<juce::File> JuceLibraryFileDialogs::chooseFileToSave (
    const juce::String& title, const juce::File& proposed, const juce::String& patterns)
{
    juce::FileChooser chooser (title, proposed, patterns);
    const int flags = juce::FileBrowserComponent::saveMode
        | juce::FileBrowserComponent::canSelectFiles
        | juce::FileBrowserComponent::warnAboutOverwriting;
    if (!chooser.showDialog (flags, nullptr))
        return std::nullopt;
    return chooser.getResult();
}
