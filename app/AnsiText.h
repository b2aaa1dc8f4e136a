// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Codepage.h"

#include <QString>
#include <string>
#include <string_view>

// The record's texts are Windows-1252 bytes; Qt's are Unicode.
inline QString FromAnsi(std::string_view text) {
    return QString::fromStdString(platform::AnsiToUtf8(text));
}

inline std::string ToAnsi(const QString& text) {
    return platform::Utf8ToAnsi(text.toStdString());
}
