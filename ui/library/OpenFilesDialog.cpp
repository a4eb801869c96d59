/*
 * Shows JUCE's file browser in a modal box that accepts either a typed path or a choice of several
 * files in the list. The read-only state of the name box records which of the two counts: choosing
 * in the list makes it read-only, typing makes it editable again, and run() reads the text or the
 * selection accordingly.
 */
#include "ui/library/OpenFilesDialog.h"

namespace
{
constexpr int browserFlags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles
                             | juce::FileBrowserComponent::canSelectMultipleItems;

// The browser offers no access to its name box, so it is searched for among the children; the
// callers cope with null.
juce::TextEditor* findNameBox (juce::FileBrowserComponent& browser)
{
    for (auto* child : browser.getChildren())
        if (auto* editor = dynamic_cast<juce::TextEditor*> (child))
            return editor;
    return nullptr;
}
} // namespace

OpenFilesDialog::OpenFilesDialog (const juce::String& title, const juce::File& startFolder, const juce::String& patterns)
    : filter (patterns, {}, {}),
      browser (browserFlags, startFolder, &filter, nullptr),
      dialogBox (title, {}, browser, false, browser.findColour (juce::AlertWindow::backgroundColourId))
{
    browser.addListener (this);
    nameBox = findNameBox (browser);
    if (nameBox == nullptr)
        return;
    nameBox->addKeyListener (this);
    nameBox->onReturnKey = [this] { returnPressed(); };
    // Wraps the browser's own handler instead of replacing it. That handler reports a selection
    // change, which selectionChanged must ignore while typing is set, or each keystroke could lock
    // the box.
    nameBox->onTextChange = [this, browserReaction = nameBox->onTextChange] {
        const juce::ScopedValueSetter<bool> typed (typing, true);
        if (browserReaction)
            browserReaction();
    };
}

OpenFilesDialog::~OpenFilesDialog()
{
    if (nameBox != nullptr)
        nameBox->removeKeyListener (this);
    browser.removeListener (this);
}

juce::Array<juce::File> OpenFilesDialog::run()
{
    if (! dialogBox.show())
        return {};
    // An editable box means the text is the answer, even if the list still has a selection; a path
    // that is no existing file gives an empty result.
    if (nameBox != nullptr && ! nameBox->isReadOnly())
    {
        const auto file = typedFile();
        return file.existsAsFile() ? juce::Array<juce::File> { file } : juce::Array<juce::File>();
    }
    juce::Array<juce::File> files;
    for (int i = 0; i < browser.getNumSelectedFiles(); ++i)
        if (browser.getSelectedFile (i).existsAsFile())
            files.add (browser.getSelectedFile (i));
    return files;
}

void OpenFilesDialog::selectionChanged()
{
    if (typing || nameBox == nullptr || nameBox->isReadOnly())
        return;
    // a folder read anew also reports a change, with nothing chosen: the typed text stays
    const auto* list = browser.getDisplayComponent();
    if (list == nullptr || list->getNumSelectedFiles() == 0)
        return;
    // A choice in the list: the box shows it again. JUCE calls the listener added last first,
    // so the dialog box, which enables its Open button from the selection, sees this state.
    nameBox->setReadOnly (true);
}

bool OpenFilesDialog::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    // a read-only box lets a typed character through to here
    const auto character = key.getTextCharacter();
    // Characters below the space are control keys such as return, or 0 for keys without a
    // character; these and shortcuts are left to others.
    if (! nameBox->isReadOnly() || character < ' ' || key.getModifiers().isCommandDown()
        || key.getModifiers().isCtrlDown() || key.getModifiers().isAltDown())
        return false;
    nameBox->setReadOnly (false);
    nameBox->insertTextAtCaret (juce::String::charToString (character));
    return true;
}

void OpenFilesDialog::returnPressed()
{
    const auto file = typedFile();
    // A typed folder is opened in the browser and the dialog stays; a path that does not exist
    // does nothing.
    if (file.isDirectory())
    {
        browser.setRoot (file);
        nameBox->clear();
    }
    else if (file.existsAsFile())
    {
        // A result other than 0 makes show() return true, after which run() reads the same text
        // again.
        dialogBox.exitModalState (1);
    }
}

juce::File OpenFilesDialog::typedFile() const
{
    // Quotes around a pasted path are removed. A relative name counts from the folder on display:
    // "take.wav" in /music gives /music/take.wav.
    const auto text = nameBox->getText().trim().unquoted();
    if (text.isEmpty())
        return {};
    return juce::File::isAbsolutePath (text) ? juce::File (text) : browser.getRoot().getChildFile (text);
}
