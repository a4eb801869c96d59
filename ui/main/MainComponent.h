#pragma once

#include "engine/HVFileDelegate.h"
#include "engine/player/AudioPlayer.h"
#include "engine/player/EngineAudioSource.h"
#include "ui/panels/JuceExportDialogs.h"

#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

class AmbiFileBrowserComponent;
class MissingFileComponent;
class NavBarComponent;
class ToolbarComponent;

/** The main view: the library list, the navigation bar and the toolbar (or the missing-file
    panel in its place); the audio source of the output device, the one decoder of the
    recording file and the target of the application commands. */
class MainComponent : public juce::AudioAppComponent,
                      public juce::ApplicationCommandTarget,
                      public juce::ChangeListener,
                      public HVFileDelegate
{
public:
    MainComponent();
    ~MainComponent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    void prepareToPlay (int samplesPerBlockExpected, double sampleRate) override;
    void releaseResources() override;
    /** Audio thread: the player's block, or silence while an export or a conversion holds the
        engine. Allocates nothing and takes no lock. */
    void getNextAudioBlock (const juce::AudioSourceChannelInfo& bufferToFill) override;

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    juce::ApplicationCommandTarget* getNextCommandTarget() override;
    void getAllCommands (juce::Array<juce::CommandID>& commands) override;
    void getCommandInfo (juce::CommandID commandID, juce::ApplicationCommandInfo& result) override;
    bool perform (const juce::ApplicationCommandTarget::InvocationInfo& info) override;

    /** Audio thread: the decode chain in the navigation bar's output mode. */
    int decodeFrames (HVFile* file, const float* in, float* out, bool useCorrectionFilter,
                      int numFrames) override;

    /** Opens the File Info dialog for the open recording; nothing when none is open or its
        file has gone. Returns whether a dialog opened. */
    bool showFileInfo();

    /** The window that shows this view, set by the window; read by the full-screen tick. */
    juce::ResizableWindow* ownerWindow = nullptr;

    AudioPlayer player;
    std::unique_ptr<NavBarComponent> navBar;
    std::unique_ptr<ToolbarComponent> toolbar;
    std::unique_ptr<AmbiFileBrowserComponent> browser;
    std::unique_ptr<MissingFileComponent> missingFile;

private:
    void openSelectedEntry();
    void applyOutputMode();
    void showOpenFailure();
    void fillTrimmer (double length);

    JuceExportDialogs exportDialogs;
    EngineAudioSource engineSource { player };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainComponent)
};
