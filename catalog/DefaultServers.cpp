// SPDX-License-Identifier: MIT
#include "catalog/DefaultServers.h"

#include "catalog/ServerData.h"

// Writes the factory texts into GamePath, the current name and slots 1 to 4, then empties slots 5
// to 10, so the listed catalogue always ends after slot 4.
void SetDefaultServers() {
    ReloadServerDataIfReplaced(); // the bytes past each text stay the file's own
    ServerData.GamePath = defaults::GamePath;
    ServerData.CurrentServer = defaults::BattleNetName;
    ServerData.ServerNames[1] = defaults::BattleNetName;
    ServerData.ServerIPs[1] = defaults::BattleNetIPs;
    ServerData.ServerNames[2] = defaults::GamePulseName;
    ServerData.ServerIPs[2] = defaults::GamePulseIPs;
    ServerData.ServerNames[3] = defaults::GXName;
    ServerData.ServerIPs[3] = defaults::GXIPs;
    ServerData.ServerNames[4] = defaults::XForceName;
    ServerData.ServerIPs[4] = defaults::XForceIPs;
    // Only the length bytes are zeroed; the old characters stay behind, and CountListedServers
    // stops at the first zero length, slot 5.
    for (int slot = 5; slot <= MaxServers; ++slot) {
        ServerData.ServerNames[slot].Length = 0;
        ServerData.ServerIPs[slot].Length = 0;
    }
    SaveServerData();
}
