#pragma once

#include "platform/ui/Image.h"
#include "platform/ui/JpegImage.h"

#include <cstdint>
#include <functional>

using TJPEGChangeEvent = std::function<void(std::uint8_t Val)>;

// The six display options of a JPEG picture, each with its change number.
class TJPEGProperties : public TPersistent {
public:
    bool GrayScale() const { return grayScale_; }
    TJPEGPixelFormat PixelFormat() const { return pixelFormat_; }
    bool ProgressiveDisplay() const { return progressiveDisplay_; }
    TJPEGPerformance Performance() const { return performance_; }
    TJPEGScale Scale() const { return scale_; }
    bool Smoothing() const { return smoothing_; }

    void SetGrayScale(bool value) { Set(grayScale_, value, 1); }
    void SetPixelFormat(TJPEGPixelFormat value) { Set(pixelFormat_, value, 2); }
    void SetProgressiveDisplay(bool value) { Set(progressiveDisplay_, value, 3); }
    void SetPerformance(TJPEGPerformance value) { Set(performance_, value, 4); }
    void SetScale(TJPEGScale value) { Set(scale_, value, 5); }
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
    TJPEGPixelFormat pixelFormat_ = jf24Bit;
    bool progressiveDisplay_ = false;
    TJPEGPerformance performance_ = jpBestQuality;
    TJPEGScale scale_ = jsFullSize;
    bool smoothing_ = true;
};

// A picture control that pins its own JPEG display options on whatever JPEG picture it holds.
class TFEJpeg : public TImage {
public:
    explicit TFEJpeg(QWidget* owner = nullptr);
    ~TFEJpeg() override;

    TJPEGProperties& JPEGProperties() { return *properties_; }

private:
    void PictureChanged(TPicture* sender);
    void PropertiesChanged(std::uint8_t Val);
    TJPEGImage* Jpeg();

    bool updating_ = false;
    std::unique_ptr<TJPEGProperties> properties_;
    TPicture::TChangeHandler savedPictureHandler_;
};
