/*
 * Builds the preferences controls from the stored user settings and writes changes back to them.
 * Clicks arrive in buttonClicked(), which stores the notice and language choices directly and
 * sends the folder button to chooseFolder(). That method changes just the text in the path editor;
 * storeFolder(), run by the destructor, compares it with the setting and saves it. A language
 * change also swaps the translation in use and then shows the restart notice.
 */
#include "ui/panels/SettingsComponent.h"

#include "engine/SettingsKeys.h"
#include "look/EmbeddedPicture.h"
#include "look/InstallPaths.h"
#include "look/Translation.h"
#include "look/TypefaceRule.h"

#include <HalvoraPictures.h>

namespace
{
// Sibling buttons with the same group id exclude one another, which keeps English and Japanese
// from both being on.
constexpr int languageRadioGroup = 1234;
const juce::Colour captionColour (0xff5c7a91);
const juce::Colour panelBackground (0xff202428);

juce::PropertiesFile& userSettings()
{
    // Dereferenced without a check, so appProperties must be set before the panel is built and
    // must outlive it: the destructor still stores the folder through it.
    return *appProperties->getUserSettings();
}

void setUpCaption (juce::Label& label, const juce::String& text, juce::Colour background)
{
    label.setText (text, juce::dontSendNotification);
    label.setFont (makeLanguageFont (juce::Font::plain, 18.0f));
    label.setColour (juce::Label::textColourId, captionColour);
    label.setColour (juce::Label::backgroundColourId, background);
    label.setJustificationType (juce::Justification::centredLeft);
    label.setEditable (false);
}
} // namespace

SettingsComponent::SettingsComponent()
    : notifyButton ({})
{
    setUpCaption (folderCaption, TRANS ("DEFAULT EXPORT FOLDER"), panelBackground);
    addAndMakeVisible (folderCaption);

    pathEditor.setFont (makeLanguageFont (juce::Font::plain, 15.0f));
    pathEditor.setMultiLine (false);
    // The path cannot be typed in. It changes through chooseFolder(), which puts a picked folder
    // here.
    pathEditor.setReadOnly (true);
    pathEditor.setText (userSettings().getValue (settingsKeys.libraryPath, {}), false);
    pathEditor.addListener (this);
    addAndMakeVisible (pathEditor);

    changeButton.setButtonText (TRANS ("Change..."));
    changeButton.addListener (this);
    addAndMakeVisible (changeButton);

    setUpCaption (optionsCaption, TRANS ("OPTIONS"), juce::Colours::transparentBlack);
    addAndMakeVisible (optionsCaption);

    notifyButton.setImages (embeddedPicture (HalvoraPictures::notify_normal_png, HalvoraPictures::notify_normal_pngSize),
                            embeddedPicture (HalvoraPictures::notify_over_png, HalvoraPictures::notify_over_pngSize),
                            embeddedPicture (HalvoraPictures::notify_down_png, HalvoraPictures::notify_down_pngSize),
                            embeddedPicture (HalvoraPictures::notify_disabled_png, HalvoraPictures::notify_disabled_pngSize));
    // The button flips its state before the listeners are called, so buttonClicked() reads the new
    // state and not the old one.
    notifyButton.setClickingTogglesState (true);
    // Counts as on until the user has stored a choice.
    notifyButton.setToggleState (userSettings().getBoolValue (settingsKeys.notifyNewApp, true),
                                 juce::dontSendNotification);
    notifyButton.addListener (this);
    addAndMakeVisible (notifyButton);

    notifyLabel.setText (TRANS ("Notify me when a new version of Halvora is available"), juce::dontSendNotification);
    notifyLabel.setFont (makeLanguageFont (juce::Font::plain, 15.0f));
    notifyLabel.setColour (juce::Label::textColourId, juce::Colours::white);
    notifyLabel.setJustificationType (juce::Justification::centredLeft);
    notifyLabel.setEditable (false);
    addAndMakeVisible (notifyLabel);

    // Any stored value other than "ja" selects English, and so does a missing one.
    const bool japanese = userSettings().getValue (settingsKeys.language, "en") == "ja";
    englishButton.setButtonText ("English");
    japaneseButton.setButtonText (TRANS ("Japanese"));
    for (auto* button : { &englishButton, &japaneseButton })
    {
        button->setRadioGroupId (languageRadioGroup);
        button->setColour (juce::ToggleButton::textColourId, juce::Colours::white);
        button->addListener (this);
        addAndMakeVisible (*button);
    }
    (japanese ? japaneseButton : englishButton).setToggleState (true, juce::dontSendNotification);

    setSize (width, height);
}

