/*
 * Joins the library list, the navigation bar, the toolbar and the player into one view. A browser
 * message leads to openSelectedEntry, which opens the file and sets the toolbar up for its format,
 * or shows the missing-file page. A navigation bar message leads to applyOutputMode, which adapts
 * the sphere and the angle controls. Audio callbacks go to engineSource, and decodeFrames reads
 * the mode from navBar, so construction and destruction follow a strict order.
 */
#include "ui/main/MainComponent.h"

#include "engine/AmbiFormat.h"
#include "engine/DecodeChain.h"
#include "engine/HVFile.h"
#include "engine/export/ExportDialogs.h"
#include "look/EmbeddedPicture.h"
#include "ui/commands/CommandManager.h"
#include "ui/library/AmbiFileBrowserComponent.h"
#include "ui/main/AppCommands.h"
#include "ui/navbar/NavBarComponent.h"
#include "ui/panels/MediaInfoComponent.h"
#include "ui/panels/MissingFileComponent.h"
#include "ui/toolbar/AngleControls.h"
#include "ui/toolbar/ToolbarComponent.h"

#include <HalvoraPictures.h>

namespace
{
juce::Image formatPicture (int32_t format)
{
    switch (format)
    {
        case codeOf (AmbiFormat::Binaural):
            return embeddedPicture (HalvoraPictures::format_binaural_png, HalvoraPictures::format_binaural_pngSize);
        case codeOf (AmbiFormat::Surround):
            return embeddedPicture (HalvoraPictures::format_surround_png, HalvoraPictures::format_surround_pngSize);
        case codeOf (AmbiFormat::Stereo):
            return embeddedPicture (HalvoraPictures::format_stereo_png, HalvoraPictures::format_stereo_pngSize);
        // Other formats get a null image; openSelectedEntry hides the picture when the format is a
        // sound field.
        default:
            return {};
    }
}

// The speaker arrows of the sphere view per output mode: three, five, or the microphones.
int speakerLayoutFor (int mode)
{
    if (mode == codeOf (OutputMode::Surround))
        return 1;
    if (mode == codeOf (OutputMode::CustomStereo))
        return 2;
    return 0;
}

// A negative scene angle comes round into the sliders' 0 to 360.
double wrappedDegrees (float radians)
{
    // Adds one full turn to a negative angle before converting: -1.5708 becomes about 4.7124,
    // which is 270 degrees. Only one turn is added, so the input must not lie below minus one
    // turn.
    const float turned = radians < 0.0f ? radians + 6.2831855f : radians;
    return (double) turned * 57.29577951308232;
}

// Azimuths turn clockwise on the sliders and counter-clockwise in the scene.
double azimuthSliderValue (float radians)
{
    // A quarter turn, 1.5708, gives 360 - 90 = 270, and an angle of 0 gives 360 rather than 0.
    return 360.0 - wrappedDegrees (radians);
}

// The Linux stand-in of the platform's audio devices: JACK when a server runs, else ALSA.
void preferJackWhenRunning (juce::AudioDeviceManager& deviceManager)
{
    for (auto* type : deviceManager.getAvailableDeviceTypes())
    {
        if (type->getTypeName() == "JACK")
        {
            // JUCE needs a scan before the names of a type can be read. Without any listed output
            // the manager keeps its own choice of type.
            type->scanForDevices();
            // The last argument, false, keeps this automatic pick from being recorded as the
            // user's choice.
            if (! type->getDeviceNames (false).isEmpty())
                deviceManager.setCurrentAudioDeviceType ("JACK", false);
            return;
        }
    }
}
} // namespace

