#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** JUCE's own file browser for choosing files to open, several at once. JUCE makes its "file:"
    box read-only whenever several files may be chosen; here typing into the box makes it
    editable, and Return opens the folder typed there or chooses the file. Choosing in the list
    makes the box read-only again, so that a selection of several files still counts.
    Message thread; `run` blocks in a modal loop. */
class OpenFilesDialog : private juce::FileBrowserListener, private juce::KeyListener
{
public:
    OpenFilesDialog (const juce::String& title, const juce::File& startFolder, const juce::String& patterns);
    ~OpenFilesDialog() override;

    /** The files chosen, in list order; empty when the user cancels. */
    juce::Array<juce::File> run();

    /** The dialog window, for tests that drive it. */
    juce::FileChooserDialogBox& getDialogBox() noexcept { return dialogBox; }

private:
    void selectionChanged() override;
    void fileClicked (const juce::File&, const juce::MouseEvent&) override {}
    void fileDoubleClicked (const juce::File&) override {}
    void browserRootChanged (const juce::File&) override {}
    bool keyPressed (const juce::KeyPress& key, juce::Component*) override;

    void returnPressed();
    juce::File typedFile() const;

    juce::WildcardFileFilter filter;
    juce::FileBrowserComponent browser;
    juce::FileChooserDialogBox dialogBox;
    juce::TextEditor* nameBox = nullptr;
    bool typing = false;
};
