// SPDX-License-Identifier: MIT
#pragma once

#include "catalog/ServerData.h"

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

// Fills the catalogue with the given (name, address list) entries from slot 1 and empties
// the rest.
inline void SetCatalog(std::initializer_list<std::pair<std::string, std::string>> entries) {
    int slot = 1;
    for (const auto& [name, ips] : entries) {
        ServerData.ServerNames[slot] = name;
        ServerData.ServerIPs[slot] = ips;
        ++slot;
    }
    for (; slot <= MaxServers; ++slot) {
        ServerData.ServerNames[slot].Length = 0;
        ServerData.ServerIPs[slot].Length = 0;
    }
}

// Every slot's name, empty ones included, so gaps show.
inline std::vector<std::string> SlotNames() {
    std::vector<std::string> names;
    for (int slot = 1; slot <= MaxServers; ++slot) {
        names.push_back(ServerData.ServerNames[slot].str());
    }
    return names;
}

} // namespace testing_support
