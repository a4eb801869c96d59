/*
 * Connects the transport, trimming, export and angle controls to the player and the sphere view.
 * Button and slider handlers pass the user's input to the player, while a timer started by
 * togglePlay brings the playing position back to the trimmer and labels. Angle changes all go
 * through updateRotation, which reads slider visibility to decide whether they turn the listening
 * direction or aim the virtual microphones; applyAngleControls therefore sets the visibility
 * first. Handlers that need a player return early while there is none. Values set from code are
 * sent without notification, so that they do not come back as user input.
 */
#include "ui/toolbar/ToolbarComponent.h"

#include "HalvoraPictures.h"
#include "engine/AmbiFormat.h"
#include "engine/EngineFlags.h"
#include "look/EmbeddedPicture.h"
#include "look/TimeText.h"
#include "look/TypefaceRule.h"

#include <algorithm>

namespace
{
constexpr double radiansPerDegree = 0.017453292519943295;
constexpr int microphoneRadioGroup = 2468;
// Ten position updates a second while playing.
constexpr int playTimerMilliseconds = 100;

const juce::String& degreeSign()
{
    // The sign is two bytes in UTF-8, so it has to be wrapped in CharPointer_UTF8; a plain char
    // pointer is taken as ASCII by juce::String.
    static const juce::String sign (juce::CharPointer_UTF8 ("\xc2\xb0"));
    return sign;
}

juce::String degreesText (double degrees)
{
    return juce::String (degrees) + degreeSign();
}

juce::String time (double seconds)
{
    return secondsToTimeString (seconds);
}

// The second time is what remains until the end of the recording, not until the end marker: 30 s
// into 100 s shows 30 s and 70 s.
juce::String positionText (double position, double length)
{
    return time (position) + " / " + time (length - position);
}

/** The export format of an output mode: Binaural, Surround, CustomStereo, else Stereo. */
int exportFormatFor (int outputMode)
{
    switch (outputMode)
    {
    case codeOf (OutputMode::Binaural):
        return codeOf (AmbiFormat::Binaural);
    case codeOf (OutputMode::Surround):
        return codeOf (AmbiFormat::Surround);
    case codeOf (OutputMode::CustomStereo):
        return codeOf (AmbiFormat::CustomStereo);
    // Also catches output modes without a case of their own, so there is a format for any code.
    default:
        return codeOf (AmbiFormat::Stereo);
    }
}
} // namespace

