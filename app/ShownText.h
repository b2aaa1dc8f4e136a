// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

// A text of the catalogue or of another program's files as plain output shows it: control
// characters escaped, so that one entry is always one line and nothing reaches the
// terminal as a command.
std::string Shown(std::string_view utf8);
// The same for a Windows-1252 text of the record.
std::string ShownAnsi(std::string_view ansi);
