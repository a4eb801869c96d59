/*
 * Adds the button pictures to the catalogue as entries that hold a name, a role, a pixel size, a
 * state text and a function that paints the picture later. addFourStates expands one design into
 * an entry per item of buttonStates, while the play and correction buttons get two hand-written
 * entries that share the states between them. The painters lay down the button face first and draw
 * icon and words over it. The device and correction painters use absolute pixel positions, so they
 * need an area that starts at (0, 0) and has the size given in the entry.
 */
#include "Icons.h"
#include "PictureCatalogue.h"

using PictureKit::State;
namespace Colours = PictureKit::Colours;

namespace
{
using IconDrawer = void (*) (juce::Graphics&, juce::Rectangle<float>, juce::Colour);

/** A face with an icon at the left and its words centred in the space after it. */
void drawWordButton (juce::Graphics& g, juce::Rectangle<float> area, State state, IconDrawer icon,
                     const juce::String& words, float textHeight)
{
    PictureKit::drawButtonFace (g, area, state);
    const auto ink = PictureKit::inkFor (state);
    // Margins follow the height, so one layout serves several sizes: at 216 by 56 the side margin
    // is 12.3, the icon 23.5 and the gap after it 9, which leaves about 159 pixels for the words.
    auto inner = area.reduced (area.getHeight() * 0.22f, 0.0f);
    const auto iconSize = area.getHeight() * 0.42f;
    // With no icon the words are centred in the whole inner width.
    if (icon != nullptr)
    {
        icon (g, juce::Rectangle<float> (iconSize, iconSize).withCentre ({ inner.getX() + iconSize * 0.5f, area.getCentreY() }), ink);
        inner.removeFromLeft (iconSize + area.getHeight() * 0.16f);
    }
    g.setColour (ink);
    PictureKit::drawFittedLine (g, words, inner.withTrimmedBottom (area.getHeight() * 0.04f), textHeight);
}

// toggles changes only the state text of the down entry, to "down, on"; the picture is the same.
void addFourStates (Catalogue& catalogue, const juce::String& stem, const juce::String& role, int width, int height,
                    std::function<void (juce::Graphics&, juce::Rectangle<float>, State)> draw, bool toggles = false)
{
    // The painter and the state are copied into the stored function, because it runs after this
    // call has ended.
    for (const auto& named : buttonStates)
        catalogue.push_back ({ stem + "_" + named.suffix, role, width, height,
                               toggles && named.state == State::down ? "down, on" : named.suffix,
                               [draw, state = named.state] (juce::Graphics& g, juce::Rectangle<float> area) { draw (g, area, state); } });
}

void drawDeviceButton (juce::Graphics& g, juce::Rectangle<float> area, State state)
{
    // the button draws the device name itself between x 80 and width - 112 of the picture
    PictureKit::drawButtonFace (g, area, state);
    const auto ink = PictureKit::inkFor (state);
    // the name is drawn in a light grey in every state, so it keeps a dark field, pressed too
    const float fieldAlpha = state == State::disabled ? 0.4f : (state == State::down ? 0.9f : 0.7f);
    g.setColour (Colours::background.withAlpha (fieldAlpha));
    // At width 508 the field spans x 76 to 400, 4 pixels more on both sides than the name's 80 to
    // 396.
    g.fillRoundedRectangle ({ 76.0f, 12.0f, area.getWidth() - 184.0f, area.getHeight() - 24.0f }, 6.0f);
    Icons::speaker (g, { 22.0f, 20.0f, 36.0f, 36.0f }, state == State::down ? ink : Colours::accent.withAlpha (state == State::disabled ? 0.3f : 1.0f));
    // Halving the ink's own alpha, rather than setting 0.5, keeps the line fainter than the
    // chevron when the ink is already translucent.
    g.setColour (ink.withAlpha (ink.getFloatAlpha() * 0.5f));
    // At width 508 the divider stands at x 412, between the field's end at 400 and the chevron's
    // start at 434.
    g.drawVerticalLine ((int) area.getWidth() - 96, 14.0f, area.getHeight() - 14.0f);
    Icons::chevronDown (g, { area.getWidth() - 74.0f, 24.0f, 28.0f, 28.0f }, ink);
}

void drawModeButton (juce::Graphics& g, juce::Rectangle<float> area, State state, IconDrawer icon, const juce::String& words)
{
    drawWordButton (g, area, state, icon, words, 26.0f);
    if (state == State::down)
    {
        // the lit bar under the words marks the mode that is on
        g.setColour (Colours::background.withAlpha (0.55f));
        g.fillRoundedRectangle (juce::Rectangle<float> (area.getWidth() * 0.36f, 4.0f).withCentre ({ area.getCentreX(), area.getBottom() - 11.0f }), 2.0f);
    }
}

void drawPlayButton (juce::Graphics& g, juce::Rectangle<float> area, bool playing)
{
    PictureKit::drawButtonFace (g, area, playing ? State::down : State::normal, 12.0f);
    const auto glyph = juce::Rectangle<float> (24.0f, 28.0f).withCentre (area.getCentre());
    // The triangle's centre of mass lies 10.2 pixels into its 24-pixel box, so it moves 2 pixels
    // right to look centred; the pause bars are symmetric and stay.
    if (playing)
        Icons::pause (g, glyph.reduced (1.0f, 0.0f), Colours::background);
    else
        Icons::play (g, glyph.translated (2.0f, 0.0f), Colours::accent);
}

void drawCorrectionButton (juce::Graphics& g, juce::Rectangle<float> area, bool on)
{
    PictureKit::drawButtonFace (g, area, on ? State::down : State::normal);
    const auto ink = on ? Colours::background : Colours::text;
    // a sliding switch at the left: knob left and dark when off, right and lit when on
    const juce::Rectangle<float> track (22.0f, 20.0f, 52.0f, 24.0f);
    g.setColour (on ? Colours::background : Colours::background.darker (0.3f));
    g.fillRoundedRectangle (track, 12.0f);
    g.setColour (on ? Colours::background : Colours::steel);
    g.drawRoundedRectangle (track, 12.0f, 2.0f);
    // The knob's centre stays 12 pixels, half the track's height, from the end it rests at: x 34
    // when off, 62 when on, with a 3-pixel rim around the 18-pixel knob.
    const auto knob = juce::Rectangle<float> (18.0f, 18.0f).withCentre ({ on ? track.getRight() - 12.0f : track.getX() + 12.0f, track.getCentreY() });
    g.setColour (on ? Colours::accent : Colours::text);
    g.fillEllipse (knob);

    auto words = area.withTrimmedLeft (90.0f).withTrimmedRight (20.0f).withTrimmedBottom (3.0f);
    const auto stateWord = on ? juce::String ("ON") : juce::String ("OFF");
    // Cutting the state word's 58 pixels off first shrinks words from 289 to 231 pixels, so the
    // label stays clear of it and does not shift between ON and OFF.
    const auto stateArea = words.removeFromRight (58.0f);
    g.setColour (ink);
    PictureKit::drawFittedLine (g, "CORRECTION FILTER", words, 25.0f, true, juce::Justification::centredLeft);
    g.setColour (on ? Colours::background : Colours::accent);
    PictureKit::drawFittedLine (g, stateWord, stateArea, 25.0f, true, juce::Justification::centredRight);
}
} // namespace

