// SPDX-License-Identifier: MIT
#pragma once

#include <nlohmann/json.hpp>
#include <string>

// The command line's JSON as it has always been printed: four spaces a level, keys in
// order, one member or element a line, empty containers opened and closed on lines of their
// own, and a line end after the document. Text that is not UTF-8 shows U+FFFD in its place.
std::string IndentedJson(const nlohmann::json& document);
