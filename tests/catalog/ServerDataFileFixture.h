// SPDX-License-Identifier: MIT
#pragma once

#include "catalog/DefaultServers.h"
#include "catalog/ServerData.h"
#include "support/TempPrefix.h"

#include <gtest/gtest.h>

#include <string>

// What the data file's tests on each platform share: the record's bytes as the format
// defines them, and a fixture on a fresh machine with nothing loaded.
namespace testing_support {

// The record as the file format defines it, built without the struct.
inline std::string PutText(std::string image, std::size_t offset, const std::string& text) {
    image[offset] = static_cast<char>(text.size());
    image.replace(offset + 1, text.size(), text);
    return image;
}

inline std::string FactoryImage() {
    std::string image(2322, '\0');
    image = PutText(image, 0, "C:\\Program Files\\Starcraft\\starcraft.exe");
    image = PutText(image, 81, "Battle.net (Default)");
    const char* names[] = {"Battle.net (Default)", "GamePulse", "GX", "X-Force"};
    const char* ips[] = {defaults::BattleNetIPs, defaults::GamePulseIPs, defaults::GXIPs,
                         defaults::XForceIPs};
    for (std::size_t i = 0; i < 4; ++i) {
        image = PutText(image, 102 + 21 * i, names[i]);
        image = PutText(image, 312 + 201 * i, ips[i]);
    }
    return image;
}

inline std::string MemoryImage() {
    return {reinterpret_cast<const char*>(&ServerData), sizeof ServerData};
}

class ServerDataFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        CloseServerFile();
        ServerFile = TServerFile{};
        ServerData = TServerData{};
    }
    void TearDown() override { CloseServerFile(); }

    TempPrefix prefix;
};

// Every field derives from n, so a record mixed from two saves, or cut short, shows.
inline void FillRecord(unsigned n) {
    std::string tag = std::to_string(n);
    ServerData.GamePath = "C:\\game-" + tag + std::string(n % 60, 'p');
    ServerData.CurrentServer = "current-" + tag;
    for (int slot = 1; slot <= MaxServers; ++slot) {
        ServerData.ServerNames[slot] = tag + "-" + std::to_string(slot);
        ServerData.ServerIPs[slot] =
            tag + std::string((n * 7 + static_cast<unsigned>(slot)) % 190, 'i');
    }
}

inline bool RecordIsWholeSave() {
    std::string path = ServerData.GamePath.str();
    if (path.rfind("C:\\game-", 0) != 0) {
        return false;
    }
    unsigned n = static_cast<unsigned>(std::stoul(path.substr(8)));
    TServerData loaded = ServerData;
    FillRecord(n);
    bool same =
        loaded.GamePath == ServerData.GamePath && loaded.CurrentServer == ServerData.CurrentServer;
    for (int slot = 1; slot <= MaxServers; ++slot) {
        same = same && loaded.ServerNames[slot] == ServerData.ServerNames[slot] &&
               loaded.ServerIPs[slot] == ServerData.ServerIPs[slot];
    }
    return same;
}

} // namespace testing_support
