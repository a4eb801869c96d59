#pragma once

#include "ui/widgets/KTImageButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The Preferences panel: the default export and library folder, the update notice and the
    language. The notice and the language are stored at the click; the folder when the panel
    goes, that is when its dialog closes. 537 x 333. */
class SettingsComponent : public juce::Component,
                          private juce::Button::Listener,
                          private juce::TextEditor::Listener
{
public:
    SettingsComponent();
    ~SettingsComponent() override;

    void resized() override;

    /** Tells the user, in the translation now in force, that a restart is needed. */
    static void showLanguageRestartNotice();

    static constexpr int width = 537;
    static constexpr int height = 333;

    KTImageButton notifyButton;
    juce::Label folderCaption;
    juce::Label optionsCaption;
    juce::Label notifyLabel;
    juce::TextButton changeButton;
    juce::TextEditor pathEditor;
    juce::ToggleButton englishButton;
    juce::ToggleButton japaneseButton;

private:
    void buttonClicked (juce::Button* button) override;
    void chooseFolder();
    void storeFolder();
};