MainComponent::MainComponent()
{
    setExportDialogs (&exportDialogs);
    preferJackWhenRunning (deviceManager);
    // No inputs and up to six outputs. This opens the device and can start the callbacks, so the
    // device type has to be settled first; engineSource is a member and already exists.
    setAudioChannels (0, 6);

    toolbar = std::make_unique<ToolbarComponent>();
    navBar = std::make_unique<NavBarComponent> (&deviceManager);
    browser = std::make_unique<AmbiFileBrowserComponent>();
    missingFile = std::make_unique<MissingFileComponent>();

    addAndMakeVisible (*toolbar);
    addAndMakeVisible (*navBar);
    addAndMakeVisible (*browser);
    addChildComponent (*missingFile);

    // Calls resized at once, which dereferences all four children, so they are created before it.
    setSize (800, 600);

    // Registration queries the commands straight away. ownerWindow is still null then, and the
    // full-screen tick goes by the kiosk component alone.
    getCommandManager().registerAllCommandsForTarget (this);
    // decodeFrames dereferences navBar, so the delegate is published only after the bar exists;
    // the audio device may already be running here.
    HVFile::registeredDelegate.store (this);

    // The bar's constructor has posted a Stereo click that is still waiting in the message queue,
    // so its change message will reach this listener.
    navBar->addChangeListener (this);
    browser->addChangeListener (this);
    // the recording as the file holds it now, or the missing-file page
    player.onRecordingChanged = [this] { openSelectedEntry(); };
    // Delivered later on the message thread, so the first open happens after construction and
    // takes the same path as a new selection.
    browser->sendChangeMessage();
}

MainComponent::~MainComponent()
{
    // The callback reaches browser and toolbar, so it is cleared before either is destroyed.
    player.onRecordingChanged = nullptr;
    HVFile::registeredDelegate.store (nullptr);
    // Has to run while the object is whole: the device callback enters the overridden audio
    // methods, and decoding reads navBar.
    shutdownAudio();
    missingFile.reset();
    browser.reset();
    // The player outlives the toolbar here, so the toolbar leaves its listener list first. If no
    // recording was ever opened it was never added, and the removal does nothing.
    player.removeChangeListener (toolbar.get());
    toolbar.reset();
    navBar.reset();
    // Withdraws the dialogs only if they are still the registered ones, so a set registered later
    // by someone else stays in place.
    if (getExportDialogs() == &exportDialogs)
        setExportDialogs (nullptr);
}

void MainComponent::paint (juce::Graphics& g)
{
    g.fillAll (getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId));
}

void MainComponent::resized()
{
    // Margins and gaps are 8. At 800 x 600 the bar is 784 x 64, the list 280 x 512, and the
    // toolbar 496 x 512 starting at x 296.
    const int w = getWidth(), h = getHeight();
    navBar->setBounds (8, 8, w - 16, 64);
    browser->setBounds (8, 80, 280, h - 88);
    toolbar->setBounds (296, 80, w - 304, h - 88);
    missingFile->setBounds (toolbar->getBounds());
}

void MainComponent::prepareToPlay (int samplesPerBlockExpected, double sampleRate)
{
    engineSource.prepareToPlay (samplesPerBlockExpected, sampleRate);
}

void MainComponent::releaseResources()
{
    engineSource.releaseResources();
}

void MainComponent::getNextAudioBlock (const juce::AudioSourceChannelInfo& bufferToFill)
{
    engineSource.getNextAudioBlock (bufferToFill);
}

int MainComponent::decodeFrames (HVFile* file, const float* in, float* out, bool useCorrectionFilter,
                                 int numFrames)
{
    // The mode is loaded once per call, so a block is decoded in a single mode and a click takes
    // effect from the next call. file must not be null.
    return decodeAmbisonicBlock (file->info.format, file->info.micPosition, in, out, useCorrectionFilter,
                                 numFrames, navBar->getOutputMode());
}

void MainComponent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == browser.get())
        openSelectedEntry();
    else if (source == navBar.get())
        applyOutputMode();
}

void MainComponent::showOpenFailure()
{
    toolbar->setVisible (false);
    // Tells an empty library apart from a listed entry that could not be opened; set before the
    // repaint that shows it.
    missingFile->gettingStarted = browser->getNumRows() == 0;
    missingFile->setVisible (true);
    missingFile->repaint();
    for (auto* button : { &navBar->stereoButton, &navBar->binauralButton, &navBar->surroundButton,
                          &navBar->customStereoButton })
        button->setEnabled (false);
    // The checks in openSelectedEntry can fail before the player is asked, so it is given an empty
    // file here in either case.
    player.openFile (juce::File());
}

