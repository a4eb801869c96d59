#pragma once

#include "ui/library/LibraryFileDialogs.h"

/** JUCE's file chooser: the desktop's own dialog where JUCE finds one (zenity or kdialog on
    Linux), else JUCE's file browser, whose "file:" box takes a typed path also when several
    files may be chosen; both block in a modal loop. */
class JuceLibraryFileDialogs : public LibraryFileDialogs
{
public:
    juce::Array<juce::File> chooseFilesToOpen (const juce::String& title,
                                               const juce::String& patterns) override;
    std::optional<juce::File> chooseFileToSave (const juce::String& title,
                                                const juce::File& proposed,
                                                const juce::String& patterns) override;
    void showWarning (const juce::String& title, const juce::String& message) override;

    /** proposed with the first pattern's extension ("*.wav" -> ".wav") added when it lacks it, as
        the desktop's save panels show a proposed name; JUCE's own browser adds none. */
    static juce::File withPatternExtension (const juce::File& proposed, const juce::String& patterns);
};
