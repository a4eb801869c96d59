#pragma once

#include <cstddef>

/** True when the bytes are UTF-8 as the standard defines it: no overlong forms (JUCE decodes
    0xC0 0x80 as a zero), no surrogates, nothing past U+10FFFF, no zero bytes, and no sequence
    cut short (JUCE's decoder steps over the terminator that follows one). */
bool isStrictUtf8 (const char* bytes, size_t size);
