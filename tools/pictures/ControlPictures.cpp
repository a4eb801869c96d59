/*
 * Adds the pictures of slider thumbs, degree scales and check boxes to the catalogue, as entries
 * whose painters run later. The drawing uses pixel offsets made for the sizes listed in
 * addControlPictures, so a new size there means new offsets in the painter. The two long scales
 * share travelStart and travelLength, which tie 0 to 360 degrees to a stretch between pixels 24
 * and 424. The scale painters mix such absolute positions with the area's edges and so need an
 * area that starts at (0, 0).
 */
#include "PictureCatalogue.h"

using PictureKit::State;
namespace Colours = PictureKit::Colours;

namespace
{
enum class ThumbMark { arrowsAcross, arrowsUpDown, turn, letterL, letterR };

void drawThumb (juce::Graphics& g, juce::Rectangle<float> area, ThumbMark mark)
{
    const auto centre = area.getCentre();
    // The 5-pixel margin holds the shadow: in a 56-pixel picture the ring ends at 51 and the
    // shadow, 1.5 larger and 2 lower, at 54.5.
    const auto ring = area.reduced (5.0f);
    // Only the letterR mark takes the text colour for its rim; the other marks use the accent.
    const bool right = mark == ThumbMark::letterR;
    const auto rim = right ? Colours::text : Colours::accent;
    g.setColour (juce::Colours::black.withAlpha (0.45f));
    g.fillEllipse (ring.translated (0.0f, 2.0f).expanded (1.5f));
    g.setGradientFill (juce::ColourGradient::vertical (Colours::raised, ring.getY(), Colours::background, ring.getBottom()));
    g.fillEllipse (ring);
    g.setColour (rim);
    // Insetting the ellipse by 1.5 puts the 4-pixel stroke half a pixel outside the ring, so it
    // covers the gradient's edge.
    g.drawEllipse (ring.reduced (1.5f), 4.0f);

    g.setColour (rim);
    juce::Path p;
    const float s = 7.0f;
    switch (mark)
    {
        // The tips lie 13 pixels from the centre and the bases 4, which leaves an 8-pixel gap
        // between the two arrows.
        case ThumbMark::arrowsAcross:
            p.addTriangle (centre.x - 13.0f, centre.y, centre.x - 4.0f, centre.y - s, centre.x - 4.0f, centre.y + s);
            p.addTriangle (centre.x + 13.0f, centre.y, centre.x + 4.0f, centre.y - s, centre.x + 4.0f, centre.y + s);
            g.fillPath (p);
            break;
        case ThumbMark::arrowsUpDown:
            p.addTriangle (centre.x, centre.y - 13.0f, centre.x - s, centre.y - 4.0f, centre.x + s, centre.y - 4.0f);
            p.addTriangle (centre.x, centre.y + 13.0f, centre.x - s, centre.y + 4.0f, centre.x + s, centre.y + 4.0f);
            g.fillPath (p);
            break;
        case ThumbMark::turn:
            g.fillEllipse (juce::Rectangle<float> (14.0f, 14.0f).withCentre (centre));
            break;
        // Both letters share this branch; right, set above, picks the text.
        case ThumbMark::letterL:
        case ThumbMark::letterR:
            PictureKit::drawFittedLine (g, right ? "R" : "L", area.translated (0.0f, -1.0f), 28.0f);
            break;
    }
}

/** Degree labels every 90 degrees and ticks every 30, along the travel of a 28-pixel thumb. */
constexpr float travelStart = 24.0f; // thumb centre at 0 degrees, picture pixels
// Together with 24 pixels at both ends this fills the 448-pixel pictures, so the two values and
// those sizes change together; 30 degrees take 33.3 pixels.
constexpr float travelLength = 400.0f;

void drawHorizontalScale (juce::Graphics& g, juce::Rectangle<float>)
{
    g.setColour (Colours::steel.withAlpha (0.6f));
    g.fillRect (travelStart, 4.0f, travelLength, 2.0f);
    // 360 is included, so the scale ends in a labelled tick although it is the same direction as
    // 0.
    for (int degrees = 0; degrees <= 360; degrees += 30)
    {
        // 90 degrees gives 24 + 400 * 90 / 360 = 124.
        const auto x = travelStart + travelLength * (float) degrees / 360.0f;
        const bool major = degrees % 90 == 0;
        g.setColour (major ? Colours::steel : Colours::steel.withAlpha (0.6f));
        // The tick is 2 pixels wide, so starting 1 pixel left centres it on x.
        g.fillRect (x - 1.0f, 4.0f, 2.0f, major ? 14.0f : 8.0f);
        if (major)
        {
            g.setColour (Colours::text.withAlpha (0.8f));
            PictureKit::drawFittedLine (g, juce::String (degrees) + juce::String::fromUTF8 ("\xc2\xb0"),
                                        { x - 40.0f, 22.0f, 80.0f, 28.0f }, 20.0f, false);
        }
    }
}

void drawVerticalScale (juce::Graphics& g, juce::Rectangle<float> area)
{
    const auto edge = area.getRight() - 6.0f;
    g.setColour (Colours::steel.withAlpha (0.6f));
    g.fillRect (edge, travelStart, 2.0f, travelLength);
    for (int degrees = 0; degrees <= 360; degrees += 30)
    {
        // Zero lies at the bottom, since y grows downward: 0 degrees gives 424, 90 gives 324 and
        // 360 gives 24.
        const auto y = travelStart + travelLength * (1.0f - (float) degrees / 360.0f);
        const bool major = degrees % 90 == 0;
        g.setColour (major ? Colours::steel : Colours::steel.withAlpha (0.6f));
        const auto length = major ? 14.0f : 8.0f;
        // Ticks grow to the left and end flush with the far side of the line: at width 72 a long
        // one runs from x 54 to 68, and its label ends at 52.
        g.fillRect (edge + 2.0f - length, y - 1.0f, length, 2.0f);
        if (major)
        {
            g.setColour (Colours::text.withAlpha (0.8f));
            PictureKit::drawFittedLine (g, juce::String (degrees) + juce::String::fromUTF8 ("\xc2\xb0"),
                                        { 0.0f, y - 14.0f, edge - 14.0f, 28.0f }, 20.0f, false, juce::Justification::centredRight);
        }
    }
}

void drawRollScale (juce::Graphics& g, juce::Rectangle<float> area)
{
    // sits above the roll dial: names its top as 0 degrees and points down at it
    g.setColour (Colours::text.withAlpha (0.8f));
    // The label fills y 0 to 28, and the pointer below it runs from 29 to 40 of the 42-pixel
    // picture.
    PictureKit::drawFittedLine (g, juce::String ("0") + juce::String::fromUTF8 ("\xc2\xb0"), area.withHeight (28.0f), 20.0f, false);
    juce::Path pointer;
    pointer.addTriangle (area.getCentreX() - 7.0f, 29.0f, area.getCentreX() + 7.0f, 29.0f, area.getCentreX(), 40.0f);
    g.setColour (Colours::steel);
    g.fillPath (pointer);
}

void drawTickBox (juce::Graphics& g, juce::Rectangle<float> area, bool ticked)
{
    const auto box = area.reduced (6.0f);
    if (ticked)
    {
        g.setColour (Colours::accent);
        g.fillRoundedRectangle (box, 6.0f);
        juce::Path tick;
        // For a 48-pixel picture the box is 6 to 42 and the tick goes through (14, 25), (21, 33)
        // and (34, 16).
        tick.startNewSubPath (box.getX() + 8.0f, box.getCentreY() + 1.0f);
        tick.lineTo (box.getX() + 15.0f, box.getBottom() - 9.0f);
        tick.lineTo (box.getRight() - 8.0f, box.getY() + 10.0f);
        g.setColour (Colours::background);
        g.strokePath (tick, { 5.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded });
    }
    else
    {
        g.setColour (Colours::background);
        g.fillRoundedRectangle (box, 6.0f);
        g.setColour (Colours::steel);
        // The 3-pixel stroke is inset by half its width, so the empty box has the same outer size
        // as the ticked one.
        g.drawRoundedRectangle (box.reduced (1.5f), 5.0f, 3.0f);
    }
}

void drawNotifyBox (juce::Graphics& g, juce::Rectangle<float> area, State state)
{
    // empty dark box for normal and over, filled light-blue square for down and disabled
    const auto box = area.reduced (4.0f);
    if (state == State::down || state == State::disabled)
    {
        // Disabled reuses the pressed drawing at lower alpha; the inner dark square is 16 pixels
        // wide in a 40-pixel box.
        g.setColour (Colours::accent.withAlpha (state == State::disabled ? 0.35f : 1.0f));
        g.fillRoundedRectangle (box, 5.0f);
        g.setColour (Colours::background.withAlpha (state == State::disabled ? 0.5f : 1.0f));
        g.fillRoundedRectangle (box.reduced (12.0f), 3.0f);
    }
    else
    {
        g.setColour (Colours::background);
        g.fillRoundedRectangle (box, 5.0f);
        g.setColour (state == State::over ? Colours::accent : Colours::steel);
        g.drawRoundedRectangle (box.reduced (2.0f), 4.0f, state == State::over ? 5.0f : 4.0f);
    }
}
} // namespace

