/*
 * Shows the recording library as a list that takes WAV files from a chooser or a desktop drop,
 * reorders rows by dragging and offers removal and conversion. The library tree is the list's
 * model: row n is child n, so an edit changes the tree first, then saves it, then refreshes the
 * list. Selection changes and removals go out as change messages, and the convert button follows
 * the format of the selected entry.
 */
#include "ui/library/AmbiFileBrowserComponent.h"

#include "HalvoraPictures.h"
#include "engine/AmbiFormat.h"
#include "engine/HVFile.h"
#include "look/EmbeddedPicture.h"
#include "look/TypefaceRule.h"
#include "ui/commands/AppCommandID.h"
#include "ui/commands/CommandManager.h"
#include "ui/library/JuceLibraryFileDialogs.h"

#include <exception>
#include <utility>

namespace
{
const juce::String dragDescription ("AmbisonicsBrowserItem");
constexpr int rowHeight = 28;
constexpr int listTop = 32;

bool isSupportedRate (double rate)
{
    // Exact comparison: 48000 Hz passes, 88200 Hz does not.
    return rate == 44100.0 || rate == 48000.0 || rate == 96000.0;
}
} // namespace

AmbiFileBrowserComponent::AmbiFileBrowserComponent()
    : dialogs (std::make_unique<JuceLibraryFileDialogs>())
{
    library = storage.load();

    using namespace HalvoraPictures;
    addButton.setImages (embeddedPicture (add_normal_png, add_normal_pngSize),
        embeddedPicture (add_over_png, add_over_pngSize), embeddedPicture (add_down_png, add_down_pngSize),
        embeddedPicture (add_disabled_png, add_disabled_pngSize));
    addButton.onClick = [this] { addWithChooser(); };
    addAndMakeVisible (addButton);

    convertButton.setImages (embeddedPicture (convert_normal_png, convert_normal_pngSize),
        embeddedPicture (convert_over_png, convert_over_pngSize),
        embeddedPicture (convert_down_png, convert_down_pngSize),
        embeddedPicture (convert_disabled_png, convert_disabled_pngSize));
    convertButton.onClick = [this] { convertToBFormat(); };
    addChildComponent (convertButton);

    list.setRowHeight (rowHeight);
    list.setModel (this);
    // The library is loaded and the model set by now, so this reaches selectedRowsChanged, which
    // gives the convert button its first visibility. An empty library selects nothing.
    list.selectRow (0);
    addAndMakeVisible (list);
}

AmbiFileBrowserComponent::~AmbiFileBrowserComponent()
{
    // The list holds a bare pointer to this object, cut here before the members its callbacks read
    // are destroyed.
    list.setModel (nullptr);
}

void AmbiFileBrowserComponent::setFileDialogs (std::unique_ptr<LibraryFileDialogs> newDialogs)
{
    // Must not be null: addWithChooser and saveLibrary call through it unchecked.
    dialogs = std::move (newDialogs);
}

//==============================================================================
void AmbiFileBrowserComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff313840));
    g.setColour (juce::Colour (0xff202428));
    // Reaches 48 px below the list, so it also backs the add button: at a height of 400 it covers
    // 32 to 336, while the list ends at 288.
    g.fillRect (0, listTop, getWidth(), getHeight() - 96);

    g.setFont (makeLanguageFont (juce::Font::bold, 14.0f));
    g.setColour (juce::Colour (0xffb8bbbf));
    g.drawText (TRANS ("NAME"), 29, 0, 128, listTop, juce::Justification::centredLeft, false);
    g.drawText (TRANS ("FORMAT"), 158, 0, 100, listTop, juce::Justification::centredLeft, false);
}

// Drawn after the children, because the list would otherwise cover the frame.
void AmbiFileBrowserComponent::paintOverChildren (juce::Graphics& g)
{
    if (!fileDragOver)
        return;
    g.setColour (juce::Colour (0xff5c7a91));
    g.drawRect (getLocalBounds(), 2);
}

