// SPDX-License-Identifier: MIT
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

// No wineserver runs: system.reg itself, edited under the wineserver's lock. Its start is
// read on opening; the key is found at the first lookup in one pass over the file, which is
// not held whole, and only a change reads the whole file.
class SystemRegBackend final : public TRegistry::Backend {
public:
    static Result<std::unique_ptr<TRegistry::Backend>>
    Open(const fs::path& prefix, const std::string& key, std::unique_ptr<ServerLock> lock) {
        fs::path path = prefix / "system.reg";
        static std::set<fs::path> swept; // once per prefix and run
        if (swept.insert(path).second) {
            RemoveLeftOverTemps(path);
        }
        auto reader = RegistryReader::Open(path);
        if (!reader) {
            return reader.Error();
        }
        auto win64 = RegistryArchIsWin64(reader->Held());
        if (!win64) {
            return NotARegistry(reader->Path());
        }
        // Full access or none: a registry we may not write counts as not opened.
        for (const fs::path& needed : {reader->Path(), prefix}) {
            if (access(needed.c_str(), W_OK) != 0) {
                return LastError("write", needed);
            }
        }
        std::string keyPath = AnsiToUtf8(FileKeyPath(key, *win64));
        return std::unique_ptr<TRegistry::Backend>(new SystemRegBackend(
            prefix, AnsiToUtf8(key), std::move(keyPath), std::move(*reader), std::move(lock)));
    }

    ~SystemRegBackend() override {
        // A key opened and not written is created now, in the same one rewrite. Nothing is
        // written into a file that cannot be read.
        auto key = Key();
        if (!key || (*key)->Exists()) {
            return;
        }
        auto added = Whole();
        if (added && !key_->Exists()) {
            added = Store(key_->KeyEdit(RegTime::Now()),
                          [this] { return RegToolAddKey(prefix_, regKey_); });
        }
        if (!added) {
            ReportReason("creating HKLM\\" + regKey_, added.Error());
        }
    }

    ValueLookup Lookup(std::string_view name) override {
        auto key = Key();
        if (!key) {
            if (!told_) {
                told_ = true;
                ReportReason("reading HKLM\\" + regKey_, key.Error());
            }
            return {};
        }
        return (*key)->Lookup(AnsiToUtf8(name));
    }

    Result<void> WriteString(std::string_view name, std::u16string_view text) override {
        if (auto whole = Whole(); !whole) {
            return whole;
        }
        std::string utf8Name = AnsiToUtf8(name);
        auto splices = key_->StringValueEdit(utf8Name, text, RegTime::Now());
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
        key_->Remember(utf8Name, RegValue{RegSz, std::move(data)});
        return {};
    }

private:
    SystemRegBackend(fs::path prefix, std::string regKey, std::string keyPath,
                     RegistryReader reader, std::unique_ptr<ServerLock> lock)
        : prefix_(std::move(prefix)), regKey_(std::move(regKey)), keyPath_(std::move(keyPath)),
          path_(reader.Path()), reader_(std::move(reader)), lock_(std::move(lock)) {}

    // The key as the file has it, found the first time it is asked for.
    Result<const KeyInFile*> Key() {
        if (!key_ && !failure_) {
            auto found = KeyInFile::FindStreamed(
                reader_->Held(), [this](std::string& buffer) { return reader_->ReadMore(buffer); },
                keyPath_);
            if (reader_->Error()) {
                failure_ = *reader_->Error();
            } else if (!found) {
                failure_ = NotARegistry(path_);
            } else {
                key_ = std::move(*found);
            }
            reader_.reset();
        }
        if (failure_) {
            return *failure_;
        }
        return &*key_;
    }

    // The whole file and the places of the key in it, for a change.
    Result<void> Whole() {
        if (key_ && key_->CanPlanEdits()) {
            return {};
        }
        auto file = ReadRegistryFile(path_);
        if (!file) {
            return file.Error();
        }
        auto found = KeyInFile::Find(file->Text, keyPath_);
        if (!found) {
            return NotARegistry(file->Path);
        }
        file_ = std::move(*file);
        key_ = std::move(*found);
        failure_.reset();
        reader_.reset();
        return {};
    }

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
    std::string regKey_;                   // as Wine's tools name it, UTF-8
    std::string keyPath_;                  // as the file names it, UTF-8
    fs::path path_;                        // system.reg, a link to it followed
    std::optional<RegistryReader> reader_; // until the key is found
    std::optional<KeyInFile> key_;
    std::optional<SystemError> failure_; // the key could not be found
    bool told_ = false;
    RegistryFile file_; // whole, once a change needs it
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
