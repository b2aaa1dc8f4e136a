#include "platform/ui/Shell.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>

namespace platform::ui {
namespace {

std::function<void(const std::string&)>& Handler() {
    static std::function<void(const std::string&)> handler;
    return handler;
}

} // namespace

void ShellOpen(const std::string& target) {
    if (Handler()) {
        Handler()(target);
        return;
    }
    // The target is handed over as one URL, never to a shell.
    QDesktopServices::openUrl(QUrl(QString::fromUtf8(target.c_str()), QUrl::StrictMode));
}

void SetShellOpenHandler(std::function<void(const std::string&)> handler) {
    Handler() = std::move(handler);
}

} // namespace platform::ui
