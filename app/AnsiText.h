// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Codepage.h"

#include <string>
#include <string_view>

// The record's texts are Windows-1252 bytes; the components' are UTF-8.
inline std::string FromAnsi(std::string_view text) {
    return platform::AnsiToUtf8(text);
}

inline std::string ToAnsi(const std::string& text) {
    return platform::Utf8ToAnsi(text);
}
