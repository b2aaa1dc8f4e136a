// SPDX-License-Identifier: MIT
#include "platform/ui/FileWatch.h"

#include "platform/ui/Backend.h"

namespace platform::ui {

// The peer is made with the object and lives as long as it does. Watch only forwards the path to
// it.
TFileWatch::TFileWatch() : peer_(backend::NewFileWatchPeer(*this)) {}

TFileWatch::~TFileWatch() = default;

void TFileWatch::Watch(const std::string& hostPath) {
    peer_->Watch(hostPath);
}

} // namespace platform::ui