void addButtonPictures (Catalogue& catalogue)
{
    addFourStates (catalogue, "add", "library: add-files button, drawn at half size", 216, 56,
                   [] (juce::Graphics& g, juce::Rectangle<float> a, State s) { drawWordButton (g, a, s, Icons::plus, "Add Files...", 25.0f); });
    addFourStates (catalogue, "convert", "library: convert-to-B-format button, drawn at half size", 420, 56,
                   [] (juce::Graphics& g, juce::Rectangle<float> a, State s) { drawWordButton (g, a, s, Icons::convert, "Convert to Ambisonics B-Format", 25.0f); });
    addFourStates (catalogue, "device", "navigation bar: output-device button (draws its own text)", 508, 76, drawDeviceButton);

    struct Mode { const char* stem; IconDrawer icon; const char* words; };
    const Mode modes[] = { { "mode_stereo", Icons::stereo, "STEREO" }, { "mode_binaural", Icons::headphones, "BINAURAL" },
                           { "mode_surround", Icons::surround, "5.1" }, { "mode_custom", Icons::microphones, "CUSTOM STEREO" } };
    // mode is captured by value: the array is gone when the picture is drawn, though the literals
    // its pointers name live on.
    for (const auto& mode : modes)
        addFourStates (catalogue, mode.stem, juce::String ("navigation bar: ") + mode.words + " mode button", 268, 76,
                       [mode] (juce::Graphics& g, juce::Rectangle<float> a, State s) { drawModeButton (g, a, s, mode.icon, mode.words); }, true);

    catalogue.push_back ({ "play_normal", "toolbar: play button", 96, 64, "normal, over, disabled",
                           [] (juce::Graphics& g, juce::Rectangle<float> a) { drawPlayButton (g, a, false); } });
    catalogue.push_back ({ "play_down", "toolbar: play button while pressed or playing", 96, 64, "down, on",
                           [] (juce::Graphics& g, juce::Rectangle<float> a) { drawPlayButton (g, a, true); } });
    addFourStates (catalogue, "export", "toolbar: export button", 164, 64,
                   [] (juce::Graphics& g, juce::Rectangle<float> a, State s) { drawWordButton (g, a, s, Icons::exportArrow, "EXPORT", 26.0f); });
    catalogue.push_back ({ "correction_off", "toolbar: correction-filter button, filter off", 399, 64, "normal, over, disabled",
                           [] (juce::Graphics& g, juce::Rectangle<float> a) { drawCorrectionButton (g, a, false); } });
    catalogue.push_back ({ "correction_on", "toolbar: correction-filter button, filter on", 399, 64, "down, on",
                           [] (juce::Graphics& g, juce::Rectangle<float> a) { drawCorrectionButton (g, a, true); } });
}