void MainComponent::openSelectedEntry()
{
    const auto file = browser->getSelectedFile();
    // The order counts: the player is asked only when the path is not empty and names an existing
    // file, and this condition is also where the open happens.
    if (file.getFullPathName().isEmpty() || ! file.existsAsFile() || ! player.openFile (file))
    {
        showOpenFailure();
        return;
    }

    const auto info = player.getMediaInfo();
    const auto f = info.format;

    // Stays null for a format without a button of its own, and then all four modes are enabled. A
    // binaural, stereo or surround recording leaves just its own button enabled.
    juce::Button* ownButton = nullptr;
    if (f == codeOf (AmbiFormat::Binaural))
        ownButton = &navBar->binauralButton;
    else if (f == codeOf (AmbiFormat::Stereo))
        ownButton = &navBar->stereoButton;
    else if (f == codeOf (AmbiFormat::Surround))
        ownButton = &navBar->surroundButton;
    for (auto* button : { &navBar->stereoButton, &navBar->binauralButton, &navBar->surroundButton,
                          &navBar->customStereoButton })
        button->setEnabled (ownButton == nullptr || button == ownButton);
    // The click is posted, not run here, so applyOutputMode follows once the code below has joined
    // toolbar and player. Without that link it would return early.
    if (ownButton != nullptr)
        ownButton->triggerClick();

    // True only at the first successful open, so the toolbar is added as a listener once, however
    // many recordings follow.
    if (toolbar->player != &player)
    {
        toolbar->player = &player;
        player.addChangeListener (toolbar.get());
    }

    const bool soundField = isAmbisonicFormat (f);
    toolbar->picture.setImage (formatPicture (f));
    toolbar->picture.setVisible (! soundField);
    toolbar->sphere.setVisible (soundField);

    toolbar->applyAngleControls (angleControlsFor (f, toolbar->outputMode, toolbar->leftToggle.getToggleState()));

    for (juce::Component* c : std::initializer_list<juce::Component*> {
             &toolbar->horizontalValue, &toolbar->verticalValue, &toolbar->horizontalCaption,
             &toolbar->verticalCaption, &toolbar->horizontalBackground, &toolbar->verticalBackground })
        c->setVisible (soundField);
    toolbar->correctionButton.setVisible (soundField && ! info.correctionFilterRecorded);

    const double length = player.getLength();
    // fillTrimmer divides by the length; at zero the trimmer keeps its earlier values.
    if (length > 0)
        fillTrimmer (length);

    // Resets the look of the button only; no click handler runs.
    toolbar->playButton.setToggleState (false, juce::dontSendNotification);
    toolbar->applyTrimmer();
    toolbar->setVisible (true);
    missingFile->setVisible (false);
}

// Converts times to fractions of the whole, the scale of the trimmer: a start of 15 in a length of
// 60 becomes 0.25. length must be above zero.
void MainComponent::fillTrimmer (double length)
{
    auto& trimmer = toolbar->trimmer;
    // The final true lets the other thumbs be pushed along. Otherwise a new start of 0.5 would be
    // held back by an end of 0.3 left from the previous recording.
    trimmer.setMinValue (player.getStartTime() / length, juce::dontSendNotification, true);
    trimmer.setMaxValue (player.getEndTime() / length, juce::dontSendNotification, true);
    trimmer.setValue (player.getPosition() / length, juce::dontSendNotification);

    trimmer.marks.clear();
    if (auto* file = player.getFile())
    {
        const double totalFrames = (double) file->getTotalLength();
        // Going through uint32_t makes the offset count as unsigned, so large ones do not turn
        // into negative marks. An offset of 24000 in 96000 frames gives 0.25.
        for (const auto& cue : file->cuePoints)
            trimmer.marks.push_back ((double) (uint32_t) cue.offset / totalFrames);
    }
    trimmer.repaint();
}

