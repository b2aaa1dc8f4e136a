// SPDX-License-Identifier: MIT
#include "app/CommandOutput.h"

#include <cstdio>

void Out(const std::string& text) {
    // Writes the bytes exactly as given, with no line end added and no change of encoding here.
    std::fwrite(text.data(), 1, text.size(), stdout);
}

void Err(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
}
