// SPDX-License-Identifier: MIT
#include "platform/ui/Shell.h"

#include "platform/ui/Services.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>

namespace platform::ui {
void ShellOpen(const std::string& target) {
    CurrentServices().ShellOpen(target);
}

void PlatformShellOpen(const std::string& target) {
    // The target is handed over as one URL, never to a shell.
    QDesktopServices::openUrl(QUrl(QString::fromUtf8(target.c_str()), QUrl::StrictMode));
}

} // namespace platform::ui
