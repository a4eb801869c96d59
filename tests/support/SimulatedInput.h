#pragma once

#include "support/StandaloneApplication.h"

#include <juce_gui_basics/juce_gui_basics.h>

// Mouse and key events as the window system hands them to JUCE: through the window's peer into
// JUCE's mouse input source and key handling, so that hit-testing, dragging, focus and menus
// behave as they do under a real pointer. The window must be on the desktop (an X display).

/** Runs the message loop for the given time: asynchronous messages, timers, menus. */
inline void pumpMessages (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

class SimulatedMouse
{
public:
    /** Moves without buttons. */
    void move (juce::Component& target, juce::Point<int> position)
    {
        send (target, position, juce::ModifierKeys());
    }

    /** Presses at position with the given button (left by default) and holds it. */
    void press (juce::Component& target, juce::Point<int> position,
                juce::ModifierKeys button = juce::ModifierKeys::leftButtonModifier)
    {
        move (target, position);
        held = button;
        send (target, position, held);
    }

    /** Moves with the held button, in small steps from the last position, as a hand would. */
    void dragTo (juce::Component& target, juce::Point<int> position, int steps = 8)
    {
        const auto from = last;
        const auto to = target.localPointToGlobal (position);
        for (int i = 1; i <= steps; ++i)
        {
            const auto step = from + (to - from) * i / steps;
            sendGlobal (target, step, held);
            pumpMessages (5);
        }
    }

    void release (juce::Component& target, juce::Point<int> position)
    {
        held = {};
        send (target, position, juce::ModifierKeys());
    }

    void click (juce::Component& target, juce::Point<int> position,
                juce::ModifierKeys button = juce::ModifierKeys::leftButtonModifier)
    {
        press (target, position, button);
        release (target, position);
    }

private:
    void send (juce::Component& target, juce::Point<int> position, juce::ModifierKeys buttons)
    {
        sendGlobal (target, target.localPointToGlobal (position), buttons);
    }

    void sendGlobal (juce::Component& target, juce::Point<int> screenPosition,
                     juce::ModifierKeys buttons)
    {
        auto* peer = target.getPeer();
        jassert (peer != nullptr);  // the target must be showing on the desktop
        last = screenPosition;
        juce::ModifierKeys::currentModifiers =
            juce::ModifierKeys::currentModifiers.withoutMouseButtons().withFlags (buttons.getRawFlags());
        // well apart in time, so that no two presses count as a double click
        time += 1000;
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse,
                                peer->globalToLocal (screenPosition.toFloat()),
                                juce::ModifierKeys::currentModifiers,
                                juce::MouseInputSource::defaultPressure,
                                juce::MouseInputSource::defaultOrientation, time);
    }

    juce::ModifierKeys held;
    juce::Point<int> last;
    juce::int64 time = juce::Time::currentTimeMillis();
};

/** A key press delivered to the window of target, which passes it to its focused component. */
inline void pressKey (juce::Component& target, const juce::KeyPress& key)
{
    auto* peer = target.getPeer();
    jassert (peer != nullptr);
    peer->handleKeyPress (key);
}