ToolbarComponent::ToolbarComponent()
{
    using namespace HalvoraPictures;

    picture.setImagePlacement (juce::RectanglePlacement::centred);

    setupLabel (currentCaption, TRANS ("CURRENT/REMAINING"), false, true);
    setupLabel (startCaption, TRANS ("START"), false, false);
    setupLabel (endCaption, TRANS ("END"), false, false);
    setupLabel (exportCaption, TRANS ("EXPORT"), false, false);
    setupLabel (currentLabel, "00:00", true, true);
    setupLabel (startLabel, "00:00", true, false);
    setupLabel (endLabel, "00:00", true, false);
    setupLabel (exportLabel, "00:00", true, false);
    // setupLabel adds labels hidden. These eight belong to the transport row and show from the
    // start; the angle labels stay hidden.
    for (auto* label : { &currentCaption, &startCaption, &endCaption, &exportCaption, &currentLabel,
             &startLabel, &endLabel, &exportLabel })
        label->setVisible (true);

    const auto play = embeddedPicture (play_normal_png, play_normal_pngSize);
    playButton.setImages (play, play, embeddedPicture (play_down_png, play_down_pngSize), play);
    // The space bar triggers the same click as the mouse, so both end in togglePlay.
    playButton.addShortcut (juce::KeyPress (juce::KeyPress::spaceKey));
    playButton.onClick = [this] { togglePlay(); };
    addAndMakeVisible (playButton);

    exportButton.setImages (embeddedPicture (export_normal_png, export_normal_pngSize),
        embeddedPicture (export_over_png, export_over_pngSize),
        embeddedPicture (export_down_png, export_down_pngSize),
        embeddedPicture (export_disabled_png, export_disabled_pngSize));
    exportButton.onClick = [this] { exportRange(); };
    addAndMakeVisible (exportButton);

    const auto correctionOff = embeddedPicture (correction_off_png, correction_off_pngSize);
    correctionButton.setImages (correctionOff, correctionOff,
        embeddedPicture (correction_on_png, correction_on_pngSize), correctionOff);
    correctionButton.onClick = [this] { toggleCorrection(); };
    addChildComponent (correctionButton);

    // The shared group id makes the two toggles exclude each other.
    leftToggle.setRadioGroupId (microphoneRadioGroup);
    // Left starts switched on, matching marker side 0 in the scene. With a notification this would
    // run showMicrophonePair during construction and show the microphone controls too early.
    leftToggle.setToggleState (true, juce::dontSendNotification);
    leftToggle.setColour (juce::ToggleButton::textColourId, juce::Colours::white);
    leftToggle.setButtonText ("Left");
    leftToggle.onClick = [this] { showMicrophonePair (true); };
    addChildComponent (leftToggle);

    rightToggle.setRadioGroupId (microphoneRadioGroup);
    rightToggle.setColour (juce::ToggleButton::textColourId, juce::Colours::white);
    rightToggle.setButtonText (TRANS ("Right"));
    rightToggle.onClick = [this] { showMicrophonePair (false); };
    addChildComponent (rightToggle);

    const auto zeroDegrees = degreesText (0);
    setupLabel (horizontalValue, zeroDegrees, true, false);
    setupLabel (verticalValue, zeroDegrees, true, false);
    setupLabel (rollValue, zeroDegrees, true, false);
    setupLabel (horizontalCaption, "HORIZONTAL", false, false);
    setupLabel (verticalCaption, "VERTICAL", false, false);
    setupLabel (rollCaption, "ROLL", false, false);

    setupAngleSlider (horizontalSlider, juce::Slider::LinearHorizontal,
        embeddedPicture (thumb_horizontal_png, thumb_horizontal_pngSize));
    setupAngleSlider (verticalSlider, juce::Slider::LinearVertical,
        embeddedPicture (thumb_vertical_png, thumb_vertical_pngSize));
    setupAngleSlider (
        rollSlider, juce::Slider::Rotary, embeddedPicture (thumb_roll_png, thumb_roll_pngSize));
    setupAngleSlider (rightAzimuthSlider, juce::Slider::LinearHorizontal,
        embeddedPicture (thumb_right_azimuth_png, thumb_right_azimuth_pngSize));
    setupAngleSlider (rightElevationSlider, juce::Slider::LinearVertical,
        embeddedPicture (thumb_right_elevation_png, thumb_right_elevation_pngSize));
    setupAngleSlider (leftAzimuthSlider, juce::Slider::LinearHorizontal,
        embeddedPicture (thumb_left_azimuth_png, thumb_left_azimuth_pngSize));
    setupAngleSlider (leftElevationSlider, juce::Slider::LinearVertical,
        embeddedPicture (thumb_left_elevation_png, thumb_left_elevation_pngSize));

    // The thumbs hold fractions of the recording from 0 to 1, with no step, so the range does not
    // depend on a recording's length. The handlers multiply by the length when they need seconds.
    trimmer.setRange (0.0, 1.0, 0.0);
    trimmer.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    trimmer.setMinValue (0.0, juce::dontSendNotification);
    trimmer.setMaxValue (1.0, juce::dontSendNotification);
    trimmer.setValue (0.0, juce::dontSendNotification);
    trimmer.setColour (juce::Slider::thumbColourId, juce::Colour (0xff76c4ee));
    trimmer.setColour (juce::Slider::trackColourId, juce::Colour (0xff2b3541));
    // Dragging only refreshes the labels; the player gets the new times when the thumb is
    // released.
    trimmer.onValueChange = [this] { trimChanged(); };
    trimmer.onDragEnd = [this] { applyTrimmer(); };

    horizontalBackground.setImage (
        embeddedPicture (background_horizontal_png, background_horizontal_pngSize),
        juce::RectanglePlacement::centred);
    verticalBackground.setImage (embeddedPicture (background_vertical_png, background_vertical_pngSize),
        juce::RectanglePlacement::centred);
    rollBackground.setImage (
        embeddedPicture (background_roll_png, background_roll_pngSize), juce::RectanglePlacement::centred);
    addChildComponent (horizontalBackground);
    addChildComponent (verticalBackground);
    addChildComponent (rollBackground);

    addAndMakeVisible (trimmer);
    addAndMakeVisible (sphere);
    // Hidden at first; the view's OpenGL context is not created until it shows.
    sphere.setVisible (false);
    addChildComponent (picture);
}

ToolbarComponent::~ToolbarComponent()
{
    // Stops the ticks before the members they use are destroyed.
    stopTimer();
}

