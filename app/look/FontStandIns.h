#pragma once

/** The Debian typefaces that stand in on Linux for the macOS typefaces the program names.
    "Noto Sans CJK JP/SC" come from fonts-noto-cjk, the DejaVu families from fonts-dejavu-core. */
namespace FontStandIns
{
inline constexpr const char* arialUnicodeMS = "Noto Sans CJK JP";
inline constexpr const char* hiraginoSansGB = "Noto Sans CJK SC";
inline constexpr const char* arial = "DejaVu Sans";
inline constexpr const char* lucidaGrande = "DejaVu Sans";
inline constexpr const char* timesNewRoman = "DejaVu Serif";
inline constexpr const char* menlo = "DejaVu Sans Mono";
} // namespace FontStandIns
