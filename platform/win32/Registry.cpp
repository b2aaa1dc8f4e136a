// SPDX-License-Identifier: MIT
#include "platform/Registry.h"

#include <string>
#include <vector>
#include <windows.h>

namespace platform {

using namespace platform::wine;

// The key opened through the Registry API. A 32-bit program is given the 32-bit view
// without asking, which is where the game, itself a 32-bit program, reads.
class TRegistry::Backend {
public:
    Backend(HKEY key, std::string name) : key_(key), name_(std::move(name)) {}
    ~Backend() { RegCloseKey(key_); }
    Backend(const Backend&) = delete;
    Backend& operator=(const Backend&) = delete;

    HKEY Key() const { return key_; }
    const std::string& Name() const { return name_; }

private:
    HKEY key_;
    std::string name_; // "HKLM\..." for messages
};

TRegistry::TRegistry() = default;
TRegistry::~TRegistry() {
    CloseKey();
}

Result<void> TRegistry::OpenKey(std::string_view key) {
    CloseKey();
    std::string path(key);
    HKEY opened = nullptr;
    LONG status =
        RegCreateKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_ALL_ACCESS, nullptr, &opened, nullptr);
    if (status != ERROR_SUCCESS) {
        return SystemError{"open", "HKLM\\" + path, static_cast<int>(status), {}};
    }
    backend_ = std::make_unique<Backend>(opened, "HKLM\\" + path);
    return {};
}

void TRegistry::CloseKey() {
    backend_.reset();
}

// Texts come as the "A" call gives them: in the system's code page, with their closing zero.
std::optional<ValueLookup> TRegistry::Lookup(std::string_view name) {
    if (!backend_) {
        return std::nullopt;
    }
    std::string valueName(name);
    ValueLookup found{true, false, std::nullopt};
    // A value that grows between asking its size and reading it is asked again.
    for (int attempt = 0; attempt < 4; ++attempt) {
        DWORD type = REG_NONE;
        DWORD size = 0;
        LONG status =
            RegQueryValueExA(backend_->Key(), valueName.c_str(), nullptr, &type, nullptr, &size);
        if (status == ERROR_FILE_NOT_FOUND) {
            return found;
        }
        found.ValueFound = true;
        if (status != ERROR_SUCCESS) {
            return found; // there, but its data cannot be read
        }
        std::vector<std::uint8_t> data(size);
        status = RegQueryValueExA(backend_->Key(), valueName.c_str(), nullptr, &type,
                                  size > 0 ? data.data() : nullptr, &size);
        if (status == ERROR_MORE_DATA) {
            continue;
        }
        if (status == ERROR_FILE_NOT_FOUND) {
            return ValueLookup{true, false, std::nullopt};
        }
        if (status == ERROR_SUCCESS) {
            data.resize(size);
            found.Value = RegValue{type, std::move(data)};
        }
        return found;
    }
    return found;
}

bool TRegistry::ValueExists(std::string_view name) {
    auto found = Lookup(name);
    return found && found->ValueFound;
}

std::optional<TRegistry::DataInfo> TRegistry::GetDataInfo(std::string_view name) {
    auto found = Lookup(name);
    if (!found || !found->ValueFound) {
        return std::nullopt;
    }
    if (!found->Value) {
        return DataInfo{RegNone, 1}; // there, but unreadable: the read that follows says so
    }
    return DataInfo{found->Value->Type, found->Value->Data.size()};
}

std::optional<RegValue> TRegistry::ReadData(std::string_view name) {
    auto found = Lookup(name);
    if (!found || !found->Value) {
        return std::nullopt;
    }
    return found->Value;
}

Result<void> TRegistry::WriteString(std::string_view name, std::string_view ansiText) {
    std::string valueName(name);
    if (!backend_) {
        return SystemError{"write", valueName, ERROR_INVALID_HANDLE, "the key is not open"};
    }
    std::string text(ansiText);
    LONG status = RegSetValueExA(backend_->Key(), valueName.c_str(), 0, REG_SZ,
                                 reinterpret_cast<const BYTE*>(text.c_str()),
                                 static_cast<DWORD>(text.size() + 1));
    if (status != ERROR_SUCCESS) {
        return SystemError{
            "write", backend_->Name() + "\\" + valueName, static_cast<int>(status), {}};
    }
    return {};
}

} // namespace platform
