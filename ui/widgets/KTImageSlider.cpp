/*
 * Paints a slider from its value's proportion of the travel, choosing the rotary, horizontal or
 * vertical painter by slider style. Each painter draws its track or arcs first and the thumb last,
 * so the thumb lies on top. All three place the thumb through one helper, which takes the top left
 * corner of the thumb as drawn.
 */
#include "ui/widgets/KTImageSlider.h"

KTImageSlider::KTImageSlider() = default;

KTImageSlider::~KTImageSlider() = default;

void KTImageSlider::setThumbImage (const juce::Image& image)
{
    thumbImage = image;
    repaint();
}

void KTImageSlider::paint (juce::Graphics& g)
{
    const auto proportion = (float) valueToProportionOfLength (getValue());
    switch (getSliderStyle())
    {
        case Rotary:
        case RotaryHorizontalDrag:
        case RotaryVerticalDrag:
        case RotaryHorizontalVerticalDrag:
            paintRotary (g, proportion);
            break;
        case LinearHorizontal:
        case LinearBar:
        case TwoValueHorizontal:
        case ThreeValueHorizontal:
            paintHorizontal (g, proportion);
            break;
        // All remaining styles, the vertical ones among them, are painted as vertical.
        default:
            paintVertical (g, proportion);
            break;
    }
}

void KTImageSlider::drawThumbAt (juce::Graphics& g, float x, float y)
{
    // Scaling comes before the translation, so x and y are component pixels and are not halved.
    if (thumbImage.isValid())
        g.drawImageTransformed (thumbImage, juce::AffineTransform::scale (0.5f).translated (x, y));
}

bool KTImageSlider::trackIsOpaque() const
{
    // A track colour that is even slightly transparent switches the linear track off altogether.
    return findColour (trackColourId).getAlpha() == 255;
}

void KTImageSlider::paintRotary (juce::Graphics& g, float proportion)
{
    const int areaWidth = juce::jmax (0, getWidth() - 20), areaHeight = juce::jmax (0, getHeight() - 20);
    const auto centreX = (float) (10 + areaWidth / 2), centreY = (float) (10 + areaHeight / 2);
    const float radius = (float) juce::jmin (areaWidth, areaHeight) * 0.5f;
    // The arc is pulled in to leave room for the thumb: a 120x120 slider has radius 50 and arc
    // radius 35.5.
    const float arcRadius = radius - 14.5f;
    const float lineWidth = juce::jmin (radius * 0.5f, 5.0f);
    const auto rotary = getRotaryParameters();
    const juce::PathStrokeType stroke (lineWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    juce::Path background;
    background.addCentredArc (centreX, centreY, arcRadius, arcRadius, 0.0f, rotary.startAngleRadians, rotary.endAngleRadians, true);
    g.setColour (findColour (rotarySliderOutlineColourId));
    g.strokePath (background, stroke);

    const float angle = rotary.startAngleRadians + proportion * (rotary.endAngleRadians - rotary.startAngleRadians);
    // A disabled slider loses its value arc but keeps background and thumb.
    if (isEnabled())
    {
        juce::Path value;
        value.addCentredArc (centreX, centreY, arcRadius, arcRadius, 0.0f, rotary.startAngleRadians, angle, true);
        g.setColour (findColour (rotarySliderFillColourId));
        g.strokePath (value, stroke);
    }

    // Path arcs count angles clockwise from twelve o'clock, cos and sin from three o'clock, hence
    // the quarter turn. The 14 pixel offset centres a thumb drawn 28 pixels wide, from a 56 pixel
    // picture.
    const float towardThumb = angle - juce::MathConstants<float>::halfPi;
    drawThumbAt (g, centreX + arcRadius * std::cos (towardThumb) - 14.0f, centreY + arcRadius * std::sin (towardThumb) - 14.0f);
}

void KTImageSlider::paintHorizontal (juce::Graphics& g, float proportion)
{
    // the track runs on past the right edge, where the component cuts it off
    if (trackIsOpaque())
    {
        g.setColour (findColour (trackColourId));
        g.fillRoundedRectangle (10.0f, 13.0f, (float) getWidth(), 5.0f, 2.5f);
    }
    // The travel is shortened by the drawn thumb width: at width 200 with a 56 pixel picture, x
    // runs from 0 to 172.
    drawThumbAt (g, proportion * ((float) getWidth() - (float) thumbImage.getWidth() / 2.0f), 0.0f);
}

void KTImageSlider::paintVertical (juce::Graphics& g, float proportion)
{
    if (trackIsOpaque())
    {
        g.setColour (findColour (trackColourId));
        g.fillRoundedRectangle (13.0f, 10.0f, 5.0f, (float) getHeight(), 2.5f);
    }
    // Since y grows downwards, the proportion is inverted to put the maximum at the top.
    drawThumbAt (g, 0.0f, (1.0f - proportion) * ((float) getHeight() - (float) thumbImage.getHeight() / 2.0f));
}
