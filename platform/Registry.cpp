#include "platform/Registry.h"

#include "platform/Codepage.h"
#include "platform/RegistryFile.h"
#include "platform/wine/Prefix.h"
#include "platform/wine/WineServer.h"

#include <cerrno>
#include <set>
#include <unistd.h>
#include <utility>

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

// No wineserver runs: system.reg itself, edited under the wineserver's lock. The file is
// read and its key found once per open; the value calls answer from that.
class SystemRegBackend final : public TRegistry::Backend {
public:
    static Result<std::unique_ptr<TRegistry::Backend>>
    Open(const fs::path& prefix, const std::string& key, std::unique_ptr<ServerLock> lock) {
        fs::path path = prefix / "system.reg";
        static std::set<fs::path> swept; // once per prefix and run
        if (swept.insert(path).second) {
            RemoveLeftOverTemps(path);
        }
        auto file = ReadRegistryFile(path);
        if (!file) {
            return file.Error();
        }
        auto win64 = RegistryArchIsWin64(file->Text);
        if (!win64) {
            return NotARegistry(file->Path);
        }
        // Full access or none: a registry we may not write counts as not opened.
        for (const fs::path& needed : {file->Path, prefix}) {
            if (access(needed.c_str(), W_OK) != 0) {
                return LastError("write", needed);
            }
        }
        std::string keyPath = AnsiToUtf8(FileKeyPath(key, *win64));
        auto found = KeyInFile::Find(file->Text, keyPath);
        if (!found) {
            return NotARegistry(file->Path);
        }
        return std::unique_ptr<TRegistry::Backend>(
            new SystemRegBackend(prefix, AnsiToUtf8(key), std::move(keyPath), std::move(*file),
                                 std::move(*found), std::move(lock)));
    }

    ~SystemRegBackend() override {
        // A key opened and not written is created now, in the same one rewrite.
        if (key_.Exists()) {
            return;
        }
        if (auto added = Store(key_.KeyEdit(RegTime::Now()),
                               [this] { return RegToolAddKey(prefix_, regKey_); });
            !added) {
            ReportReason("creating HKLM\\" + regKey_, added.Error());
        }
    }

    ValueLookup Lookup(std::string_view name) override { return key_.Lookup(AnsiToUtf8(name)); }

    Result<void> WriteString(std::string_view name, std::u16string_view text) override {
        if (!key_.CanPlanEdits()) {
            // Written before in this open: the places found are gone with the old text.
            auto file = ReadRegistryFile(file_.Path);
            if (!file) {
                return file.Error();
            }
            auto found = KeyInFile::Find(file->Text, keyPath_);
            if (!found) {
                return NotARegistry(file->Path);
            }
            file_ = std::move(*file);
            key_ = std::move(*found);
        }
        std::string utf8Name = AnsiToUtf8(name);
        auto splices = key_.StringValueEdit(utf8Name, text, RegTime::Now());
        if (!splices) {
            return NotARegistry(file_.Path);
        }
        auto stored = Store(*splices, [&] {
            return RegToolSetString(prefix_, regKey_, utf8Name, Utf16ToUtf8(text));
        });
        if (!stored) {
            return stored;
        }
        std::vector<std::uint8_t> data = Utf16Bytes(text);
        data.insert(data.end(), {0, 0});
        key_.Remember(utf8Name, RegValue{RegSz, std::move(data)});
        return {};
    }

private:
    SystemRegBackend(fs::path prefix, std::string regKey, std::string keyPath, RegistryFile file,
                     KeyInFile key, std::unique_ptr<ServerLock> lock)
        : prefix_(std::move(prefix)), regKey_(std::move(regKey)), keyPath_(std::move(keyPath)),
          file_(std::move(file)), key_(std::move(key)), lock_(std::move(lock)) {}

    // Writes the change into the file; when the lock turns out to have excluded no Wine
    // after all, a wineserver may hold the old registry: the change goes through it too.
    template <typename ThroughWine>
    Result<void> Store(const std::vector<Splice>& splices, ThroughWine throughWine) {
        if (auto stored = ReplaceSpliced(file_, splices); !stored) {
            return stored;
        }
        file_.Text = std::string(); // the old text, no longer needed
        if (!lock_->StillExcludes()) {
            lock_->Release();
            return throughWine();
        }
        return {};
    }

    fs::path prefix_;
    std::string regKey_;  // as Wine's tools name it, UTF-8
    std::string keyPath_; // as the file names it, UTF-8
    RegistryFile file_;
    KeyInFile key_;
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
    static std::set<fs::path> swept; // once per prefix and run
    if (swept.insert(*prefix).second) {
        RemoveStaleScratch();
    }
    auto lock = std::make_unique<ServerLock>();
    ServerLock::Outcome outcome = lock->Acquire(*prefix);
    if (outcome == ServerLock::Outcome::Uncertain) {
        ReportReason("The registry goes through Wine, as no lock can keep it from starting",
                     lock->Reason());
    }
    auto opened = outcome == ServerLock::Outcome::Taken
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
