/*
 * Chooses where a popup menu opens: the parent its options name, else the top-level component of
 * its target; null leaves it a desktop window.
 */
#include "app/MenuBarLookAndFeel.h"

juce::Component* MenuBarLookAndFeel::getParentComponentForMenuOptions (const juce::PopupMenu::Options& options)
{
    if (auto* parent = options.getParentComponent())
        return parent;
    if (auto* target = options.getTargetComponent())
        return target->getTopLevelComponent();
    return nullptr;
}
