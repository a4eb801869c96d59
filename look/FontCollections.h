#pragma once

/** Makes the faces of the installed font collections (.ttc, .otc) known to JUCE, whose own
    scan on Linux reads only single-face files; the Noto CJK families ship only as collections.
    Runs once per process; later calls return at once. Message thread or first font user. */
void makeFontCollectionsKnown();
