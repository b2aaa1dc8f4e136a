// SPDX-License-Identifier: MIT
#include "app/CataloguePeek.h"

#include "catalog/Catalog.h"
#include "catalog/DefaultServers.h"
#include "catalog/ServerData.h"

#include <algorithm>
#include <cstring>

void PeekCatalogue(const std::optional<std::string>& record, std::string_view setting) {
    // Both globals are reset first, so a record shorter than ServerRecordSize leaves the rest of
    // ServerData as a fresh TServerData rather than holding an earlier catalogue.
    ServerFile = TServerFile{};
    ServerData = TServerData{};
    if (record) {
        // At most ServerRecordSize bytes are copied, and any bytes beyond that are dropped.
        std::memcpy(&ServerData, record->data(), std::min(record->size(), ServerRecordSize));
    } else {
        SetDefaultServers();
    }
    MatchCurrentServer(setting);
}
