// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

// The game's "Server List" value: HKEY_LOCAL_MACHINE\Software\Battle.net\Configuration.
inline constexpr const char* GameSettingKey = "Software\\Battle.net\\Configuration";
inline constexpr const char* GameSettingValue = "Server List";

// The value's text, empty when there is none. Throws ERegistryException when the value is
// there but is no text or cannot be read.
std::string ReadGameServerSetting();

// Stores the text as a REG_SZ value, creating the key when missing. Throws
// ERegistryException "Failed to set data for 'Server List'" when it cannot be stored.
void WriteGameServerSetting(std::string_view text);
