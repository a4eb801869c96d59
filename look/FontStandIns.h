#pragma once

/** The Debian typefaces that stand in on Linux for the macOS typefaces the program names.
    JUCE has no glyph fallback on Linux, so the stand-ins of the default faces carry Japanese
    too (file names and the notice of a switch to Japanese reach them in English): the Noto CJK
    families of fonts-noto-cjk. "Arial", asked for by name only for the About panel's version
    number, is DejaVu Sans from fonts-dejavu-core. */
namespace FontStandIns
{
inline constexpr const char* arialUnicodeMS = "Noto Sans CJK JP";
inline constexpr const char* hiraginoSansGB = "Noto Sans CJK SC";
inline constexpr const char* arial = "DejaVu Sans";
inline constexpr const char* lucidaGrande = "Noto Sans CJK JP";
inline constexpr const char* timesNewRoman = "Noto Serif CJK JP";
inline constexpr const char* menlo = "Noto Sans Mono CJK JP";
} // namespace FontStandIns
