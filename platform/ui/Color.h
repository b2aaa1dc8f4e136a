// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <cstdint>

namespace platform::ui {

// A colour value as the window's description stores it: 0x00BBGGRR, red in the lowest byte.
using TColor = std::int32_t;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clPurple = 0x800080;
inline constexpr TColor clWhite = 0xFFFFFF;

constexpr TColor RGBColor(int red, int green, int blue) {
    return static_cast<TColor>(red | (green << 8) | (blue << 16));
}

inline QColor ToQColor(TColor color) {
    auto value = static_cast<std::uint32_t>(color);
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF));
}

inline TColor FromQColor(const QColor& color) {
    return RGBColor(color.red(), color.green(), color.blue());
}

// The platform's pointer shapes by their stored numbers.
enum TCursor : int { crDefault = 0, crArrow = -2, crIBeam = -4, crHandPoint = -21 };

} // namespace platform::ui
