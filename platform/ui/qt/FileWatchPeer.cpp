// SPDX-License-Identifier: MIT
#include "platform/ui/Application.h"
#include "platform/ui/Backend.h"
#include "platform/ui/FileWatch.h"

#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>

namespace platform::ui::qt {
namespace {

class FileWatchPeer : public TFileWatchPeer {
public:
    explicit FileWatchPeer(TFileWatch& owner) : owner_(owner) {
        // Both signals run this one handler: it re-attaches to the file first, then calls OnChange
        // under the guard if a handler is set.
        auto changed = [this] {
            Follow();
            if (owner_.OnChange) {
                Guard([this] { owner_.OnChange(); });
            }
        };
        // With the watcher as context object, the connections end when the watcher is destroyed.
        QObject::connect(&watcher_, &QFileSystemWatcher::fileChanged, &watcher_, changed);
        QObject::connect(&watcher_, &QFileSystemWatcher::directoryChanged, &watcher_, changed);
    }

    void Watch(const std::string& hostPath) override {
        // Every earlier path is dropped, so at most one file and its folder are watched at a time.
        if (!watcher_.files().isEmpty()) {
            watcher_.removePaths(watcher_.files());
        }
        if (!watcher_.directories().isEmpty()) {
            watcher_.removePaths(watcher_.directories());
        }
        file_ = QFile::decodeName(QByteArray::fromStdString(hostPath));
        // An empty path leaves nothing watched.
        if (file_.isEmpty()) {
            return;
        }
        QString folder = QFileInfo(file_).absolutePath();
        // Watching the folder reports the file being created, removed or replaced, which a watch
        // on the file alone can lose; a missing folder is not added.
        if (QFileInfo::exists(folder)) {
            watcher_.addPath(folder);
        }
        Follow();
    }

private:
    // A replace leaves the watch on the file that was there before: watch the one there now.
    void Follow() {
        // Removing first lets a file that was deleted and re-created be added again. Removing a
        // path that is not watched has no effect.
        watcher_.removePath(file_);
        if (QFileInfo::exists(file_)) {
            watcher_.addPath(file_);
        }
    }

    TFileWatch& owner_;
    QFileSystemWatcher watcher_;
    QString file_;
};

} // namespace
} // namespace platform::ui::qt

namespace platform::ui::backend {

std::unique_ptr<TFileWatchPeer> NewFileWatchPeer(TFileWatch& watch) {
    return std::make_unique<qt::FileWatchPeer>(watch);
}

} // namespace platform::ui::backend
