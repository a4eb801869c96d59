#pragma once

#include <juce_graphics/juce_graphics.h>

/** The shared look of every picture: palette, typefaces and the few shapes most pictures reuse.
    Sizes are in picture pixels; the program draws most pictures at half size, so strokes are
    kept at two pixels or more. */
namespace PictureKit
{
namespace Colours
{
inline const juce::Colour window { 0xff0e0e0d };
inline const juce::Colour background { 0xff202428 };
inline const juce::Colour panel { 0xff313840 };
inline const juce::Colour raised { 0xff3a434d };
inline const juce::Colour steel { 0xff5c7a91 };
inline const juce::Colour accent { 0xff76c4ee };
inline const juce::Colour text { 0xffb8bbbf };
inline const juce::Colour bright { 0xffeef6fb };
} // namespace Colours

enum class State { normal, over, down, disabled };

/** "Noto Sans CJK JP" (Debian's fonts-noto-cjk), the typeface the program's own texts use on Linux. */
juce::Font font (float height, bool bold = true);

/** Throws when the typeface files are missing, so a regeneration never falls back silently. */
void requireTypefaces();

/** Draws text on one line centred in area, shrunk until it fits the area's width. */
void drawFittedLine (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                     float height, bool bold = true,
                     juce::Justification justification = juce::Justification::centred);

/** Width of text on one line in the given font. */
float lineWidth (const juce::String& text, const juce::Font& font);

/** The rounded face every push button shares, with its border and fill for the state. */
void drawButtonFace (juce::Graphics& g, juce::Rectangle<float> area, State state, float corner = 10.0f);

/** Colour of words and icons drawn on a button face in the state. */
juce::Colour inkFor (State state);

/** The emblem of the program: a sphere of three rings with the listening direction as a dot. */
void drawEmblem (juce::Graphics& g, juce::Rectangle<float> area, float strokeWidth);

/** A loudspeaker seen from above facing `facing` (radians, 0 = up/toward the front). */
void drawSpeaker (juce::Graphics& g, juce::Point<float> centre, float size, float facing, juce::Colour colour);

/** A listener's head seen from above: face toward the top, ears at the sides. */
void drawHeadFromAbove (juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour colour, float strokeWidth);
} // namespace PictureKit
