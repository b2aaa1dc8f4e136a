// SPDX-License-Identifier: MIT
#include "gamelink/GameLocator.h"

#include "catalog/ServerData.h"
#include "platform/Codepage.h"
#include "platform/DosFiles.h"
#include "platform/Drives.h"
#include "platform/Exception.h"
#include "platform/Programs.h"

#include <utility>

namespace {

// One search: the result doubles as the stop signal for every level. The DOS path of the
// folder being searched grows and shrinks in one string as the walk goes down and up.
struct Search {
    Search(std::string_view fileName, const std::function<void()>& heartbeat)
        : FileName(fileName), Heartbeat(heartbeat) {}

    using Scanner = platform::TFolderScanner;

    std::string FileName;
    const std::function<void()>& Heartbeat;
    Scanner Folders;
    std::string Path;
    std::string Result;
    unsigned Count = 0;

    // Every so many folders, which on a warm disk is a few times a second at the least.
    void Beat() {
        if (++Count % 256 == 0 && Heartbeat) {
            Heartbeat();
        }
    }

    void Folder(const Scanner::Scan& scan) {
        Beat();
        if (scan.Outcome == Scanner::TScanOutcome::Skipped) {
            return;
        }
        if (scan.FileFound) {
            Result = Path + FileName;
            return;
        }
        for (const auto& sub : scan.Subfolders) {
            if (!Result.empty()) {
                return;
            }
            std::size_t mark = Path.size();
            Path += sub.Name;
            Path += '\\';
            Folder(Folders.ScanSubfolder(scan, sub, FileName));
            Path.resize(mark);
        }
    }

    void Start(std::string_view folder) {
        if (auto where = Scanner::Locate(folder)) {
            Path = folder;
            Folder(Folders.ScanFolder(*where, FileName));
        }
    }
};

} // namespace

std::string SearchFolder(std::string_view FileName, std::string_view Folder) {
    const std::function<void()> none;
    Search search(FileName, none);
    search.Start(Folder);
    return search.Result;
}

std::string FindOnFixedDrives(std::string_view FileName, const std::function<void()>& heartbeat) {
    Search search(FileName, heartbeat);
    for (const auto& root : platform::LogicalDriveStrings()) {
        if (!search.Result.empty()) {
            break;
        }
        if (platform::DriveType(root) == platform::TDriveType::Fixed) {
            search.Start(root);
        }
    }
    return search.Result;
}

namespace {

// A stored path that names a file only this user or root can have put there.
bool Usable(const std::string& path) {
    if (!platform::DosFileExists(path)) {
        return false;
    }
    auto trusted = platform::CheckDosFileTrusted(path);
    if (!trusted) {
        platform::ReportReason("Starcraft is not started from " + path +
                                   ", as another user could have put it there",
                               trusted.Error());
    }
    return static_cast<bool>(trusted);
}

} // namespace

void LaunchGame(const std::function<void(const std::string&)>& setStatus,
                const std::function<void()>& heartbeat, std::chrono::milliseconds watch) {
    std::string path = ServerData.GamePath.str();
    if (!Usable(path)) {
        path = FindOnFixedDrives(GameFileName, heartbeat);
        // The search may take long enough for another writer to change the catalogue.
        ReloadServerDataIfReplaced();
        // A path cut to the field would name nothing: keep none, and start the one found.
        ServerData.GamePath = path.size() <= decltype(ServerData.GamePath)::Capacity ? path : "";
        SaveServerData();
    }
    if (path.empty()) {
        setStatus(GameNotFoundText);
        return;
    }
    if (auto started = platform::StartProgram(path, heartbeat, watch); !started) {
        std::string text = "Starcraft could not be started from " + platform::AnsiToUtf8(path);
        platform::ReportReason(text, started.Error());
        throw EOSError(text + ": " + started.Error().Text());
    }
}
