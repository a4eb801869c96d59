/*
 * Drives the toolbar's sliders, buttons, keys and trim bar, then checks both the widgets and the
 * calls that reach a fake player. The player turns each recorded call into a short string, so a
 * test compares text such as "rotation 0 10 45" for order and arguments together. Tests begin
 * without a player and call attach() when they want one, which leaves room to check the unattached
 * toolbar first. Button clicks and change messages are delivered asynchronously, so messages are
 * pumped before the results are read.
 */
#include "engine/EngineFlags.h"
#include "ui/toolbar/ToolbarComponent.h"
#include "support/SimulatedInput.h"

#include <gtest/gtest.h>
#include <cstring>
#include <vector>

// The toolbar against a player that records what it is asked, on an X display.

namespace
{
// Keeps state only where the toolbar reads it back: playing, correction, position and length. The
// tests also write these fields directly, which changes the player without adding an entry to
// calls.
struct RecordingPlayer : IMediaPlayer, juce::ChangeBroadcaster
{
    void prepareToPlay (int, double) override {}
    void releaseResources() override {}
    void getNextAudioBlock (const juce::AudioSourceChannelInfo&) override {}
    void closeFile() override {}
    bool canOpen (const juce::File&) override { return true; }
    MediaInfo getMediaInfo() override { return {}; }
    HVFile* getFile() override { return nullptr; }

    void play() override { playing = true; calls.add ("play"); }
    void pause() override { playing = false; calls.add ("pause"); }
    bool isPlaying() override { return playing; }
    void setStartTime (double s) override { calls.add ("start " + juce::String (s)); }
    double getStartTime() override { return 0; }
    void setEndTime (double s) override { calls.add ("end " + juce::String (s)); }
    double getEndTime() override { return length; }
    double getPosition() override { return position; }
    void setPosition (double s) override { position = s; calls.add ("position " + juce::String (s)); }
    double getLength() override { return length; }
    juce::int64 getTotalLength() override { return 0; }
    void setGain (float) override {}
    float getGain() override { return 1; }
    void exportFile (int format, bool corrected) override
    {
        calls.add ("export " + juce::String (format) + (corrected ? " corrected" : ""));
    }
    void setRotation (double roll, double vertical, double horizontal) override
    {
        calls.add ("rotation " + juce::String (roll) + " " + juce::String (vertical) + " " + juce::String (horizontal));
    }
    void setCustomStereo (double la, double le, double ra, double re) override
    {
        calls.add ("custom " + juce::String (la) + " " + juce::String (le) + " " + juce::String (ra) + " " + juce::String (re));
    }
    // Leaves no entry in calls, so a test sees this setting only through the correction field.
    void setCorrectionFilter (bool on) override { correction = on; }
    bool getCorrectionFilter() override { return correction; }

    // Gives an empty string when nothing has been recorded, so a comparison fails cleanly instead
    // of indexing an empty array.
    juce::String lastCall() const { return calls.isEmpty() ? juce::String() : calls[calls.size() - 1]; }

    juce::StringArray calls;
    bool playing = false, correction = false;
    double length = 100.0, position = 0.0;
};

// Holds a toolbar at its 720 x 552 reference size, on which the expected rectangles and the mouse
// positions are based.
class Toolbar : public ::testing::Test
{
protected:
    void SetUp() override
    {
        toolbar.setBounds (0, 0, 720, 552);
    }

    // Kept out of SetUp so that a test can first check what the toolbar does with no player.
    void attach()
    {
        toolbar.player = &player;
        player.addChangeListener (&toolbar);
    }

    void TearDown() override
    {
        // The toolbar is declared after the player and so destroyed before it; unregistering here
        // keeps the player from holding a dead listener. Tests that never attached lose nothing,
        // as JUCE ignores the removal of an unknown listener.
        player.removeChangeListener (&toolbar);
        // This flag is global and outlives the fixture, so a value left on would carry over into
        // the next test.
        correctionFilterEnabled = false;
    }

