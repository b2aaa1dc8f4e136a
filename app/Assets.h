// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <vector>

// The pictures compiled into the program (app/assets, embedded by the build).
namespace assets {

// The window's background in its stored form (a class name, a length, a JPEG file).
std::vector<std::uint8_t> Background();
// The program's icon, a 32 x 32 PNG file.
std::vector<std::uint8_t> Icon();

} // namespace assets
