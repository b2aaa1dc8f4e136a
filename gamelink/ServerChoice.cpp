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
    ReloadServerDataIfReplaced(); // the entry's address list as the file holds it now
    WriteGameServerSetting(ServerData.ServerIPs[slot].view());
    ChooseServer(slot);
}
