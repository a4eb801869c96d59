/*
 * Draws the icons as strokes and filled shapes whose measures are mainly fractions of the area, so
 * they scale with it. The public functions set the given colour themselves and leave it, or a
 * fainter form of it, as the context's current colour. Several take both directions from the width
 * or the height alone, so an area that is not square would be over- or underfilled. Arc angles are
 * in radians, clockwise from straight up, which is why points on a circle are found with +sin for
 * x and -cos for y.
 */
#include "Icons.h"

namespace Icons
{
namespace
{
juce::PathStrokeType roundStroke (float width)
{
    return { width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded };
}

// A tenth of the width, but at least 2 pixels so small icons stay visible: width 36 gives 3.6,
// width 13 gives 2.
float strokeFor (juce::Rectangle<float> area) { return juce::jmax (2.0f, area.getWidth() * 0.1f); }
} // namespace

void plus (juce::Graphics& g, juce::Rectangle<float> a, juce::Colour c)
{
    const auto w = strokeFor (a);
    juce::Path p;
    // The ends stop short by w, which leaves room for the round caps of 0.6 w: at width 30 the
    // line runs from 3 to 27 and the caps reach 1.2 and 28.8.
    p.startNewSubPath (a.getCentreX(), a.getY() + w);
    p.lineTo (a.getCentreX(), a.getBottom() - w);
    p.startNewSubPath (a.getX() + w, a.getCentreY());
    p.lineTo (a.getRight() - w, a.getCentreY());
    g.setColour (c);
    g.strokePath (p, roundStroke (w * 1.2f));
}

void convert (juce::Graphics& g, juce::Rectangle<float> a, juce::Colour c)
{
    // two half-circle arrows chasing each other: a turn from one form into another
    const auto w = strokeFor (a) * 0.9f;
    const auto r = a.reduced (w * 1.2f);
    g.setColour (c);
    for (int half = 0; half < 2; ++half)
    {
        // The arcs leave 0.35 radians free at both ends: the first runs from 0.35 to 2.79 and the
        // second starts at 3.49, a gap of 0.7.
        const float from = half * juce::MathConstants<float>::pi + 0.35f;
        const float to = from + juce::MathConstants<float>::pi - 0.7f;
        juce::Path arc;
        arc.addCentredArc (r.getCentreX(), r.getCentreY(), r.getWidth() * 0.5f, r.getHeight() * 0.5f, 0.0f, from, to, true);
        g.strokePath (arc, roundStroke (w));
        const juce::Point<float> tip (r.getCentreX() + std::sin (to) * r.getWidth() * 0.5f,
                                      r.getCentreY() - std::cos (to) * r.getHeight() * 0.5f);
        juce::Path head;
        // The head is built around the origin so the rotation turns it in place; only then is it
        // moved to the arc's end.
        head.addTriangle (-w * 1.6f, -w * 1.2f, w * 1.6f, -w * 1.2f, 0.0f, w * 1.4f);
        g.fillPath (head, juce::AffineTransform::rotation (to + juce::MathConstants<float>::halfPi).translated (tip));
    }
}

void speaker (juce::Graphics& g, juce::Rectangle<float> a, juce::Colour c)
{
    const auto w = strokeFor (a);
    const auto h = a.getHeight();
    juce::Path body;
    body.startNewSubPath (a.getX() + w * 0.5f, a.getCentreY() - h * 0.16f);
    body.lineTo (a.getX() + h * 0.26f, a.getCentreY() - h * 0.16f);
    body.lineTo (a.getX() + h * 0.5f, a.getY() + h * 0.12f);
    body.lineTo (a.getX() + h * 0.5f, a.getBottom() - h * 0.12f);
    body.lineTo (a.getX() + h * 0.26f, a.getCentreY() + h * 0.16f);
    body.lineTo (a.getX() + w * 0.5f, a.getCentreY() + h * 0.16f);
    body.closeSubPath();
    g.setColour (c);
    g.fillPath (body);
    // Both waves centre on 1.57 radians, straight right. At height 36 the radii are 7.2 and 13.7,
    // and the outer stroke ends 33.8 pixels in, inside the square.
    for (int wave = 0; wave < 2; ++wave)
    {
        const auto radius = h * (0.2f + 0.18f * (float) wave);
        juce::Path arc;
        arc.addCentredArc (a.getX() + h * 0.52f, a.getCentreY(), radius, radius, 0.0f, 0.75f, 2.39f, true);
        g.strokePath (arc, roundStroke (w * 0.8f));
    }
}

void chevronDown (juce::Graphics& g, juce::Rectangle<float> a, juce::Colour c)
{
    const auto w = strokeFor (a);
    juce::Path p;
    p.startNewSubPath (a.getX() + w, a.getY() + a.getHeight() * 0.35f);
    p.lineTo (a.getCentreX(), a.getBottom() - a.getHeight() * 0.3f);
    p.lineTo (a.getRight() - w, a.getY() + a.getHeight() * 0.35f);
    g.setColour (c);
    g.strokePath (p, roundStroke (w));
}

void stereo (juce::Graphics& g, juce::Rectangle<float> a, juce::Colour c)
{
    const auto s = a.getWidth();
    g.setColour (c);
    // x is a fraction of the width: boxes 0.42 wide at 0 and 0.58 fill the width and leave a gap
    // of 0.16.
    for (const float x : { 0.0f, 0.58f })
    {
        const auto box = juce::Rectangle<float> (a.getX() + x * s, a.getY() + s * 0.14f, s * 0.42f, s * 0.72f);
        g.drawRoundedRectangle (box.reduced (1.0f), s * 0.06f, juce::jmax (2.0f, s * 0.07f));
        g.fillEllipse (juce::Rectangle<float> (s * 0.2f, s * 0.2f).withCentre ({ box.getCentreX(), box.getY() + box.getHeight() * 0.64f }));
        g.fillEllipse (juce::Rectangle<float> (s * 0.09f, s * 0.09f).withCentre ({ box.getCentreX(), box.getY() + box.getHeight() * 0.25f }));
    }
}

void headphones (juce::Graphics& g, juce::Rectangle<float> a, juce::Colour c)
{
    const auto s = a.getWidth();
    const auto w = juce::jmax (2.0f, s * 0.09f);
    juce::Path band;
    band.addCentredArc (a.getCentreX(), a.getCentreY() + s * 0.08f, s * 0.38f, s * 0.38f, 0.0f,
                        -juce::MathConstants<float>::halfPi, juce::MathConstants<float>::halfPi, true);
    g.setColour (c);
    g.strokePath (band, roundStroke (w));
    // The cups start 0.03 s below the middle while the band ends at 0.08 s, so the overlap hides
    // the joint.
    for (const float side : { -1.0f, 1.0f })
        g.fillRoundedRectangle (juce::Rectangle<float> (s * 0.2f, s * 0.38f)
                                    .withCentre ({ a.getCentreX() + side * s * 0.36f, a.getCentreY() + s * 0.22f }), s * 0.07f);
}

void surround (juce::Graphics& g, juce::Rectangle<float> a, juce::Colour c)
{
    // five loudspeakers on a ring around the listener: three in front, two behind
    const auto s = a.getWidth();
    const auto centre = a.getCentre();
    const auto radius = s * 0.38f;
    // Multiplying the alpha keeps the ring fainter than the dots even when the given colour is
    // translucent.
    g.setColour (c.withMultipliedAlpha (0.6f));
    g.drawEllipse (juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre), juce::jmax (2.0f, s * 0.07f));
    g.setColour (c);
    // At 45 degrees neighbouring front dots are 0.29 s apart and clear their width of 0.27 s; at
    // 30 degrees they would be 0.20 s apart and overlap.
    for (const float degrees : { 0.0f, 45.0f, -45.0f, 120.0f, -120.0f })
    {
        const auto angle = juce::degreesToRadians (degrees);
        const juce::Point<float> at (centre.x + std::sin (angle) * radius, centre.y - std::cos (angle) * radius);
        g.fillEllipse (juce::Rectangle<float> (s * 0.27f, s * 0.27f).withCentre (at));
    }
    g.fillEllipse (juce::Rectangle<float> (s * 0.22f, s * 0.22f).withCentre (centre));
}

