// SPDX-License-Identifier: MIT
#include "platform/DosFiles.h"

#include "platform/Codepage.h"
#include "platform/FileDescriptor.h"
#include "platform/HostFiles.h"
#include "platform/TrustedPath.h"
#include "platform/wine/Prefix.h"
#include "platform/wine/RegistryText.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <linux/magic.h>
#include <map>
#include <set>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utility>

namespace platform {
namespace {

namespace fs = std::filesystem;

constexpr unsigned kHidden = 0x2;
constexpr unsigned kSystem = 0x4;
constexpr std::size_t kEntryBuffer = 32 * 1024;

// File systems that show the kernel's state as folders: reading them shows nothing of the
// user's, may never end (/proc/self/root, /proc/<pid>/cwd) or has effects (autofs mounts).
bool IsPseudoType(unsigned long type) {
    switch (type) {
    case PROC_SUPER_MAGIC:
    case SYSFS_MAGIC:
    case DEVPTS_SUPER_MAGIC:
    case CGROUP_SUPER_MAGIC:
    case CGROUP2_SUPER_MAGIC:
    case DEBUGFS_MAGIC:
    case TRACEFS_MAGIC:
    case SECURITYFS_MAGIC:
    case PSTOREFS_MAGIC:
    case BPF_FS_MAGIC:
    case BINFMTFS_MAGIC:
    case HUGETLBFS_MAGIC:
    case AUTOFS_SUPER_MAGIC:
    case EFIVARFS_MAGIC:
    case SELINUX_MAGIC:
    case SMACK_MAGIC:
    case NSFS_MAGIC:
    case RDTGROUP_SUPER_MAGIC:
    case 0x62656570: // configfs
    case 0x65735543: // fusectl
    case 0x19800202: // mqueue
    case 0x1373:     // devfs
        return true;
    default:
        return false;
    }
}

// Wine keeps DOS attributes it cannot map in this attribute, as hex text ("0x6").
unsigned DosAttributes(int fd) {
    char value[64] = {};
    ssize_t n = fgetxattr(fd, "user.DOSATTRIB", value, sizeof value - 1);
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

bool IsAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

char AsciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Characters that make Wine refuse a path component, and the separators.
bool IsInvalidInPath(char c) {
    return static_cast<unsigned char>(c) < 0x20 || std::strchr("*?<>|\"\\/", c) != nullptr;
}

// An ASCII name whose "A" name is itself and that Wine looks up as itself: the common case,
// decided without converting anything.
bool IsPlainName(std::string_view name) {
    return !name.empty() && name.back() != '.' &&
           std::none_of(name.begin(), name.end(), [](char c) {
               return static_cast<unsigned char>(c) >= 0x80 || IsInvalidInPath(c);
           });
}

std::u16string FoldedKey(std::string_view hostName) {
    if (IsAscii(hostName)) {
        std::u16string key(hostName.size(), u'\0');
        for (std::size_t i = 0; i < hostName.size(); ++i) {
            key[i] = static_cast<char16_t>(AsciiUpper(hostName[i]));
        }
        return key;
    }
    return FoldCase(Utf8ToUtf16(hostName));
}

// Walks the entries that one getdents64 call left in the buffer.
template <typename F> void ForEachEntry(const char* data, std::size_t size, F&& visit) {
    std::size_t at = 0;
    while (at < size) {
        unsigned short length = 0;
        std::memcpy(&length, data + at + offsetof(dirent64, d_reclen), sizeof length);
        unsigned char type = static_cast<unsigned char>(data[at + offsetof(dirent64, d_type)]);
        std::string_view name(data + at + offsetof(dirent64, d_name));
        if (name != "." && name != "..") {
            visit(name, type);
        }
        if (length == 0) {
            break;
        }
        at += length;
    }
}

} // namespace

struct TFolderScanner::OpenFolder {
    FileDescriptor Fd;
    dev_t Device = 0;
    std::string Host; // the folder's host path, through the links as met
};

class TFolderScanner::State {
public:
    State();
    Scan ScanFolder(const FolderLocation& folder, std::string_view fileName);
    Scan ScanSubfolder(const Scan& parent, const Subfolder& sub, std::string_view fileName);

private:
    using Identity = std::pair<dev_t, ino_t>;
    struct Entry {
        std::string HostName;
        std::u16string Folded; // the sort key, folded once
    };

