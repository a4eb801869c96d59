/*
 * Draws the top bar, publishes the chosen output mode and lets the user pick an output device. A
 * mode click stores the mode in an atomic that the audio thread reads, then posts a change
 * message. A device click scans the device type and opens a menu, whose answer arrives later in
 * outputDeviceChosen and relies on the chosenType left by showOutputMenu. Meanwhile deviceRecovery
 * relabels the device button when the device stops or runs again.
 */
#include "ui/navbar/NavBarComponent.h"

#include "look/EmbeddedPicture.h"
#include "look/TypefaceRule.h"
#include "ui/navbar/OutputDeviceRecovery.h"
#include "ui/navbar/OutputDeviceType.h"

#include <HalvoraPictures.h>

namespace
{
// A shared nonzero id makes the mode buttons exclusive; zero would mean no group in JUCE.
constexpr int modeRadioGroup = 56;
} // namespace

NavBarComponent::NavBarComponent (juce::AudioDeviceManager* manager) : deviceManager (manager)
{
    using namespace HalvoraPictures;
    deviceButton.setImages (embeddedPicture (device_normal_png, device_normal_pngSize), embeddedPicture (device_over_png, device_over_pngSize),
                            embeddedPicture (device_down_png, device_down_pngSize), embeddedPicture (device_disabled_png, device_disabled_pngSize));
    deviceButton.setDrawText (true);
    deviceButton.setFont (makeLanguageFont (juce::Font::bold, 14.0f));
    for (const int id : { KTImageButton::textColourId, KTImageButton::textColourOverId, KTImageButton::textColourDownId,
                          KTImageButton::textColourDisabledId })
        deviceButton.setColour (id, juce::Colour (0xffb8bbbf));
    deviceButton.setButtonText ("No Device");
    deviceButton.onClick = [this] { showOutputMenu(); };
    addAndMakeVisible (deviceButton);

    // Holds a reference to each button, so the loop below sets up the members themselves. The row
    // order does not define the mode numbers; refreshOutputMode does.
    struct ModePictures { KTImageButton& button; const char *normal, *over, *down, *disabled; int normalSize, overSize, downSize, disabledSize; };
    const ModePictures modes[] = {
        { stereoButton, mode_stereo_normal_png, mode_stereo_over_png, mode_stereo_down_png, mode_stereo_disabled_png,
          mode_stereo_normal_pngSize, mode_stereo_over_pngSize, mode_stereo_down_pngSize, mode_stereo_disabled_pngSize },
        { binauralButton, mode_binaural_normal_png, mode_binaural_over_png, mode_binaural_down_png, mode_binaural_disabled_png,
          mode_binaural_normal_pngSize, mode_binaural_over_pngSize, mode_binaural_down_pngSize, mode_binaural_disabled_pngSize },
        { surroundButton, mode_surround_normal_png, mode_surround_over_png, mode_surround_down_png, mode_surround_disabled_png,
          mode_surround_normal_pngSize, mode_surround_over_pngSize, mode_surround_down_pngSize, mode_surround_disabled_pngSize },
        { customStereoButton, mode_custom_normal_png, mode_custom_over_png, mode_custom_down_png, mode_custom_disabled_png,
          mode_custom_normal_pngSize, mode_custom_over_pngSize, mode_custom_down_pngSize, mode_custom_disabled_pngSize },
    };
    for (const auto& mode : modes)
    {
        mode.button.setImages (embeddedPicture (mode.normal, mode.normalSize), embeddedPicture (mode.over, mode.overSize),
                               embeddedPicture (mode.down, mode.downSize), embeddedPicture (mode.disabled, mode.disabledSize));
        mode.button.setRadioGroupId (modeRadioGroup);
        mode.button.setClickingTogglesState (true);
        addAndMakeVisible (mode.button);
        // The mode is stored before the message is posted, so a listener that calls getOutputMode
        // sees the new one. Only this is captured, because the table is gone when the constructor
        // ends.
        mode.button.onClick = [this] {
            refreshOutputMode();
            sendChangeMessage();
        };
    }

    if (deviceManager != nullptr)
    {
        // The recovery object reports later changes only, so the first name is set here.
        deviceButton.setButtonText (deviceManager->getAudioDeviceSetup().outputDeviceName);
        deviceRecovery = std::make_unique<OutputDeviceRecovery> (*deviceManager, [this] (bool running) {
            deviceButton.setButtonText (running ? deviceManager->getAudioDeviceSetup().outputDeviceName : "No Device");
        });
    }

    // The stored mode is already 0, the value for Stereo; the click lights the button and causes
    // the first change message.
    stereoButton.triggerClick();
}