void addControlPictures (Catalogue& catalogue)
{
    struct Thumb { const char* name; const char* role; ThumbMark mark; };
    const Thumb thumbs[] = {
        { "thumb_horizontal", "toolbar: horizontal-angle slider thumb", ThumbMark::arrowsAcross },
        { "thumb_vertical", "toolbar: vertical-angle slider thumb", ThumbMark::arrowsUpDown },
        { "thumb_roll", "toolbar: roll dial thumb", ThumbMark::turn },
        { "thumb_right_azimuth", "toolbar: right microphone azimuth thumb", ThumbMark::letterR },
        { "thumb_right_elevation", "toolbar: right microphone elevation thumb", ThumbMark::letterR },
        { "thumb_left_azimuth", "toolbar: left microphone azimuth thumb", ThumbMark::letterL },
        { "thumb_left_elevation", "toolbar: left microphone elevation thumb", ThumbMark::letterL },
    };
    // mark is copied into the painter, because thumbs is a local array that is gone when the
    // picture is drawn.
    for (const auto& thumb : thumbs)
        catalogue.push_back ({ thumb.name, thumb.role, 56, 56, "-",
                               [mark = thumb.mark] (juce::Graphics& g, juce::Rectangle<float> a) { drawThumb (g, a, mark); } });

    catalogue.push_back ({ "background_horizontal", "toolbar: degree scale under the horizontal slider", 448, 56, "-", drawHorizontalScale });
    catalogue.push_back ({ "background_vertical", "toolbar: degree scale beside the vertical slider", 72, 448, "-", drawVerticalScale });
    catalogue.push_back ({ "background_roll", "toolbar: 0-degree mark above the roll dial", 90, 42, "-", drawRollScale });

    catalogue.push_back ({ "tick_on", "look-and-feel: toggle button tick box, ticked", 48, 48, "on",
                           [] (juce::Graphics& g, juce::Rectangle<float> a) { drawTickBox (g, a, true); } });
    catalogue.push_back ({ "tick_off", "look-and-feel: toggle button tick box, unticked", 48, 48, "off",
                           [] (juce::Graphics& g, juce::Rectangle<float> a) { drawTickBox (g, a, false); } });

    for (const auto& named : buttonStates)
        catalogue.push_back ({ juce::String ("notify_") + named.suffix, "preferences: check box of the update notice", 48, 48,
                               named.state == State::down ? "down, on" : named.suffix,
                               [state = named.state] (juce::Graphics& g, juce::Rectangle<float> a) { drawNotifyBox (g, a, state); } });
}
