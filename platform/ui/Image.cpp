// SPDX-License-Identifier: MIT
#include "platform/ui/Image.h"

#include "platform/ui/Application.h"

#include <QPainter>
#include <QTimer>

namespace platform::ui {

TImage::TImage(QWidget* owner) : QWidget(owner) {
    picture_.OnChange = [this](TPicture* sender) { OwnPictureReaction(sender); };
}

TImage::~TImage() {
    picture_.OnChange = nullptr;
}

void TImage::OwnPictureReaction(TPicture*) {
    ++reactions_;
    failedGraphic_ = nullptr;
    if (autoSize_ && picture_.Graphic() != nullptr) {
        resize(picture_.Graphic()->Width(), picture_.Graphic()->Height());
    }
    update();
}

void TImage::SetTransparent(bool value) {
    if (transparent_ == value) {
        return;
    }
    transparent_ = value;
    setAutoFillBackground(!value);
    // The graphic takes the setting over, which counts as a change of the picture.
    if (picture_.Graphic() != nullptr && picture_.OnChange) {
        picture_.OnChange(&picture_);
    }
}

void TImage::SetStretch(bool value) {
    stretch_ = value;
    update();
}

void TImage::SetAutoSize(bool value) {
    autoSize_ = value;
    if (value && picture_.Graphic() != nullptr) {
        resize(picture_.Graphic()->Width(), picture_.Graphic()->Height());
    }
}

void TImage::paintEvent(QPaintEvent*) {
    TGraphic* graphic = picture_.Graphic();
    if (graphic == nullptr || graphic == failedGraphic_) {
        return;
    }
    try {
        QPainter painter(this);
        QRect target = stretch_ ? rect() : QRect(0, 0, graphic->Width(), graphic->Height());
        graphic->Draw(painter, target);
    } catch (const std::exception& e) {
        // A picture that cannot be decoded is told once, after the paint, not at every paint.
        failedGraphic_ = graphic;
        std::string message = e.what();
        QTimer::singleShot(
            0, [message] { platform::ui::Guard([&message] { throw EInvalidGraphic(message); }); });
    }
}

} // namespace platform::ui
