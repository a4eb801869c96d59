#pragma once

#include "ui/library/LibraryFileDialogs.h"
#include "ui/library/LibraryStorage.h"
#include "ui/widgets/KTImageButton.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

/** The library panel: the list of the user's recordings (name, format), kept in "Assets.db"
    and rewritten whole at every change, with the add and convert buttons. Rows are added with
    the add button or by dropping WAV files, removed with the delete key or the context menu,
    reordered by dragging. Selecting a row broadcasts a change message. Message thread. */
class AmbiFileBrowserComponent : public juce::Component,
                                 public juce::ListBoxModel,
                                 public juce::DragAndDropTarget,
                                 public juce::DragAndDropContainer,
                                 public juce::FileDragAndDropTarget,
                                 public juce::ChangeBroadcaster
{
public:
    /** Loads the library file and selects row 0. */
    AmbiFileBrowserComponent();
    ~AmbiFileBrowserComponent() override;

    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;

    int getNumRows() override;
    void paintListBoxItem (int rowNumber, juce::Graphics& g, int width, int height,
                           bool rowIsSelected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent& event) override;
    void deleteKeyPressed (int lastRowSelected) override;
    void selectedRowsChanged (int lastRowSelected) override;
    juce::var getDragSourceDescription (const juce::SparseSet<int>& rowsToDescribe) override;

    void filesDropped (const juce::StringArray& files, int x, int y) override;
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void fileDragMove (const juce::StringArray& files, int x, int y) override;

    bool isInterestedInDragSource (const SourceDetails& dragSourceDetails) override;
    void itemDragEnter (const SourceDetails& dragSourceDetails) override;
    void itemDragMove (const SourceDetails& dragSourceDetails) override;
    void itemDragExit (const SourceDetails& dragSourceDetails) override;
    void itemDropped (const SourceDetails& dragSourceDetails) override;

    /** The file of the last selected row's "path"; empty without a selection. */
    juce::File getSelectedFile();

    /** True when the last selected row's format is exactly "Ambisonics A". */
    bool isSelectedAmbisonicsA();

    /** Appends a FileAsset; neither saves nor refreshes the list. */
    void addAsset (const juce::String& path, const juce::String& filename,
                   const juce::String& format);

    /** Rewrites the library file in the library folder as the setting names it now. A failed save
        leaves the previous file as it was and the list as it is; the first of a run of failures
        says why in a warning, and the next change tries again. */
    void saveLibrary();

    /** Converts the selected A-format, FuMa or AmbiX recording to a four-channel B-format file
        after asking for the convention and the file name. Blocks until done or cancelled. */
    void convertToBFormat();

    /** Replaces the file dialogs (tests answer them). */
    void setFileDialogs (std::unique_ptr<LibraryFileDialogs> newDialogs);

    bool internalDragActive = false;
    bool fileDragOver = false;
    int32_t insertionRow = -1;
    juce::ListBox list;
    juce::ValueTree library { "AssetLibrary" };
    KTImageButton addButton { {} };
    KTImageButton convertButton { {} };

    /** Reads and writes "Assets.db"; tests reach its stream opener. */
    LibraryStorage storage;

private:
    void addWithChooser();
    /** Adds file when it opens as a recording at 44100, 48000 or 96000 Hz; false otherwise. */
    bool addRecording (const juce::File& file);
    /** Adds the files that are recordings, then saves once and selects the last row. */
    void addRecordings (const juce::Array<juce::File>& files);
    void showAddedRows();
    /** Removes the row (nothing for an index outside the rows), saves, updates the list. */
    void removeRow (int row);
    void removeSelectedFromMenu();
    /** Shows the convert button exactly when the selected row is an A-format recording. */
    void showConvertButtonForSelection();
    void showContextMenu();
    int insertionRowFor (juce::Point<int> position) const;

    std::unique_ptr<LibraryFileDialogs> dialogs;
    bool saveFailureShown = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AmbiFileBrowserComponent)
};
