#pragma once

#include "engine/MediaInfo.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The File Info panel: ten captions and the open recording's values at fixed places, a
    snapshot taken when it is built. A press on the file name reveals the file. 537 x 480. */
class MediaInfoComponent : public juce::Component
{
public:
    MediaInfoComponent (const juce::File& recordingFile, const MediaInfo& info);

    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override {}

    /** Opens the panel in its dialog when a recording file exists at info.path; returns
        whether it did. */
    static bool showFor (const MediaInfo& info);

    /** The texts in their order on the panel; for the tests. */
    juce::StringArray captionTexts() const;
    juce::StringArray valueTexts() const;
    const juce::String& getFolderText() const { return folderText; }
    const juce::String& getNoteText() const { return noteText; }

    static constexpr int width = 537;
    static constexpr int height = 480;
    static const juce::Rectangle<int> fileNameArea;

private:
    void addInfoLabel (juce::Label& label, const juce::String& text, int x, int y, bool isValue);

    juce::Label fileNameCaption, whereCaption, createdCaption, sizeCaption, lengthCaption,
        rateCaption, depthCaption, formatCaption, positionCaption, noteCaption;
    juce::String folderText;
    juce::String noteText;
    juce::Label fileNameValue, createdValue, sizeValue, lengthValue, rateValue, depthValue,
        formatValue, positionValue;
    juce::File file;
};
