// SPDX-License-Identifier: MIT
#include "platform/ui/Application.h"

#include "platform/ui/Services.h"

#include "platform/ui/PixelScaling.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QMessageBox>
#include <QProxyStyle>
#include <QStyleFactory>
#include <cstdio>

namespace platform::ui {
namespace {

QString& Title() {
    static QString title;
    return title;
}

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

void ReportHandlerError(const std::string& message) {
    try {
        ShowErrorBox(message);
    } catch (...) {
        std::fprintf(stderr, "Vantorel: %s\n", message.c_str());
    }
}

} // namespace

void SetApplicationTitle(const QString& title) {
    Title() = title;
}
QString ApplicationTitle() {
    return Title();
}

void InitializeApplicationLook() {
    QApplication::setStyle(new WindowsLookStyle);
    QApplication::setFont(FormFont());
    PaintEveryWidgetAtScaleOne();
}

QFont FormFont() {
    static QString family = [] {
        int id = QFontDatabase::addApplicationFont("/usr/share/wine/fonts/ms_sans_serif.ttf");
        QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
        return families.isEmpty() ? QString("Liberation Sans") : families.front();
    }();
    QFont font(family);
    font.setPixelSize(11);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

QString ErrorBoxText(const std::string& message) {
    QString text = QString::fromUtf8(message.c_str());
    if (!text.isEmpty() && text.back() > QChar('.')) {
        text += '.';
    }
    return text;
}

void ShowErrorBox(const std::string& message) {
    CurrentServices().ErrorBox(ErrorBoxText(message));
}

void ShowPlatformErrorBox(const QString& text) {
    QMessageBox box(QMessageBox::Critical, Title(), text, QMessageBox::Ok);
    box.setFont(FormFont());
    box.exec();
}

void Guard(const std::function<void()>& handler) noexcept {
    try {
        handler();
    } catch (const std::exception& e) {
        ReportHandlerError(e.what());
    } catch (...) {
        ReportHandlerError("An unexpected error occurred");
    }
    try {
        if (const auto& pending = CurrentServices().PendingFailure) {
            if (auto failure = pending()) {
                ReportHandlerError(*failure);
            }
        }
    } catch (...) {
        std::fputs("Vantorel: a failure could not be reported\n", stderr);
    }
}

} // namespace platform::ui
