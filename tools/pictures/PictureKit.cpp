/*
 * Supplies the fonts, fitted text, state colours and basic shapes that the picture routines
 * combine. Text takes one path: drawFittedLine gets a font, measures the line with lineWidth and
 * asks for a smaller font if it is too wide. The two typefaces load together on first use and stay
 * for the life of the process, so requireTypefaces belongs before the first drawing. The drawing
 * functions keep no state of their own, but leave the colour, fill or font of the Graphics
 * changed.
 */
#include "PictureKit.h"

#include <stdexcept>

namespace PictureKit
{
namespace
{
const char* const regularPath = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
const char* const boldPath = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc";

// Loaded from the files themselves, so rendering needs neither a display nor a font lookup.
juce::Typeface::Ptr loadTypeface (const char* path)
{
    juce::MemoryBlock data;
    if (! juce::File (path).loadFileAsData (data))
        throw std::runtime_error (std::string ("missing typeface ") + path + " (Debian package fonts-noto-cjk)");
    return juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
}

// Both statics are set up on the first call whichever weight is asked for, so a missing bold file
// makes a regular request throw too. After a throw the next call tries the load again.
juce::Typeface::Ptr typeface (bool bold)
{
    static juce::Typeface::Ptr regular = loadTypeface (regularPath);
    static juce::Typeface::Ptr heavy = loadTypeface (boldPath);
    return bold ? heavy : regular;
}
} // namespace

// Forces the load at a point where the caller can catch the exception, rather than in the middle
// of a picture.
void requireTypefaces()
{
    typeface (false);
    typeface (true);
}

juce::Font font (float height, bool bold)
{
    return juce::Font (typeface (bold)).withHeight (height);
}

// Lays the glyphs out at the origin and measures all of them (-1), counting whitespace, so
// trailing spaces widen the result.
float lineWidth (const juce::String& text, const juce::Font& f)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (f, text, 0.0f, 0.0f);
    return glyphs.getBoundingBox (0, -1, true).getWidth();
}

void drawFittedLine (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                     float height, bool bold, juce::Justification justification)
{
    auto f = font (height, bold);
    const auto width = lineWidth (text, f);
    if (width > area.getWidth())
        f = font (height * area.getWidth() / width, bold);
    g.setFont (f);
    g.drawText (text, area, justification, false);
}

// The pressed face is filled with the light accent colour, so its ink turns dark; the other faces
// are dark and take light ink.
juce::Colour inkFor (State state)
{
    switch (state)
    {
        case State::normal: return Colours::text;
        case State::over: return Colours::bright;
        case State::down: return Colours::background;
        case State::disabled: return Colours::text.withAlpha (0.3f);
    }
    return Colours::text;
}

void drawButtonFace (juce::Graphics& g, juce::Rectangle<float> area, State state, float corner)
{
    const auto face = area.reduced (2.0f);
    juce::Colour top, bottom, border;
    // Each case must set all three colours, because a default juce::Colour is transparent and
    // would leave that part of the button invisible.
    switch (state)
    {
        case State::normal:
            top = Colours::raised; bottom = Colours::panel.darker (0.1f); border = Colours::steel; break;
        case State::over:
            top = Colours::raised.brighter (0.3f); bottom = Colours::raised; border = Colours::accent; break;
        case State::down:
            top = Colours::accent.brighter (0.1f); bottom = Colours::accent.darker (0.2f); border = Colours::accent.brighter (0.4f); break;
        case State::disabled:
            top = Colours::background; bottom = Colours::background; border = Colours::panel.brighter (0.1f); break;
    }
    g.setGradientFill (juce::ColourGradient::vertical (top, face.getY(), bottom, face.getBottom()));
    g.fillRoundedRectangle (face, corner);
    g.setColour (border);
    // The inset is half the stroke (1.5 for 3, 1 for 2), so the outer edge of the border lies on
    // the edge of the face in every state.
    g.drawRoundedRectangle (face.reduced (state == State::over ? 1.5f : 1.0f), corner, state == State::over ? 3.0f : 2.0f);
    if (state == State::down)
    {
        // pressed in: a soft shade under the top edge
        g.setGradientFill (juce::ColourGradient::vertical (juce::Colours::black.withAlpha (0.18f), face.getY(),
                                                           juce::Colours::transparentBlack, face.getY() + face.getHeight() * 0.35f));
        // Inset by the 2 pixel border so the shade leaves it clear. The gradient stays transparent
        // past its end, so only the top 35% of the face darkens.
        g.fillRoundedRectangle (face.reduced (2.0f), corner - 1.0f);
    }
}

