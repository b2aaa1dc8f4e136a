/*
 * Answers whether a DOS path names a file, and scans host folders for a file-name search, listing
 * only the subfolders Wine would show. One TFolderScanner carries its sets across all ScanFolder
 * calls: the device and inode of /dev, /proc, /sys and the prefix, which are never listed, and the
 * folders already entered. A folder reached again through a link or a loop is reported as
 * EnteredBefore and is not read twice. Each scan returns the subfolders sorted without regard to
 * case, and whether the wanted file is in that folder.
 */
#include "platform/Files.h"

#include "platform/Codepage.h"
#include "platform/FileSystem.h"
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
    // O_NONBLOCK keeps a FIFO from stalling the open; a name that cannot be opened counts as
    // having no attributes.
    int fd = openat(dirFd, name, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return 0;
    }
    char value[64] = {};
    // One byte is kept back so the text stays terminated for strtoul, which accepts the "0x"
    // prefix in base 16: "0x6" gives 6, hidden and system both.
    ssize_t n = fgetxattr(fd, "user.DOSATTRIB", value, sizeof value - 1);
    close(fd);
    if (n <= 0) {
        return 0;
    }
    return static_cast<unsigned>(std::strtoul(value, nullptr, 16));
}

bool ShowDotFiles(const fs::path& prefix) {
    auto text = ReadWholeFile(prefix / "user.reg");
    if (!text) {
        return false;
    }
    auto value = wine::FindTextValue(*text, "Software\\Wine", "ShowDotFiles");
    if (!value || value->empty()) {
        return false;
    }
    char16_t first = value->front();
    // Only the first character decides: "Y", "true" and "1" all count as yes.
    return first == u'y' || first == u'Y' || first == u't' || first == u'T' || first == u'1';
}

bool SameNameNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && wine::EqualNamesNoCase(a, b);
}

} // namespace

bool DosFileExists(std::string_view dosPath) {
    auto host = wine::MapDosPath(dosPath);
    struct stat st {};
    return host && stat(host->c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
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

TFolderScanner::Scan TFolderScanner::ScanFolder(const fs::path& host, std::string_view fileName) {
    Scan scan;
    std::string wanted = AnsiToUtf8(fileName);
    int dirFd = open(host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat self {};
    if (dirFd < 0 || fstat(dirFd, &self) != 0) {
        if (dirFd >= 0) {
            close(dirFd);
        }
        // A folder that cannot be read can still be passed through to a file named exactly.
        struct stat st {};
        scan.FileFound = stat((host / wanted).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
        return scan;
    }
    // The folder is keyed by device and inode, so a second path to it, through a link or a loop,
    // is turned away before it is read.
    if (!entered_.insert({self.st_dev, self.st_ino}).second) {
        close(dirFd);
        scan.Outcome = TScanOutcome::EnteredBefore;
        return scan;
    }
    std::unique_ptr<DIR, int (*)(DIR*)> dir(fdopendir(dirFd), closedir);
    if (!dir) {
        // fdopendir takes over the descriptor only when it succeeds, so here it must still be
        // closed.
        close(dirFd);
        return scan;
    }
    scan.Outcome = TScanOutcome::Listed;
    std::vector<std::string> sameName;
    while (dirent* entry = readdir(dir.get())) {
        std::string_view name = entry->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        // Names are matched before the type filter, so a folder of the wanted name is a candidate
        // too; FileFound then turns it down through its S_ISDIR check.
        if (SameNameNoCase(name, wanted)) {
            sameName.emplace_back(name);
        }
        unsigned char type = entry->d_type;
        // DT_UNKNOWN comes from filesystems that do not fill in the type, and a link may lead to a
        // folder, so both are decided by fstatat, which follows links.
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
        scan.Subfolders.push_back({Utf8ToAnsi(name), std::string(name)});
    }
    std::sort(scan.Subfolders.begin(), scan.Subfolders.end(), [](const auto& a, const auto& b) {
        return wine::CompareNamesNoCase(a.HostName, b.HostName) < 0;
    });
    // The path is looked up as Wine does: the exact name, else the first equal without
    // regard to case.
    if (!sameName.empty()) {
        auto exact = std::find(sameName.begin(), sameName.end(), wanted);
        // If the folder holds "Save.dat" and "SAVE.DAT" and "save.dat" is wanted, neither is
        // exact, and min_element takes the one CompareNamesNoCase ranks lowest, the first one read
        // among equals.
        std::string chosen = exact != sameName.end()
                                 ? *exact
                                 : *std::min_element(sameName.begin(), sameName.end(),
                                                     [](const auto& a, const auto& b) {
                                                         return wine::CompareNamesNoCase(a, b) < 0;
                                                     });
        struct stat st {};
        scan.FileFound =
            fstatat(dirfd(dir.get()), chosen.c_str(), &st, 0) == 0 && !S_ISDIR(st.st_mode);
    }
    return scan;
}

} // namespace platform