void AmbiFileBrowserComponent::resized()
{
    // Each button is placed from the bottom of the one above, so the order matters. At a height of
    // 400 the list takes 32 to 288, the add button 296 to 324 and the convert button 356 to 384,
    // which leaves 16 px below.
    list.setBounds (0, listTop, getWidth(), getHeight() - 144);
    addButton.setBounds (16, list.getBottom() + 8, 108, 28);
    convertButton.setBounds (16, addButton.getBottom() + 32, 210, 28);
}

//==============================================================================
int AmbiFileBrowserComponent::getNumRows()
{
    return library.getNumChildren();
}

void AmbiFileBrowserComponent::paintListBoxItem (
    int rowNumber, juce::Graphics& g, int width, int height, bool rowIsSelected)
{
    // A list box may ask for rows past the end of its content.
    if (rowNumber >= library.getNumChildren())
        return;

    if (rowIsSelected)
        g.fillAll (juce::Colour (0xff5c7a91));

    const auto entry = library.getChild (rowNumber);
    g.setFont (makeUiFont (juce::Font::plain, 14.0f));
    g.setColour (rowIsSelected ? juce::Colours::white : juce::Colour (0xffb8bbbf));
    g.drawText (entry["filename"].toString(), 24, 0, 128, list.getRowHeight(),
        juce::Justification::centredLeft, true);
    g.drawText (entry["format"].toString(), 158, 0, 100, list.getRowHeight(),
        juce::Justification::centredLeft, true);

    if (internalDragActive)
    {
        g.setColour (juce::Colour (0xff5c7a91));
        // insertionRow counts gaps, so gap 2 is drawn along the bottom of row 1. Gap 0 has no row
        // above it and is drawn along the top of row 0.
        if (insertionRow - 1 == rowNumber)
            g.fillRect (0, height - 3, width, 2);
        else if (insertionRow == 0 && rowNumber == 0)
            g.fillRect (0, 0, width, 2);
    }
}

void AmbiFileBrowserComponent::listBoxItemClicked (int, const juce::MouseEvent& event)
{
    // The row number goes unused: the list has already selected the pressed row, and the menu
    // works on the selection.
    if (event.mods.isPopupMenu())
        showContextMenu();
}

void AmbiFileBrowserComponent::deleteKeyPressed (int lastRowSelected)
{
    removeRow (lastRowSelected);
    sendChangeMessage();
}

void AmbiFileBrowserComponent::selectedRowsChanged (int)
{
    // Delivered later by the message loop, with pending sends merged into one, so listeners find
    // the final selection.
    sendChangeMessage();
    showConvertButtonForSelection();
}

void AmbiFileBrowserComponent::showConvertButtonForSelection()
{
    convertButton.setVisible (isSelectedAmbisonicsA());
}

juce::var AmbiFileBrowserComponent::getDragSourceDescription (const juce::SparseSet<int>&)
{
    // Carries no row number; itemDropped takes the moved row from the selection. A non-empty
    // description is what lets the list start a drag.
    return dragDescription;
}

//==============================================================================
bool AmbiFileBrowserComponent::isInterestedInFileDrag (const juce::StringArray& files)
{
    // One file of another type refuses the whole drag. The extension test ignores case, so
    // "take.WAV" passes.
    for (const auto& path : files)
        if (!juce::File (path).hasFileExtension (".wav"))
            return false;
    return true;
}

void AmbiFileBrowserComponent::fileDragEnter (const juce::StringArray&, int, int)
{
    fileDragOver = true;
    repaint();
}

void AmbiFileBrowserComponent::fileDragExit (const juce::StringArray&)
{
    fileDragOver = false;
    repaint();
}

void AmbiFileBrowserComponent::fileDragMove (const juce::StringArray&, int, int) { }