    // Declared first so that it is destroyed last: JUCE must stay initialised as long as the
    // components exist.
    juce::ScopedJuceInitialiser_GUI juce;
    RecordingPlayer player;
    ToolbarComponent toolbar;
};

using R = juce::Rectangle<int>;
// The degree sign as its two UTF-8 bytes; the explicit wrapper is needed because a plain char
// literal given to juce::String is expected to be ASCII.
const juce::String degree (juce::CharPointer_UTF8 ("\xc2\xb0"));
} // namespace

TEST_F (Toolbar, LaysOutItsChildren)
{
    EXPECT_EQ (toolbar.sphere.getBounds(), R (212, 64, 296, 296));
    EXPECT_EQ (toolbar.picture.getBounds(), R (212, 64, 296, 296));
    // The custom stereo sliders share the rectangles of the sound field sliders, since the toolbar
    // shows one set or the other. AngleSlidersTurnTheSoundFieldOrTheMicrophones checks that
    // switch.
    EXPECT_EQ (toolbar.horizontalSlider.getBounds(), R (212, 380, 228, 28));
    EXPECT_EQ (toolbar.leftAzimuthSlider.getBounds(), R (212, 380, 228, 28));
    EXPECT_EQ (toolbar.verticalSlider.getBounds(), R (162, 100, 28, 228));
    EXPECT_EQ (toolbar.rightElevationSlider.getBounds(), R (162, 100, 28, 228));
    EXPECT_EQ (toolbar.rollSlider.getBounds(), R (558, 114, 96, 96));
    EXPECT_EQ (toolbar.trimmer.getBounds(), R (24, 456, 672, 24));
    EXPECT_EQ (toolbar.playButton.getBounds(), R (24, 506, 48, 32));
    EXPECT_EQ (toolbar.exportButton.getBounds(), R (614, 506, 82, 32));
    EXPECT_EQ (toolbar.currentCaption.getBounds(), R (104, 500, 160, 24));
    EXPECT_EQ (toolbar.startLabel.getBounds(), R (300, 520, 80, 24));
    EXPECT_EQ (toolbar.endLabel.getBounds(), R (400, 520, 80, 24));
    EXPECT_EQ (toolbar.exportCaption.getBounds(), R (500, 500, 80, 24));
    EXPECT_EQ (toolbar.correctionButton.getBounds(), R (500, 16, 200, 32));
    EXPECT_EQ (toolbar.leftToggle.getBounds(), R (300, 16, 100, 24));
    EXPECT_EQ (toolbar.rightToggle.getBounds(), R (380, 16, 100, 24));
    EXPECT_EQ (toolbar.horizontalValue.getBounds(), R (480, 406, 80, 18));
    EXPECT_EQ (toolbar.horizontalCaption.getBounds(), R (480, 388, 80, 18));
    EXPECT_EQ (toolbar.verticalValue.getBounds(), R (12, 214, 80, 18));
    EXPECT_EQ (toolbar.rollCaption.getBounds(), R (644, 144, 40, 18));
    // The backgrounds sit 2 pixels inside the ends of their sliders: the slider spans x 212 to
    // 440, the background 214 to 438.
    EXPECT_EQ (toolbar.horizontalBackground.getBounds(), R (214, 416, 224, 28));
    EXPECT_EQ (toolbar.verticalBackground.getBounds(), R (102, 102, 36, 224));
    EXPECT_EQ (toolbar.rollBackground.getBounds(), R (584, 104, 45, 21));

    // The sphere's side follows the height and stays centred: 552 - 256 = 296 before, 500 - 256 =
    // 244 now, and x = (1000 - 244) / 2 = 378.
    toolbar.setSize (1000, 500);
    EXPECT_EQ (toolbar.sphere.getBounds(), R (378, 64, 244, 244));

    // The state before any player or mode is set: the angle controls are hidden, yet their value
    // texts are already filled in and the left toggle is on.
    EXPECT_TRUE (toolbar.playButton.isVisible());
    EXPECT_FALSE (toolbar.correctionButton.isVisible());
    EXPECT_FALSE (toolbar.sphere.isVisible());
    EXPECT_FALSE (toolbar.horizontalSlider.isVisible());
    EXPECT_EQ (toolbar.currentLabel.getText(), "00:00");
    EXPECT_EQ (toolbar.rollValue.getText(), "0" + degree);
    EXPECT_TRUE (toolbar.leftToggle.getToggleState());
}

