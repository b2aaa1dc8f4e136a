#include "platform/Registry.h"

#include "platform/Codepage.h"
#include "platform/FileSystem.h"
#include "platform/wine/Prefix.h"
#include "platform/wine/WineServer.h"

#include <unistd.h>

namespace platform {
namespace {

namespace fs = std::filesystem;
using namespace platform::wine;

// A 32-bit program's HKLM\Software\X lives under Software\Wow6432Node\X in a 64-bit prefix.
std::string FileKeyPath(const std::string& key, bool win64) {
    const std::string software = "Software\\";
    if (win64 && key.size() > software.size() &&
        EqualNamesNoCase(key.substr(0, software.size()), software)) {
        return software + "Wow6432Node\\" + key.substr(software.size());
    }
    return key;
}

bool IsTextType(std::uint32_t type) {
    return type == RegSz || type == RegExpandSz || type == RegMultiSz;
}

} // namespace

class TRegistry::Backend {
public:
    virtual ~Backend() = default;
    virtual ValueLookup Lookup(std::string_view name) = 0;
    virtual bool WriteString(std::string_view name, std::u16string_view text) = 0;
};

namespace {

// No wineserver runs: system.reg itself, edited under the wineserver's lock.
class SystemRegBackend final : public TRegistry::Backend {
public:
    static std::unique_ptr<SystemRegBackend> Open(const fs::path& prefix, const std::string& key,
                                                  std::unique_ptr<ServerLock> lock) {
        fs::path file = prefix / "system.reg";
        auto content = ReadWholeFile(file);
        // Full access or none: a registry we may not write counts as not opened.
        auto win64 = content ? RegistryArchIsWin64(*content) : std::nullopt;
        if (!win64 || access(file.c_str(), W_OK) != 0 || access(prefix.c_str(), W_OK) != 0) {
            return nullptr;
        }
        std::string keyPath = FileKeyPath(key, *win64);
        auto backend = std::unique_ptr<SystemRegBackend>(
            new SystemRegBackend(file, keyPath, std::move(*content), std::move(lock)));
        if (!backend->EnsureKey()) {
            return nullptr;
        }
        return backend;
    }

    ValueLookup Lookup(std::string_view name) override {
        return FindValue(text_, AnsiToUtf8(keyPath_), AnsiToUtf8(name));
    }

    bool WriteString(std::string_view name, std::u16string_view text) override {
        auto changed =
            WithStringValue(text_, AnsiToUtf8(keyPath_), AnsiToUtf8(name), text, RegTime::Now());
        return changed && Store(std::move(*changed));
    }

private:
    SystemRegBackend(fs::path file, std::string keyPath, std::string text,
                     std::unique_ptr<ServerLock> lock)
        : file_(std::move(file)), keyPath_(std::move(keyPath)), text_(std::move(text)),
          lock_(std::move(lock)) {}

    bool EnsureKey() {
        auto present = HasKey(text_, AnsiToUtf8(keyPath_));
        if (!present) {
            return false;
        }
        if (*present) {
            return true;
        }
        auto withKey = WithKey(text_, AnsiToUtf8(keyPath_), RegTime::Now());
        return withKey && Store(std::move(*withKey));
    }

    bool Store(std::string text) {
        if (!ReplaceFileContents(file_, text.data(), text.size()).empty()) {
            return false;
        }
        text_ = std::move(text);
        return true;
    }

    fs::path file_;
    std::string keyPath_; // as the file names it, Windows-1252
    std::string text_;
    std::unique_ptr<ServerLock> lock_;
};

// A wineserver runs: it owns the registry, so ask Wine's reg tool.
class RegToolBackend final : public TRegistry::Backend {
public:
    static std::unique_ptr<RegToolBackend> Open(const fs::path& prefix, const std::string& key) {
        std::string utf8Key = AnsiToUtf8(key);
        if (!RegToolAddKey(prefix, utf8Key)) {
            return nullptr;
        }
        return std::unique_ptr<RegToolBackend>(new RegToolBackend(prefix, utf8Key));
    }

    ValueLookup Lookup(std::string_view name) override {
        if (!exported_) {
            exported_ = RegToolExport(prefix_, key_);
        }
        if (!exported_) {
            return {};
        }
        return FindExportedValue(*exported_, AnsiToUtf8(name));
    }

    bool WriteString(std::string_view name, std::u16string_view text) override {
        exported_.reset();
        return RegToolSetString(prefix_, key_, AnsiToUtf8(name), Utf16ToUtf8(text));
    }

private:
    RegToolBackend(fs::path prefix, std::string key)
        : prefix_(std::move(prefix)), key_(std::move(key)) {}

    fs::path prefix_;
    std::string key_;
    std::optional<std::string> exported_;
};

} // namespace

TRegistry::TRegistry() = default;
TRegistry::~TRegistry() {
    CloseKey();
}

bool TRegistry::OpenKey(std::string_view key) {
    CloseKey();
    auto prefix = PrefixDir();
    if (!prefix) {
        return false;
    }
    auto lock = std::make_unique<ServerLock>();
    if (lock->Acquire(*prefix)) {
        backend_ = SystemRegBackend::Open(*prefix, std::string(key), std::move(lock));
    } else {
        backend_ = RegToolBackend::Open(*prefix, std::string(key));
    }
    return backend_ != nullptr;
}

void TRegistry::CloseKey() {
    backend_.reset();
}

std::optional<ValueLookup> TRegistry::Lookup(std::string_view name) {
    if (!backend_) {
        return std::nullopt;
    }
    return backend_->Lookup(name);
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
    auto data = ReadData(name);
    if (!data) {
        return DataInfo{RegNone, 1}; // there, but unreadable: the read that follows says so
    }
    return DataInfo{data->Type, data->Data.size()};
}

std::optional<RegValue> TRegistry::ReadData(std::string_view name) {
    auto found = Lookup(name);
    if (!found || !found->Value) {
        return std::nullopt;
    }
    RegValue value = *found->Value;
    if (IsTextType(value.Type)) {
        std::string ansi = Utf16ToAnsi(Utf16FromBytes(value.Data));
        value.Data.assign(ansi.begin(), ansi.end());
    }
    return value;
}

bool TRegistry::WriteString(std::string_view name, std::string_view ansiText) {
    return backend_ != nullptr && backend_->WriteString(name, AnsiToUtf16(ansiText));
}

} // namespace platform