void AmbiFileBrowserComponent::filesDropped (const juce::StringArray& files, int, int)
{
    juce::Array<juce::File> recordings;
    for (const auto& path : files)
        if (juce::File (path).hasFileExtension (".wav"))
            recordings.add (juce::File (path));

    // A drop brings no exit callback, so the frame is switched off here, before addRecordings can
    // raise a warning.
    fileDragOver = false;
    addRecordings (recordings);
    repaint();
}

//==============================================================================
bool AmbiFileBrowserComponent::isInterestedInDragSource (const SourceDetails& details)
{
    return details.description.toString() == dragDescription;
}

int AmbiFileBrowserComponent::insertionRowFor (juce::Point<int> position) const
{
    // the drag target gets panel positions; the list asks for its own, 32 px lower
    const auto inList = list.getLocalPoint (this, position);
    // With the list unscrolled, panel y 60 becomes list y 28, the border between rows 0 and 1, and
    // gives 1.
    return list.getInsertionIndexForPosition (inList.x, inList.y);
}

void AmbiFileBrowserComponent::itemDragEnter (const SourceDetails& details)
{
    internalDragActive = true;
    insertionRow = insertionRowFor (details.localPosition);
    repaint();
}

void AmbiFileBrowserComponent::itemDragMove (const SourceDetails& details)
{
    const auto row = insertionRowFor (details.localPosition);
    // Moves within the same gap need no repaint.
    if (row == insertionRow)
        return;
    insertionRow = row;
    repaint();
}

void AmbiFileBrowserComponent::itemDragExit (const SourceDetails&)
{
    internalDragActive = false;
    insertionRow = -1;
    repaint();
}

void AmbiFileBrowserComponent::itemDropped (const SourceDetails&)
{
    const int source = list.getLastRowSelected();
    // The gap is counted with the dragged row still in place, but moveChild wants the index after
    // its removal. Row 1 dropped in gap 3 goes to 2; row 3 dropped in gap 1 goes to 1; row 1 in
    // gap 1 or 2 stays.
    const int destination = source < insertionRow ? insertionRow - 1 : insertionRow;
    if (source != destination)
        library.moveChild (source, destination, nullptr);

    internalDragActive = false;
    insertionRow = -1;
    saveLibrary();
    list.updateContent();
    // Selection is by index and would otherwise stay on the old position instead of following the
    // moved recording.
    list.selectRow (destination);
    repaint();
}

//==============================================================================
juce::File AmbiFileBrowserComponent::getSelectedFile()
{
    // With nothing selected the row is -1, and getChild answers an out-of-range index with an
    // invalid tree.
    const auto entry = library.getChild (list.getLastRowSelected());
    if (!entry.isValid())
        return {};

    const auto path = entry["path"].toString();
    // juce::File expects an absolute path, so an empty or relative one from the stored library
    // gives an empty File instead.
    return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
}

bool AmbiFileBrowserComponent::isSelectedAmbisonicsA()
{
    const auto entry = library.getChild (list.getLastRowSelected());
    // Compared by the stored name, so renaming an entry of formatNames would stop saved libraries
    // from matching.
    return entry.isValid()
        && entry["format"].toString() == formatNames[codeOf (AmbiFormat::AmbisonicsA)];
}

void AmbiFileBrowserComponent::addAsset (
    const juce::String& path, const juce::String& filename, const juce::String& format)
{
    juce::ValueTree asset ("FileAsset");
    // These property names are also what the painting and selection methods read, and they are
    // saved with the tree. The null arguments mean no undo.
    asset.setProperty ("path", path, nullptr);
    asset.setProperty ("filename", filename, nullptr);
    asset.setProperty ("format", format, nullptr);
    library.appendChild (asset, nullptr);
}

void AmbiFileBrowserComponent::saveLibrary()
{
    const auto saved = storage.save (library);
    // Warns once per run of failures, and a success arms the warning again: fail, fail, success,
    // fail warns at the first and the last.
    if (saved.wasOk())
        saveFailureShown = false;
    else if (! std::exchange (saveFailureShown, true))
        dialogs->showWarning (TRANS ("Library"),
                              TRANS ("The library could not be saved:") + "\n" + saved.getErrorMessage() + "\n\n"
                                  + TRANS ("The list stays as you see it, and the next change tries to save it again."));
}