TEST_F (Toolbar, ExportsInTheFormatOfTheOutputMode)
{
    toolbar.exportButton.triggerClick();
    pumpMessages (10);
    EXPECT_TRUE (player.calls.isEmpty()) << "no player, no export";

    attach();
    // Pairs of output mode and expected export format. Mode 7 is outside the 0 to 3 run and gets
    // the same format as mode 0.
    for (const auto& [mode, format] : { std::pair { 0, 4 }, { 1, 3 }, { 2, 5 }, { 3, 6 }, { 7, 4 } })
    {
        toolbar.outputMode = mode;
        toolbar.exportButton.triggerClick();
        pumpMessages (10);
        EXPECT_EQ (player.lastCall(), "export " + juce::String (format)) << "mode " << mode;
    }
    // Set on the player alone, with neither the button nor the global flag touched, so the
    // "corrected" suffix can only come from asking the player. The loop left mode 7 behind, hence
    // format 4.
    player.correction = true;
    toolbar.exportButton.triggerClick();
    pumpMessages (10);
    EXPECT_EQ (player.lastCall(), "export 4 corrected") << "the player's own correction flag";
}

TEST_F (Toolbar, AngleSlidersTurnTheSoundFieldOrTheMicrophones)
{
    attach();
    // These sliders start hidden. Showing them first gives the later check that custom stereo
    // hides the horizontal slider something to detect.
    for (auto* shown : std::initializer_list<juce::Component*> { &toolbar.horizontalSlider, &toolbar.verticalSlider,
                                                                 &toolbar.rollSlider })
        shown->setVisible (true);

    // The first change is silent and only the second notifies, so the 45 in the recorded call
    // proves that one slider's change sends the values of all three. The order in the call is
    // roll, vertical, horizontal.
    toolbar.horizontalSlider.setValue (45, juce::dontSendNotification);
    toolbar.verticalSlider.setValue (10, juce::sendNotificationSync);
    EXPECT_EQ (player.lastCall(), "rotation 0 10 45");
    EXPECT_EQ (toolbar.horizontalValue.getText(), "45" + degree);
    EXPECT_EQ (toolbar.verticalValue.getText(), "10" + degree);
    EXPECT_EQ (toolbar.rollValue.getText(), "0" + degree);

    SphereComponent expected;
    // The same 45 and 10 degrees in radians. The matrices are compared byte by byte, so the
    // toolbar's conversion has to give exactly these doubles; a rounding difference in the last
    // bit would fail.
    expected.setOrientation (0.7853981633974483, 0.17453292519943295, 0.0);
    EXPECT_EQ (std::memcmp (expected.scene.viewMatrix, toolbar.sphere.scene.viewMatrix, sizeof (expected.scene.viewMatrix)), 0);

    toolbar.rollSlider.setValue (361, juce::sendNotificationSync);
    EXPECT_LE (toolbar.rollSlider.getValue(), 360.0);

    // custom stereo: "Left" shows the left pair and sends all four directions
    toolbar.rightAzimuthSlider.setValue (300, juce::dontSendNotification);
    toolbar.rightElevationSlider.setValue (5, juce::dontSendNotification);
    toolbar.leftAzimuthSlider.setValue (30, juce::dontSendNotification);
    toolbar.leftElevationSlider.setValue (10, juce::dontSendNotification);
    // The left toggle is already on by default, yet clicking it must still enter custom stereo and
    // send the directions.
    toolbar.leftToggle.triggerClick();
    pumpMessages (10);
    EXPECT_FALSE (toolbar.horizontalSlider.isVisible());
    EXPECT_FALSE (toolbar.rollValue.isVisible());
    EXPECT_TRUE (toolbar.leftAzimuthSlider.isVisible());
    EXPECT_TRUE (toolbar.rightToggle.isVisible());
    // Left azimuth and elevation come first, then the right pair. The hidden right sliders still
    // contribute 300 and 5.
    EXPECT_EQ (player.lastCall(), "custom 30 10 300 5");
    EXPECT_EQ (toolbar.horizontalValue.getText(), "30" + degree);
    EXPECT_EQ (toolbar.verticalValue.getText(), "10" + degree);
    EXPECT_EQ (toolbar.sphere.scene.markerSide, 0);

    toolbar.rightToggle.triggerClick();
    pumpMessages (10);
    EXPECT_FALSE (toolbar.leftToggle.getToggleState());
    EXPECT_TRUE (toolbar.rightAzimuthSlider.isVisible());
    EXPECT_FALSE (toolbar.leftAzimuthSlider.isVisible());
    EXPECT_EQ (toolbar.horizontalValue.getText(), "300" + degree);
    EXPECT_EQ (toolbar.verticalValue.getText(), "5" + degree);
    EXPECT_EQ (toolbar.sphere.scene.markerSide, 1);

    // Only the right azimuth changes, but the call repeats the left pair, because the player takes
    // all four directions at once.
    toolbar.rightAzimuthSlider.setValue (120, juce::sendNotificationSync);
    EXPECT_EQ (player.lastCall(), "custom 30 10 120 5");
}