    void SetFileName(std::string_view fileName);
    bool MatchesFileName(std::string_view hostName) const;
    bool IsPseudoFileSystem(int fd, dev_t device);
    Scan Read(FileDescriptor folder, std::optional<dev_t> parentDevice, bool isSubfolder,
              std::string host);
    bool Trusted(const std::string& hostFile);
    void ListSubfolders(int fd, std::vector<Entry>& candidates, Scan& scan);
    std::vector<std::string> ListingOrder(int fd);

    TTrustCheck trust_;
    std::set<Identity> entered_;
    std::set<Identity> excluded_;
    std::map<dev_t, bool> pseudo_;
    std::vector<char> buffer_; // one buffer for every folder's entries
    bool showDotFiles_ = false;
    std::string fileNameAnsi_;
    std::string fileNameHost_;
    bool fileNameAscii_ = true;
};

bool DosFileExists(std::string_view dosPath) {
    auto host = wine::MapDosPath(dosPath);
    return host && HostFileExists(*host);
}

Result<void> CheckDosFileTrusted(std::string_view dosPath) {
    auto host = wine::MapDosPath(dosPath);
    if (!host) {
        return SystemError{"find", std::string(dosPath), ENOENT, {}};
    }
    return CheckTrustedPath(*host);
}

TFolderScanner::TFolderScanner() : state_(std::make_unique<State>()) {}
TFolderScanner::~TFolderScanner() = default;

TFolderScanner::Scan TFolderScanner::ScanFolder(const FolderLocation& folder,
                                                std::string_view fileName) {
    return state_->ScanFolder(folder, fileName);
}

TFolderScanner::Scan TFolderScanner::ScanSubfolder(const Scan& parent, const Subfolder& sub,
                                                   std::string_view fileName) {
    return state_->ScanSubfolder(parent, sub, fileName);
}

TFolderScanner::State::State() : buffer_(kEntryBuffer) {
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
    // devtmpfs tells itself apart from tmpfs only by being mounted at /dev.
    struct stat dev {};
    struct stat root {};
    if (stat("/dev", &dev) == 0 && stat("/", &root) == 0 && dev.st_dev != root.st_dev) {
        pseudo_[dev.st_dev] = true;
    }
}

std::optional<FolderLocation> TFolderScanner::Locate(std::string_view dosFolder) {
    auto host = wine::MapDosPath(dosFolder);
    if (!host) {
        return std::nullopt;
    }
    return FolderLocation{host->string()};
}

void TFolderScanner::State::SetFileName(std::string_view fileName) {
    if (fileName != fileNameAnsi_ || fileNameHost_.empty()) {
        fileNameAnsi_ = fileName;
        fileNameHost_ = AnsiToUtf8(fileName);
        fileNameAscii_ = IsAscii(fileNameHost_);
    }
}

bool TFolderScanner::State::MatchesFileName(std::string_view hostName) const {
    if (fileNameAscii_) {
        // Folding never turns a character beyond ASCII into one within it, so an ASCII
        // name matches only ASCII names of its length.
        return hostName.size() == fileNameHost_.size() &&
               std::equal(hostName.begin(), hostName.end(), fileNameHost_.begin(),
                          [](char a, char b) { return AsciiUpper(a) == AsciiUpper(b); });
    }
    return wine::EqualNamesNoCase(hostName, fileNameHost_);
}

bool TFolderScanner::State::IsPseudoFileSystem(int fd, dev_t device) {
    auto known = pseudo_.find(device);
    if (known != pseudo_.end()) {
        return known->second;
    }
    struct statfs fsInfo {};
    bool pseudo =
        fstatfs(fd, &fsInfo) == 0 && IsPseudoType(static_cast<unsigned long>(fsInfo.f_type));
    pseudo_[device] = pseudo;
    return pseudo;
}

TFolderScanner::Scan TFolderScanner::State::ScanFolder(const FolderLocation& folder,
                                                       std::string_view fileName) {
    SetFileName(fileName);
    FileDescriptor fd(open(folder.Path.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC));
    if (!fd.Valid()) {
        // A folder that cannot be read can still be passed through to a file named exactly.
        Scan scan;
        scan.Outcome = TScanOutcome::Unlistable;
        std::string file = (fs::path(folder.Path) / fileNameHost_).string();
        scan.FileFound = HostFileExists(file) && Trusted(file);
        return scan;
    }
    return Read(std::move(fd), std::nullopt, false, folder.Path);
}

bool TFolderScanner::State::Trusted(const std::string& hostFile) {
    auto trusted = trust_.CheckPath(hostFile);
    if (!trusted) {
        ReportReason("Passed over " + hostFile + ", as another user could have put it there",
                     trusted.Error());
    }
    return static_cast<bool>(trusted);
}

TFolderScanner::Scan TFolderScanner::State::ScanSubfolder(const Scan& parent, const Subfolder& sub,
                                                          std::string_view fileName) {
    SetFileName(fileName);
    if (!parent.Folder) {
        return {};
    }
    const int parentFd = parent.Folder->Fd.Get();
    const dev_t parentDevice = parent.Folder->Device;
    std::string host = parent.Folder->Host + '/' + sub.HostName;
    // Links are followed, as Wine follows them; a link to no folder fails here.
    FileDescriptor fd(
        openat(parentFd, sub.HostName.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC));
    if (fd.Valid()) {
        return Read(std::move(fd), parentDevice, true, std::move(host));
    }
    Scan scan;
    if (errno != EACCES) {
        return scan; // a dangling link, or no folder after all
    }
    FileDescriptor path(openat(parentFd, sub.HostName.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    struct stat st {};
    if (!path.Valid() || fstat(path.Get(), &st) != 0 ||
        excluded_.count({st.st_dev, st.st_ino}) != 0 ||
        (st.st_dev != parentDevice && IsPseudoFileSystem(path.Get(), st.st_dev)) ||
        trust_.WhyNotTrusted(st)) {
        return scan;
    }
    scan.Outcome = TScanOutcome::Unlistable;
    struct stat file {};
    scan.FileFound = fstatat(path.Get(), fileNameHost_.c_str(), &file, 0) == 0 &&
                     !S_ISDIR(file.st_mode) && Trusted(host + '/' + fileNameHost_);
    return scan;
}

TFolderScanner::Scan TFolderScanner::State::Read(FileDescriptor folder,
                                                 std::optional<dev_t> parentDevice,
                                                 bool isSubfolder, std::string host) {
    Scan scan;
    const int fd = folder.Get();
    struct stat self {};
    if (fstat(fd, &self) != 0) {
        return scan;
    }
    if (isSubfolder && excluded_.count({self.st_dev, self.st_ino}) != 0) {
        return scan;
    }
    if ((!parentDevice || *parentDevice != self.st_dev) && IsPseudoFileSystem(fd, self.st_dev)) {
        return scan;
    }
    if (isSubfolder && (DosAttributes(fd) & (kHidden | kSystem)) != 0) {
        return scan;
    }
    // Another user's folder (their home, their prefix and the drives it links to), or one
    // others may write: nothing found under it could be taken.
    if (trust_.WhyNotTrusted(self)) {
        return scan;
    }
    if (!entered_.insert({self.st_dev, self.st_ino}).second) {
        return scan;
    }
    scan.Outcome = TScanOutcome::Listed;
    std::vector<Entry> candidates;
    std::vector<std::string> sameName;
    for (;;) {
        ssize_t n = getdents64(fd, buffer_.data(), buffer_.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break; // the end, or a folder that fails part way: what was read counts
        }
        ForEachEntry(buffer_.data(), static_cast<std::size_t>(n),
                     [&](std::string_view name, unsigned char type) {
                         if (MatchesFileName(name)) {
                             sameName.emplace_back(name);
                         }
                         // Only folders (or links that may lead to one) are listed on;
                         // whether one is a folder shows when it is opened.
                         if (type != DT_DIR && type != DT_LNK && type != DT_UNKNOWN) {
                             return;
                         }
                         if (name[0] == '.' && !showDotFiles_) {
                             return; // Wine shows dot-names as hidden
                         }
                         candidates.push_back({std::string(name), {}});
                     });
    }
    // The path is looked up as Wine looks it up.
    if (auto chosen = wine::CaseTwinWineTakes(sameName, fileNameHost_)) {
        struct stat st {};
        scan.FileFound = fstatat(fd, chosen->c_str(), &st, 0) == 0 && !S_ISDIR(st.st_mode) &&
                         Trusted(host + '/' + *chosen);
    }
    if (!scan.FileFound) {
        ListSubfolders(fd, candidates, scan);
    }
    scan.Folder =
        std::make_shared<OpenFolder>(OpenFolder{std::move(folder), self.st_dev, std::move(host)});
    return scan;
}

void TFolderScanner::State::ListSubfolders(int fd, std::vector<Entry>& candidates, Scan& scan) {
    for (auto& entry : candidates) {
        entry.Folded = FoldedKey(entry.HostName);
    }
    std::sort(candidates.begin(), candidates.end(), [](const Entry& a, const Entry& b) {
        if (a.Folded != b.Folded) {
            return a.Folded < b.Folded;
        }
        return Utf8ToUtf16(a.HostName) < Utf8ToUtf16(b.HostName); // exact case breaks ties
    });
    std::optional<std::vector<std::string>> listing; // read again only for odd names
    scan.Subfolders.reserve(candidates.size());
    for (auto& entry : candidates) {
        if (IsPlainName(entry.HostName)) {
            scan.Subfolders.push_back({entry.HostName, std::move(entry.HostName)});
            continue;
        }
        std::string ansi = Utf8ToAnsi(entry.HostName);
        if (ansi.empty() || std::any_of(ansi.begin(), ansi.end(), IsInvalidInPath)) {
            continue; // Wine cannot open a path through it ("?ar")
        }
        // Before a separator Wine drops one trailing dot of a component.
        std::string lookedUp =
            AnsiToUtf8(ansi.back() == '.' ? ansi.substr(0, ansi.size() - 1) : ansi);
        if (lookedUp != entry.HostName) {
            if (!listing) {
                listing = ListingOrder(fd);
            }
            bool exactElsewhere =
                std::find(listing->begin(), listing->end(), lookedUp) != listing->end();
            auto first = std::find_if(listing->begin(), listing->end(), [&lookedUp](const auto& n) {
                return wine::EqualNamesNoCase(n, lookedUp);
            });
            if (exactElsewhere || first == listing->end() || *first != entry.HostName) {
                continue; // the "A" name leads to another entry, or to none
            }
        }
        scan.Subfolders.push_back({std::move(ansi), std::move(entry.HostName)});
    }
}

std::vector<std::string> TFolderScanner::State::ListingOrder(int fd) {
    std::vector<std::string> names;
    if (lseek(fd, 0, SEEK_SET) != 0) {
        return names;
    }
    for (;;) {
        ssize_t n = getdents64(fd, buffer_.data(), buffer_.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        ForEachEntry(buffer_.data(), static_cast<std::size_t>(n),
                     [&names](std::string_view name, unsigned char) { names.emplace_back(name); });
    }
    return names;
}

} // namespace platform