//==============================================================================
void AmbiFileBrowserComponent::addWithChooser()
{
    addRecordings (dialogs->chooseFilesToOpen (TRANS ("Select a file"), "*.wav;"));
}

void AmbiFileBrowserComponent::addRecordings (const juce::Array<juce::File>& files)
{
    bool added = false;
    // addRecording stands first so that it runs for every file; with the operands swapped, the
    // first success would skip the rest. The batch is saved once, afterwards.
    for (const auto& file : files)
        added = addRecording (file) || added;

    if (added)
    {
        saveLibrary();
        showAddedRows();
    }
}

bool AmbiFileBrowserComponent::addRecording (const juce::File& file)
{
    int32_t format = 0;
    try
    {
        const HVFile recording (file, false);
        // An unreadable file or another sample rate is skipped without a message, and the rest of
        // the batch goes on.
        if (recording.reader == nullptr || !isSupportedRate (recording.info.sampleRate))
            return false;
        format = recording.info.format;
    }
    catch (const std::exception&) // "File does not exist"
    {
        return false;
    }

    // Keeps the index into formatNames in range: -1, or a code above Unknown, is listed as
    // Unknown.
    if (format < 0 || format > codeOf (AmbiFormat::Unknown))
        format = codeOf (AmbiFormat::Unknown);
    addAsset (file.getFullPathName(), file.getFileNameWithoutExtension(), formatNames[format]);
    return true;
}

void AmbiFileBrowserComponent::showAddedRows()
{
    // The list must learn its new row count before it can scroll to or select the last row. Of
    // several added files only the last ends up selected.
    list.updateContent();
    const int last = library.getNumChildren() - 1;
    list.scrollToEnsureRowIsOnscreen (last);
    list.selectRow (last);
}

void AmbiFileBrowserComponent::removeRow (int row)
{
    library.removeChild (row, nullptr);
    saveLibrary();
    // Makes the list count its rows again and drop a selection past the new end, so the button
    // check below reads the current selection.
    list.updateContent();
    // the selected index often stays the same, so no selection change says that its
    // recording, and with it the format, is another one now
    showConvertButtonForSelection();
}

void AmbiFileBrowserComponent::removeSelectedFromMenu()
{
    // Read before the removal, which can change the selection. Removing row 2 then selects row 1;
    // removing row 0 selects the new first row.
    const int removed = list.getLastRowSelected();
    removeRow (removed);
    if (library.getNumChildren() > 0)
        list.selectRow (removed > 0 ? removed - 1 : 0);
    // selecting the row that is selected already broadcasts nothing, and the removed
    // recording would stay open
    sendChangeMessage();
}

void AmbiFileBrowserComponent::showContextMenu()
{
    juce::PopupMenu menu;
    // The menu opens outside this component and would not inherit its look.
    menu.setLookAndFeel (&getLookAndFeel());
    menu.addItem (1, TRANS ("Remove from list"));
    // The command manager carries this one out, so the callback below handles only 1 and 3.
    menu.addCommandItem (&getCommandManager(), AppCommandID::showFileInfo, TRANS ("File Info"));
    menu.addItem (3, TRANS ("Convert to Ambisonics B..."), isSelectedAmbisonicsA());

    menu.showMenuAsync (juce::PopupMenu::Options(),
        [safeThis = juce::Component::SafePointer<AmbiFileBrowserComponent> (this)] (int result)
        {
            // The panel may be deleted while the menu is open, which turns the pointer null.
            // Dismissing the menu gives 0 and does nothing.
            if (safeThis == nullptr)
                return;
            if (result == 1)
                safeThis->removeSelectedFromMenu();
            else if (result == 3)
                safeThis->convertToBFormat();
        });
}
