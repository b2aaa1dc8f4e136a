// SPDX-License-Identifier: MIT
// The picture reader and the JPEG decoder, drawing through the Qt backend offscreen. An input is an
// options byte and then a picture's stored form (class name, byte count, JPEG bytes).
// Whatever the bytes, reading, sizing, decoding and drawing either work or throw
// EInvalidGraphic; nothing else escapes and nothing crashes.
#include "fuzz/Check.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/JpegImage.h"
#include "platform/ui/qt/Canvas.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

using namespace platform::ui;

// The decoder holds a whole picture in memory; the program's own pictures are small, so
// larger claims are sized but not decoded.
constexpr long long kMaxDecodedPixels = 2'000'000;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QGuiApplication app(*argc, *argv);
    TJPEGImage::SetScreenColorDepth(24);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    const std::uint8_t options = data[0];
    std::vector<std::uint8_t> stored(data + 1, data + size);

    TPicture picture;
    int pictureChanges = 0;
    picture.OnChange = [&](TPicture*) { ++pictureChanges; };
    try {
        picture.LoadFromStoredData(stored);
    } catch (const EInvalidGraphic&) {
        FUZZ_CHECK(picture.Graphic() == nullptr && pictureChanges == 0);
        return 0;
    }
    auto* jpeg = dynamic_cast<TJPEGImage*>(picture.Graphic());
    FUZZ_CHECK(jpeg != nullptr && pictureChanges == 1);

    jpeg->SetGrayScale((options & 0x01) != 0);
    jpeg->SetPixelFormat((options & 0x02) != 0 ? jf8Bit : jf24Bit);
    jpeg->SetProgressiveDisplay((options & 0x04) != 0);
    jpeg->SetPerformance((options & 0x08) != 0 ? jpBestSpeed : jpBestQuality);
    jpeg->SetScale(static_cast<TJPEGScale>((options >> 4) & 0x03));
    jpeg->SetSmoothing((options & 0x40) == 0);
    try {
        const int width = jpeg->Width();
        const int height = jpeg->Height();
        FUZZ_CHECK(width > 0 && height > 0);
        if (static_cast<long long>(width) * height > kMaxDecodedPixels) {
            return 0;
        }
        const TBitmap& bitmap = jpeg->Bitmap();
        FUZZ_CHECK(bitmap.Width() == width && bitmap.Height() == height);
        const bool indexed = jpeg->GrayScale() || jpeg->PixelFormat() == jf8Bit;
        FUZZ_CHECK(bitmap.PixelFormat() ==
                   (indexed ? TPixelFormat::pf8bit : TPixelFormat::pf24bit));
        if (indexed) {
            FUZZ_CHECK(!bitmap.Palette().empty() && bitmap.Palette().size() <= 256);
        }
        if ((options & 0x80) != 0) {
            QImage image(64, 64, QImage::Format_RGB32);
            QPainter painter(&image);
            platform::ui::qt::QtCanvas canvas(painter);
            jpeg->Draw(canvas, TRect{0, 0, 64, 64});
        }
        // A changed option drops the decoded picture and says so once.
        const int changes = pictureChanges;
        jpeg->SetGrayScale(!jpeg->GrayScale());
        FUZZ_CHECK(!jpeg->HasBitmap() && pictureChanges == changes + 1);
    } catch (const EInvalidGraphic&) {
        FUZZ_CHECK(!jpeg->HasBitmap());
    }
    return 0;
}
