/*
 * Paints the trim bar in layers: played part, remaining track, cue marks, then the handle frame
 * and its letters, so the handles cover marks beneath them. Slider fractions become pixels over
 * the width less 40, which leaves 20 pixels at each side for a handle.
 */
#include "ui/widgets/MediaTrimmerComponent.h"

#include "look/TypefaceRule.h"

MediaTrimmerComponent::MediaTrimmerComponent()
{
    // Painting reads the minimum and maximum values, which JUCE supports only for two- and
    // three-value styles.
    setSliderStyle (ThreeValueHorizontal);
}

MediaTrimmerComponent::~MediaTrimmerComponent() = default;

juce::String MediaTrimmerComponent::getTextFromValue (double)
{
    return {};
}

void MediaTrimmerComponent::paint (juce::Graphics& g)
{
    const int width = getWidth(), height = getHeight();
    const int length = width - 40;
    const int start = (int) std::floor (getMinValue() * length);
    const int end = (int) std::floor (getMaxValue() * length);
    const int current = (int) std::floor (getValue() * length);

    if (current > start)
    {
        g.setColour (juce::Colour (0xff5c7a91));
        g.fillRect (20 + start, 6, current - start, height - 12);
    }
    g.setColour (findColour (trackColourId));
    g.fillRect (20, 6, start, height - 12);
    g.fillRect (20 + current, 6, length - current, height - 12);

    g.setColour (juce::Colours::black);
    for (const auto mark : marks)
    {
        const auto x = (float) (mark * length + 20.0);
        g.drawLine (x, 6.0f, x, (float) (height - 6), 2.0f);
    }

    // handles and the strips joining them: the rounded outline minus the marked range
    juce::Path frame;
    // Even-odd filling turns the inner rectangle into a hole. At width 240 with marks at 0.25 and
    // 0.75, the outline spans 50 to 190 and the hole 70 to 170, leaving a 20 pixel handle each
    // side.
    frame.setUsingNonZeroWinding (false);
    frame.addRoundedRectangle ((float) start, 0.0f, (float) (end - start + 40), (float) height, 2.0f);
    frame.addRectangle ((float) (20 + start), 2.0f, (float) (end - start), (float) (height - 4));
    g.setColour (findColour (thumbColourId));
    g.fillPath (frame);

    g.setColour (juce::Colours::black);
    g.setFont (makeLanguageFont (juce::Font::bold, 12.0f));
    g.drawText ("S", juce::Rectangle<int> (start, 0, 20, height), juce::Justification::centred, false);
    g.drawText ("E", juce::Rectangle<int> (end + 20, 0, 20, height), juce::Justification::centred, false);
}
