// SPDX-License-Identifier: MIT
#pragma once

// The factory catalogue. Addresses belong to nobody (documentation and shared ranges,
// names under .example), apart from the game service's own host name.
namespace defaults {

inline constexpr const char* GamePath = "C:\\Program Files\\Starcraft\\starcraft.exe";
inline constexpr const char* BattleNetName = "Battle.net (Default)";
inline constexpr const char* BattleNetIPs =
    "198.51.100.101;198.51.100.102;198.51.100.103;198.51.100.104;198.51.100.105;"
    "203.0.113.101;203.0.113.102;203.0.113.103;useast.battle.net";
inline constexpr const char* GamePulseName = "GamePulse";
inline constexpr const char* GamePulseIPs = "203.0.113.12";
inline constexpr const char* GXName = "GX";
inline constexpr const char* GXIPs = "100.100.100.100";
inline constexpr const char* XForceName = "X-Force";
inline constexpr const char* XForceIPs = "x-force.server.example";

} // namespace defaults

// Writes the factory catalogue into ServerData and saves it.
void SetDefaultServers();