TEST_F (Toolbar, TrimBarLabelsFollowTheDraggedThumbAndThePlayerHearsOnRelease)
{
    attach();
    player.length = 3725.0;
    // The trim bar works in fractions of the length. The play position is set first because a
    // three-value slider keeps minimum <= value <= maximum and would clip a thumb that tried to
    // pass its neighbour.
    toolbar.trimmer.setValue (0.5, juce::dontSendNotification);
    toolbar.trimmer.setMinValue (0.25, juce::dontSendNotification);
    toolbar.trimmer.setMaxValue (0.75, juce::dontSendNotification);

    toolbar.applyTrimmer();
    // With a length of 3725 s, 0.25 is 931.25 s, 0.75 is 2793.75 s and 0.5 is 1862.5 s. The player
    // gets both marks before the position.
    EXPECT_EQ (player.calls, juce::StringArray ({ "start 931.25", "end 2793.75", "position 1862.5" }));
    // Fractions of a second are dropped: 931.25 s is 15 min 31 s. The selection is 2793.75 -
    // 931.25 = 1862.5 s, shown as 00:31:02. The current label ends with that selected length, not
    // with the full 01:02:05.
    EXPECT_EQ (toolbar.startLabel.getText(), "00:15:31");
    EXPECT_EQ (toolbar.endLabel.getText(), "00:46:33");
    EXPECT_EQ (toolbar.exportLabel.getText(), "00:31:02");
    EXPECT_EQ (toolbar.currentLabel.getText(), "00:31:02 / 00:31:02");

    // each thumb dragged with the mouse: the labels follow, the player hears only the release
    toolbar.addToDesktop (0);
    toolbar.setVisible (true);
    pumpMessages (50);
    SimulatedMouse mouse;

    // One drag case: at is the fraction where the thumb is grabbed, index is JUCE's number for it
    // (0 value, 1 minimum, 2 maximum), and the flags say which mark's label must change during the
    // drag.
    struct Thumb
    {
        const char* name;
        double at;
        int index;
        bool startFollows, endFollows;
    };
    for (const auto& thumb : { Thumb { "minimum", 0.25, 1, true, false },
                               Thumb { "maximum", 0.75, 2, false, true },
                               Thumb { "play position", 0.5, 0, false, false } })
    {
        SCOPED_TRACE (thumb.name);
        // The previous drag moved one thumb, so each round starts again from the same three
        // positions.
        toolbar.trimmer.setValue (0.5, juce::dontSendNotification);
        toolbar.trimmer.setMinValue (0.25, juce::dontSendNotification);
        toolbar.trimmer.setMaxValue (0.75, juce::dontSendNotification);
        // A marker text that no time can equal, so any rewrite of a label shows up even if the new
        // time were the same as before.
        for (auto* label : { &toolbar.startLabel, &toolbar.endLabel, &toolbar.exportLabel, &toolbar.currentLabel })
            label->setText ("unchanged", juce::dontSendNotification);
        player.calls.clear();

        const juce::Point<int> grab ((int) toolbar.trimmer.getPositionOfValue (thumb.at), 12);
        // The maximum is dragged right and the others left, so no thumb runs into its neighbour.
        // The bar is 672 pixels wide, so 30 pixels are a few hundredths of its range.
        const auto target = grab.translated (thumb.index == 2 ? 30 : -30, 0);
        mouse.press (toolbar.trimmer, grab);
        mouse.dragTo (toolbar.trimmer, target);
        EXPECT_EQ (toolbar.trimmer.getThumbBeingDragged(), thumb.index);
        EXPECT_TRUE (player.calls.isEmpty()) << "nothing reaches the player while dragging";
        EXPECT_EQ (toolbar.startLabel.getText() != "unchanged", thumb.startFollows);
        EXPECT_EQ (toolbar.endLabel.getText() != "unchanged", thumb.endFollows);
        EXPECT_NE (toolbar.exportLabel.getText(), "unchanged");
        EXPECT_NE (toolbar.currentLabel.getText(), "unchanged");

        const double held = toolbar.trimmer.getValue();
        // A position far from the held value, so that a timer tick which moved the bar would be
        // noticed. The callback is called directly and needs no running timer.
        player.position = 0.7 * player.length;
        toolbar.timerCallback();
        EXPECT_EQ (toolbar.trimmer.getValue(), held) << "the timer leaves a held bar alone";

        mouse.release (toolbar.trimmer, target);
        pumpMessages (20);
        // The log was cleared before the drag, so these three calls come from the release: start,
        // end and position, whichever thumb was moved.
        ASSERT_EQ (player.calls.size(), 3);
        EXPECT_TRUE (player.calls[0].startsWith ("start "));
        EXPECT_TRUE (player.calls[2].startsWith ("position "));
        EXPECT_NE (toolbar.endLabel.getText(), "unchanged") << "the release shows every mark";
        EXPECT_NE (toolbar.startLabel.getText(), "unchanged");
    }
    // The maximum is opened first, because a value of 0.9 would otherwise be clipped at the mark
    // left by the last round.
    toolbar.trimmer.setMaxValue (1.0, juce::dontSendNotification);
    player.position = 0.9 * player.length;
    toolbar.timerCallback();
    EXPECT_DOUBLE_EQ (toolbar.trimmer.getValue(), 0.9) << "released, the timer follows the player";
}