void MainComponent::applyOutputMode()
{
    const int mode = navBar->getOutputMode();
    // No recording has been opened yet, so there is nothing to adapt. Decoding does not depend on
    // this method, as it asks navBar directly.
    if (toolbar->player == nullptr)
        return;

    const auto f = player.getMediaInfo().format;
    toolbar->outputMode = mode;

    if (! isAmbisonicFormat (f))
    {
        toolbar->sphere.setVisible (false);
        toolbar->applyAngleControls (AngleControls::none);
        return;
    }

    auto& sphere = toolbar->sphere;
    // sceneIdle is lowered around the layout change and raised again below, so no early return
    // belongs between the two.
    sphere.sceneIdle = false;
    if (sphere.scene.built)
        sphere.scene.setSpeakerLayout (speakerLayoutFor (mode));
    sphere.sceneIdle = true;
    sphere.setVisible (true);

    if (mode != codeOf (OutputMode::CustomStereo))
    {
        toolbar->applyAngleControls (AngleControls::rotation);
        return;
    }

    // Only custom stereo resets the orientation, and it does so before the pair angles are read.
    sphere.setOrientation (0, 0, 0);
    toolbar->applyAngleControls (AngleControls::leftPair);

    float leftElevation, leftAzimuth, rightElevation, rightAzimuth;
    {
        // Copies the four angles under one lock so that they belong together, and releases it
        // before the sliders are touched.
        const juce::ScopedLock sceneLock (sphere.scene.sceneLock);
        leftElevation = sphere.scene.pair1Elevation;
        leftAzimuth = sphere.scene.pair1Azimuth;
        rightElevation = sphere.scene.pair2Elevation;
        rightAzimuth = sphere.scene.pair2Azimuth;
    }
    // With asynchronous notification the listeners run after this method, when all four sliders
    // hold their new values.
    toolbar->leftAzimuthSlider.setValue (azimuthSliderValue (leftAzimuth), juce::sendNotificationAsync);
    toolbar->leftElevationSlider.setValue (wrappedDegrees (leftElevation), juce::sendNotificationAsync);
    toolbar->rightAzimuthSlider.setValue (azimuthSliderValue (rightAzimuth), juce::sendNotificationAsync);
    toolbar->rightElevationSlider.setValue (wrappedDegrees (rightElevation), juce::sendNotificationAsync);
}

juce::ApplicationCommandTarget* MainComponent::getNextCommandTarget()
{
    // Commands that perform declines travel on to a parent that is a command target.
    return findFirstTargetParentComponent();
}

void MainComponent::getAllCommands (juce::Array<juce::CommandID>& commands)
{
    AppCommands::getAllCommands (commands);
}

void MainComponent::getCommandInfo (juce::CommandID commandID, juce::ApplicationCommandInfo& result)
{
    // JUCE's Linux kiosk mode only gives the window the display's bounds, so the peer never
    // reports full screen: the kiosk component being this window counts too.
    auto* kiosk = juce::Desktop::getInstance().getKioskModeComponent();
    const bool fullScreen = ownerWindow != nullptr ? ownerWindow->isFullScreen() || kiosk == ownerWindow
                                                   : kiosk != nullptr;
    AppCommands::getCommandInfo (commandID, result, fullScreen);
}

bool MainComponent::perform (const juce::ApplicationCommandTarget::InvocationInfo& info)
{
    switch (info.commandID)
    {
        // The top-level component becomes the kiosk component, which getCommandInfo compares with
        // ownerWindow; the tick relies on both being the same window.
        case AppCommandID::toggleFullscreen: AppCommands::toggleFullScreen (getTopLevelComponent()); return true;
        case AppCommandID::showAbout: AppCommands::showAbout(); return true;
        case AppCommandID::showPreferences: AppCommands::showPreferences(); return true;
        case AppCommandID::showHelp: AppCommands::showHelp(); return true;
        // Returns true even when no dialog opened, so the command counts as handled and is not
        // passed on.
        case AppCommandID::showFileInfo: showFileInfo(); return true;
        default: return false;
    }
}

bool MainComponent::showFileInfo()
{
    if (player.getFile() == nullptr)
        return false;
    return MediaInfoComponent::showFor (player.getMediaInfo());
}