void ToolbarComponent::setupLabel (
    juce::Label& label, const juce::String& text, bool large, bool leftAligned)
{
    // Large means a value (plain, 14, white), otherwise a caption (bold, 12, grey).
    label.setFont (large ? makeLanguageFont (juce::Font::plain, 14.0f)
                         : makeLanguageFont (juce::Font::bold, 12.0f));
    label.setColour (
        juce::Label::textColourId, large ? juce::Colour (0xffffffff) : juce::Colour (0xff6e6e6e));
    label.setJustificationType (
        leftAligned ? juce::Justification::centredLeft : juce::Justification::centredRight);
    label.setText (text, juce::dontSendNotification);
    addChildComponent (label);
}

void ToolbarComponent::setupAngleSlider (
    KTImageSlider& slider, juce::Slider::SliderStyle style, const juce::Image& thumb)
{
    // Whole degrees. 0 and 360 are the two ends of the slider but the same direction.
    slider.setRange (0.0, 360.0, 1.0);
    slider.setDoubleClickReturnValue (true, 0.0);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    slider.setSliderStyle (style);
    if (style == juce::Slider::Rotary)
        slider.setRotaryParameters (0.0f, 6.2831855f, false); // wraps from 360 to 0
    slider.setThumbImage (thumb);
    addChildComponent (slider);
    // All the angle sliders share this handler, which works out from their visibility which of
    // them to apply.
    slider.onValueChange = [this] { updateRotation(); };
}

//==============================================================================
void ToolbarComponent::paint (juce::Graphics&) { }

void ToolbarComponent::resized()
{
    const int w = getWidth();
    const int h = getHeight();

    playButton.setBounds (24, h - 46, 48, 32);
    exportButton.setBounds (w - 106, h - 46, 82, 32);
    currentCaption.setBounds (104, h - 52, 160, 24);
    startCaption.setBounds (w - 420, h - 52, 80, 24);
    endCaption.setBounds (w - 320, h - 52, 80, 24);
    exportCaption.setBounds (w - 220, h - 52, 80, 24);
    currentLabel.setBounds (104, h - 32, 160, 24);
    startLabel.setBounds (w - 420, h - 32, 80, 24);
    endLabel.setBounds (w - 320, h - 32, 80, 24);
    exportLabel.setBounds (w - 220, h - 32, 80, 24);
    trimmer.setBounds (24, h - 96, w - 48, 24);
    correctionButton.setBounds (w - 220, 16, 200, 32);
    leftToggle.setBounds (w - 420, 16, 100, 24);
    rightToggle.setBounds (w - 340, 16, 100, 24);

    // The sphere is a square limited by half the width or by the height left over. At 1200 x 800
    // it is min (600, 544) = 544 wide and starts at x = 328. The 256 leaves room for 64 above and
    // for the horizontal slider and its background below, which end at h - 108, just above the
    // trimmer at h - 96.
    const int s = std::min (w / 2, h - 256);
    sphere.setBounds (w / 2 - s / 2, 64, s, s);
    // The still picture takes exactly the sphere's place, so the two should not be visible
    // together.
    picture.setBounds (w / 2 - s / 2, 64, s, s);

    const auto S = sphere.getBounds();
    // H, V and R are the places of the horizontal slider, the vertical slider and the roll dial,
    // all measured from the sphere so that they move with it.
    const juce::Rectangle<int> H (S.getX(), S.getY() + S.getHeight() + 20, 228, 28);
    const juce::Rectangle<int> V (S.getX() - 50, S.getY() + S.getHeight() / 2 - 112, 28, 228);
    const juce::Rectangle<int> R (S.getX() + S.getWidth() + 50, S.getY() + 50, 96, 96);

    // These three share one place because applyAngleControls shows at most one of them at a time;
    // the same goes for the vertical ones below.
    for (auto* slider : { &horizontalSlider, &rightAzimuthSlider, &leftAzimuthSlider })
        slider->setBounds (H);
    for (auto* slider : { &verticalSlider, &rightElevationSlider, &leftElevationSlider })
        slider->setBounds (V);
    rollSlider.setBounds (R);

    horizontalValue.setBounds (H.getRight() + 40, H.getY() + 26, 80, 18);
    horizontalCaption.setBounds (H.getRight() + 40, H.getY() + 8, 80, 18);
    verticalValue.setBounds (V.getX() - 150, V.getY() + V.getHeight() / 2, 80, 18);
    verticalCaption.setBounds (V.getX() - 150, V.getY() + V.getHeight() / 2 - 18, 80, 18);
    rollValue.setBounds (R.getRight() - 10, R.getY() + R.getHeight() / 2, 40, 18);
    rollCaption.setBounds (R.getRight() - 10, R.getY() + R.getHeight() / 2 - 18, 40, 18);
    horizontalBackground.setBounds (H.getX() + 2, H.getY() + 36, 224, 28);
    verticalBackground.setBounds (V.getX() - 60, V.getY() + 2, 36, 224);
    rollBackground.setBounds (R.getX() + R.getWidth() / 2 - 22, R.getY() - 10, 45, 21);
}

