#pragma once

/** True when an X display can be opened: JUCE crashes when its windows have none. */
bool canOpenXDisplay();
