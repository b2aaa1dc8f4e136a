// SPDX-License-Identifier: MIT
#include "platform/ui/Shell.h"

#include "platform/ui/qt/QtBackend.h"

#include <QDesktopServices>
#include <QUrl>

namespace platform::ui {

void PlatformShellOpen(const std::string& target) {
    // The target is handed over as one URL, never to a shell.
    QDesktopServices::openUrl(QUrl(qt::ToQString(target), QUrl::StrictMode));
}

} // namespace platform::ui
