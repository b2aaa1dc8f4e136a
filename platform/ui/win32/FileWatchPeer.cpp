// SPDX-License-Identifier: MIT
#include "platform/ui/Application.h"
#include "platform/ui/Backend.h"
#include "platform/ui/FileWatch.h"

#include <map>
#include <windows.h>

// The file is looked at four times a second from the message loop: its write time, its size
// and whether it is there. That follows a write in place and a replace by renaming alike, and
// needs no handle on the file or its folder, which would stand in the way of a replace.
namespace platform::ui::win32 {
namespace {

constexpr UINT kPollMilliseconds = 250;

struct FileState {
    bool exists = false;
    FILETIME written{};
    DWORD sizeHigh = 0;
    DWORD sizeLow = 0;

    bool operator==(const FileState& other) const {
        return exists == other.exists && written.dwLowDateTime == other.written.dwLowDateTime &&
               written.dwHighDateTime == other.written.dwHighDateTime &&
               sizeHigh == other.sizeHigh && sizeLow == other.sizeLow;
    }
};

FileState StateOf(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    FileState state;
    if (GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) {
        state.exists = true;
        state.written = data.ftLastWriteTime;
        state.sizeHigh = data.nFileSizeHigh;
        state.sizeLow = data.nFileSizeLow;
    }
    return state;
}

class FileWatchPeer;

std::map<UINT_PTR, FileWatchPeer*>& Watches() {
    static std::map<UINT_PTR, FileWatchPeer*> watches;
    return watches;
}

class FileWatchPeer : public TFileWatchPeer {
public:
    explicit FileWatchPeer(TFileWatch& owner) : owner_(owner) {}
    ~FileWatchPeer() override { Stop(); }

    void Watch(const std::string& hostPath) override {
        Stop();
        path_ = hostPath;
        if (path_.empty()) {
            return;
        }
        state_ = StateOf(path_);
        timer_ = SetTimer(nullptr, 0, kPollMilliseconds, Poll);
        if (timer_ != 0) {
            Watches()[timer_] = this;
        }
    }

private:
    static void CALLBACK Poll(HWND, UINT, UINT_PTR timer, DWORD) {
        auto found = Watches().find(timer);
        if (found != Watches().end()) {
            found->second->Look();
        }
    }

    void Look() {
        FileState now = StateOf(path_);
        if (now == state_) {
            return;
        }
        state_ = now;
        if (owner_.OnChange) {
            Guard([this] { owner_.OnChange(); });
        }
    }

    void Stop() {
        if (timer_ != 0) {
            KillTimer(nullptr, timer_);
            Watches().erase(timer_);
            timer_ = 0;
        }
    }

    TFileWatch& owner_;
    std::string path_;
    FileState state_;
    UINT_PTR timer_ = 0;
};

} // namespace
} // namespace platform::ui::win32

namespace platform::ui::backend {

std::unique_ptr<TFileWatchPeer> NewFileWatchPeer(TFileWatch& watch) {
    return std::make_unique<win32::FileWatchPeer>(watch);
}

} // namespace platform::ui::backend
