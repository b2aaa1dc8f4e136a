#include "platform/DosFiles.h"

#include "platform/Codepage.h"
#include "platform/FileDescriptor.h"
#include "platform/HostFiles.h"
#include "platform/wine/Prefix.h"
#include "platform/wine/RegistryText.h"

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace platform {
namespace {

namespace fs = std::filesystem;

constexpr unsigned kHidden = 0x2;
constexpr unsigned kSystem = 0x4;

// Wine keeps DOS attributes it cannot map in this attribute, as hex text ("0x6").
unsigned DosAttributes(int dirFd, const char* name) {
    FileDescriptor file(openat(dirFd, name, O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!file.Valid()) {
        return 0;
    }
    char value[64] = {};
    ssize_t n = fgetxattr(file.Get(), "user.DOSATTRIB", value, sizeof value - 1);
    if (n <= 0) {
        return 0;
    }
    return static_cast<unsigned>(std::strtoul(value, nullptr, 16));
}

bool ShowDotFiles(const fs::path& prefix) {
    auto text = ReadWholeFile(prefix / "user.reg");
    if (!text) { // a prefix without the file has Wine's default
        return false;
    }
    auto value = wine::FindTextValue(*text, "Software\\Wine", "ShowDotFiles");
    if (!value || value->empty()) {
        return false;
    }
    char16_t first = value->front();
    return first == u'y' || first == u'Y' || first == u't' || first == u'T' || first == u'1';
}

bool SameNameNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && wine::EqualNamesNoCase(a, b);
}

} // namespace

bool DosFileExists(std::string_view dosPath) {
    auto host = wine::MapDosPath(dosPath);
    return host && HostFileExists(*host);
}

TFolderScanner::TFolderScanner() {
    std::vector<fs::path> excluded = {"/dev", "/proc", "/sys"};
    if (auto prefix = wine::PrefixDir()) {
        excluded.push_back(*prefix);
        showDotFiles_ = ShowDotFiles(*prefix);
    }
    for (const auto& path : excluded) {
        struct stat st {};
        if (stat(path.c_str(), &st) == 0) {
            excluded_.insert({st.st_dev, st.st_ino});
        }
    }
}

std::optional<FolderLocation> TFolderScanner::Locate(std::string_view dosFolder) {
    auto host = wine::MapDosPath(dosFolder);
    if (!host) {
        return std::nullopt;
    }
    return FolderLocation{*host};
}

TFolderScanner::Scan TFolderScanner::ScanFolder(const FolderLocation& folder,
                                                std::string_view fileName) {
    const fs::path& host = folder.Host;
    Scan scan;
    std::string wanted = AnsiToUtf8(fileName);
    FileDescriptor dirFd(open(host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat self {};
    if (!dirFd.Valid() || fstat(dirFd.Get(), &self) != 0) {
        // A folder that cannot be read can still be passed through to a file named exactly.
        scan.FileFound = HostFileExists(host / wanted);
        return scan;
    }
    if (!entered_.insert({self.st_dev, self.st_ino}).second) {
        scan.Outcome = TScanOutcome::EnteredBefore;
        return scan;
    }
    std::unique_ptr<DIR, int (*)(DIR*)> dir(fdopendir(dirFd.Get()), closedir);
    if (!dir) {
        return scan;
    }
    dirFd.Release(); // the listing owns it now
    scan.Outcome = TScanOutcome::Listed;
    std::vector<std::string> sameName;
    std::vector<std::string> hostNames;
    while (dirent* entry = readdir(dir.get())) {
        std::string_view name = entry->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        if (SameNameNoCase(name, wanted)) {
            sameName.emplace_back(name);
        }
        unsigned char type = entry->d_type;
        if (type != DT_DIR && type != DT_LNK && type != DT_UNKNOWN) {
            continue; // only folders are listed on; files need no further look
        }
        struct stat st {};
        if (fstatat(dirfd(dir.get()), entry->d_name, &st, 0) != 0 || !S_ISDIR(st.st_mode)) {
            continue; // a dangling link, or no folder
        }
        if (excluded_.count({st.st_dev, st.st_ino}) != 0) {
            continue;
        }
        if (name[0] == '.' && !showDotFiles_) {
            continue; // Wine shows dot-names as hidden
        }
        if ((DosAttributes(dirfd(dir.get()), entry->d_name) & (kHidden | kSystem)) != 0) {
            continue;
        }
        hostNames.emplace_back(name);
        scan.Subfolders.push_back({Utf8ToAnsi(name), FolderLocation{host / name}});
    }
    std::vector<std::size_t> order(scan.Subfolders.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    std::sort(order.begin(), order.end(), [&hostNames](std::size_t a, std::size_t b) {
        return wine::CompareNamesNoCase(hostNames[a], hostNames[b]) < 0;
    });
    std::vector<Subfolder> sorted;
    sorted.reserve(order.size());
    for (std::size_t i : order) {
        sorted.push_back(std::move(scan.Subfolders[i]));
    }
    scan.Subfolders = std::move(sorted);
    // The path is looked up as Wine looks it up.
    if (auto chosen = wine::CaseTwinWineTakes(sameName, wanted)) {
        struct stat st {};
        scan.FileFound =
            fstatat(dirfd(dir.get()), chosen->c_str(), &st, 0) == 0 && !S_ISDIR(st.st_mode);
    }
    return scan;
}

} // namespace platform
