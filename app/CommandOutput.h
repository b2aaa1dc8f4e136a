// SPDX-License-Identifier: MIT
#pragma once

#include <string>

// Where the commands' text goes: standard output and standard error, UTF-8. Each platform's
// file says how the bytes reach the terminal or console.
void Out(const std::string& text);
void Err(const std::string& text);