void microphones (juce::Graphics& g, juce::Rectangle<float> a, juce::Colour c)
{
    const auto s = a.getWidth();
    const auto w = juce::jmax (2.0f, s * 0.08f);
    g.setColour (c);
    for (const float side : { -1.0f, 1.0f })
    {
        // 0.45 radians is a lean of 26 degrees outward; the head's circle then reaches 0.47 s from
        // the middle, just inside the edge.
        const auto angle = side * 0.45f;
        const juce::Point<float> foot (a.getCentreX() + side * s * 0.08f, a.getBottom() - s * 0.06f);
        const juce::Point<float> head (foot.x + std::sin (angle) * s * 0.56f, foot.y - std::cos (angle) * s * 0.56f);
        g.drawLine ({ foot, head }, w);
        g.fillEllipse (juce::Rectangle<float> (s * 0.3f, s * 0.3f).withCentre (head));
    }
}

void exportArrow (juce::Graphics& g, juce::Rectangle<float> a, juce::Colour c)
{
    const auto s = a.getWidth();
    const auto w = juce::jmax (2.0f, s * 0.1f);
    juce::Path tray;
    tray.startNewSubPath (a.getX() + w * 0.5f, a.getY() + s * 0.55f);
    tray.lineTo (a.getX() + w * 0.5f, a.getBottom() - w * 0.5f);
    tray.lineTo (a.getRight() - w * 0.5f, a.getBottom() - w * 0.5f);
    tray.lineTo (a.getRight() - w * 0.5f, a.getY() + s * 0.55f);
    juce::Path arrow;
    arrow.startNewSubPath (a.getCentreX(), a.getBottom() - s * 0.3f);
    arrow.lineTo (a.getCentreX(), a.getY() + w * 0.6f);
    // The head's middle point is the shaft's upper end, so the strokes meet there; lying 0.6 w
    // below the top keeps the half stroke inside the area.
    arrow.startNewSubPath (a.getCentreX() - s * 0.24f, a.getY() + s * 0.26f);
    arrow.lineTo (a.getCentreX(), a.getY() + w * 0.6f);
    arrow.lineTo (a.getCentreX() + s * 0.24f, a.getY() + s * 0.26f);
    g.setColour (c);
    g.strokePath (tray, roundStroke (w));
    g.strokePath (arrow, roundStroke (w));
}

void play (juce::Graphics& g, juce::Rectangle<float> a, juce::Colour c)
{
    juce::Path p;
    p.addTriangle (a.getX() + a.getWidth() * 0.14f, a.getY(), a.getX() + a.getWidth() * 0.14f, a.getBottom(),
                   a.getRight(), a.getCentreY());
    g.setColour (c);
    g.fillPath (p);
}

void pause (juce::Graphics& g, juce::Rectangle<float> a, juce::Colour c)
{
    g.setColour (c);
    // Two bars of 32% leave a gap of 36%.
    const auto bar = a.getWidth() * 0.32f;
    g.fillRoundedRectangle (a.withWidth (bar), bar * 0.2f);
    g.fillRoundedRectangle (a.withTrimmedLeft (a.getWidth() - bar), bar * 0.2f);
}
} // namespace Icons
