#include "platform/ui/Image.h"

#include <QPainter>

TImage::TImage(QWidget* owner) : QWidget(owner) {
    picture_.OnChange = [this](TPicture* sender) { OwnPictureReaction(sender); };
}

TImage::~TImage() {
    picture_.OnChange = nullptr;
}

void TImage::OwnPictureReaction(TPicture*) {
    ++reactions_;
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
    if (graphic == nullptr) {
        return;
    }
    QPainter painter(this);
    QRect target = stretch_ ? rect() : QRect(0, 0, graphic->Width(), graphic->Height());
    graphic->Draw(painter, target);
}
