#pragma once

#include <filesystem>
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

// Where a folder of the machine is, as the scanner finds it again; opaque to its callers.
struct FolderLocation {
    std::filesystem::path Host;
};

// Reads folders for a search of the drives, each folder once: what the search needs of a
// folder comes from one read of it. Listings are in Wine's order (without regard to case);
// entries Wine shows as hidden or system, /dev, /proc, /sys and the prefix itself are
// passed over, links are followed and dangling ones left out.
class TFolderScanner {
public:
    TFolderScanner();

    struct Subfolder {
        std::string Name; // Windows-1252, as the "A" calls give it
        FolderLocation Where;
    };
    enum class TScanOutcome { Listed, Unlistable, EnteredBefore };
    struct Scan {
        TScanOutcome Outcome = TScanOutcome::Unlistable;
        bool FileFound = false; // an entry named fileName (any case) that is no folder
        std::vector<Subfolder> Subfolders;
    };

    // The folder a DOS path names; empty when its drive does not exist.
    static std::optional<FolderLocation> Locate(std::string_view dosFolder);

    // A folder entered before in this scanner's life is not read again, so that followed
    // links can never make a search go round for ever.
    Scan ScanFolder(const FolderLocation& folder, std::string_view fileName);

private:
    using Identity = std::pair<dev_t, ino_t>;
    std::set<Identity> entered_;
    std::set<Identity> excluded_;
    bool showDotFiles_ = false;
};

} // namespace platform
