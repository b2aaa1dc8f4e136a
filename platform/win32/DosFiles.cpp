// SPDX-License-Identifier: MIT
#include "platform/DosFiles.h"

#include <set>
#include <tuple>
#include <windows.h>

namespace platform {
namespace {

constexpr DWORD kVolumeLabel = 0x8;

bool HasWildcard(std::string_view path) {
    return path.find_first_of("*?") != std::string_view::npos;
}

} // namespace

bool DosFileExists(std::string_view dosPath) {
    if (HasWildcard(dosPath)) {
        return false; // such a path names no one entry
    }
    DWORD attributes = GetFileAttributesA(std::string(dosPath).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// Windows guards its own folders with access rights, where a file's owner says little; the
// program runs what the player's account could install.
Result<void> CheckDosFileTrusted(std::string_view) {
    return {};
}

struct TFolderScanner::OpenFolder {
    std::string Path; // the DOS path, ending with '\'
};

class TFolderScanner::State {
public:
    Scan Read(std::string folder, std::string_view fileName);

private:
    // A folder as the file system knows it, whatever path leads to it.
    using Identity = std::tuple<DWORD, DWORD, DWORD>;
    bool EnteredBefore(const std::string& folder);

    std::set<Identity> entered_;
};

bool TFolderScanner::State::EnteredBefore(const std::string& folder) {
    HANDLE handle =
        CreateFileA(folder.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return false; // listed or not, the listing itself decides
    }
    BY_HANDLE_FILE_INFORMATION info{};
    bool known = GetFileInformationByHandle(handle, &info) != 0;
    CloseHandle(handle);
    return known &&
           !entered_.insert({info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow})
                .second;
}

TFolderScanner::Scan TFolderScanner::State::Read(std::string folder, std::string_view fileName) {
    Scan scan;
    if (folder.empty() || folder.back() != '\\') {
        folder += '\\';
    }
    if (EnteredBefore(folder)) {
        return scan;
    }
    scan.FileFound = DosFileExists(folder + std::string(fileName));
    if (scan.FileFound) {
        scan.Outcome = TScanOutcome::Listed;
        return scan;
    }
    WIN32_FIND_DATAA entry{};
    HANDLE listing = FindFirstFileA((folder + "*.*").c_str(), &entry);
    if (listing == INVALID_HANDLE_VALUE) {
        // A folder that cannot be read can still be passed through to a file named exactly.
        DWORD error = GetLastError();
        scan.Outcome =
            error == ERROR_ACCESS_DENIED ? TScanOutcome::Unlistable : TScanOutcome::Skipped;
        return scan;
    }
    scan.Outcome = TScanOutcome::Listed;
    do {
        std::string name = entry.cFileName;
        if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 ||
            (entry.dwFileAttributes &
             (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | kVolumeLabel)) != 0 ||
            name == "." || name == "..") {
            continue;
        }
        // A character the code page cannot hold comes as '?': no path leads through it.
        if (HasWildcard(name)) {
            continue;
        }
        scan.Subfolders.push_back({name, name});
    } while (FindNextFileA(listing, &entry));
    FindClose(listing);
    scan.Folder = std::make_shared<OpenFolder>(OpenFolder{std::move(folder)});
    return scan;
}

TFolderScanner::TFolderScanner() : state_(std::make_unique<State>()) {}
TFolderScanner::~TFolderScanner() = default;

std::optional<FolderLocation> TFolderScanner::Locate(std::string_view dosFolder) {
    if (dosFolder.size() < 3 || dosFolder[1] != ':' || dosFolder[2] != '\\') {
        return std::nullopt;
    }
    std::string root(dosFolder.substr(0, 3));
    if (GetDriveTypeA(root.c_str()) == DRIVE_NO_ROOT_DIR) {
        return std::nullopt;
    }
    return FolderLocation{std::string(dosFolder)};
}

TFolderScanner::Scan TFolderScanner::ScanFolder(const FolderLocation& folder,
                                                std::string_view fileName) {
    return state_->Read(folder.Path, fileName);
}

TFolderScanner::Scan TFolderScanner::ScanSubfolder(const Scan& parent, const Subfolder& sub,
                                                   std::string_view fileName) {
    if (!parent.Folder) {
        return {};
    }
    return state_->Read(parent.Folder->Path + sub.HostName + "\\", fileName);
}

} // namespace platform
