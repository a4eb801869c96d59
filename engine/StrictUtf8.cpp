/*
 * Decodes each sequence by hand in one pass and returns at the first one that breaks a rule; empty
 * input passes.
 */
#include "engine/StrictUtf8.h"

#include <cstdint>

bool isStrictUtf8 (const char* bytes, size_t size)
{
    const auto* byte = reinterpret_cast<const uint8_t*> (bytes);
    const auto* end = byte + size;

    while (byte < end)
    {
        const auto lead = *byte++;
        if (lead == 0)
            return false;
        if (lead < 0x80)
            continue;

        int extra = 0;
        uint32_t code = 0, smallest = 0;
        if ((lead & 0xe0) == 0xc0)      { extra = 1; code = lead & 0x1fu; smallest = 0x80; }
        else if ((lead & 0xf0) == 0xe0) { extra = 2; code = lead & 0x0fu; smallest = 0x800; }
        else if ((lead & 0xf8) == 0xf0) { extra = 3; code = lead & 0x07u; smallest = 0x10000; }
        else
            return false;

        // Checked before the continuation bytes are read, so the loop below cannot run past end.
        if (end - byte < extra)
            return false;
        for (int i = 0; i < extra; ++i)
        {
            if ((*byte & 0xc0) != 0x80)
                return false;
            code = (code << 6) | (*byte++ & 0x3fu);
        }
        // For example, 0xE0 0x80 0xAF decodes to 0x2F, below the 0x800 a three-byte form needs.
        if (code < smallest || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
            return false;
    }
    return true;
}
