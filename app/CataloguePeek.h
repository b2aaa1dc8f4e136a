// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The catalogue as the window would find it at start, made from what is stored without
// touching it: the record as read (none: what the first start would write) and the game's
// setting; its current entry is matched as at start, and with no data file bound nothing is
// saved.
void PeekCatalogue(const std::optional<std::string>& record, std::string_view setting);