SettingsComponent::~SettingsComponent()
{
    storeFolder();
}

// Saves the folder with a trailing separator. Text that does not start with / or ~, such as an
// empty field, leaves the setting as it was. With "/data/a/" stored, "/data/b" is saved as
// "/data/b/".
void SettingsComponent::storeFolder()
{
    const auto stored = userSettings().getValue (settingsKeys.libraryPath, {});
    auto text = pathEditor.getText();
    if (! (text.startsWith ("/") || text.startsWith ("~")) || text == stored)
        return;
    if (! (text.endsWith ("/") || text.endsWith ("\\")))
        text << "/";
    // Compared again because the added slash may have made the two equal: "/data/a" becomes
    // "/data/a/", which is already stored.
    if (text != stored)
        userSettings().setValue (settingsKeys.libraryPath, text);
}

void SettingsComponent::resized()
{
    folderCaption.setBounds (33, 35, 320, 20);
    pathEditor.setBounds (37, 68, 330, 30);
    changeButton.setBounds (400, 68, 92, 30);
    optionsCaption.setBounds (33, 150, 200, 20);
    notifyButton.setBounds (37, 189, 18, 18);
    // Starts at x 61 and leaves 16 pixels on the right, so it ends at 521 in a panel 537 wide.
    notifyLabel.setBounds (61, 188, getWidth() - 77, 20);
    englishButton.setBounds (37, 236, 100, 24);
    japaneseButton.setBounds (168, 236, 100, 24);
}

void SettingsComponent::buttonClicked (juce::Button* button)
{
    if (button == &notifyButton)
    {
        userSettings().setValue (settingsKeys.notifyNewApp, notifyButton.getToggleState());
    }
    else if (button == &changeButton)
    {
        chooseFolder();
    }
    else if ((button == &englishButton || button == &japaneseButton) && button->getToggleState())
    {
        const juce::String language (button == &japaneseButton ? "ja" : "en");
        userSettings().setValue (settingsKeys.language, language);
        const auto path = juce::String::fromUTF8 (getLocalisationFilePath().c_str());
        // An empty or relative path is passed on as an empty File, since juce::File needs an
        // absolute one. The translation is applied before the notice, whose texts are looked up
        // when it is shown.
        applyTranslation (language, juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File());
        showLanguageRestartNotice();
    }
}

void SettingsComponent::chooseFolder()
{
    {
        // The inner block ends the lock with the message box, so it is not held while the folder
        // chooser is open.
        const juce::MessageManagerLock lock;
        juce::NativeMessageBox::showMessageBox (
            juce::MessageBoxIconType::InfoIcon, TRANS ("Default path"),
            TRANS ("If you change the Default Folder Location, the files currently in Halvora's Library will no longer be visible until you add them again."));
    }

    juce::FileChooser chooser (TRANS ("Select a folder"), juce::File(), {});
    // Cancelling leaves the shown path alone. A picked folder is shown at once but is not stored
    // until the panel is destroyed.
    if (chooser.browseForDirectory())
        pathEditor.setText (chooser.getResult().getFullPathName(), true);
}

void SettingsComponent::showLanguageRestartNotice()
{
    const juce::MessageManagerLock lock;
    juce::NativeMessageBox::showMessageBoxAsync (juce::MessageBoxIconType::InfoIcon, TRANS ("Language"),
                                                 TRANS ("Changing language requires application restart to take affect"),
                                                 nullptr, nullptr);
}
