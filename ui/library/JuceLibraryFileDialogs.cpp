/*
 * Asks for files through modal dialogs, so both choosers return only after the user has answered,
 * while the warning returns at once. Cancelling gives an empty array when opening and nullopt when
 * saving.
 */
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
    // Only the proposed name gets the extension; what the user then enters is returned as the
    // chooser reports it.
    juce::FileChooser chooser (title, withPatternExtension (proposed, patterns), patterns);
    const int flags = juce::FileBrowserComponent::saveMode
        | juce::FileBrowserComponent::canSelectFiles
        | juce::FileBrowserComponent::warnAboutOverwriting;
    if (!chooser.showDialog (flags, nullptr))
        return std::nullopt;
    return chooser.getResult();
}

void JuceLibraryFileDialogs::showWarning (const juce::String& title, const juce::String& message)
{
    juce::NativeMessageBox::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, message);
}

juce::File JuceLibraryFileDialogs::withPatternExtension (const juce::File& proposed, const juce::String& patterns)
{
    const auto first = juce::StringArray::fromTokens (patterns, ";", "")[0].trim();
    // "*.*" leaves ".*", which names no single extension, and an empty pattern list gives an empty
    // first; both keep proposed unchanged.
    if (proposed == juce::File() || !first.startsWith ("*.") || first.substring (1).containsAnyOf ("*?"))
        return proposed;
    const auto extension = first.substring (1);
    if (proposed.hasFileExtension (extension))
        return proposed;
    // Appended, not substituted: with "*.wav;", "take.1" becomes "take.1.wav", while "take.WAV"
    // already returned above because the comparison ignores case.
    return proposed.getSiblingFile (proposed.getFileName() + extension);
}
