// SPDX-License-Identifier: MIT
#pragma once

#include "platform/FileDescriptor.h"

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <utility>
#include <vector>

// Files and folders of the Windows machine by their DOS paths ("C:\\GAMES\\"), answered as
// Wine answers for the prefix.
namespace platform {

// The DOS path names an entry that is not a folder: found by stat alone, never opened.
bool DosFileExists(std::string_view dosPath);

// Where a search starts, as the scanner finds it; opaque to its callers.
struct FolderLocation {
    std::filesystem::path Host;
};

// Reads folders for a search of the drives, each folder once: what the search needs of a
// folder comes from one read of it. Listings are in Wine's order (without regard to case);
// entries Wine shows as hidden or system, /dev, /proc, /sys, the prefix itself and every
// pseudo file system (proc, sysfs, cgroup and the like, wherever a link leads) are passed
// over, links are followed and dangling ones left out. A subfolder is entered only when the
// name the "A" calls give it leads back to it under Wine: one with a character that
// Windows-1252 cannot hold ("?ar"), or a look-alike that names another entry or none, is
// not, so that a path found always names the file that was found.
class TFolderScanner {
public:
    TFolderScanner();

    struct Subfolder {
        std::string Name;     // Windows-1252, as the "A" calls give it
        std::string HostName; // the entry in the parent folder
    };
    enum class TScanOutcome {
        Listed,
        Unlistable, // a folder that may be passed through but not read
        Skipped,    // entered before, no folder after all, hidden, or a pseudo file system
    };
    struct Scan {
        TScanOutcome Outcome = TScanOutcome::Skipped;
        bool FileFound = false; // an entry named fileName (any case) that is no folder
        std::vector<Subfolder> Subfolders;
        FileDescriptor Folder; // open while the subfolders are searched
        dev_t Device = 0;
    };

    // The folder a DOS path names; empty when its drive does not exist.
    static std::optional<FolderLocation> Locate(std::string_view dosFolder);

    // The folder a search starts in.
    Scan ScanFolder(const FolderLocation& folder, std::string_view fileName);
    // A subfolder that the parent's scan listed. A folder entered before in this scanner's
    // life is skipped, so that followed links can never make a search go round for ever.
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
    Scan Read(FileDescriptor folder, std::optional<dev_t> parentDevice, bool isSubfolder);
    void ListSubfolders(int fd, std::vector<Entry>& candidates, Scan& scan);
    std::vector<std::string> ListingOrder(int fd);

    std::set<Identity> entered_;
    std::set<Identity> excluded_;
    std::map<dev_t, bool> pseudo_;
    std::vector<char> buffer_; // one buffer for every folder's entries
    bool showDotFiles_ = false;
    std::string fileNameAnsi_;
    std::string fileNameHost_;
    bool fileNameAscii_ = true;
};

} // namespace platform