NavBarComponent::~NavBarComponent() = default;

// Works the mode out from the toggle states rather than from the button clicked, so one handler
// serves all four.
void NavBarComponent::refreshOutputMode()
{
    int mode = 0;
    if (binauralButton.getToggleState())
        mode = 1;
    else if (surroundButton.getToggleState())
        mode = 2;
    else if (customStereoButton.getToggleState())
        mode = 3;
    currentOutputMode.store (mode);
}

void NavBarComponent::showOutputMenu()
{
    if (deviceManager == nullptr)
        return;
    // When no type is found now, the one from an earlier look is kept.
    if (auto* type = findOutputDeviceType (*deviceManager))
        chosenType = type;
    if (chosenType == nullptr)
        return;

    // the devices there are now: a server may have gone or come back since the last look
    chosenType->scanForDevices();
    juce::PopupMenu menu;
    const auto names = chosenType->getDeviceNames (false);
    // Ids start at 1 because the menu reports 0 when it is dismissed.
    for (int i = 0; i < names.size(); ++i)
        menu.addItem (i + 1, names[i], true, false);

    getLookAndFeel().setDefaultSansSerifTypefaceName (getUiTypefaceName());
    menu.setLookAndFeel (&getLookAndFeel());
    // The menu answers after this method has returned, and the bar may be deleted by then; the
    // SafePointer turns null in that case.
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&deviceButton),
                        [bar = juce::Component::SafePointer<NavBarComponent> (this)] (int result) {
                            if (bar != nullptr)
                                bar->outputDeviceChosen (result);
                        });
}

void NavBarComponent::outputDeviceChosen (int result)
{
    if (result == 0)
        return;
    auto setup = deviceManager->getAudioDeviceSetup();
    const auto names = chosenType->getDeviceNames (false);
    // Result 3 picks names[2]. The list may have become shorter through a scan while the menu was
    // open, and a result past its end leaves the device name as it was.
    if (result <= names.size())
    {
        setup.outputDeviceName = names[result - 1];
        deviceButton.setButtonText (setup.outputDeviceName);
    }
    // a device that fails to open is not reported: the button already names the choice
    if (deviceRecovery != nullptr)
        deviceRecovery->prepareForChoice();
    // The true records this as the user's explicit choice; the automatic reopening in
    // OutputDeviceRecovery passes false.
    deviceManager->setAudioDeviceSetup (setup, true);
}

void NavBarComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff313840));
    // Everything drawn from here on is halved, so positions are given doubled. In a bar 1200 wide,
    // a logo 200 wide goes to 2400 - 200 - 32 = 2168, which is 1084 on screen and leaves 16 at the
    // right.
    g.addTransform (juce::AffineTransform::scale (0.5f));
    const auto logo = embeddedPicture (HalvoraPictures::logo_png, HalvoraPictures::logo_pngSize);
    if (logo.isValid())
        g.drawImageTransformed (logo, juce::AffineTransform::translation ((float) (2 * getWidth() - logo.getWidth() - 32), 48.0f));
}

void NavBarComponent::resized()
{
    // The mode buttons move with the centre in steps of 146, a width of 134 and a gap of 12, while
    // the device button stays at the left. At a width of 1200 they start at 372, 518, 664 and 810.
    const int centre = getWidth() / 2;
    deviceButton.setBounds (16, 13, 254, 38);
    stereoButton.setBounds (centre - 228, 13, 134, 38);
    binauralButton.setBounds (centre - 82, 13, 134, 38);
    surroundButton.setBounds (centre + 64, 13, 134, 38);
    customStereoButton.setBounds (centre + 210, 13, 134, 38);
}
