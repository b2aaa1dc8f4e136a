// SPDX-License-Identifier: MIT
#include "platform/ui/Graphics.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <cstring>

namespace platform::ui {

TBitmap ReadPngBitmap(const std::vector<std::uint8_t>& data) {
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data.data()),
                                               static_cast<qsizetype>(data.size()));
    QBuffer buffer(&bytes);
    // Read as the PNG it is, so that Qt does not load every image plugin to ask which one
    // reads it.
    QImageReader reader(&buffer, "PNG");
    reader.setAutoDetectImageFormat(false);
    QImage image = reader.read();
    if (image.isNull()) {
        throw EInvalidGraphic("PNG error: " + reader.errorString().toStdString());
    }
    image.convertTo(QImage::Format_ARGB32);
    TBitmap bitmap(image.width(), image.height(), TPixelFormat::pf32bit);
    for (int y = 0; y < image.height(); ++y) {
        std::memcpy(bitmap.ScanLine(y), image.constScanLine(y),
                    static_cast<std::size_t>(image.width()) * 4);
    }
    return bitmap;
}

} // namespace platform::ui
