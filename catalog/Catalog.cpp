// SPDX-License-Identifier: MIT
#include "catalog/Catalog.h"

#include "catalog/DefaultServers.h"
#include "catalog/ServerData.h"

int CountListedServers() {
    int count = 0;
    while (count < MaxServers && !ServerData.ServerNames[count + 1].empty()) {
        ++count;
    }
    return count;
}

void MatchCurrentServer(std::string_view setting) {
    int count = CountListedServers();
    for (int slot = 1; slot <= count; ++slot) {
        if (ServerData.ServerIPs[slot] == setting) {
            ServerData.CurrentServer = ServerData.ServerNames[slot].view();
        }
    }
}

bool EnsureCurrentServer() {
    int count = CountListedServers();
    for (int slot = 1; slot <= count; ++slot) {
        if (ServerData.ServerNames[slot] == ServerData.CurrentServer) {
            return false;
        }
    }
    ServerData.CurrentServer = defaults::BattleNetName;
    SaveServerData();
    return true;
}

std::vector<TListedServer> ListServers() {
    ReloadServerDataIfReplaced(); // the list shows what the file holds now
    std::vector<TListedServer> listed;
    int count = CountListedServers();
    for (int slot = 1; slot <= count; ++slot) {
        listed.push_back({ServerData.ServerNames[slot].view(), ServerData.ServerIPs[slot].view(),
                          ServerData.ServerNames[slot] == ServerData.CurrentServer});
    }
    // An empty catalogue has no first entry to tick: the fall-back is only the current name.
    if (EnsureCurrentServer() && !listed.empty()) {
        listed.front().Current = true;
    }
    return listed;
}

void ChooseServer(int slot) {
    ReloadServerDataIfReplaced();
    ServerData.CurrentServer = ServerData.ServerNames[slot].view();
    SaveServerData();
}

void AddServer(std::string_view name, std::string_view ips) {
    ReloadServerDataIfReplaced();
    int slot = 1;
    while (slot <= MaxServers && !ServerData.ServerNames[slot].empty()) {
        ++slot;
    }
    if (slot > MaxServers) {
        return; // the window refuses a new entry before this; a full catalogue stays as it is
    }
    ServerData.ServerNames[slot] = name;
    ServerData.ServerIPs[slot] = ips;
    SaveServerData();
}

void ReplaceServer(int slot, std::string_view name, std::string_view ips) {
    ReloadServerDataIfReplaced();
    ServerData.ServerNames[slot] = name;
    ServerData.ServerIPs[slot] = ips;
    SaveServerData();
}

namespace {

template <typename Field> void ExchangeTexts(Field& a, Field& b) {
    Field temp{};
    temp = a.view();
    a = b.view();
    b = temp.view();
}

} // namespace

void DeleteServer(int slot) {
    ReloadServerDataIfReplaced();
    ServerData.ServerNames[slot].Length = 0;
    ServerData.ServerIPs[slot].Length = 0;
    // Each slot is looked at once, so a run of two empty slots closes by one only.
    for (int j = 1; j <= MaxServers - 1; ++j) {
        if (!ServerData.ServerNames[j].empty()) {
            continue;
        }
        for (int m = j; m <= MaxServers - 1; ++m) {
            ExchangeTexts(ServerData.ServerNames[m], ServerData.ServerNames[m + 1]);
            ExchangeTexts(ServerData.ServerIPs[m], ServerData.ServerIPs[m + 1]);
        }
    }
    SaveServerData();
}
