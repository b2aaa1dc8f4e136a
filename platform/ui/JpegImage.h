// SPDX-License-Identifier: MIT
#pragma once

#include "platform/ui/Graphics.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace platform::ui {

enum TJPEGPixelFormat : std::uint8_t { jf24Bit, jf8Bit };
enum TJPEGPerformance : std::uint8_t { jpBestQuality, jpBestSpeed };
enum TJPEGScale : std::uint8_t { jsFullSize, jsHalf, jsQuarter, jsEighth };

// A JPEG picture decoded with libjpeg on demand, at the next paint after a change. Setting
// an option to another value drops the decoded bitmap and signals a change (progressive
// display signals nothing); setting the value it has does nothing.
class TJPEGImage : public TGraphic {
public:
    explicit TJPEGImage(std::vector<std::uint8_t> data);

    // The screen's colour depth decides the default pixel format of new images.
    static void SetScreenColorDepth(int bits);
    static int ScreenColorDepth();

    bool GrayScale() const { return grayScale_; }
    TJPEGPixelFormat PixelFormat() const { return pixelFormat_; }
    bool ProgressiveDisplay() const { return progressiveDisplay_; }
    TJPEGPerformance Performance() const { return performance_; }
    TJPEGScale Scale() const { return scale_; }
    bool Smoothing() const { return smoothing_; }

    void SetGrayScale(bool value);
    void SetPixelFormat(TJPEGPixelFormat value);
    void SetProgressiveDisplay(bool value) { progressiveDisplay_ = value; }
    void SetPerformance(TJPEGPerformance value);
    void SetScale(TJPEGScale value);
    void SetSmoothing(bool value);

    // Read the file's header (and throw EInvalidGraphic for a damaged one).
    int Width() override;
    int Height() override;
    void Draw(TCanvas& canvas, const TRect& target) override;

    // The decoded picture, decoding first when needed. Throws EInvalidGraphic.
    const TBitmap& Bitmap();
    bool HasBitmap() const { return bitmap_.has_value(); }

private:
    template <typename T> void Set(T& field, T value);
    void ReadSize();

    std::vector<std::uint8_t> data_;
    bool grayScale_ = false;
    TJPEGPixelFormat pixelFormat_;
    bool progressiveDisplay_ = false;
    TJPEGPerformance performance_ = jpBestQuality;
    TJPEGScale scale_ = jsFullSize;
    bool smoothing_ = true;
    std::optional<TBitmap> bitmap_;
    std::optional<std::pair<int, int>> size_;
};

} // namespace platform::ui