void drawEmblem (juce::Graphics& g, juce::Rectangle<float> area, float strokeWidth)
{
    // The outer ring's stroke is centred on its ellipse and reaches half a stroke outward, so this
    // inset leaves another half stroke free inside the area.
    const auto sphere = area.reduced (strokeWidth);
    const auto centre = sphere.getCentre();
    g.setColour (Colours::steel);
    g.drawEllipse (sphere.withSizeKeepingCentre (sphere.getWidth(), sphere.getHeight() * 0.34f), strokeWidth * 0.8f);
    g.drawEllipse (sphere.withSizeKeepingCentre (sphere.getWidth() * 0.34f, sphere.getHeight()), strokeWidth * 0.8f);
    g.setColour (Colours::accent);
    g.drawEllipse (sphere, strokeWidth);
    const auto dot = sphere.getWidth() * 0.16f;
    // Offsets scale with the sphere: at 100 wide and high the dot is 16 across, 28 right of and 12
    // below the centre. Its halo, 28.8 across, still ends inside the ring.
    const juce::Point<float> front (centre.x + sphere.getWidth() * 0.28f, centre.y + sphere.getHeight() * 0.12f);
    g.setColour (Colours::accent.withAlpha (0.35f));
    g.fillEllipse (juce::Rectangle<float> (dot * 1.8f, dot * 1.8f).withCentre (front));
    g.setColour (Colours::bright);
    g.fillEllipse (juce::Rectangle<float> (dot, dot).withCentre (front));
    g.setColour (Colours::accent);
    g.drawEllipse (juce::Rectangle<float> (dot, dot).withCentre (front), strokeWidth * 0.45f);
}

void drawSpeaker (juce::Graphics& g, juce::Point<float> centre, float size, float facing, juce::Colour colour)
{
    // a cabinet seen from the front, its top turned away from the listener
    const auto place = juce::AffineTransform::rotation (facing).translated (centre);
    // Shapes are built around the origin with the top at negative y, so the rotation turns them
    // about their own centre before the move into place. A facing of pi/2 points the top to the
    // right.
    juce::Path cabinet;
    cabinet.addRoundedRectangle (-size * 0.38f, -size * 0.5f, size * 0.76f, size, size * 0.12f);
    g.setColour (colour);
    g.fillPath (cabinet, place);
    juce::Path drivers;
    drivers.addEllipse (-size * 0.25f, -size * 0.02f, size * 0.5f, size * 0.5f);
    drivers.addEllipse (-size * 0.1f, -size * 0.38f, size * 0.2f, size * 0.2f);
    g.setColour (Colours::background);
    g.fillPath (drivers, place);
    juce::Path cones;
    // Shares the centre of the large driver, 0.23 of the size below the middle, so the two must
    // move together.
    cones.addEllipse (-size * 0.09f, size * 0.14f, size * 0.18f, size * 0.18f);
    g.setColour (colour.withAlpha (0.6f));
    g.fillPath (cones, place);
}

void drawHeadFromAbove (juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour colour, float strokeWidth)
{
    const auto head = juce::Rectangle<float> (radius * 1.8f, radius * 2.0f).withCentre (centre);
    juce::Path nose;
    // The base sits inside the head ellipse and the tip 0.3 radius beyond it. Nose and ears are
    // drawn first so that the head fill covers their inner parts and they appear to grow out of
    // the outline.
    nose.addTriangle (centre.x - radius * 0.26f, centre.y - radius * 0.9f, centre.x + radius * 0.26f, centre.y - radius * 0.9f,
                      centre.x, centre.y - radius * 1.3f);
    g.setColour (colour);
    g.fillPath (nose);
    for (const float side : { -1.0f, 1.0f })
        g.fillEllipse (juce::Rectangle<float> (radius * 0.42f, radius * 0.7f).withCentre ({ centre.x + side * radius * 0.92f, centre.y }));
    g.setColour (Colours::window.interpolatedWith (colour, 0.22f));
    g.fillEllipse (head);
    g.setColour (colour);
    // Inset by half the stroke to keep the outline within the head ellipse.
    g.drawEllipse (head.reduced (strokeWidth * 0.5f), strokeWidth);
}
} // namespace PictureKit