//==============================================================================
void ToolbarComponent::togglePlay()
{
    if (player == nullptr)
        return;

    // The button's toggle state is the record of whether playback was asked for. It is changed
    // silently, as a notification would click the button and enter this method again.
    const bool play = !playButton.getToggleState();
    playButton.setToggleState (play, juce::dontSendNotification);
    if (play)
    {
        player->play();
        startTimer (playTimerMilliseconds);
    }
    else
    {
        player->pause();
        stopTimer();
    }
}

void ToolbarComponent::exportRange()
{
    if (player == nullptr)
        return;
    // the player's own flag, which follows the button
    player->exportFile (exportFormatFor (outputMode), player->getCorrectionFilter());
}

void ToolbarComponent::toggleCorrection()
{
    const bool on = !correctionButton.getToggleState();
    correctionButton.setToggleState (on, juce::dontSendNotification);
    // Without a player the choice is still kept in the button and in correctionFilterEnabled.
    if (player != nullptr)
        player->setCorrectionFilter (on);
    correctionFilterEnabled.store (on);
}

void ToolbarComponent::showMicrophonePair (bool left)
{
    // Shows the pair's sliders and, through updateRotation, places its marker before the scene is
    // told which side is being edited.
    applyAngleControls (left ? AngleControls::leftPair : AngleControls::rightPair);
    sphere.scene.setMarkerSide (left ? 0 : 1);
}

void ToolbarComponent::applyAngleControls (AngleControls state)
{
    const bool rotation = state == AngleControls::rotation;
    const bool left = state == AngleControls::leftPair;
    const bool right = state == AngleControls::rightPair;

    // The horizontal and vertical values, captions and backgrounds are not in this list, because
    // the rotation and the microphone pairs both use them. What belongs to roll has no counterpart
    // for a microphone and goes with the rotation.
    for (auto* c : std::initializer_list<juce::Component*> { &horizontalSlider, &verticalSlider, &rollSlider,
                                                             &rollBackground, &rollValue, &rollCaption })
        c->setVisible (rotation);
    leftAzimuthSlider.setVisible (left);
    leftElevationSlider.setVisible (left);
    rightAzimuthSlider.setVisible (right);
    rightElevationSlider.setVisible (right);
    leftToggle.setVisible (left || right);
    rightToggle.setVisible (left || right);

    // Must come last: updateRotation chooses its branch by the visibility set above. It also
    // refreshes the shared value labels, which would otherwise keep the angles of the previous
    // controls.
    updateRotation();
}

//==============================================================================
void ToolbarComponent::updateRotation()
{
    if (player == nullptr)
        return;

    // isVisible is the slider's own flag, so this also works while a parent is hidden.
    if (horizontalSlider.isVisible())
    {
        const double horizontal = horizontalSlider.getValue();
        const double vertical = verticalSlider.getValue();
        const double roll = rollSlider.getValue();
        horizontalValue.setText (degreesText (horizontal), juce::dontSendNotification);
        verticalValue.setText (degreesText (vertical), juce::dontSendNotification);
        rollValue.setText (degreesText (roll), juce::dontSendNotification);
        // Mind the two conventions: the player takes roll, vertical, horizontal in degrees, the
        // sphere horizontal, vertical, roll in radians.
        player->setRotation (roll, vertical, horizontal);
        sphere.setOrientation (
            horizontal * radiansPerDegree, vertical * radiansPerDegree, roll * radiansPerDegree);
        return;
    }

    const double leftAzimuth = leftAzimuthSlider.getValue();
    const double leftElevation = leftElevationSlider.getValue();
    const double rightAzimuth = rightAzimuthSlider.getValue();
    const double rightElevation = rightElevationSlider.getValue();
    // Both pairs are sent although just one can be edited at a time; the hidden sliders keep their
    // values, so the other microphone stays where it was aimed.
    player->setCustomStereo (leftAzimuth, leftElevation, rightAzimuth, rightElevation);

    const bool left = leftAzimuthSlider.isVisible();
    const double azimuth = left ? leftAzimuth : rightAzimuth;
    const double elevation = left ? leftElevation : rightElevation;
    const auto elevationRadians = (float)(elevation * radiansPerDegree);
    // The slider counts counterclockwise seen from above, while the scene counts azimuth
    // clockwise. A slider value of 90 becomes 270 degrees, which puts the marker at -X, on the
    // left; without the subtraction it would appear mirrored on the right.
    const auto azimuthRadians = (float)((360.0 - azimuth) * radiansPerDegree);
    if (left)
        sphere.scene.placeMarkerPair1 (elevationRadians, azimuthRadians);
    else
        sphere.scene.placeMarkerPair2 (elevationRadians, azimuthRadians);
    // The two shared labels show the angles of the pair being edited.
    horizontalValue.setText (degreesText (azimuth), juce::dontSendNotification);
    verticalValue.setText (degreesText (elevation), juce::dontSendNotification);
}

