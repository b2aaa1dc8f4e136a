// SPDX-License-Identifier: MIT
#include "gamelink/ServerChoice.h"

#include "catalog/Catalog.h"
#include "catalog/ServerData.h"
#include "gamelink/GameServerSetting.h"

void LoadCatalogueForGame() {
    LoadServerData();
    std::string setting = ReadGameServerSetting();
    MatchCurrentServer(setting);
}

void UseServer(int slot) {
    WriteGameServerSetting(ServerData.ServerIPs[slot].view());
    ChooseServer(slot);
}
