// SPDX-License-Identifier: MIT
#include "gamelink/GameServerSetting.h"

#include "platform/Exception.h"
#include "platform/Registry.h"

#include <algorithm>

namespace {

// Names the value after the message: "Invalid data type" becomes "Invalid data type for 'Server
// List'".
std::string ValueError(const char* what) {
    return std::string(what) + " for '" + GameSettingValue + "'";
}

} // namespace

std::string ReadGameServerSetting() {
    platform::TRegistry registry;
    if (auto opened = registry.OpenKey(GameSettingKey); !opened) {
        // A key that cannot be opened reads as no value.
        platform::ReportReason(std::string("Cannot open HKLM\\") + GameSettingKey, opened.Error());
    }
    if (!registry.ValueExists(GameSettingValue)) {
        return {};
    }
    auto info = registry.GetDataInfo(GameSettingValue);
    // A missing data record or a zero-byte value returns empty before the data is read, so a
    // zero-byte value of any type never reaches the type check.
    if (!info || info->Size == 0) {
        return {};
    }
    auto data = registry.ReadData(GameSettingValue);
    if (!data) {
        throw ERegistryException(ValueError("Failed to get data"));
    }
    if (data->Type != platform::wine::RegSz && data->Type != platform::wine::RegExpandSz) {
        throw ERegistryException(ValueError("Invalid data type"));
    }
    // The text ends at the first zero byte, which drops the stored terminator; data with no zero
    // byte is taken whole.
    auto end = std::find(data->Data.begin(), data->Data.end(), 0);
    return std::string(data->Data.begin(), end);
}

void WriteGameServerSetting(std::string_view text) {
    platform::TRegistry registry;
    auto written = registry.OpenKey(GameSettingKey);
    // One result covers both steps: the write is tried only when the key opened, and either
    // failure is reported with its reason and then thrown.
    if (written) {
        written = registry.WriteString(GameSettingValue, text);
    }
    if (!written) {
        std::string error = ValueError("Failed to set data");
        platform::ReportReason(error, written.Error());
        throw ERegistryException(error);
    }
}
