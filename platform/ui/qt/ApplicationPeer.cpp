// SPDX-License-Identifier: MIT
#include "platform/ui/Application.h"
#include "platform/ui/Backend.h"
#include "platform/ui/Services.h"
#include "platform/ui/qt/PixelScaling.h"
#include "platform/ui/qt/QtBackend.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QTimer>
#include <cstdlib>

namespace platform::ui::qt {
namespace {

// Qt's Windows style, except that dialog button boxes always use the Windows button order.
class WindowsLookStyle : public QProxyStyle {
public:
    WindowsLookStyle() : QProxyStyle(QStyleFactory::create("Windows")) {}
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_DialogButtonLayout) {
            return QDialogButtonBox::WinLayout;
        }
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

class ApplicationPeer : public TApplicationPeer {
public:
    ApplicationPeer(int& argc, char** argv) {
        // A QApplication is created only when none exists yet; otherwise the peer owns nothing.
        // argc is taken by reference because QApplication keeps using it.
        if (QCoreApplication::instance() == nullptr) {
            application_ = std::make_unique<QApplication>(argc, argv);
        }
    }

    void Initialize() override {
        // Qt takes ownership of the style object.
        QApplication::setStyle(new WindowsLookStyle);
        QApplication::setFont(ToQFont(TFont()));
        PaintEveryWidgetAtScaleOne();
    }
    void SetDesktopFileName(const std::string& name) override {
        QGuiApplication::setDesktopFileName(ToQString(name));
    }
    // Not quit(): Qt would close the windows on its way out, and a form's closing handler
    // is for the user's own close.
    int Run() override { return QApplication::exec(); }
    void Terminate() override { QCoreApplication::exit(0); }

private:
    std::unique_ptr<QApplication> application_;
};

} // namespace
} // namespace platform::ui::qt

namespace platform::ui {

namespace backend {

std::unique_ptr<TApplicationPeer> NewApplicationPeer(int& argc, char** argv) {
    return std::make_unique<qt::ApplicationPeer>(argc, argv);
}

} // namespace backend

void PostCall(std::function<void()> call) {
    // A zero-delay single shot runs the call from the event loop once the current events are
    // handled, not inside the caller.
    QTimer::singleShot(0, std::move(call));
}

void KeepPainting() {
    // Pending events are processed except user input, so windows repaint while clicks and keys
    // wait.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

bool DisplayAvailable() {
    auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value != nullptr && *value != '\0';
    };
    const char* platforms = std::getenv("QT_QPA_PLATFORM");
    // With no platform forced, either an X11 or a Wayland display variable must be non-empty.
    if (platforms == nullptr || *platforms == '\0') {
        return set("DISPLAY") || set("WAYLAND_DISPLAY");
    }
    // The platforms Qt is told to try, each with its options after a colon.
    for (const QString& entry : QString(platforms).split(';', Qt::SkipEmptyParts)) {
        // Only the name before the colon counts: "xcb:foo=1" gives "xcb". For "wayland;xcb" with
        // only DISPLAY set, the first entry fails and the second returns true.
        QString name = entry.section(':', 0, 0).trimmed();
        if (name == "xcb") {
            if (set("DISPLAY")) {
                return true;
            }
        } else if (name.startsWith("wayland")) {
            if (set("WAYLAND_DISPLAY")) {
                return true;
            }
        } else {
            return true; // offscreen, vnc, eglfs...: nothing we can check from here
        }
    }
    // Reached only when every entry is xcb or wayland-based and its variable is unset, or when the
    // list holds no non-empty entry.
    return false;
}

} // namespace platform::ui
