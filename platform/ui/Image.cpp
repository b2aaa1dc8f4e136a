// SPDX-License-Identifier: MIT
#include "platform/ui/Image.h"

#include "platform/ui/Application.h"

namespace platform::ui {

TImage::TImage(TWinControl* parent) : TGraphicControl(parent) {
    // Every picture change, including the graphic changing itself, goes to OwnPictureReaction. The
    // destructor clears the handler before the image goes.
    picture_.OnChange = [this](TPicture* sender) { OwnPictureReaction(sender); };
}

TImage::~TImage() {
    picture_.OnChange = nullptr;
}

void TImage::SizeToGraphic() {
    if (TGraphic* graphic = picture_.Graphic()) {
        SetBounds(Left(), Top(), graphic->Width(), graphic->Height());
    }
}

void TImage::OwnPictureReaction(TPicture*) {
    ++reactions_;
    // Clearing the failed graphic gives a new or changed graphic another try at the next paint.
    failedGraphic_ = nullptr;
    if (autoSize_) {
        SizeToGraphic();
    }
    Invalidate();
}

void TImage::SetTransparent(bool value) {
    if (transparent_ == value) {
        return;
    }
    transparent_ = value;
    // The graphic takes the setting over, which counts as a change of the picture.
    if (picture_.Graphic() != nullptr && picture_.OnChange) {
        // The handler is called directly, so this counts in reactions_, resizes under AutoSize and
        // repaints, as a real picture change does.
        picture_.OnChange(&picture_);
    }
}

void TImage::SetStretch(bool value) {
    stretch_ = value;
    Invalidate();
}

void TImage::SetAutoSize(bool value) {
    autoSize_ = value;
    // Turning AutoSize off keeps the current size.
    if (value) {
        SizeToGraphic();
    }
}

void TImage::Paint(TCanvas& canvas) {
    TGraphic* graphic = picture_.Graphic();
    // A graphic that threw once is skipped until the picture changes.
    if (graphic == nullptr || graphic == failedGraphic_) {
        return;
    }
    try {
        // Without stretch, the graphic is drawn at its own size from the control's top-left
        // corner.
        TRect target = stretch_ ? ClientRect() : TRect{0, 0, graphic->Width(), graphic->Height()};
        graphic->Draw(canvas, target);
    } catch (const std::exception& e) {
        // Told once, after the paint, not at every paint.
        failedGraphic_ = graphic;
        std::string message = e.what();
        // The message is copied into the lambda because e ends with this block. The error is
        // thrown again as EInvalidGraphic inside Guard from the posted call, after the paint.
        PostCall([message] { Guard([&message] { throw EInvalidGraphic(message); }); });
    }
}

} // namespace platform::ui
