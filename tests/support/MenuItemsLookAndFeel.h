/*
 * Notes each popup menu item's text and state as it is painted, then has LookAndFeel_V4 draw it as
 * usual, so a menu must be painted before there is anything to read.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A look-and-feel that records the items of the menus it draws. */
struct MenuItemsLookAndFeel : juce::LookAndFeel_V4
{
    void drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon, const juce::Colour* textColour) override
    {
        items.add (text);
        anyTicked = anyTicked || isTicked;
        anyInactive = anyInactive || ! isActive;
        LookAndFeel_V4::drawPopupMenuItem (g, area, isSeparator, isActive, isHighlighted, isTicked, hasSubMenu, text,
                                           shortcutKeyText, icon, textColour);
    }
    /* One entry per draw call, separators included, so a repaint adds the same items again. */
    juce::StringArray items;
    /* Once true these stay true, across later items and menus alike. */
    bool anyTicked = false, anyInactive = false;
};
