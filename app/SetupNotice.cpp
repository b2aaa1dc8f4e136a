// SPDX-License-Identifier: MIT
#include "app/SetupNotice.h"

#include "platform/ui/Application.h"
#include "platform/ui/Control.h"
#include "platform/ui/Services.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

TSetupNotice::TSetupNotice(const std::filesystem::path& prefix)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName("SetupNotice");
    setWindowTitle("Vantorel");
    setFont(platform::ui::FormFont());
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(QStringLiteral("Setting up the Wine prefix in %1\u2026")
                                .arg(QString::fromStdString(prefix)),
                            this);
    text->setObjectName("SetupText");
    layout->addWidget(text);
    auto* busy = new QProgressBar(this);
    busy->setRange(0, 0); // no end known: the bar just moves
    busy->setTextVisible(false);
    layout->addWidget(busy);
    setAccessibleName(text->text());
}

void TSetupNotice::closeEvent(QCloseEvent* event) {
    event->ignore();
}

ScopedSetupNotice::ScopedSetupNotice()
    : watcher_(platform::wine::SetUpWatcher{
          [this](const std::filesystem::path& prefix) {
              notice_ = std::make_unique<TSetupNotice>(prefix);
              notice_->adjustSize();
              platform::ui::CentreOnScreen(*notice_);
              // Wine centres its own "being updated"
              // box; ours stands above it, not under it.
              notice_->move(notice_->x(), notice_->y() - notice_->height() - 48);
              notice_->show();
              platform::ui::KeepPainting();
          },
          platform::ui::KeepPainting, [this] { notice_.reset(); }}) {}

ScopedSetupNotice::~ScopedSetupNotice() = default;
