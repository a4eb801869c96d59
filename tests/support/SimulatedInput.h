#pragma once

#include "support/OwnXServer.h"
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

/** Runs the message loop until condition holds or timeoutMs have passed; returns the
    condition. The bound is generous: a loaded machine delivers late, never a wrong result. */
template <typename Condition>
bool pumpMessagesUntil (Condition&& condition, int timeoutMs = 20000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() >= end)
            return condition();
        pumpMessages (5);
    }
    return true;
}

/** Mouse events fed into a component's window through its peer, so they take JUCE's whole
    road (MouseInputSource, enter/exit, hit-testing, click counting, dragging, menus) as events
    from the X server do. On a display of the test's own (startOwnXServer) the X pointer is moved
    along, since buttons ask the real pointer whether it is over them; on a shared display it
    stays, so that no other test's window sees it move.

    Timing: the events of one gesture come 20 ms apart, well inside the double-click interval
    and JUCE's long-press time; every press comes a second after the event before it, so that
    two clicks never count as a double click unless doubleClick asks for one. */
class SimulatedMouse
{
public:
    /** Moves without buttons. */
    void moveTo (juce::Component& target, juce::Point<int> position)
    {
        send (target, target.localPointToGlobal (position), juce::ModifierKeys());
    }

    /** Moves to position, then presses the given button (left by default) and holds it. */
    void press (juce::Component& target, juce::Point<int> position,
                juce::ModifierKeys button = juce::ModifierKeys::leftButtonModifier)
    {
        pressAfter (1000, target, position, button);
    }

    /** Moves with the held button, in small steps from the last position, as a hand would. */
    void dragTo (juce::Component& target, juce::Point<int> position, int steps = 8)
    {
        const auto from = last;
        const auto to = target.localPointToGlobal (position);
        for (int i = 1; i <= steps; ++i)
        {
            send (target, from + (to - from) * i / steps, held);
            pumpMessages (5);
        }
    }

    void release (juce::Component& target, juce::Point<int> position)
    {
        held = {};
        send (target, target.localPointToGlobal (position), juce::ModifierKeys());
    }

    void click (juce::Component& target, juce::Point<int> position,
                juce::ModifierKeys button = juce::ModifierKeys::leftButtonModifier)
    {
        press (target, position, button);
        release (target, position);
    }

    /** Two left clicks soon enough after each other to count as a double click. */
    void doubleClick (juce::Component& target, juce::Point<int> position)
    {
        click (target, position);
        pressAfter (0, target, position, juce::ModifierKeys::leftButtonModifier);
        release (target, position);
    }

    /** Moves the pointer out of target's window. */
    void leave (juce::Component& target)
    {
        auto* window = target.getTopLevelComponent();
        send (*window, window->localPointToGlobal (juce::Point<int> (-50, -50)), juce::ModifierKeys());
    }

private:
    void pressAfter (int milliseconds, juce::Component& target, juce::Point<int> position,
                     juce::ModifierKeys button)
    {
        moveTo (target, position);
        time += milliseconds;
        held = button;
        send (target, target.localPointToGlobal (position), held);
    }

    void send (juce::Component& target, juce::Point<int> screenPosition, juce::ModifierKeys buttons)
    {
        auto* peer = target.getPeer();
        jassert (peer != nullptr);  // the target must be showing on the desktop
        last = screenPosition;
        if (hasOwnXServer())
            juce::Desktop::setMousePosition (screenPosition);
        juce::ModifierKeys::currentModifiers =
            juce::ModifierKeys::currentModifiers.withoutMouseButtons().withFlags (buttons.getRawFlags());
        time += 20;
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
