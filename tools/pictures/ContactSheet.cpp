/*
 * Packs the finished images into rows on one sheet of fixed width and captions them from the
 * catalogue. layOut places the images first, because the sheet's height is known only once the
 * last row is laid. images[i] must be the picture of catalogue[i]: the two lists are matched by
 * index alone, and the catalogue must not be the shorter one.
 */
#include "ContactSheet.h"

#include <algorithm>
#include <numeric>

namespace Colours = PictureKit::Colours;

namespace
{
constexpr int sheetWidth = 1760;
constexpr int margin = 24;
constexpr int captionHeight = 34;

// The choice hangs on how the role text begins, so rewording a role can change the colour behind
// its picture.
juce::Colour groundFor (const Picture& picture)
{
    if (picture.role.startsWith ("navigation bar"))
        return Colours::panel;
    if (picture.role.startsWith ("library") || picture.role.startsWith ("preferences"))
        return Colours::background;
    return Colours::window;
}

struct Placement
{
    juce::Rectangle<int> cell;
    juce::Point<int> at;
};

/** Shelves of pictures, tallest first, so that rows waste little height. */
std::vector<Placement> layOut (const std::vector<juce::Image>& images, int& height)
{
    // Indices are sorted instead of images, so placements stays in catalogue order; the stable
    // sort keeps equal heights in that order too.
    std::vector<size_t> order (images.size());
    std::iota (order.begin(), order.end(), size_t { 0 });
    std::stable_sort (order.begin(), order.end(), [&] (size_t a, size_t b) { return images[a].getHeight() > images[b].getHeight(); });

    std::vector<Placement> placements (images.size());
    int x = margin, y = margin + 60, rowHeight = 0;
    for (const auto index : order)
    {
        const auto& image = images[index];
        const int cellWidth = juce::jmax (image.getWidth() + 24, 150);
        const int cellHeight = image.getHeight() + 24 + captionHeight;
        // A 240-pixel cell at x 1500 would end at 1740, past the limit of 1736, so it opens a new
        // row.
        if (x + cellWidth > sheetWidth - margin)
        {
            x = margin;
            y += rowHeight + 16;
            rowHeight = 0;
        }
        placements[index] = { { x, y, cellWidth, cellHeight }, { x + (cellWidth - image.getWidth()) / 2, y + 12 } };
        x += cellWidth + 16;
        rowHeight = juce::jmax (rowHeight, cellHeight);
    }
    // The loop adds a row's height only when the next row starts, so the last one is added here.
    height = y + rowHeight + margin;
    return placements;
}
} // namespace

juce::Image makeContactSheet (const Catalogue& catalogue, const std::vector<juce::Image>& images)
{
    int height = 0;
    const auto placements = layOut (images, height);
    juce::Image sheet (juce::Image::RGB, sheetWidth, height, true);
    juce::Graphics g (sheet);
    g.fillAll (juce::Colour (0xff17191c));
    g.setColour (Colours::text);
    g.setFont (PictureKit::font (30.0f));
    g.drawText ("TAVRO Halvora pictures (" + juce::String ((int) images.size()) + ", actual pixel sizes)",
                margin, margin, sheetWidth - 2 * margin, 40, juce::Justification::centredLeft);

    for (size_t i = 0; i < images.size(); ++i)
    {
        const auto& place = placements[i];
        g.setColour (groundFor (catalogue[i]));
        g.fillRect (place.cell);
        g.drawImageAt (images[i], place.at.x, place.at.y);
        g.setColour (Colours::text.withAlpha (0.85f));
        g.setFont (PictureKit::font (15.0f, false));
        g.drawText (catalogue[i].name + "  " + juce::String (catalogue[i].width) + "x" + juce::String (catalogue[i].height),
                    place.cell.withTop (place.cell.getBottom() - captionHeight).reduced (4, 0), juce::Justification::centred, true);
    }
    return sheet;
}
