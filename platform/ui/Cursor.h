// SPDX-License-Identifier: MIT
#pragma once

namespace platform::ui {

// The platform's pointer shapes by their stored numbers.
enum TCursor : int {
    crDefault = 0,
    crArrow = -2,
    crIBeam = -4,
    crHourGlass = -11,
    crHandPoint = -21
};

} // namespace platform::ui
