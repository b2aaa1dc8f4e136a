// SPDX-License-Identifier: MIT
#pragma once

// The version the window shows, from the project's one version number (CMakeLists.txt).
inline constexpr const char* VersionText = VANTOREL_VERSION;