void ToolbarComponent::applyTrimmer()
{
    if (player == nullptr)
        return;

    // Turns fractions into seconds. With a length of 200 s and trim thumbs at 0.25 and 0.75, the
    // start is 50 s, the end 150 s and the export length 100 s.
    const double length = player->getLength();
    const double start = trimmer.getMinValue() * length;
    player->setStartTime (start);
    startLabel.setText (time (start), juce::dontSendNotification);

    const double end = trimmer.getMaxValue() * length;
    player->setEndTime (end);
    endLabel.setText (time (end), juce::dontSendNotification);

    exportLabel.setText (time (end - start), juce::dontSendNotification);

    // Runs on the release of any thumb, so moving a trim thumb also sets the playing position
    // again from its own thumb.
    const double position = trimmer.getValue() * length;
    player->setPosition (position);
    currentLabel.setText (positionText (position, length), juce::dontSendNotification);
}

// Live feedback during a drag: computes the same times as applyTrimmer but writes only labels and
// leaves the player alone.
void ToolbarComponent::trimChanged()
{
    if (player == nullptr)
        return;

    // 1 is the minimum thumb, 2 the maximum, 0 the position, and -1 means that none is being
    // dragged. In the last case both trim labels are refreshed, as either value may have changed.
    const int thumb = trimmer.getThumbBeingDragged();
    const double length = player->getLength();
    const double start = trimmer.getMinValue() * length;
    const double end = trimmer.getMaxValue() * length;

    if (thumb == -1 || thumb == 1)
        startLabel.setText (time (start), juce::dontSendNotification);
    if (thumb == -1 || thumb == 2)
        endLabel.setText (time (end), juce::dontSendNotification);
    exportLabel.setText (time (end - start), juce::dontSendNotification);

    const double position = trimmer.getValue() * length;
    currentLabel.setText (positionText (position, length), juce::dontSendNotification);
}

void ToolbarComponent::updatePosition()
{
    if (player == nullptr)
        return;

    const double length = player->getLength();
    const double position = player->getPosition();
    // Written as a negation so that a NaN length is turned away as well as 0; the division below
    // needs a positive length.
    if (!(length > 0.0))
        return;

    // Silent, so that a timer tick does not run trimChanged.
    trimmer.setValue (position / length, juce::dontSendNotification);
    currentLabel.setText (positionText (position, length), juce::dontSendNotification);
}

//==============================================================================
void ToolbarComponent::timerCallback()
{
    // leave the position alone while the user drags it
    if (trimmer.isMouseButtonDown (false))
        return;
    updatePosition();
}

bool ToolbarComponent::keyPressed (const juce::KeyPress& key)
{
    // Return false for keys not handled here, so that they travel on to the parent component.
    if (key.getKeyCode() != juce::KeyPress::returnKey || player == nullptr)
        return false;

    // Goes back to the beginning of the recording, not to the start marker.
    player->setPosition (0.0);
    // Needed for an immediate update, because the timer may not be running while playback is
    // paused.
    updatePosition();
    return true;
}

void ToolbarComponent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // Messages from other broadcasters are ignored. The cast brings the player to the type of
    // source, so that the two pointers can be compared.
    if (player == nullptr || source != dynamic_cast<juce::ChangeBroadcaster*> (player))
        return;
    // Releases the play button when the player has stopped by itself, for which there was no
    // click. It works in this direction only: a player that starts does not press the button.
    if (!player->isPlaying() && playButton.getToggleState())
        playButton.setToggleState (false, juce::dontSendNotification);
}
