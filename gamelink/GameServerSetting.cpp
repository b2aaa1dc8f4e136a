#include "gamelink/GameServerSetting.h"

#include "platform/Exception.h"
#include "platform/Registry.h"

#include <algorithm>

namespace {

std::string ValueError(const char* what) {
    return std::string(what) + " for '" + GameSettingValue + "'";
}

} // namespace

std::string ReadGameServerSetting() {
    platform::TRegistry registry;
    registry.OpenKey(GameSettingKey); // a key that cannot be opened reads as no value
    if (!registry.ValueExists(GameSettingValue)) {
        return {};
    }
    auto info = registry.GetDataInfo(GameSettingValue);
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
    auto end = std::find(data->Data.begin(), data->Data.end(), 0);
    return std::string(data->Data.begin(), end);
}

void WriteGameServerSetting(std::string_view text) {
    platform::TRegistry registry;
    registry.OpenKey(GameSettingKey);
    if (!registry.WriteString(GameSettingValue, text)) {
        throw ERegistryException(ValueError("Failed to set data"));
    }
}
