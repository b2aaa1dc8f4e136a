// SPDX-License-Identifier: MIT
#pragma once

#include "platform/ui/Image.h"
#include "platform/ui/JpegImage.h"

#include <cstdint>
#include <functional>

using TJPEGChangeEvent = std::function<void(std::uint8_t Val)>;

// The six display options of a JPEG picture, each with its change number.
class TJPEGProperties : public platform::ui::TPersistent {
public:
    bool GrayScale() const { return grayScale_; }
    platform::ui::TJPEGPixelFormat PixelFormat() const { return pixelFormat_; }
    bool ProgressiveDisplay() const { return progressiveDisplay_; }
    platform::ui::TJPEGPerformance Performance() const { return performance_; }
    platform::ui::TJPEGScale Scale() const { return scale_; }
    bool Smoothing() const { return smoothing_; }

    void SetGrayScale(bool value) { Set(grayScale_, value, 1); }
    void SetPixelFormat(platform::ui::TJPEGPixelFormat value) { Set(pixelFormat_, value, 2); }
    void SetProgressiveDisplay(bool value) { Set(progressiveDisplay_, value, 3); }
    void SetPerformance(platform::ui::TJPEGPerformance value) { Set(performance_, value, 4); }
    void SetScale(platform::ui::TJPEGScale value) { Set(scale_, value, 5); }
    void SetSmoothing(bool value) { Set(smoothing_, value, 6); }

    // Takes the six values of another set, each as an assignment of its own.
    void Assign(const TJPEGProperties& other);

    TJPEGChangeEvent OnChange;

private:
    template <typename T> void Set(T& field, T value, std::uint8_t change) {
        if (field == value) {
            return;
        }
        field = value;
        if (OnChange) {
            OnChange(change);
        }
    }

    bool grayScale_ = false;
    platform::ui::TJPEGPixelFormat pixelFormat_ = platform::ui::jf24Bit;
    bool progressiveDisplay_ = false;
    platform::ui::TJPEGPerformance performance_ = platform::ui::jpBestQuality;
    platform::ui::TJPEGScale scale_ = platform::ui::jsFullSize;
    bool smoothing_ = true;
};

// A picture control that pins its own JPEG display options on whatever JPEG picture it holds.
class TFEJpeg : public platform::ui::TImage {
public:
    explicit TFEJpeg(platform::ui::TWinControl* owner = nullptr);
    ~TFEJpeg() override;

    TJPEGProperties& JPEGProperties() { return *properties_; }

private:
    void PictureChanged(platform::ui::TPicture* sender);
    void PropertiesChanged(std::uint8_t Val);
    platform::ui::TJPEGImage* Jpeg();

    bool updating_ = false;
    std::unique_ptr<TJPEGProperties> properties_;
    platform::ui::TPicture::TChangeHandler savedPictureHandler_;
};
