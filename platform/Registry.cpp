#include "platform/Registry.h"

#include "platform/Codepage.h"
#include "platform/HostFiles.h"
#include "platform/wine/Prefix.h"
#include "platform/wine/WineServer.h"

#include <cerrno>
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

SystemError NotARegistry(const fs::path& file) {
    return SystemError{"read", file.string(), 0, "not a registry file Wine would load"};
}

bool IsTextType(std::uint32_t type) {
    return type == RegSz || type == RegExpandSz || type == RegMultiSz;
}

} // namespace

class TRegistry::Backend {
public:
    virtual ~Backend() = default;
    virtual ValueLookup Lookup(std::string_view name) = 0;
    virtual Result<void> WriteString(std::string_view name, std::u16string_view text) = 0;
};

namespace {

// No wineserver runs: system.reg itself, edited under the wineserver's lock.
class SystemRegBackend final : public TRegistry::Backend {
public:
    static Result<std::unique_ptr<TRegistry::Backend>>
    Open(const fs::path& prefix, const std::string& key, std::unique_ptr<ServerLock> lock) {
        fs::path file = prefix / "system.reg";
        auto content = ReadWholeFile(file);
        if (!content) {
            return content.Error();
        }
        auto win64 = RegistryArchIsWin64(*content);
        if (!win64) {
            return NotARegistry(file);
        }
        // Full access or none: a registry we may not write counts as not opened.
        for (const fs::path& needed : {file, prefix}) {
            if (access(needed.c_str(), W_OK) != 0) {
                return LastError("write", needed);
            }
        }
        std::string keyPath = FileKeyPath(key, *win64);
        auto backend = std::unique_ptr<SystemRegBackend>(
            new SystemRegBackend(file, keyPath, std::move(*content), std::move(lock)));
        if (auto ensured = backend->EnsureKey(); !ensured) {
            return ensured.Error();
        }
        return std::unique_ptr<TRegistry::Backend>(std::move(backend));
    }

    ValueLookup Lookup(std::string_view name) override {
        return FindValue(text_, AnsiToUtf8(keyPath_), AnsiToUtf8(name));
    }

    Result<void> WriteString(std::string_view name, std::u16string_view text) override {
        auto changed =
            WithStringValue(text_, AnsiToUtf8(keyPath_), AnsiToUtf8(name), text, RegTime::Now());
        if (!changed) {
            return NotARegistry(file_);
        }
        return Store(std::move(*changed));
    }

private:
    SystemRegBackend(fs::path file, std::string keyPath, std::string text,
                     std::unique_ptr<ServerLock> lock)
        : file_(std::move(file)), keyPath_(std::move(keyPath)), text_(std::move(text)),
          lock_(std::move(lock)) {}

    Result<void> EnsureKey() {
        auto present = HasKey(text_, AnsiToUtf8(keyPath_));
        if (!present) {
            return NotARegistry(file_);
        }
        if (*present) {
            return {};
        }
        auto withKey = WithKey(text_, AnsiToUtf8(keyPath_), RegTime::Now());
        if (!withKey) {
            return NotARegistry(file_);
        }
        return Store(std::move(*withKey));
    }

    Result<void> Store(std::string text) {
        if (auto stored = ReplaceFileContents(file_, text.data(), text.size()); !stored) {
            return stored;
        }
        text_ = std::move(text);
        return {};
    }

    fs::path file_;
    std::string keyPath_; // as the file names it, Windows-1252
    std::string text_;
    std::unique_ptr<ServerLock> lock_;
};

// A wineserver runs: it owns the registry, so ask Wine's reg tool.
class RegToolBackend final : public TRegistry::Backend {
public:
    static Result<std::unique_ptr<TRegistry::Backend>> Open(const fs::path& prefix,
                                                            const std::string& key) {
        std::string utf8Key = AnsiToUtf8(key);
        if (auto added = RegToolAddKey(prefix, utf8Key); !added) {
            return added.Error();
        }
        return std::unique_ptr<TRegistry::Backend>(new RegToolBackend(prefix, utf8Key));
    }

    ValueLookup Lookup(std::string_view name) override {
        if (!exported_) {
            auto exported = RegToolExport(prefix_, key_);
            if (!exported) {
                // The key was there when opened; whoever removed it since, there is no value.
                ReportReason("reading HKLM\\" + key_, exported.Error());
                return {};
            }
            exported_ = std::move(*exported);
        }
        return FindExportedValue(*exported_, AnsiToUtf8(name));
    }

    Result<void> WriteString(std::string_view name, std::u16string_view text) override {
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

Result<void> TRegistry::OpenKey(std::string_view key) {
    CloseKey();
    auto prefix = PrefixDir();
    if (!prefix) {
        return SystemError{"find the Wine prefix", "", ENOENT,
                           "neither WINEPREFIX nor HOME names one"};
    }
    auto lock = std::make_unique<ServerLock>();
    auto opened = lock->Acquire(*prefix)
                      ? SystemRegBackend::Open(*prefix, std::string(key), std::move(lock))
                      : RegToolBackend::Open(*prefix, std::string(key));
    if (!opened) {
        return opened.Error();
    }
    backend_ = std::move(*opened);
    return {};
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

Result<void> TRegistry::WriteString(std::string_view name, std::string_view ansiText) {
    if (!backend_) {
        return SystemError{"write", std::string(name), EBADF, "the key is not open"};
    }
    return backend_->WriteString(name, AnsiToUtf16(ansiText));
}

} // namespace platform
