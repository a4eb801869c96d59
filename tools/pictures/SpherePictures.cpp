/*
 * Draws the labels, dot and microphone markers for the sphere and appends them to the catalogue.
 * Each entry pairs a fixed pixel size with a drawing function that is stored now and run later,
 * when the picture is rendered. The insets and text heights are plain pixel values chosen for
 * those sizes, 64 for labels and the dot and 116 for markers, so changing a size in the table
 * means revisiting the matching draw function.
 */
#include "PictureCatalogue.h"

namespace Colours = PictureKit::Colours;

namespace
{
// Textures on the sphere: light shapes with a dark rim, legible on the sphere and the rings.
void drawLabel (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& word)
{
    // A 64 by 64 picture gives a badge 60 by 32, and the radius of half its height rounds the ends
    // into full semicircles.
    const auto badge = area.reduced (2.0f, 16.0f);
    g.setColour (Colours::background.withAlpha (0.85f));
    g.fillRoundedRectangle (badge, badge.getHeight() * 0.5f);
    g.setColour (Colours::steel);
    // The inset of 1 is half the stroke, and the radius shrinks by the same 1 to keep the curves
    // parallel.
    g.drawRoundedRectangle (badge.reduced (1.0f), badge.getHeight() * 0.5f - 1.0f, 2.0f);
    g.setColour (Colours::bright);
    PictureKit::drawFittedLine (g, word, badge.reduced (5.0f, 0.0f).translated (0.0f, -1.0f), 20.0f);
}

void drawDot (juce::Graphics& g, juce::Rectangle<float> area)
{
    // At 64 pixels the dot is 48 across and its halo 56, which leaves 4 pixels free on each side.
    const auto dot = area.reduced (8.0f);
    g.setColour (juce::Colours::white.withAlpha (0.25f));
    g.fillEllipse (dot.expanded (4.0f));
    // The radial gradient starts 8 pixels up and left of the middle, so the dot looks lit from
    // that side.
    g.setGradientFill (juce::ColourGradient (juce::Colours::white, dot.getCentreX() - 8.0f, dot.getCentreY() - 8.0f,
                                             juce::Colour (0xffc8d6e0), dot.getRight(), dot.getBottom(), true));
    g.fillEllipse (dot);
}

void drawMarker (juce::Graphics& g, juce::Rectangle<float> area, bool right, bool selected)
{
    const auto colour = right ? Colours::text : Colours::accent;
    const auto centre = area.getCentre();
    // Painted before the disc so the disc lies on top. At 116 pixels the bright ring spans radii
    // 49.5 to 54.5, clear of the disc's shadow, which ends at 45.
    if (selected)
    {
        g.setColour (colour.withAlpha (0.3f));
        g.fillEllipse (area.reduced (2.0f));
        g.setColour (Colours::bright);
        g.drawEllipse (area.reduced (6.0f), 5.0f);
    }
    // Selection enlarges the disc from 72 to 84 pixels across, and the letter grows with it.
    const auto disc = area.reduced (selected ? 16.0f : 22.0f);
    g.setColour (juce::Colours::black.withAlpha (0.4f));
    g.fillEllipse (disc.expanded (3.0f));
    g.setColour (colour);
    g.fillEllipse (disc);
    g.setColour (Colours::background);
    g.drawEllipse (disc.reduced (6.0f), 3.0f);
    PictureKit::drawFittedLine (g, right ? "R" : "L", juce::Rectangle<float> (60.0f, 60.0f).withCentre (centre).translated (0.0f, -2.0f),
                                selected ? 48.0f : 42.0f);
}
} // namespace

void addSpherePictures (Catalogue& catalogue)
{
    struct Label { const char* name; const char* role; const char* word; };
    const Label labels[] = {
        { "sphere_label_plus_x", "sphere: label of the +X side (the listener's right)", "RIGHT" },
        { "sphere_label_minus_x", "sphere: label of the -X side (the listener's left)", "LEFT" },
        { "sphere_label_plus_z", "sphere: label of the +Z side (behind)", "BACK" },
        { "sphere_label_minus_z", "sphere: label of the -Z side (in front)", "FRONT" },
        { "sphere_label_top", "sphere: label of the top", "TOP" },
    };
    // The closure holds its own copy of the word because it runs after this function and its local
    // table are gone.
    for (const auto& label : labels)
        catalogue.push_back ({ label.name, label.role, 64, 64, "-",
                               [word = juce::String (label.word)] (juce::Graphics& g, juce::Rectangle<float> a) { drawLabel (g, a, word); } });
    catalogue.push_back ({ "sphere_dot", "sphere: axis dot and centre", 64, 64, "-", drawDot });

    struct Marker { const char* name; const char* role; bool right; bool selected; };
    const Marker markers[] = {
        { "marker_left", "sphere: left microphone", false, false },
        { "marker_left_selected", "sphere: left microphone being edited", false, true },
        { "marker_right", "sphere: right microphone", true, false },
        { "marker_right_selected", "sphere: right microphone being edited", true, true },
    };
    // Both flags are captured by value for the same reason; a reference to the loop's marker would
    // dangle by the time of drawing.
    for (const auto& marker : markers)
        catalogue.push_back ({ marker.name, marker.role, 116, 116, marker.selected ? "selected" : "normal",
                               [right = marker.right, selected = marker.selected] (juce::Graphics& g, juce::Rectangle<float> a) { drawMarker (g, a, right, selected); } });
}
