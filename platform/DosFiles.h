// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Result.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Files and folders of the Windows machine by their DOS paths ("C:\\GAMES\\"): on Linux
// answered as Wine answers for the prefix, on Windows by Windows itself.
namespace platform {

// The DOS path names an entry that is not a folder: found by its attributes, never opened.
bool DosFileExists(std::string_view dosPath);

// Whether the file the DOS path names is safely this user's to run: on Linux no other user
// can have put it there or change it (CheckTrustedPath on the host path it maps to), and the
// error says whose it is or who else may change it.
Result<void> CheckDosFileTrusted(std::string_view dosPath);

// Where a search starts, as the scanner finds it; opaque to its callers.
struct FolderLocation {
    std::string Path; // the host path on Linux, the DOS path on Windows
};

// Reads folders for a search of the drives, each folder once: what the search needs of a
// folder comes from one read of it. Listings are in Wine's order (without regard to case);
// entries Wine shows as hidden or system, /dev, /proc, /sys, the prefix itself and every
// pseudo file system (proc, sysfs, cgroup and the like, wherever a link leads) are passed
// over, links are followed and dangling ones left out. A subfolder is entered only when the
// name the "A" calls give it leads back to it under Wine: one with a character that
// Windows-1252 cannot hold ("?ar"), or a look-alike that names another entry or none, is
// not, so that a path found always names the file that was found. Only what this user or
// root alone can change is taken: a folder that fails TTrustCheck is not entered, as nothing
// under it could pass, and a file found is taken only when its whole path passes (a link on
// the way may lead anywhere); one that does not is passed over, with why on standard error.
// On Windows the listing is FindFirstFileA's, in the file system's order; hidden and system
// entries are passed over, and a folder reached again through a link is skipped.
class TFolderScanner {
public:
    TFolderScanner();
    ~TFolderScanner();
    TFolderScanner(const TFolderScanner&) = delete;
    TFolderScanner& operator=(const TFolderScanner&) = delete;

    struct Subfolder {
        std::string Name;     // Windows-1252, as the "A" calls give it
        std::string HostName; // the entry in the parent folder
    };
    enum class TScanOutcome {
        Listed,
        Unlistable, // a folder that may be passed through but not read
        Skipped,    // entered before, no folder after all, hidden, or a pseudo file system
    };
    // What the platform keeps of a listed folder while its subfolders are searched.
    struct OpenFolder;
    struct Scan {
        TScanOutcome Outcome = TScanOutcome::Skipped;
        bool FileFound = false; // an entry named fileName (any case) that is no folder
        std::vector<Subfolder> Subfolders;
        std::shared_ptr<OpenFolder> Folder;
    };

    // The folder a DOS path names; empty when its drive does not exist.
    static std::optional<FolderLocation> Locate(std::string_view dosFolder);

    // The folder a search starts in.
    Scan ScanFolder(const FolderLocation& folder, std::string_view fileName);
    // A subfolder that the parent's scan listed. A folder entered before in this scanner's
    // life is skipped, so that followed links can never make a search go round for ever.
    Scan ScanSubfolder(const Scan& parent, const Subfolder& sub, std::string_view fileName);

    class State;

private:
    std::unique_ptr<State> state_;
};

} // namespace platform