TEST_F (Toolbar, PlayReturnStopAndCorrection)
{
    toolbar.playButton.triggerClick();
    pumpMessages (10);
    EXPECT_FALSE (toolbar.playButton.getToggleState()) << "no player: nothing";
    // An unhandled Return gives false, which lets JUCE offer the key to the next component.
    EXPECT_FALSE (toolbar.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));

    attach();
    // Any position other than 0 will do; it makes the jump back to the start visible.
    player.position = 42.0;
    toolbar.playButton.triggerClick();
    pumpMessages (10);
    EXPECT_TRUE (toolbar.playButton.getToggleState());
    EXPECT_TRUE (player.playing);
    EXPECT_TRUE (toolbar.isTimerRunning());

    EXPECT_TRUE (toolbar.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_EQ (player.lastCall(), "position 0");
    EXPECT_EQ (toolbar.currentLabel.getText(), "00:00:00 / 00:01:40");
    EXPECT_FALSE (toolbar.keyPressed (juce::KeyPress ('a')));

    // the transport stops by itself: the toggle goes off, the timer keeps running
    player.playing = false;
    player.sendChangeMessage();
    pumpMessages (20);
    EXPECT_FALSE (toolbar.playButton.getToggleState());
    EXPECT_TRUE (toolbar.isTimerRunning());
    toolbar.playButton.triggerClick();
    pumpMessages (10);
    EXPECT_TRUE (player.playing) << "the next click plays again";
    toolbar.playButton.triggerClick();
    pumpMessages (10);
    EXPECT_FALSE (player.playing);
    // A pause by click stops the timer, unlike the stop above that came from the player.
    EXPECT_FALSE (toolbar.isTimerRunning());

    // Two clicks, on and then off. Button, player and global flag must agree after each one.
    for (bool expected : { true, false })
    {
        toolbar.correctionButton.triggerClick();
        pumpMessages (10);
        EXPECT_EQ (toolbar.correctionButton.getToggleState(), expected);
        EXPECT_EQ (player.correction, expected);
        EXPECT_EQ (correctionFilterEnabled.load(), expected);
    }
}
