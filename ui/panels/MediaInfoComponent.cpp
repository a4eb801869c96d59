/*
 * Lays out a recording's details as pairs of caption and value, all filled in by the constructor.
 * Single-line values are labels, while the folder and the note may need two lines and are kept as
 * strings that paint() draws. showFor() is the way in: it checks the path, builds the panel and
 * hands it to a dialog that owns it. The labels let mouse presses through, so the panel itself
 * decides whether the file name was hit.
 */
#include "ui/panels/MediaInfoComponent.h"

#include "engine/AmbiFormat.h"
#include "look/TimeText.h"
#include "look/TypefaceRule.h"
#include "ui/commands/DesktopOpener.h"
#include "ui/panels/PanelDialog.h"

namespace
{
constexpr int captionX = 15, captionWidth = 100;
constexpr int valueX = 144, valueWidth = 375;
constexpr int rowHeight = 16, boxHeight = 50;
// The captions in the constructor and the texts in paint() share these two rows, so a change here
// moves both together.
constexpr int whereY = 83, noteY = 403;
const juce::Colour captionColour (0xff5c7a91);

// "48 kHz", "44.1 kHz": the shortest decimal text of the rate in kHz
juce::String kiloHertzText (double sampleRate)
{
    // Three decimals are written and then trimmed: 44100 gives "44.100" and then "44.1". The point
    // needs its own trim, as 48000 goes from "48.000" to "48." to "48". Zeros before the point
    // survive, because the first trim stops at it: 100000 gives "100".
    return juce::String (sampleRate * 0.001, 3).trimCharactersAtEnd ("0").trimCharactersAtEnd (".")
           + " kHz";
}

juce::String nameAt (const juce::String* names, int count, int32_t code)
{
    // A code outside the table, negative ones included, gives an empty text instead of a read past
    // the array. The count passed in must not exceed the table's length.
    return code >= 0 && code < count ? names[code] : juce::String();
}
} // namespace

// The same rectangle as the file name's label gets in the constructor. The two must stay equal, or
// presses on the visible name would miss.
const juce::Rectangle<int> MediaInfoComponent::fileNameArea { valueX, 51, valueWidth, rowHeight };

MediaInfoComponent::MediaInfoComponent (const juce::File& recordingFile, const MediaInfo& info)
{
    addInfoLabel (fileNameCaption, TRANS ("FILE NAME"), captionX, 51, false);
    addInfoLabel (whereCaption, TRANS ("WHERE"), captionX, whereY, false);
    addInfoLabel (createdCaption, TRANS ("CREATED"), captionX, 135, false);
    addInfoLabel (sizeCaption, TRANS ("FILE SIZE"), captionX, 169, false);
    addInfoLabel (lengthCaption, TRANS ("LENGTH"), captionX, 202, false);
    addInfoLabel (rateCaption, TRANS ("SAMPLE RATE"), captionX, 253, false);
    addInfoLabel (depthCaption, TRANS ("BIT DEPTH"), captionX, 286, false);
    addInfoLabel (formatCaption, TRANS ("AUDIO FORMAT"), captionX, 320, false);
    addInfoLabel (positionCaption, TRANS ("MIC POSITION"), captionX, 352, false);
    addInfoLabel (noteCaption, TRANS ("NOTE"), captionX, noteY, false);

    addInfoLabel (fileNameValue, {}, valueX, 51, true);
    addInfoLabel (createdValue, {}, valueX, 135, true);
    addInfoLabel (sizeValue, {}, valueX, 169, true);
    addInfoLabel (lengthValue, {}, valueX, 202, true);
    addInfoLabel (rateValue, {}, valueX, 253, true);
    addInfoLabel (depthValue, {}, valueX, 286, true);
    addInfoLabel (formatValue, {}, valueX, 320, true);
    addInfoLabel (positionValue, {}, valueX, 352, true);

    // an unreadable status gives JUCE's zero time and size
    fileNameValue.setText (recordingFile.getFileName(), juce::dontSendNotification);
    // Kept as a string and not put in a label, since a long folder path may wrap to a second line
    // in paint().
    folderText = recordingFile.getParentDirectory().getFullPathName();
    createdValue.setText (recordingFile.getCreationTime().formatted ("%Y/%m/%d    %H:%M:%S"),
                          juce::dontSendNotification);
    sizeValue.setText (juce::File::descriptionOfSizeInBytes (recordingFile.getSize()),
                       juce::dontSendNotification);
    lengthValue.setText (secondsToTimeString (info.lengthSeconds), juce::dontSendNotification);
    rateValue.setText (kiloHertzText (info.sampleRate), juce::dontSendNotification);
    depthValue.setText (juce::String ((int) info.bitsPerSample) + "-Bit", juce::dontSendNotification);
    formatValue.setText (nameAt (formatNames, 8, info.format), juce::dontSendNotification);
    positionValue.setText (nameAt (micPositionNames, 5, info.micPosition), juce::dontSendNotification);
    noteText = info.note;
    // Kept for mouseDown(), which may come long after the constructor's references are gone.
    file = recordingFile;

    // The size must be set before the constructor ends, because launchPanelDialog() reads it from
    // the content to size the window.
    setSize (width, height);
}

