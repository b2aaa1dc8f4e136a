// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>
#include <vector>

// The operations on the catalogue held in ServerData. Slots are numbered 1 to 10; every
// operation that changes the record saves it, except MatchCurrentServer. Each change is made
// to what the data file holds now: one that another writer replaced is read again first,
// and so is it before the entries are listed. A caller that acts on a slot the user picked
// from a list checks with ReloadServerDataIfReplaced first that the list still shows it.

// The listed entries: slot 1 upward, up to the first empty name.
int CountListedServers();

// Makes the last listed entry whose address list equals the game's setting the current one.
void MatchCurrentServer(std::string_view setting);

// Falls back to "Battle.net (Default)" (and saves) when no listed name equals CurrentServer.
// Returns whether it fell back.
bool EnsureCurrentServer();

// The listed entries as the window's list shows them, each ticked when it is the current
// one. The fall-back is made first (and saved): then the first entry is the one ticked.
struct TListedServer {
    std::string_view Name;
    std::string_view IPs;
    bool Current = false;
};
std::vector<TListedServer> ListServers();

void ChooseServer(int slot);
void AddServer(std::string_view name, std::string_view ips);
void ReplaceServer(int slot, std::string_view name, std::string_view ips);
void DeleteServer(int slot);
