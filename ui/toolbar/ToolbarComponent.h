#pragma once

#include "engine/player/IMediaPlayer.h"
#include "ui/sphere/SphereComponent.h"
#include "ui/toolbar/AngleControls.h"
#include "ui/widgets/KTImageButton.h"
#include "ui/widgets/KTImageSlider.h"
#include "ui/widgets/MediaTrimmerComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The panel right of the library list: transport, time displays, trim bar, the angle
    controls around the sphere view, export and correction filter. It turns the user's actions
    into calls of the player; a 100 ms timer follows the play position while playing. The main
    component attaches the player and shows or hides the controls. Message thread. */
class ToolbarComponent : public juce::Component, public juce::ChangeListener, public juce::Timer
{
public:
    ToolbarComponent();
    ~ToolbarComponent() override;

    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;
    void timerCallback() override;
    /** The player's transport stopped by itself: only the play toggle goes off. */
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    /** Sends the visible angle controls' values to the player and the sphere view (degrees to
        the player, radians to the view) and shows them in the angle displays. */
    void updateRotation();

    /** Shows and hides the angle controls of the state, then sends the visible angles on
        (updateRotation). */
    void applyAngleControls (AngleControls state);

    /** Sends the trim bar's marks and position to the player and shows them. */
    void applyTrimmer();

    int outputMode = 0;
    SphereComponent sphere;
    MediaTrimmerComponent trimmer;
    juce::ImageComponent picture;
    IMediaPlayer* player = nullptr;
    juce::Label currentCaption, startCaption, endCaption, exportCaption;
    juce::Label currentLabel, startLabel, endLabel, exportLabel;
    KTImageButton playButton { {} }, exportButton { {} }, correctionButton { {} };
    juce::ToggleButton leftToggle, rightToggle;
    juce::ImageComponent horizontalBackground, verticalBackground, rollBackground;
    KTImageSlider horizontalSlider, verticalSlider, rollSlider, rightAzimuthSlider,
        rightElevationSlider, leftAzimuthSlider, leftElevationSlider;
    juce::Label horizontalValue, verticalValue, rollValue;
    juce::Label horizontalCaption, verticalCaption, rollCaption;

private:
    void updatePosition();
    void setupLabel (juce::Label& label, const juce::String& text, bool large, bool leftAligned);
    void setupAngleSlider (KTImageSlider& slider, juce::Slider::SliderStyle style,
                           const juce::Image& thumb);
    void togglePlay();
    void exportRange();
    void toggleCorrection();
    void showMicrophonePair (bool left);
    void trimChanged();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ToolbarComponent)
};
