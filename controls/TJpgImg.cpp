// SPDX-License-Identifier: MIT
#include "controls/TJpgImg.h"

using namespace platform::ui;

// Each setter fires OnChange only when its value differs. Assigning may therefore call
// PropertiesChanged up to six times, once for each differing option, in this order.
void TJPEGProperties::Assign(const TJPEGProperties& other) {
    SetGrayScale(other.GrayScale());
    SetPixelFormat(other.PixelFormat());
    SetProgressiveDisplay(other.ProgressiveDisplay());
    SetPerformance(other.Performance());
    SetScale(other.Scale());
    SetSmoothing(other.Smoothing());
}

// Takes over the picture's change handler; the previous one is kept and called after this control
// has applied its options.
TFEJpeg::TFEJpeg(TWinControl* owner) : TImage(owner) {
    properties_ = std::make_unique<TJPEGProperties>();
    properties_->OnChange = [this](std::uint8_t change) { PropertiesChanged(change); };
    updating_ = false;
    savedPictureHandler_ = Picture().OnChange;
    Picture().OnChange = [this](TPicture* sender) { PictureChanged(sender); };
}

// The handler is detached first, so the picture cannot call back into this object while
// properties_ is released.
TFEJpeg::~TFEJpeg() {
    Picture().OnChange = nullptr;
    savedPictureHandler_ = nullptr;
    properties_.reset();
}

TJPEGImage* TFEJpeg::Jpeg() {
    return dynamic_cast<TJPEGImage*>(Picture().Graphic());
}

void TFEJpeg::PictureChanged(TPicture* sender) {
    // If an image setter fires the picture's change event, the nested call returns at once,
    // without calling the saved handler.
    if (updating_) {
        return;
    }
    // A graphic that is not a JPEG gets no options, but the saved handler still runs.
    if (TJPEGImage* image = Jpeg()) {
        updating_ = true;
        image->SetPixelFormat(properties_->PixelFormat());
        image->SetScale(properties_->Scale());
        image->SetGrayScale(properties_->GrayScale());
        image->SetPerformance(properties_->Performance());
        image->SetProgressiveDisplay(properties_->ProgressiveDisplay());
        image->SetSmoothing(properties_->Smoothing());
        updating_ = false;
    }
    if (savedPictureHandler_) {
        savedPictureHandler_(sender);
    }
}

void TFEJpeg::PropertiesChanged(std::uint8_t Val) {
    TJPEGImage* image = Jpeg();
    if (image == nullptr) {
        return;
    }
    // The change numbers are the ones the TJPEGProperties setters pass: 1 grayscale, 2 pixel
    // format, 3 progressive, 4 performance, 5 scale, 6 smoothing. Only that option is pushed to
    // the image.
    switch (Val) {
    case 1:
        image->SetGrayScale(properties_->GrayScale());
        break;
    case 2:
        image->SetPixelFormat(properties_->PixelFormat());
        break;
    case 3:
        image->SetProgressiveDisplay(properties_->ProgressiveDisplay());
        break;
    case 4:
        image->SetPerformance(properties_->Performance());
        break;
    case 5:
        image->SetScale(properties_->Scale());
        break;
    case 6:
        image->SetSmoothing(properties_->Smoothing());
        break;
    default:
        break;
    }
    // A progressive-display change alone does not notify the saved handler; without a JPEG
    // picture, none does.
    if (Val != 3 && savedPictureHandler_) {
        savedPictureHandler_(&Picture());
    }
}
