#pragma once

#include <juce_core/juce_core.h>
#include <optional>

/** The file dialogs and the warning of the library list, behind one seam so that tests can
    answer them. Texts arrive translated. Message thread. */
class LibraryFileDialogs
{
public:
    virtual ~LibraryFileDialogs() = default;

    /** Files to add, in the order chosen; empty when the user cancels. */
    virtual juce::Array<juce::File> chooseFilesToOpen (const juce::String& title,
                                                       const juce::String& patterns) = 0;

    /** The file to write; warns before overwriting. Empty when the user cancels. */
    virtual std::optional<juce::File> chooseFileToSave (const juce::String& title,
                                                        const juce::File& proposed,
                                                        const juce::String& patterns) = 0;

    /** Shows a warning in the program's alert style and returns at once. */
    virtual void showWarning (const juce::String& title, const juce::String& message) = 0;
};