// Captions are right-aligned and end at x 115 (15 + 100), values are left-aligned from x 144, so a
// 29 pixel gap separates the columns.
void MediaInfoComponent::addInfoLabel (juce::Label& label, const juce::String& text, int x, int y,
                                       bool isValue)
{
    label.setColour (juce::Label::textColourId, isValue ? juce::Colours::white : captionColour);
    label.setFont (makeUiFont (isValue ? juce::Font::plain : juce::Font::bold, 14.0f));
    label.setJustificationType (isValue ? juce::Justification::centredLeft
                                        : juce::Justification::centredRight);
    label.setText (text, juce::dontSendNotification);
    label.setBounds (x, y, isValue ? valueWidth : captionWidth, rowHeight);
    // presses go to the panel, which reveals the file for those on the file name
    label.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (label);
}

void MediaInfoComponent::mouseDown (const juce::MouseEvent& e)
{
    if (fileNameArea.contains (e.getPosition()))
        revealInFileManager (file);
}

void MediaInfoComponent::paint (juce::Graphics& g)
{
    g.setColour (juce::Colours::white);
    g.setFont (makeLanguageFont (juce::Font::plain, 14.0f));
    // At most two lines, and the scale of 1.0 forbids squeezing the letters to make a long path
    // fit.
    g.drawFittedText (folderText, valueX, whereY, valueWidth, boxHeight, juce::Justification::topLeft, 2, 1.0f);
    g.drawFittedText (noteText, valueX, noteY, valueWidth, boxHeight, juce::Justification::topLeft, 2, 1.0f);
}

bool MediaInfoComponent::showFor (const MediaInfo& info)
{
    // The path is tested as text first, because juce::File expects an absolute path and asserts on
    // a relative one.
    if (info.path.isEmpty() || ! juce::File::isAbsolutePath (info.path))
        return false;
    const juce::File recordingFile (info.path);
    if (! recordingFile.existsAsFile())
        return false;

    // The dialog takes ownership of the panel, so nothing is deleted here.
    launchPanelDialog (new MediaInfoComponent (recordingFile, info), TRANS ("File Info"), juce::Colour (0xff202428),
                       false);
    return true;
}

juce::StringArray MediaInfoComponent::captionTexts() const
{
    juce::StringArray texts;
    for (const auto* label : { &fileNameCaption, &whereCaption, &createdCaption, &sizeCaption, &lengthCaption,
                               &rateCaption, &depthCaption, &formatCaption, &positionCaption, &noteCaption })
        texts.add (label->getText());
    return texts;
}

juce::StringArray MediaInfoComponent::valueTexts() const
{
    // Eight texts against ten captions: the folder and the note are not labels and have getters of
    // their own.
    juce::StringArray texts;
    for (const auto* label : { &fileNameValue, &createdValue, &sizeValue, &lengthValue, &rateValue, &depthValue,
                               &formatValue, &positionValue })
        texts.add (label->getText());
    return texts;
}
