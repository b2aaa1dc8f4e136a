// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Result.h"
#include "platform/wine/RegistryText.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The registry component the game link calls: one key under HKEY_LOCAL_MACHINE at a time,
// seen as a 32-bit program sees it, with texts in Windows-1252 as the "A" calls give them.
// On Linux behind it is the player's Wine prefix: its system.reg while no wineserver runs,
// Wine's own reg tool while one does. On Windows it is the Registry API. The key is released when
// the object goes, on every path.
class TRegistry {
public:
    TRegistry();
    ~TRegistry();
    TRegistry(const TRegistry&) = delete;
    TRegistry& operator=(const TRegistry&) = delete;

    // Opens the key with full access, creating it (and its parents) when missing. Fails
    // when that cannot be done, for instance when the registry may not be written.
    Result<void> OpenKey(std::string_view key);
    void CloseKey();

    bool ValueExists(std::string_view name);

    struct DataInfo {
        std::uint32_t Type = wine::RegNone;
        std::size_t Size = 0;
    };
    std::optional<DataInfo> GetDataInfo(std::string_view name);

    // The value's data; text types are converted to Windows-1252 as the "A" calls do.
    // Empty when the value is missing or its data cannot be read.
    std::optional<wine::RegValue> ReadData(std::string_view name);

    // Stores a REG_SZ value over whatever was there.
    Result<void> WriteString(std::string_view name, std::string_view ansiText);

    class Backend;

private:
    std::optional<wine::ValueLookup> Lookup(std::string_view name);
    std::unique_ptr<Backend> backend_;
};

} // namespace platform
