// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace platform::ui {

// A colour value as the window's description stores it: 0x00BBGGRR, red in the lowest byte.
// Values with the top bit set name one of the desktop's own colours, which the backend
// looks up; clNone paints nothing.
using TColor = std::int32_t;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clPurple = 0x800080;
inline constexpr TColor clWhite = 0xFFFFFF;

inline constexpr TColor clSystemColor = static_cast<TColor>(0x80000000u);
inline constexpr TColor clBtnFace = clSystemColor | 15;
inline constexpr TColor clWindow = clSystemColor | 5;
inline constexpr TColor clWindowText = clSystemColor | 8;
inline constexpr TColor clNone = 0x1FFFFFFF;

constexpr TColor RGBColor(int red, int green, int blue) {
    return static_cast<TColor>(red | (green << 8) | (blue << 16));
}

constexpr bool IsSystemColor(TColor color) {
    return (static_cast<std::uint32_t>(color) & 0x80000000u) != 0;
}

constexpr int RedOf(TColor color) {
    return static_cast<int>(static_cast<std::uint32_t>(color) & 0xFF);
}
constexpr int GreenOf(TColor color) {
    return static_cast<int>((static_cast<std::uint32_t>(color) >> 8) & 0xFF);
}
constexpr int BlueOf(TColor color) {
    return static_cast<int>((static_cast<std::uint32_t>(color) >> 16) & 0xFF);
}

} // namespace platform::ui
